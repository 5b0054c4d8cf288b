// A simulated TriECU encoder board on loopback: registers, six counters, data packets, faults on demand.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "testing/udp_device_sim/udp_device_sim.h"

namespace platform {
class UdpSocket;
}

namespace triecusim {

using Bytes = devicesim::Bytes;

// Delay holds a packet back and sends it after the next one.
enum class PacketFault { None, Short, Long, WrongMagic, Duplicate, FromStranger, Drop, Delay };
enum class ReplyFault { None, Short, WrongCode, WrongRegister, Silent };

class TriEcuSim : public devicesim::SimulatedUdpDevice {
public:
    TriEcuSim();
    ~TriEcuSim() override;

    void setReplyFault(ReplyFault f, int count = 1);

    // The counts the board holds (channel i), and its inputs and trailing bytes.
    void setCount(int channel, int64_t count);
    int64_t count(int channel) const;
    void setInputs(uint8_t input, uint8_t second);

    // One scanner trigger: the counts are latched and, when the board's mode sends
    // on triggers, one packet goes to the host.
    void trigger();
    // The next packets get `fault`.
    void setPacketFault(PacketFault f, int count = 1);
    // The packet the board builds for its current latch (62 bytes).
    Bytes packet() const;
    uint32_t triggerCounter() const;
    uint32_t packetsSent() const;

    bool powered() const;

private:
    void handle(const uint8_t* d, size_t n, uint32_t fromAddress, uint16_t fromPort) override;
    Bytes buildPacket() const;
    void sendPacket();

    std::unique_ptr<platform::UdpSocket> data_;
    std::unique_ptr<platform::UdpSocket> stranger_;
    uint32_t hostAddress_ = 0x7F000001;
    ReplyFault replyFault_ = ReplyFault::None;
    int replyFaultCount_ = 0;
    PacketFault packetFault_ = PacketFault::None;
    int packetFaultCount_ = 0;
    std::array<int64_t, 6> counts_{};
    std::array<int64_t, 6> latched_{};
    uint8_t input_ = 0;
    uint8_t second_ = 0;
    uint32_t triggers_ = 0;
    uint32_t sent_ = 0;
    Bytes delayed_;
};

} // namespace triecusim
