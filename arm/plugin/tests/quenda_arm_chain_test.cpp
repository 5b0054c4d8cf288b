// The arm chain end to end: lines through the core's queues and XYZ output in arm mode, each paired with a
// triggered pose that QDQuendaArm reads through the Torvik driver from armsim.
#include "arm/plugin/tests/quenda_arm_fixture.h"

#include "arm/include/arm_contract.h"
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

// Answers every pose request (code 31) with the arm's triggered pose, as the toolkit's callback does.
class ChainHost : public core::ScanHost {
public:
    explicit ChainHost(core::ArmFunctions& arm) : m_Arm(arm) { }
    void sendClient(uint8_t code, const void*, int32_t) override
    {
        if (code != 31)
            return;
        double pose[16];
        ASSERT_EQ(m_Arm.GetTriggeredPosition(pose, nullptr), arm::QD_ARM_OK);
        poses.emplace_back(pose, pose + 16);
        ASSERT_TRUE(queues->setMachinePosition(pose, nullptr));
    }
    bool hasClient() const override { return true; }
    void setPluginBusy(bool) override { }
    void requestAcquisition() override { }
    bool poseFromAxes(const double[6], CQD_Matrix&) override { return false; }
    void pumpMessages() override { }

    core::LaserQueues* queues = nullptr;
    std::vector<std::vector<double>> poses;

private:
    core::ArmFunctions& m_Arm;
};

// The arm's scanner trigger comes in as button 1 (the scanner-trigger switch of the TAB).
class QuendaArmChain : public QuendaArmPlugin {
protected:
    void adjust(torvik::ArmRecord& r) override { r.scannerTriggerEcu = 1; }
};

void apply(const std::vector<double>& m, const double p[3], double q[3])
{
    for (int i = 0; i < 3; ++i)
        q[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
}

TEST_F(QuendaArmChain, EveryLineComesOutUnderItsArmPoseAndNoneIsLost)
{
    core::takeLastError();
    QD_SetQuendaArmConfigCalibrationFile(CQD_String(platform::fromUtf8(tab_)));
    CArmManager arm(*core::armPluginPath(u"QuendaArm"));
    ASSERT_TRUE(arm.IsReady());
    ASSERT_EQ(arm.functions.BeginArm(), arm::QD_ARM_OK);
    ASSERT_EQ(arm.functions.BeginAcquisition(arm::SYNCHRONOUS), arm::QD_ARM_OK);
    arm_.update([](armsim::ArmState& s) { s.buttons = 0xFE; });

    auto calibration = calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    auto video = platform::Mutex::create(u"QuendaArmChainVideoMutex", false);
    auto position = platform::Mutex::create(u"QuendaArmChainPositionMutex", false);
    ChainHost host(arm.functions);
    core::LaserQueues queues(host, *video, *position);
    host.queues = &queues;
    core::XYZOutput output;
    queues.machineType = output.machineType = 10; // arm
    output.firstLine = true;
    output.step = 0.0;

    constexpr int kLines = 12;
    for (int n = 0; n < kLines; ++n) {
        arm_.update(
            [&](armsim::ArmState& s) { s.axes = {1000 + 150 * n, 3000 - 90 * n, 500, 7000 + 40 * n, 900, 2500}; });
        std::vector<uint16_t> words = {
            3, 4, static_cast<uint16_t>(100 + n), 640 * 32, static_cast<uint16_t>(400 + 2 * n), 200 * 32 + 16};
        LaserLineProfile record{};
        record.words = words.data();
        record.wordCount = static_cast<uint32_t>(words.size());
        record.triggerId = 1000 + n;
        record.temperature = 25.0;
        queues.callbackSensor(&record);

        std::vector<double> xyz(3 * 4096, 0.0);
        double pose[16];
        int32_t n1 = 0, n2 = 0, number = 0, frame = 0;
        uint8_t data = 0;
        core::XYZLineBuffers buffers{&n1, &n2, xyz.data(), pose, &data, &number, &frame, nullptr};
        ASSERT_EQ(output.getXYZLaserLine(queues, calibration.get(), buffers), 1) << "line " << n;
        ASSERT_EQ(host.poses.size(), static_cast<size_t>(n + 1));
        const std::vector<double>& armPose = host.poses.back();
        EXPECT_EQ(frame, 1000 + n);
        ASSERT_EQ(n1, 2) << "line " << n;
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(pose[k], armPose[k]) << "line " << n << " element " << k;
        const float lines[2] = {static_cast<float>(100 + n), static_cast<float>(400 + 2 * n)};
        const float columns[2] = {640.0f, 200.5f};
        for (int k = 0; k < 2; ++k) {
            const CQD_CameraPoint s = calibration->PixelToXYZ(lines[k], columns[k], 1, 25.0);
            const double p[3] = {s.x, s.y, s.z};
            double q[3];
            apply(armPose, p, q);
            EXPECT_NEAR(xyz[3 * k], q[0], 1e-9) << "line " << n << " point " << k;
            EXPECT_NEAR(xyz[3 * k + 2], q[2], 1e-9) << "line " << n << " point " << k;
        }
    }
    EXPECT_EQ(queues.queuedLines(), 0);
    EXPECT_EQ(queues.queuedPoses(), 0u);
    EXPECT_EQ(queues.discardedLines(), 0u);
    EXPECT_EQ(core::takeLastError(), 0u);
    EXPECT_NE(host.poses.front()[12], host.poses.back()[12]) << "the arm moved between lines";
    EXPECT_EQ(arm.functions.EndAcquisition(), arm::QD_ARM_OK);
    EXPECT_EQ(arm.functions.EndArm(), arm::QD_ARM_OK);
}

} // namespace
