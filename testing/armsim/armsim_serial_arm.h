// armsim's arm on the serial port as the hosts' tests use it: its TAB record, and the pose its chain gives for counts.
#pragma once

#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/tests/driver_support.h"

#include <array>
#include <cstdint>

namespace armsim {

// The packet arm's TAB with serial counts.
inline torvik::ArmRecord serialArmTab()
{
    torvik::ArmRecord r = torvik::test::packetArmTab(51);
    r.connection = 0;
    r.axisWideCount = {1, 1, 1, 1, 1, 1, 0, 0};
    r.serialSpeed = 2;
    r.markResetMemory = 0;
    return r;
}

// The chain's pose (row-major 3 x 4 rows, as the drivers compute it) for six joint counts,
// computed in this process as a reference.
inline std::array<double, 16> serialArmPose(const std::array<int32_t, 6>& counts)
{
    torvik::ArmRecord r = serialArmTab();
    for (size_t i = 0; i < 8; ++i)
        torvik::GetArmReading().countsPerDegree[i] = r.encoderLines[i] * 4 / 360.0;
    double joints[torvik::kJointValues] = {};
    for (size_t i = 0; i < 6; ++i)
        joints[i] = counts[i];
    auto k = r.kinematics;
    std::array<double, 16> pose{};
    torvik::ArmForwardKinematics(r, k.data(), joints, {0, 0, 0}, pose.data());
    return pose;
}

} // namespace armsim
