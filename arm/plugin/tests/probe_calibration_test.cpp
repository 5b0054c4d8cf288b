// QDQuendaArm's probe calibration on a reference sphere: noisy touches and one far off.
#include "arm/include/arm_contract.h"
#include "arm/plugin/quenda_arm_app.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cstring>
#include <random>

namespace {

// Touches of a reference sphere with the tip at a known offset, some noise, and one gross outlier.
TEST(ArmProbeCalibration, NoisySphereTouchesGiveTheTipAndLeaveTheOutlierOut)
{
    std::mt19937 rng(81);
    std::normal_distribution<double> g(0, 1), noise(0, 0.002);
    const Eigen::Vector3d tip(3.5, -2.0, 152.0), centre(400, -120, 60);
    const double sphereDiameter = 25.4, ballDiameter = 6.0, reach = (sphereDiameter + ballDiameter) / 2;
    std::vector<double> poses;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        const Eigen::Matrix3d r = Eigen::Quaterniond(g(rng), g(rng), g(rng), g(rng)).normalized().toRotationMatrix();
        Eigen::Vector3d ball = centre + reach * Eigen::Vector3d(g(rng), g(rng), g(rng)).normalized();
        ball += Eigen::Vector3d(noise(rng), noise(rng), noise(rng));
        if (i == 17)
            ball += Eigen::Vector3d(5, 0, 0); // one touch far off
        const Eigen::Vector3d origin = ball - r * tip;
        Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
        m.topLeftCorner<3, 3>() = r;
        m.topRightCorner<3, 1>() = origin;
        poses.insert(poses.end(), m.data(), m.data() + 16); // column-major, as the contract has it
    }
    uint8_t record[64] = {};
    std::memcpy(record + CQD_ArmBase::kProbeDiameterOffset, &ballDiameter, sizeof ballDiameter);
    CQDQuendaArmApp app(u"/nonexistent/plugin/folder");
    ASSERT_EQ(app.ProbeCalibration(n, poses.data(), 1, record, sphereDiameter), arm::QD_ARM_OK);
    double found[4];
    std::memcpy(found, record + CQD_ArmBase::kProbeTipOffset, sizeof found);
    EXPECT_NEAR(found[0], tip.x(), 0.01);
    EXPECT_NEAR(found[1], tip.y(), 0.01);
    EXPECT_NEAR(found[2], tip.z(), 0.01);
    // The spread left is the noise's: the far touch was left out.
    EXPECT_LT(found[3], 0.01) << found[3];
}

} // namespace
