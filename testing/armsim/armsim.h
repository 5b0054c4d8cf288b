// armsim: one simulated Torvik arm (identity, firmware, battery, capabilities, counts with marks, buttons,
// probe byte) answering the packet commands and the serial register lists, with faults on demand.
//
// Written from the arm's wire description alone: it shares no code with the driver. The state is
// guarded by one mutex, so tests change it while a transport thread serves it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace armsim {

// Faults, each taken by the next exchange of the transport it applies to.
enum class Fault {
    ShortReply,   // the last byte of the reply is not sent
    WrongEcho,    // the reply's first byte is not the request's code
    Delay,        // the reply waits `delayMs`
    DropLink,     // no reply; USB: the arm is unplugged; TCP: the connection closes; pty: the line hangs up
    CloseMidReply // TCP: half the reply, then the connection closes
};

struct ArmState {
    std::string identity = "4711";
    uint8_t firmwareMajor = 2;
    uint8_t firmwareMinor = 5;
    uint8_t capabilities = 0;
    std::array<uint8_t, 4> batteryLevels{};
    std::array<int32_t, 6> axes{};     // 23-bit counts of the main axes
    std::array<bool, 6> axisMarks{};   // reference mark passed
    std::array<int32_t, 3> extra{};    // channels A, B, C
    std::array<bool, 3> extraMarks{};
    std::array<int32_t, 3> accessory{};
    std::array<bool, 3> accessoryMarks{};
    uint8_t buttons = 0xFF;          // frame byte 19 (0 = pressed)
    uint8_t accessoryButtons = 0xFF; // frame byte 45
    std::array<uint16_t, 3> temperatures{};
    uint8_t segment1 = 0, segment2 = 0;
    uint8_t batteryLow = 0, batteryHigh = 0; // frame bytes 48, 49
    uint8_t probe = 0;                        // frame byte 50
    std::array<uint16_t, 3> adcReferences{};
    bool referenced = false; // answer 2 to the axis configuration
    // What the driver sent.
    std::array<uint8_t, 3> busCounts{};
    uint8_t mode = 0;
    int enabledChannel = -1;
    // Serial arms: the reference-mark status byte (bits 2..6 axes 1..5, bit 7 axis 6; 0 = passed).
    uint8_t serialMarkStatus = 0xFF;
    int serialResets = 0;
};

class ArmSim {
public:
    ArmSim() = default;
    ArmSim(const ArmSim&) = delete;
    ArmSim& operator=(const ArmSim&) = delete;

    // A copy of the state, and changes to it under the lock.
    ArmState state() const;
    template <typename Change>
    void update(Change change)
    {
        std::lock_guard lock(mutex_);
        change(state_);
    }

    // The reply length the arm uses for a packet request (code included), or nullopt for an unknown command.
    static std::optional<int> replyLength(const std::vector<uint8_t>& request);
    // The reply to one packet request as it leaves on USB: the code, then the payload. Logged.
    std::vector<uint8_t> packetReply(const std::vector<uint8_t>& request);
    // The 51 bytes of the measurement frame (byte 0 '4').
    std::vector<uint8_t> frame() const;

    // Packet requests received, in order.
    std::vector<std::vector<uint8_t>> requests() const;
    void clearRequests();

    void injectFault(Fault fault, int times = 1, int delayMs = 0);
    // The fault the next exchange suffers, if any.
    struct PendingFault {
        Fault fault;
        int delayMs;
    };
    std::optional<PendingFault> takeFault();

    // Serial arms: the answers to the next received bytes (0, 1 or 2 bytes per byte fed).
    std::vector<uint8_t> feedSerial(uint8_t byte);
    // Serial bytes received, in order.
    std::vector<uint8_t> serialBytes() const;

private:
    uint8_t serialRegister(uint8_t offset) const;
    std::vector<uint8_t> frameLocked() const;

    mutable std::mutex mutex_;
    ArmState state_;
    std::vector<std::vector<uint8_t>> requests_;
    std::deque<PendingFault> faults_;
    // Serial parsing: the first byte of a transaction waits for the second.
    std::optional<uint8_t> serialFirst_;
    bool inList_ = false;
    uint8_t serialBase_ = 0;
    std::vector<uint8_t> serialLog_;
};

} // namespace armsim
