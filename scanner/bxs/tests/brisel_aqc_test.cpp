// The AQC: the index table, the PID step, high-contrast alternation, the clamps and the imagers' gap.
#include "scanner/bxs/brisel_aqc.h"
#include "scanner/framework/include/video_parameters_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace bxs;

TEST(BriselExposure, IndexBoundaries)
{
    const std::pair<double, int> cases[] = {{16666.667, 0}, {13333.34, 0}, {13333.33, 1}, {11111.111, 1}, {1000, 8},
                                            {833.33, 9},    {150.16, 13},  {150.15, 14},  {125, 14}};
    for (const auto& [t, index] : cases)
        EXPECT_EQ(FindIntegrationTimeIndex(t), index) << t;
    for (size_t i = 0; i < kIntegrationTimes.size(); ++i)
        EXPECT_EQ(FindIntegrationTimeIndex(kIntegrationTimes[i]), int(i));
}

TEST(BriselExposure, RegulateExposureIsThePidStep)
{
    double previous = 0, integral = 0;
    // On target: no error, the integral stays at 0, 16,000 us.
    EXPECT_DOUBLE_EQ(RegulateExposure(1.5, 150, previous, integral), 16000);
    // Too bright by 2: the integral grows by 0.08, e x Kp 0.04, the derivative 2 x 0.0025.
    const double t = RegulateExposure(3.5, 150, previous, integral);
    EXPECT_NEAR(t, 16000 / std::pow(1.414, 0.04 + 0.08 + 0.005), 1e-9);
    EXPECT_DOUBLE_EQ(previous, 2);
    EXPECT_DOUBLE_EQ(integral, 0.08);
    // The integral is held within 0..15.
    RegulateExposure(-1000, 150, previous, integral);
    EXPECT_DOUBLE_EQ(integral, 0);
    RegulateExposure(1000, 150, previous, integral);
    EXPECT_DOUBLE_EQ(integral, 15);
}

TEST(BriselExposure, HighContrastAlternatesBlackAndWhite)
{
    VideoParameters v{};
    v.AutoSettings = v.HighContrast = 1;
    v.HCBlackOrWhite = 2;
    v.HCIntegrationTimeBlack = 0;
    v.HCIntegrationTimeWhite = 12;
    ExposureState st;
    std::vector<int> times;
    for (int i = 0; i < 4; ++i) {
        const ExposureDecision d = AutoExposure(0, 0, v, 100, st);
        EXPECT_TRUE(d.send);
        EXPECT_EQ(d.timeA, d.timeB);
        EXPECT_FALSE(d.storeIndexes);
        times.push_back(d.timeA);
    }
    EXPECT_EQ(times, (std::vector<int>{250, 16666, 250, 16666}));
    v.HCBlackOrWhite = 0;
    EXPECT_EQ(AutoExposure(0, 0, v, 100, st).timeA, 16666);
}

TEST(BriselExposure, RegulatedTimesAreClampedAndKeptCloseTogether)
{
    VideoParameters v{};
    v.AutoSettings = 1;
    ExposureState st;
    // Very dark on A (a long exposure, 30,000 us unclamped), very bright on B (the shortest).
    st.integral = {0, 15};
    const ExposureDecision d = AutoExposure(-15000, 10000, v, 100, st);
    EXPECT_EQ(d.timeA, 20000 > d.timeB + 8160 ? d.timeB + 8160 : 20000);
    EXPECT_LE(d.timeA - d.timeB, 8160);
    EXPECT_GE(d.timeB, 100);
    EXPECT_TRUE(d.storeIndexes);
    EXPECT_EQ(d.indexA, FindIntegrationTimeIndex(d.timeA));
    // Off: the first record resets the state once, and nothing is sent.
    v.AutoSettings = 0;
    v.IntegrationTime = 8;
    v.IntegrationTimeB = 9;
    v.HCBlackOrWhite = 1;
    EXPECT_FALSE(AutoExposure(0, 0, v, 100, st).send);
    EXPECT_EQ(st.integral[0], 8);
    EXPECT_EQ(st.integral[1], 9);
    EXPECT_TRUE(st.toggle);
    st.integral[0] = 3;
    AutoExposure(0, 0, v, 100, st);
    EXPECT_EQ(st.integral[0], 3);
}

TEST(BriselExposure, OneLongExposureIsClampedTo20000)
{
    VideoParameters v{};
    v.AutoSettings = 1;
    ExposureState st;
    // Dark on both: 16,000 / 1.414^(-0.8...) is above 20,000 for both imagers.
    const ExposureDecision d = AutoExposure(-5000, -5000, v, 100, st);
    EXPECT_EQ(d.timeA, 20000);
    EXPECT_EQ(d.timeB, 20000);
    EXPECT_EQ(d.indexA, 0);
}

} // namespace
