// What the arm chain tests share: a host that answers the core's pose requests with the arm's triggered
// pose, and one two-point line passed through the core's queues and XYZ output and checked.
#pragma once

#include "arm/include/arm_contract.h"
#include "core/arm_manager.h"
#include "core/laser_queues.h"
#include "core/xyz_output.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace arm_chain {

// The host side the queues talk to: every pose request (code 31) is answered with the arm's
// triggered pose, as the toolkit's own high-level callback does.
class ChainHost : public core::ScanHost {
public:
    explicit ChainHost(arm_api::ArmFunctions& arm) : m_Arm(arm) { }
    void sendClient(uint8_t code, const void*, int32_t) override
    {
        codes.push_back(code);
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
    std::vector<uint8_t> codes;
    std::vector<std::vector<double>> poses;

private:
    arm_api::ArmFunctions& m_Arm;
};

inline void apply(const std::vector<double>& m, const double p[3], double q[3])
{
    for (int i = 0; i < 3; ++i)
        q[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
}

// Line n (format 3, two points that move with n) into the queues and out of the XYZ output: it must
// come out once, numbered, under the pose the arm gave for it, its points that pose times the
// calibration's.
inline void passLine(core::LaserQueues& queues, core::XYZOutput& output, CQD_Calibration& calibration, ChainHost& host,
                     int n)
{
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
    ASSERT_EQ(output.getXYZLaserLine(queues, &calibration, buffers), 1) << "line " << n;
    ASSERT_EQ(host.poses.size(), static_cast<size_t>(n + 1));
    const std::vector<double>& armPose = host.poses.back();
    EXPECT_EQ(frame, 1000 + n);
    EXPECT_EQ(number, n + 1);
    ASSERT_EQ(n1, 2) << "line " << n;
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pose[k], armPose[k]) << "line " << n << " element " << k;
    const float lines[2] = {static_cast<float>(100 + n), static_cast<float>(400 + 2 * n)};
    const float columns[2] = {640.0f, 200.5f};
    for (int k = 0; k < 2; ++k) {
        const CQD_CameraPoint s = calibration.PixelToXYZ(lines[k], columns[k], 1, 25.0);
        const double p[3] = {s.x, s.y, s.z};
        double q[3];
        apply(armPose, p, q);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(xyz[3 * k + c], q[c], 1e-9) << "line " << n << " point " << k;
    }
}

// The core's line road in arm mode over one arm: a one-cell calibration, the queues and the XYZ output,
// with the step filter off (a moving arm would have its lines thinned out). `name` keeps the
// mutexes of two chains apart.
struct Chain {
    Chain(arm_api::ArmFunctions& arm, const std::u16string& name)
        : calibration(calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279})),
          video(platform::Mutex::create(name + u"VideoMutex", false)),
          position(platform::Mutex::create(name + u"PositionMutex", false)),
          host(arm),
          queues(host, *video, *position)
    {
        host.queues = &queues;
        queues.machineType = output.machineType = 10; // arm
        output.firstLine = true;
        output.step = 0.0;
    }
    void passLine(int n) { arm_chain::passLine(queues, output, *calibration, host, n); }

    std::unique_ptr<CQD_Calibration> calibration;
    std::unique_ptr<platform::Mutex> video, position;
    ChainHost host;
    core::LaserQueues queues;
    core::XYZOutput output;
};

} // namespace arm_chain
