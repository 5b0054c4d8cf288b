// UdpProxy: a man in the middle between a device library and a simulated UDP device that damages the data stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace platform {
class UdpSocket;
}

namespace devicesim {

// What happens to the device's data datagrams (each chance per datagram, from a fixed seed).
struct StreamFaults {
    double drop = 0;
    double duplicate = 0;
    double delay = 0;      // held back and sent after the next datagram
    uint32_t spare = 0;    // the first datagrams pass untouched
    uint32_t seed = 1;
};

// The library talks to `commandPort()` as if it were the device. Commands go on to the device and
// replies come back from this port. The device's data stream is sent to the host port that the library
// writes into bits 16 to 31 of register `dataPortRegister`: the proxy puts its own port there (and the
// library's back into the replies), takes the stream, damages it and passes it to the library's port.
class UdpProxy {
public:
    UdpProxy(uint16_t deviceCommandPort, uint32_t dataPortRegister, StreamFaults faults);
    ~UdpProxy();
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    uint16_t commandPort() const { return m_FrontPort; }
    uint32_t dropped() const { return m_Dropped; }
    uint32_t duplicated() const { return m_Duplicated; }
    uint32_t delayed() const { return m_Delayed; }

private:
    void Commands();
    void Replies();
    void Data();
    void RewritePort(std::vector<uint8_t>& datagram, long size, uint16_t from, uint16_t to) const;

    const uint16_t m_DevicePort;
    const uint32_t m_Register;
    const StreamFaults m_Faults;
    std::unique_ptr<platform::UdpSocket> m_Front, m_Back, m_DataIn, m_DataOut;
    uint16_t m_FrontPort = 0, m_DataPort = 0;
    std::atomic<uint16_t> m_LibraryCommandPort{0};
    std::atomic<uint16_t> m_LibraryDataPort{0};
    std::atomic<bool> m_Stop{false};
    std::atomic<uint32_t> m_Dropped{0}, m_Duplicated{0}, m_Delayed{0};
    std::thread m_Threads[3];
};

} // namespace devicesim
