// The arm chain end to end: lines through the core's queues and XYZ output in arm mode, each paired with a
// triggered pose that QDQuendaArm reads through the Torvik driver from armsim.
#include "arm/plugin/tests/quenda_arm_fixture.h"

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

#include <vector>

namespace {

using quendaarm::test::QuendaArmPlugin;

// The arm's scanner trigger comes in as button 1 (the scanner-trigger switch of the TAB).
class QuendaArmChain : public QuendaArmPlugin {
protected:
    void adjust(torvik::ArmRecord& r) override { r.scannerTriggerEcu = 1; }
};

TEST_F(QuendaArmChain, EveryLineComesOutUnderItsArmPoseAndNoneIsLost)
{
    core::takeLastError();
    QD_SetQuendaArmConfigCalibrationFile(CQD_String(platform::fromUtf8(tab_)));
    CArmManager arm(*core::armPluginPath(u"QuendaArm"));
    ASSERT_TRUE(arm.IsReady());
    ASSERT_EQ(arm.functions.BeginArm(), arm::QD_ARM_OK);
    ASSERT_EQ(arm.functions.BeginAcquisition(arm::SYNCHRONOUS), arm::QD_ARM_OK);
    arm_.update([](armsim::ArmState& s) { s.buttons = 0xFE; });

    arm_chain::Chain chain(arm.functions, u"QuendaArmChain");

    constexpr int kLines = 12;
    for (int n = 0; n < kLines; ++n) {
        arm_.update(
            [&](armsim::ArmState& s) { s.axes = {1000 + 150 * n, 3000 - 90 * n, 500, 7000 + 40 * n, 900, 2500}; });
        ASSERT_NO_FATAL_FAILURE(chain.passLine(n));
    }
    EXPECT_EQ(chain.queues.queuedLines(), 0);
    EXPECT_EQ(chain.queues.queuedPoses(), 0u);
    EXPECT_EQ(chain.queues.discardedLines(), 0u);
    EXPECT_EQ(core::takeLastError(), 0u);
    EXPECT_NE(chain.host.poses.front()[12], chain.host.poses.back()[12]) << "the arm moved between lines";
    EXPECT_EQ(arm.functions.EndAcquisition(), arm::QD_ARM_OK);
    EXPECT_EQ(arm.functions.EndArm(), arm::QD_ARM_OK);
}

} // namespace
