// The shared probe calibration of the arm plug-ins: pivot poses built from a known tip and pivot.
#include "arm/simu/simu_app.h"

#include "arm/include/arm_contract.h"
#include "framework/geometry/qd_matrix.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Poses whose tip `tip` (tool frame) lies at `pivot`: R from Z-X-Z angles spread over a cone, then
// t = pivot - R tip, plus `noise` mm of a fixed pattern on the translation.
std::vector<double> PivotPoses(const CQD_Point& tip, const CQD_Point& pivot, int count, double noise)
{
    std::vector<double> poses;
    for (int i = 0; i < count; ++i) {
        CQD_Matrix m;
        m.EulerToMatrix(0, 0, 0, 360.0 * i / count, 20 + 25 * std::sin(i * 1.3), 40.0 * std::cos(i * 0.7));
        const CQD_Point r = m * tip;
        m.m[12] = pivot.x - r.x + noise * std::sin(i * 2.1);
        m.m[13] = pivot.y - r.y + noise * std::cos(i * 1.7);
        m.m[14] = pivot.z - r.z + noise * std::sin(i * 0.9 + 1);
        poses.insert(poses.end(), m.m, m.m + 16);
    }
    return poses;
}

struct ProbeRecord {
    uint8_t callers[24];
    double x, y, z, quality, nominalDiameter;
};
static_assert(offsetof(ProbeRecord, x) == CQD_ArmBase::kProbeTipOffset);

class ProbeCalibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("qdsimu_probe_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        app = std::make_unique<CQDSimuApp>(platform::fromUtf8(folder.string()));
    }
    void TearDown() override
    {
        app.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<CQDSimuApp> app;
};

TEST_F(ProbeCalibration, PivotFindsTheTipWithinTheNoiseOfThePoses)
{
    const CQD_Point tip(5, -3, 120), pivot(100, 50, -20);
    struct Case {
        double noise, tolerance;
    } cases[] = {{0.0, 1e-6}, {0.01, 0.05}, {0.05, 0.2}};
    for (const Case& c : cases) {
        const std::vector<double> poses = PivotPoses(tip, pivot, 40, c.noise);
        ProbeRecord record{};
        std::memset(record.callers, 0xAB, sizeof record.callers);
        EXPECT_EQ(app->ProbeCalibration(40, poses.data(), 2, &record, 0.0), arm::QD_ARM_OK) << c.noise;
        EXPECT_NEAR(record.x, tip.x, c.tolerance) << c.noise;
        EXPECT_NEAR(record.y, tip.y, c.tolerance) << c.noise;
        EXPECT_NEAR(record.z, tip.z, c.tolerance) << c.noise;
        EXPECT_LE(record.quality, 3 * c.noise + 1e-6) << "the tips' mean distance from their point";
        EXPECT_EQ(record.callers[0], 0xAB) << "the caller's bytes are not touched";
        EXPECT_EQ(record.callers[23], 0xAB);
    }
}

// Type 1: the ball (diameter 6, from the record) touches a sphere of 25 mm from many directions.
TEST_F(ProbeCalibration, ReferenceSphereFindsTheTip)
{
    const CQD_Point tip(5, -3, 120), centre(100, 50, -20);
    std::vector<double> poses;
    for (int i = 0; i < 12; ++i) {
        CQD_Matrix m;
        m.EulerToMatrix(0, 0, 0, 30.0 * i, 60 + 20 * std::sin(i * 1.3), 35.0 * std::cos(i * 0.7));
        // The ball centre 15.5 mm (half of 25 + 6) from the sphere centre, over the upper half.
        const double polar = (10 + 6.0 * i) * M_PI / 180, azimuth = 47.0 * i * M_PI / 180;
        const CQD_Point ball(centre.x + 15.5 * std::sin(polar) * std::cos(azimuth),
                             centre.y + 15.5 * std::sin(polar) * std::sin(azimuth), centre.z + 15.5 * std::cos(polar));
        const CQD_Point r = m * tip;
        m.m[12] = ball.x - r.x, m.m[13] = ball.y - r.y, m.m[14] = ball.z - r.z;
        poses.insert(poses.end(), m.m, m.m + 16);
    }
    ProbeRecord record{};
    record.nominalDiameter = -6;  // found automatically: its size is 6
    ASSERT_EQ(app->ProbeCalibration(12, poses.data(), 1, &record, 25.0), arm::QD_ARM_OK);
    // The tip solver stops at 1e-4 on one gradient component, with half steps.
    EXPECT_NEAR(record.x, tip.x, 2e-4);
    EXPECT_NEAR(record.y, tip.y, 2e-4);
    EXPECT_NEAR(record.z, tip.z, 2e-4);
    EXPECT_LT(record.quality, 2e-4);
    EXPECT_EQ(record.nominalDiameter, -6);
    // Five poses are too few: nothing stored.
    ProbeRecord few{};
    EXPECT_EQ(app->ProbeCalibration(5, poses.data(), 1, &few, 25.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(few.x, 0.0);
}

TEST_F(ProbeCalibration, RefusalsStoreNothing)
{
    const std::vector<double> poses = PivotPoses(CQD_Point(5, -3, 120), CQD_Point(100, 50, -20), 40, 0.0);
    ProbeRecord record{};
    EXPECT_EQ(app->ProbeCalibration(0, poses.data(), 2, &record, 0.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->ProbeCalibration(40, nullptr, 2, &record, 0.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->ProbeCalibration(40, poses.data(), 2, nullptr, 0.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->ProbeCalibration(40, poses.data(), 2, &record, -1.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->ProbeCalibration(40, poses.data(), 2, &record, std::nan("")), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->ProbeCalibration(40, poses.data(), 3, &record, 0.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->ProbeCalibration(40, poses.data(), 1, &record, 0.0), arm::QD_ARM_FAILED)
        << "a reference sphere needs a diameter";
    // Every pose at one position: no sphere through the positions.
    std::vector<double> still = poses;
    for (size_t i = 0; i < still.size(); i += 16)
        still[i + 12] = still[i + 13] = still[i + 14] = 1.0;
    EXPECT_EQ(app->ProbeCalibration(40, still.data(), 2, &record, 0.0), arm::QD_ARM_FAILED);
    EXPECT_EQ(record.x, 0.0);
    EXPECT_EQ(record.quality, 0.0);
}

} // namespace
