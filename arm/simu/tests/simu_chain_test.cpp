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

TEST(SimuChain, EveryLineComesOutUnderItsSimulatedPoseAndNoneIsLost)
{
    core::takeLastError();
    CArmManager arm(*core::armPluginPath(u"Simu"));
    ASSERT_TRUE(arm.IsReady());
    ASSERT_EQ(arm.functions.BeginArm(), arm::QD_ARM_OK);
    ASSERT_EQ(arm.functions.BeginAcquisition(arm::SYNCHRONOUS), arm::QD_ARM_OK);

    arm_chain::Chain chain(arm.functions, u"SimuChain");

    constexpr int kLines = 40;
    for (int n = 0; n < kLines; ++n)
        ASSERT_NO_FATAL_FAILURE(chain.passLine(n));
    EXPECT_EQ(chain.queues.queuedLines(), 0);
    EXPECT_EQ(chain.queues.queuedPoses(), 0u);
    EXPECT_EQ(chain.queues.discardedLines(), 0u);
    EXPECT_EQ(core::takeLastError(), 0u);
    // The simulated arm moved: the poses differ line to line along its curve (X = Z for triggered ones).
    EXPECT_LT(chain.host.poses.front()[14], chain.host.poses.back()[14]);
    for (const auto& p : chain.host.poses)
        EXPECT_EQ(p[12], p[14]);
    EXPECT_EQ(arm.functions.EndAcquisition(), arm::QD_ARM_OK);
}
