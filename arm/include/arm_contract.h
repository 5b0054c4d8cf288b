// The arm plug-in contract: return codes, acquisition modes and the pose and button layouts.
#pragma once

#include <cstdint>

namespace arm {

// Results of the integer-valued exports.
enum ArmResult : int32_t {
    QD_ARM_OK = 1,
    QD_ARM_OK_BUT_POSITION_UNAVAILABLE = 2,
    QD_ARM_MOUSE_CONTROL_FAILED = 0, // BeginArm: connected, but the mouse-control overlay did not start
    QD_ARM_FAILED = -1,
    QD_ARM_NOT_CONNECTED = -2,
    // GetTriggeredPosition of some drivers: this trigger has no position (treated like 2).
    QD_ARM_TRIGGER_WITHOUT_POSITION = -3,
    QD_ARM_PARAMETERS_UNREADABLE = -6,
    QD_ARM_DRIVER_TOO_OLD = -9,
    QD_ARM_MODE_NOT_SUPPORTED = -10,
    QD_ARM_NO_TRIGGER = -13,
    // GetTriggeredPosition of some drivers: the trigger's position was not kept (treated like 2).
    QD_ARM_TRIGGER_POSITION_LOST = -14,
};

// Acquisition modes; INTERNAL is the plug-in's own polling and is reported as IDLE.
enum ArmMode : int32_t {
    IDLE = 0,
    CURRENT_POS = 1,
    TOUCH_PROBE = 2,
    ASYNCHRONOUS = 3,
    SYNCHRONOUS = 4,
    BUTTONS = 5,
    INTERNAL = 6,
};

// A pose: 16 doubles, column-major 4x4, translation in elements 12 to 14 (mm), element 15 = 1.0
// for a valid position (a pose whose element 15 is not positive carries none).
// Buttons: three bytes, 1 = pressed.
constexpr int kPoseSize = 16;
constexpr int kPoseValidElement = 15;
constexpr int kButtonCount = 3;

} // namespace arm
