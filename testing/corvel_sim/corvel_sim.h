// CorvelSim: a simulated Corvel head on loopback: 6-byte commands, sensor registers, its serial flash, frames and strips.
#pragma once

#include "testing/corvel_sim/at45db_flash.h"
#include "testing/udp_device_sim/udp_device_sim.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {
class UdpSocket;
}

namespace corvelsim {

enum class ReplyFault { None, Silent, WrongEcho, Short };

// What the head was told, beyond its sensor registers (those are reg()).
struct HeadState {
    uint16_t mode = 0;
    uint16_t source = 0;
    uint16_t ti = 0;
    uint16_t riCode = 0;
    uint16_t rposCode = 0;
    uint16_t thresholds = 0; // second << 8 | first
    uint8_t laserPower = 0;
    uint8_t laserOn = 0;
    uint8_t laserByExposure = 0;
    uint8_t led = 0;
    uint16_t triggerDelayCode = 0;
    uint8_t triggerSignal = 0;
    uint16_t rawStart = 0;
    std::array<uint8_t, 256> lut{};
    std::array<uint8_t, 11> filter{};
    uint8_t divider = 0;
    std::vector<uint16_t> deadPixelWords; // as uploaded, two table bytes a word
    uint32_t launches = 0;
    uint32_t initialisations = 0;
};

class CorvelSim : public devicesim::SimulatedUdpDevice {
public:
    explicit CorvelSim(uint32_t flashPageSize = 528);
    ~CorvelSim() override;

    // Where frames and strips go: the host's strip and frame ports on loopback.
    void setDataPorts(uint16_t strip, uint16_t frame);
    // The next `count` replies to `code` (0: any command), after `skip` good ones, get `fault`;
    // a count of -1 keeps the fault.
    void setReplyFault(ReplyFault fault, uint8_t code = 0, int count = 1, int skip = 0);

    // Processed frames sent at each launch in mode 2: these bytes (default: an empty frame of the
    // window's height) split into these datagram sizes (default: 512 bytes each).
    void setProcessedFrame(std::vector<uint8_t> bytes, std::vector<size_t> split = {});
    // Raw strips: 15,360 bytes, pixel (row j, column c) = (j + c) & 0xFF with c the sensor column;
    // this many bytes of it are sent (in 1,024-byte datagrams).
    void setRawStripBytes(size_t bytes);
    // The raw image instead of that pattern: pixel (row 0..479, column 0..751) as the head stands
    // (integration, laser, thresholds...). Called on the head's thread, under its lock.
    using RawPixels = std::function<uint8_t(uint32_t row, uint32_t column, const HeadState& head)>;
    void setRawPixels(RawPixels pixels);
    // Processed frames without bytes of their own: a laser line across the window (lineFrame of
    // corvel_frames.h at the window's height) instead of an empty frame.
    void setLaserLine(bool on);
    void setStreamOnLaunch(bool on);
    // A datagram to the host's frame port from another address.
    void sendFromStranger(const std::vector<uint8_t>& datagram);
    // A datagram to the host's port of the current mode from the head's own address, on a port
    // other than the one its frames come from.
    void sendFromOtherPort(const std::vector<uint8_t>& datagram);
    // Called on the head's thread before each datagram of a frame goes out (its index in the frame).
    void setBeforeDatagram(std::function<void(size_t index, const std::vector<uint8_t>& datagram)> hook);
    // Sends a frame of the current mode now, as a launch does (a frame that comes late).
    void streamNow();

    HeadState state() const;
    uint16_t reg(uint8_t n) const;
    void setReg(uint8_t n, uint16_t v);
    void setTemperatureCode(uint16_t code);
    void setVersions(uint8_t v1, uint8_t v2);

    // The serial flash, under the head's lock.
    template <class F>
    auto withFlash(F&& f)
    {
        std::lock_guard g(mutex_);
        return f(flash_);
    }
    // Dead-pixel entries as the flash planes hold them (up to the terminator).
    std::vector<uint32_t> flashDeadPixels() const;

private:
    void handle(const uint8_t* d, size_t n, uint32_t fromAddress, uint16_t fromPort) override;
    // The reply's value, and whether one is sent; the mutex is held.
    bool answer(uint8_t code, uint16_t value, uint16_t& out);
    void stream();

    std::unique_ptr<platform::UdpSocket> data_;
    std::unique_ptr<platform::UdpSocket> stranger_;
    std::unique_ptr<platform::UdpSocket> otherPort_;
    std::function<void(size_t, const std::vector<uint8_t>&)> beforeDatagram_;
    uint16_t stripPort_ = 0;
    uint16_t framePort_ = 0;
    ReplyFault fault_ = ReplyFault::None;
    uint8_t faultCode_ = 0;
    int faultCount_ = 0;
    int faultSkip_ = 0;
    std::vector<uint8_t> processed_;
    std::vector<size_t> split_;
    size_t rawBytes_ = 15360;
    RawPixels rawPixels_;
    bool streamOnLaunch_ = true;
    bool laserLine_ = false;
    HeadState head_;
    std::map<uint8_t, uint16_t> sensor_;
    uint8_t selected_ = 0;
    size_t lutAt_ = 0, filterAt_ = 0;
    uint16_t temperature_ = 100; // 30 degrees
    uint8_t version1_ = 0x0A, version2_ = 0x13;
    At45dbFlash flash_;
};

} // namespace corvelsim
