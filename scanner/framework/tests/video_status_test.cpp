// The video set-up's status texts and statistics, from the formats and rules the dialog prints.
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/windows/video_status.h"

#include <gtest/gtest.h>

namespace {

// Checks how the status line is made: a printf format is chosen, filled with the current values,
// or filled with averages once more than half a second has passed. The statistics object keeps its
// sums and its clock between calls, so the order of the calls in that test matters. The last test
// covers the separate mapping between noise reduction strengths and radio indices.
TEST(VideoStatus, FormatsForPrecisionAndProduction)
{
    EXPECT_EQ(VideoStatusFormat(false, 1, 0), "(%.1f Hz) Laser width: %.1f / %u");
    // The rate keeps one decimal; the laser width takes the precision.
    EXPECT_EQ(VideoStatusFormat(false, 3, 0), "(%.1f Hz) Laser width: %.3f / %u");
    EXPECT_EQ(VideoStatusFormat(true, 2, 3),
              "(%.1f Hz) Filt: Medium2; Width: %5.2f; BadPts: %4u; Surf: %.2f; AvgCol: %.2f");
    EXPECT_EQ(VideoStatusFormat(false, 9, 0), VideoStatusFormat(false, 5, 0)) << "precision is 1 to 5";
}

TEST(VideoStatus, TextsOfTheCurrentValues)
{
    // This format has no place for the last two values, so 88 and 300 do not appear.
    EXPECT_EQ(FormatVideoStatus(VideoStatusFormat(false, 3, 0), 29.96, 1.23456, 4, 88, 300),
              "(30.0 Hz) Laser width: 1.235 / 4");
    // 2.25 is an exact tie, which printf rounds to the even digit, 2.2, and pads to five
    // characters.
    EXPECT_EQ(FormatVideoStatus(VideoStatusFormat(true, 1, 0), 12.5, 2.25, 7, 91.04, 305.55),
              "(12.5 Hz) Filt: None; Width:   2.2; BadPts:    7; Surf: 91.0; AvgCol: 305.6");
}

TEST(VideoStatus, StatisticsAverageEveryHalfSecondAndBadPointsRoundUpToOne)
{
    VideoStatisticsSums sums;
    const std::string format = VideoStatusFormat(false, 1, 0);
    std::string text;
    VideoLineStatistics line{2.0, 100.0, 0, 300.0};
    sums.Add(line);
    EXPECT_FALSE(sums.TakeStatus(format, 1000, text)) << "the first call starts the clock";
    line.rejectedCount = 1;
    for (int i = 0; i < 4; ++i)
        sums.Add(line);
    EXPECT_FALSE(sums.TakeStatus(format, 1500, text)) << "500 ms is not more than 500 ms";
    // 5 lines, 4 rejected points: (4 + 0.5) / 5 = 0.9, raised to 1.
    EXPECT_EQ(sums.MeanBad(), 1u);
    // The refused calls must keep both the sums and the start time: 5 lines over 2000 - 1000 =
    // 1000 ms give 5.0 Hz.
    ASSERT_TRUE(sums.TakeStatus(format, 2000, text));
    EXPECT_EQ(text, "(5.0 Hz) Laser width: 2.0 / 1");
    // A status that was taken clears the sums, so the next mean covers only the two lines added
    // below.
    EXPECT_EQ(sums.lines, 0u);
    sums.Add(VideoLineStatistics{1, 1, 25, 1});
    sums.Add(VideoLineStatistics{1, 1, 24, 1});
    EXPECT_EQ(sums.MeanBad(), 24u) << "(49 + 0.5) / 2 truncated";
}

TEST(VideoStatus, NoiseReductionRadios)
{
    // A higher strength gives a lower index, and the lower bounds are inclusive: 0.3 still gives
    // 2, while 0.29 gives 3.
    EXPECT_EQ(NoiseReductionIndex(1.0), 0);
    EXPECT_EQ(NoiseReductionIndex(0.999), 1);
    EXPECT_EQ(NoiseReductionIndex(0.75), 1);
    EXPECT_EQ(NoiseReductionIndex(0.5), 2);
    EXPECT_EQ(NoiseReductionIndex(0.3), 2);
    EXPECT_EQ(NoiseReductionIndex(0.29), 3);
    // The strength of each radio must lead back to the same radio.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(NoiseReductionIndex(NoiseReductionStrength(k)), k);
}

} // namespace
