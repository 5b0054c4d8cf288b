// A serial port over termios: 8 data bits, no parity, one stop bit, and the original read time-out rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace torvik {

// Read time-outs in milliseconds: a read of n bytes ends after `totalMultiplier` x n +
// `totalConstant` ms, or when `interval` ms pass between two bytes (0: no interval limit).
struct SerialTimeouts {
    uint32_t interval = 0;
    uint32_t totalMultiplier = 20;
    uint32_t totalConstant = 1000;
};

class SerialPort {
public:
    enum class OpenResult { Ok, CannotOpen, CannotReadSettings, CannotWriteSettings, CannotSetTimeouts };

    // Opens an existing device for reading and writing, exclusively (a second opener is refused).
    static std::unique_ptr<SerialPort> open(const std::string& device, OpenResult& result);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The terminal settings: raw 8N1 at `baud` (9600, 19200 or 38400). False when the device
    // refuses them (reading fails: readFailed is set).
    bool configure(uint32_t baud, bool& readFailed);
    void setTimeouts(const SerialTimeouts& timeouts) { timeouts_ = timeouts; }

    // Writes all bytes (no write time-out); the count written.
    size_t write(const void* data, size_t size);
    // Reads up to size bytes within the time-outs; the count read.
    size_t read(void* data, size_t size);

private:
    explicit SerialPort(int fd) : fd_(fd) {}
    int fd_;
    SerialTimeouts timeouts_;
};

} // namespace torvik
