// What the driver keeps of the last frame beside the status block: button bytes, raw temperatures, joints.
#pragma once

#include "torvik/link/arm_record.h"

#include <array>
#include <cstdint>
#include <vector>

namespace torvik {

// The serial arms' register list (at most 50 bytes) and its reply.
inline constexpr size_t kMaxSerialRequest = 50;

struct ArmReading {
    uint8_t firstButtons = 0xFF; // bit 0 button 1, bit 1 button 2 (0 = pressed)
    uint8_t secondButtons = 0xFF; // bit 0 button 3, bit 1 the fourth input
    std::array<int, 6> rawTemperatures{};
    std::array<double, 3> temperatureScales{};
    // Derived from the TAB at load and at every reset.
    std::array<int32_t, kMaxAxes> zeroOffsets{};
    std::array<int, kMaxAxes> axisSigns{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, kMaxAxes> countsPerDegree{};
    std::array<double, kMaxAxes + 1> joints{}; // nine: the kinematics take one per frame
    int wrapThreshold = 5000; // "Encoder_offset"
    // The serial register list, its base byte and whether it asks for the second button byte.
    std::vector<uint8_t> serialRequest;
    uint8_t serialBase = 0;
    bool extraButtonByte = false;
    std::array<uint8_t, kMaxSerialRequest + 1> serialReply{};
    // Joint limits are checked once a probe profile has been applied; the link's close clears it.
    int limitsArmed = 0;
};

ArmReading& GetArmReading();

} // namespace torvik
