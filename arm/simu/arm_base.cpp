// The shared bodies of CQD_ArmBase: joint-angle forms and the construction-time NDI setting.
#include "arm/simu/arm_base.h"

#include "arm/simu/arm_contract.h"
#include "framework/config/arm_settings.h"
#include "platform/log.h"

CQD_ArmBase::CQD_ArmBase()
{
    // Every arm plug-in resets the NDI tool tray's rate limit when it starts.
    QD_SetNDIConfigToolTrayMaxRate(CQD_String(u"-1.0"));
}

int32_t CQD_ArmBase::GetCurrentPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                      double** angles, uint8_t)
{
    if (angleCount)
        *angleCount = 0;
    if (angles)
        *angles = nullptr;
    return GetCurrentPosition(pose, buttons);
}

int32_t CQD_ArmBase::GetTriggeredPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                        double** angles, uint8_t)
{
    if (angleCount)
        *angleCount = 0;
    if (angles)
        *angles = nullptr;
    return GetTriggeredPosition(pose, buttons);
}

int32_t CQD_ArmBase::ProbeCalibration(int32_t, const double*, int32_t, void*, double)
{
    // The shared probe calibration is not in this base yet: a caller learns it failed.
    platform::log("CQD_ArmBase::ProbeCalibration: not available\n");
    return arm::QD_ARM_FAILED;
}
