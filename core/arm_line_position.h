// The high-level arm path's answer to a line that needs its position (client callback code 31).
#pragma once

#include <cstdint>

namespace arm_api {
struct ArmFunctions;
}

namespace core {
using arm_api::ArmFunctions;

enum class ArmLineAnswer {
    Position,       // `pose` holds the pose latched at the line's trigger
    NoPosition,     // the arm has no position for this trigger: the line is dropped
    EndAcquisition, // the arm failed, or the user pressed the arm's button to stop the scan
};

// Hands `timeStamp` to the arm ("TimeStamp"), then asks for the triggered pose and the buttons.
ArmLineAnswer armPositionForLine(const ArmFunctions& arm, uint32_t timeStamp, double pose[16]);

} // namespace core
