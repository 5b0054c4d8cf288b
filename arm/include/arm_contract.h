// The arm plug-in contract: return codes, acquisition modes and the pose and button layouts.
#pragma once

#include <cstddef>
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

// Full mode (`SetParameter` "FullMode" 1, behind a driver with ReadArmData3): the pose record
// extends past its 16 doubles, and the driver writes its extra data from these two byte offsets
// of the caller's record on; their layout and size are the driver's.
constexpr int kFullModeExtraOffset1 = 128;
constexpr int kFullModeExtraOffset2 = 152;

// The value of `GetParameter` "ProbeInfo": the caller fills `index`, the plug-in the rest.
struct ArmProbeInfo {
    int32_t index; // in
    int32_t type; // 2: a scanner's profile
    double diameter;
    char16_t name[256]; // UTF-16, zero-terminated, bytes 16 to 527
    uint8_t firstFlag;
    uint8_t secondFlag; // the negation of the driver's own second flag
};
static_assert(offsetof(ArmProbeInfo, type) == 4 && offsetof(ArmProbeInfo, diameter) == 8 &&
              offsetof(ArmProbeInfo, name) == 16 && offsetof(ArmProbeInfo, firstFlag) == 528 &&
              offsetof(ArmProbeInfo, secondFlag) == 529);
constexpr int kProbeTypeScanner = 2;

} // namespace arm
