// A simulated Harlen/P3 head on loopback: registers, flash and frame streaming, with faults on demand.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "testing/udp_device_sim/udp_device_sim.h"

namespace platform {
class UdpSocket;
}

namespace harlensim {

using Bytes = devicesim::Bytes;

// What happens to the datagrams of the next frame(s), by their index in the frame.
struct DatagramFaults {
    std::set<size_t> drop;
    std::set<size_t> duplicate;          // sent twice in a row
    std::set<size_t> swapWithNext;       // sent after the one that follows it
    std::map<size_t, size_t> truncateTo; // cut to this many bytes
    std::map<size_t, size_t> corruptByte; // flip all bits of this byte
    // Sent just before datagram i (as built), from the head's own address on another port: made
    // from that datagram (a replay, a cut or grown copy, garbage).
    std::map<size_t, std::function<Bytes(const Bytes& datagram)>> strayBefore;
    bool empty() const
    {
        return drop.empty() && duplicate.empty() && swapWithNext.empty() && truncateTo.empty() && corruptByte.empty() &&
               strayBefore.empty();
    }
};

enum class ReplyFault { None, Short, Long, WrongCode, WrongEcho, Silent };

class HarlenP3Sim : public devicesim::SimulatedUdpDevice {
public:
    HarlenP3Sim();
    ~HarlenP3Sim() override;

    uint16_t discoveryPort() const { return discoveryPort_; }

    size_t discoveryRequests() const;

    // The next `count` replies, after `skip` good ones, get `fault`.
    void setReplyFault(ReplyFault fault, int count = 1, int skip = 0);

    // Frames made for each launch (a register-12 write) in the own format: `build` fills the 12-byte
    // header payload and the data part from the launch number (1 for the first launch) and the window
    // registers; `onLaunch` runs first (a test triggers the encoder board there, as the head's trigger
    // output does). Without a builder the fixed data of setFrameData is sent.
    struct Launch {
        uint32_t number;
        uint16_t column, row, width, height;
    };
    using FrameBuilder = std::function<void(const Launch& launch, Bytes& header, Bytes& data)>;
    void setFrameBuilder(FrameBuilder build);
    void setOnLaunch(std::function<void(uint32_t launch)> onLaunch);
    uint32_t launches() const;

    // Frame content: the data part of own-format frames (split in packets of
    // `packetPayload` bytes between the 12-byte header and the 8-byte trailer),
    // or of stream frames (between leader and trailer).
    void setFrameData(Bytes data, size_t packetPayload);
    void setNextFrameNumber(uint16_t n);
    // Faults applied to the next `frames` frames.
    void setFaults(DatagramFaults faults, int frames = 1);
    // Frames not started by a register-12 write: sent now.
    void sendFrameNow();
    // Whether a register-12 write streams a frame (on by default).
    void setStreamOnLaunch(bool on);
    // The datagrams of the last frame as built (before faults) and the frame a
    // receiver must assemble from them.
    std::vector<Bytes> lastFrameDatagrams() const;
    Bytes expectedFrame() const;
    uint32_t framesSent() const;
    // When the last datagram of the last frame was handed to the socket, and how
    // many frames have been sent completely.
    std::chrono::steady_clock::time_point lastFrameSentAt() const;
    uint32_t framesFinished() const;

    // Raw datagrams to the host's data port, from the head's own address or from a stranger.
    void sendToHost(const Bytes& datagram);
    void sendFromStranger(const Bytes& datagram);
    // A datagram to the host's data port from the head's own address, on a port other than the
    // one its frames come from.
    void sendFromOtherPort(const Bytes& datagram);
    // A datagram from the head's data port to the host's data port at another of the host's
    // addresses (as a head that has the host's address wrong, or broadcasts, sends it).
    void sendToHostAt(uint32_t address, const Bytes& datagram);

    // The flash (16 MiB, erased to 0xFF) and what was done to it.
    Bytes flash(uint32_t address, size_t size) const;
    void setFlash(uint32_t address, const Bytes& data);
    std::vector<uint32_t> erasedSectors() const;
    std::vector<std::pair<uint32_t, uint16_t>> writtenBlocks() const;
    uint32_t checksumErrors() const;

    // Dead-pixel entries last received.
    std::vector<uint32_t> deadPixels() const;
    // Stuck pixels of the 2048 x 1088 imager as (column, row): raw images (acquisition code 3) are then
    // dark but for these, lit at 255 unless the head corrects them (correction on, register 15 bit 2,
    // and the pixel in its dead-pixel list).
    void setStuckPixels(std::vector<std::pair<uint16_t, uint16_t>> pixels);
    // Raw images sent since the start.
    uint32_t rawImagesSent() const;

private:
    void handle(const uint8_t* d, size_t n, uint32_t fromAddress, uint16_t fromPort) override;
    // Answers a discovery request, if one waits.
    void afterCommandWait(std::vector<uint8_t>& scratch) override;
    void reply(Bytes r, uint32_t toAddress, uint16_t toPort);
    std::vector<Bytes> buildFrame();
    void streamFrame();

    std::unique_ptr<platform::UdpSocket> discovery_;
    std::unique_ptr<platform::UdpSocket> data_;
    std::unique_ptr<platform::UdpSocket> stranger_;
    std::unique_ptr<platform::UdpSocket> otherPort_;
    uint16_t discoveryPort_ = 0;
    uint32_t hostAddress_ = 0x7F000001;
    size_t discoveryRequests_ = 0;
    ReplyFault replyFault_ = ReplyFault::None;
    int replyFaultCount_ = 0;
    int replyFaultSkip_ = 0;
    Bytes frameData_;
    size_t packetPayload_ = 1024;
    uint16_t frameNumber_ = 1;
    uint16_t blockId_ = 1;
    DatagramFaults faults_;
    int faultFrames_ = 0;
    std::vector<Bytes> lastFrame_;
    uint32_t framesSent_ = 0;
    std::chrono::steady_clock::time_point lastSentAt_{};
    uint32_t framesFinished_ = 0;
    Bytes flash_;
    std::vector<uint32_t> erased_;
    std::vector<std::pair<uint32_t, uint16_t>> written_;
    uint32_t checksumErrors_ = 0;
    std::vector<uint32_t> deadPixels_;
    std::vector<std::pair<uint16_t, uint16_t>> stuckPixels_;
    uint32_t rawImages_ = 0;
    bool streamOnLaunch_ = true;
    FrameBuilder builder_;
    std::function<void(uint32_t)> onLaunch_;
    uint32_t launches_ = 0;
};

} // namespace harlensim
