// Lines through the core's queues and XYZ output in arm mode, each paired with a pose of QDSimu.so.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "arm/include/arm_contract.h"
#include "testing/arm_chain/arm_chain.h"
#include "core/arm_manager.h"
#include "core/arm_names.h"
#include "core/laser_queues.h"
#include "core/toolkit_error.h"
#include "core/xyz_output.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

using arm_chain::ChainHost;

TEST(SimuChain, EveryLineComesOutUnderItsSimulatedPoseAndNoneIsLost)
{
    core::takeLastError();
    CArmManager arm(*core::armPluginPath(u"Simu"));
    ASSERT_TRUE(arm.IsReady());
    ASSERT_EQ(arm.functions.BeginArm(), arm::QD_ARM_OK);
    ASSERT_EQ(arm.functions.BeginAcquisition(arm::SYNCHRONOUS), arm::QD_ARM_OK);

    auto calibration = calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    auto video = platform::Mutex::create(u"SimuChainVideoMutex", false);
    auto position = platform::Mutex::create(u"SimuChainPositionMutex", false);
    ChainHost host(arm.functions);
    core::LaserQueues queues(host, *video, *position);
    host.queues = &queues;
    core::XYZOutput output;
    queues.machineType = output.machineType = 10; // arm
    output.firstLine = true;
    // The simulated arm creeps in real time; the step filter would thin the lines out.
    output.step = 0.0;

    constexpr int kLines = 40;
    for (int n = 0; n < kLines; ++n)
        ASSERT_NO_FATAL_FAILURE(arm_chain::passLine(queues, output, *calibration, host, n));
    EXPECT_EQ(queues.queuedLines(), 0);
    EXPECT_EQ(queues.queuedPoses(), 0u);
    EXPECT_EQ(queues.discardedLines(), 0u);
    EXPECT_EQ(core::takeLastError(), 0u);
    // The simulated arm moved: the poses differ line to line along its curve (X = Z for triggered ones).
    EXPECT_LT(host.poses.front()[14], host.poses.back()[14]);
    for (const auto& p : host.poses)
        EXPECT_EQ(p[12], p[14]);
    EXPECT_EQ(arm.functions.EndAcquisition(), arm::QD_ARM_OK);
}
