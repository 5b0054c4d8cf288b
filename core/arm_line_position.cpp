// A line's position from the arm: the triggered pose, or the end of the scan by the arm's button.
#include "core/arm_line_position.h"

#include "core/arm_plugin_api.h"

namespace core {

ArmLineAnswer armPositionForLine(const ArmFunctions& arm, uint32_t timeStamp, double pose[16])
{
    if (arm.SetParameter)
        arm.SetParameter("TimeStamp", &timeStamp);
    uint8_t buttons[3] = {};
    const int32_t result = arm.GetTriggeredPosition ? arm.GetTriggeredPosition(pose, buttons) : -1;
    // 1 gives a pose; 2, -3 and -14 say that this trigger has none; anything else is a failed arm.
    if (result != 1 && result != 2 && result != -3 && result != -14)
        return ArmLineAnswer::EndAcquisition;
    int32_t count = 0;
    if (arm.GetParameter && !arm.GetParameter("NbButtons", &count))
        count = 0;
    // With one button it stops the scan; with more, the second does.
    if (count > 0 && buttons[count == 1 ? 0 : 1] != 0)
        return ArmLineAnswer::EndAcquisition;
    return result == 1 ? ArmLineAnswer::Position : ArmLineAnswer::NoPosition;
}

} // namespace core
