// The shared bodies of CQD_ArmBase: joint-angle forms and the construction-time NDI setting.
#include "arm/base/arm_base.h"

#include "arm/include/arm_contract.h"
#include "framework/config/arm_settings.h"
#include "arm/base/probe_calibration.h"
#include "framework/calibration/probe_calibration_job.h"
#include "platform/log.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {
constexpr double kDegToRad = std::numbers::pi / 180;
}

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

// The ball touched a reference sphere of `sphereDiameter` from every pose; the ball's own diameter is the
// record's (its absolute value: a negative one only means it is found automatically).
int32_t CQD_ArmBase::CalibrateOnReferenceSphere(int32_t poseCount, const double* poses, uint8_t* record,
                                                double sphereDiameter)
{
    double ball;
    std::memcpy(&ball, record + kProbeDiameterOffset, sizeof ball);
    ProbeCalibrationJob job;
    job.firstDiameter = sphereDiameter;
    job.secondDiameter = std::isfinite(ball) ? std::fabs(ball) : 0;
    for (int32_t i = 0; i < poseCount; ++i) {
        CQD_Matrix m(poses + 16 * size_t(i));
        double six[6];
        if (!m.MatrixToEuler(six))
            return arm::QD_ARM_FAILED;
        job.positions.push_back({six[0], six[1], six[2], six[3] * kDegToRad, six[4] * kDegToRad, six[5] * kDegToRad});
    }
    if (!job.CalibrateOnSphere())
        return arm::QD_ARM_FAILED;
    const double out[4] = {job.tipX, job.tipY, job.tipZ, job.deviation};
    std::memcpy(record + kProbeTipOffset, out, sizeof out);
    return arm::QD_ARM_OK;
}

int32_t CQD_ArmBase::ProbeCalibration(int32_t poseCount, const double* poses, int32_t type, void* probe,
                                      double sphereDiameter)
{
    if (poseCount <= 0 || !poses || !probe || !(sphereDiameter >= 0))
        return arm::QD_ARM_FAILED;
    auto* record = static_cast<uint8_t*>(probe);
    if (type == 1)
        return CalibrateOnReferenceSphere(poseCount, poses, record, sphereDiameter);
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
