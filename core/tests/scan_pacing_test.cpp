// The scan command's pace rules: frequency choices, arm pacing interval, per-machine wait, line-rate meter.
#include "core/scan_pacing.h"

#include <gtest/gtest.h>

#include <vector>

// The upper bound is strict: a maximum of 60 drops 60, while 60.5 keeps it. A maximum of 2, zero
// or below gives an empty list. Whole vectors are compared, so the falling order is checked as
// well as the values.
TEST(ScanPacing, FrequencyChoicesLieStrictlyBelowTheScannersMaximum)
{
    const std::vector<int> all = {500, 400, 300, 200, 150, 100, 75, 60, 50, 45, 40, 30, 25, 20, 15, 10, 5, 2};
    const struct {
        double maximum;
        std::vector<int> expected;
    } cases[] = {
        {60, {50, 45, 40, 30, 25, 20, 15, 10, 5, 2}}, // 60 itself is left out
        {60.5, {60, 50, 45, 40, 30, 25, 20, 15, 10, 5, 2}},
        {501, all},
        {3, {2}},
        {2, {}},
        {0, {}},
        {-10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::ScanFrequencyChoices(c.maximum), c.expected) << c.maximum;
}

TEST(ScanPacing, ArmIntervalIsTheNearestWholeMillisecond)
{
    const struct {
        double frequency;
        uint64_t interval;
    } cases[] = {{250, 4}, {500, 2}, {300, 3}, {400, 3}, {100, 10}, {1, 1000}, {0.5, 2000}, {0, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(core::ArmPacingInterval(c.frequency), c.interval) << c.frequency;
}

// Both ends of each range are tested: 1 and 9 sleep on the counter, 10 and 99 use arm pacing.
TEST(ScanPacing, MachineTypesChooseTheirWait)
{
    using core::LinePacing;
    const struct {
        uint8_t type;
        LinePacing pacing;
    } cases[] = {{0, LinePacing::None},        {1, LinePacing::CounterSleep}, {9, LinePacing::CounterSleep},
                 {10, LinePacing::ArmPacing},  {74, LinePacing::ArmPacing},   {99, LinePacing::ArmPacing},
                 {100, LinePacing::None},      {255, LinePacing::None}};
    for (const auto& c : cases)
        EXPECT_EQ(core::PacingForMachine(c.type), c.pacing) << int(c.type);
}

TEST(ScanPacing, LineRateCountsTheLinesSinceTheStart)
{
    // One meter serves all the calls, so their order matters. A call that returns a rate adds one
    // line; a call that returns -1 clears the lines and starts again at its own time. After the
    // restart at 900, 904 therefore gives 1000 / 4 = 250.
    core::LineRateMeter meter;
    meter.Start(1000);
    EXPECT_EQ(meter.Count(1000), -1) << "no time has passed: the meter restarts";
    EXPECT_EQ(meter.Count(1100), 10);  // (0 x 1000 + 1000) / 100
    EXPECT_EQ(meter.Count(1200), 10);  // (1 x 1000 + 1000) / 200
    EXPECT_EQ(meter.Count(1250), 12);  // (2 x 1000 + 1000) / 250
    EXPECT_EQ(meter.Count(900), -1) << "a clock behind the start restarts it";
    EXPECT_EQ(meter.Count(904), 250);
}
