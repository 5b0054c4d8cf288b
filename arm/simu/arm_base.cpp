// The shared bodies of CQD_ArmBase: joint-angle forms and the construction-time NDI setting.
#include "arm/simu/arm_base.h"

#include "arm/include/arm_contract.h"
#include "framework/config/arm_settings.h"
#include "arm/simu/probe_calibration.h"
#include "platform/log.h"

#include <cstring>
#include <vector>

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

int32_t CQD_ArmBase::ProbeCalibration(int32_t poseCount, const double* poses, int32_t type, void* probe,
                                      double sphereDiameter)
{
    if (poseCount <= 0 || !poses || !probe || !(sphereDiameter >= 0))
        return arm::QD_ARM_FAILED;
    auto* record = static_cast<uint8_t*>(probe);
    if (type == 1) {
        // The reference-sphere calibration needs the touch-probe identification, not built yet.
        platform::log("CQD_ArmBase::ProbeCalibration: the reference-sphere calibration is not available\n");
        return arm::QD_ARM_FAILED;
    }
    if (type != 2)
        return arm::QD_ARM_FAILED;
    std::vector<CQD_Matrix> matrices(static_cast<size_t>(poseCount));
    for (size_t i = 0; i < matrices.size(); ++i)
        std::memcpy(matrices[i].m, poses + 16 * i, sizeof matrices[i].m);
    const arm::PivotResult result = arm::CalibratePivot(matrices);
    if (!result.estimated)
        return arm::QD_ARM_FAILED; // no sphere through the positions: nothing to store
    // The record: bytes 0-23 the caller's, then tip X, Y, Z and the quality (doubles).
    const double out[4] = {result.tip.x, result.tip.y, result.tip.z, result.quality};
    std::memcpy(record + kProbeTipOffset, out, sizeof out);
    return result.ok ? arm::QD_ARM_OK : arm::QD_ARM_FAILED;
}
