// A line's position from the arm: the triggered pose, or the end of the scan by the arm's button.
#include "core/arm_line_position.h"

#include "arm/include/arm_functions.h"

namespace core {

ArmLineAnswer armPositionForLine(const ArmFunctions& arm, uint32_t timeStamp, double pose[16])
{
    if (arm.SetParameter)
        arm.SetParameter("TimeStamp", &timeStamp);
    uint8_t buttons[3] = {};
    const int32_t result = arm.GetTriggeredPosition ? arm.GetTriggeredPosition(pose, buttons) : arm::QD_ARM_FAILED;
    // One code gives a pose; three say that this trigger has none; anything else is a failed arm.
    if (result != arm::QD_ARM_OK && result != arm::QD_ARM_OK_BUT_POSITION_UNAVAILABLE &&
        result != arm::QD_ARM_TRIGGER_WITHOUT_POSITION && result != arm::QD_ARM_TRIGGER_POSITION_LOST)
        return ArmLineAnswer::EndAcquisition;
    int32_t count = 0;
    if (arm.GetParameter && !arm.GetParameter("NbButtons", &count))
        count = 0;
    // With one button it stops the scan; with more, the second does.
    if (count > 0 && buttons[count == 1 ? 0 : 1] != 0)
        return ArmLineAnswer::EndAcquisition;
    return result == arm::QD_ARM_OK ? ArmLineAnswer::Position : ArmLineAnswer::NoPosition;
}

} // namespace core
