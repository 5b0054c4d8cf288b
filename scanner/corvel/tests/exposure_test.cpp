// Corvel exposure tables: integration index, frequency limit, laser tables, filters, Ri and Rpos, the AQC step.
#include "scanner/corvel/exposure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvel_plugin;

// Checks the Corvel exposure arithmetic as tables of inputs and expected results, without a head
// or a simulator. Integration times and their indexes are tested in both directions, then laser
// power, line filters, the delays derived from an integration time, and one regulation step. The
// functions stand alone, except that the regulation step carries its state from call to call in an
// AqcRecord.
TEST(CorvelExposure, IntegrationIndexesAndTheFrequencyLimit)
{
    // The neighbours 10810.82 and 10810.8 pin the border between index 0 and index 1. A time of
    // 100, shorter than the last entry of 125, still gives index 14.
    const std::vector<std::pair<double, int>> indexes = {{16666.667, 0}, {10810.82, 0}, {10810.8, 1}, {1000, 8},
                                                         {125, 14},      {100, 14}};
    for (const auto& [us, index] : indexes)
        EXPECT_EQ(FindIntegrationTimeIndex(us), index) << us;
    EXPECT_NEAR(IntegrationTimeOfIndex(0), 16666.667, 0.001);
    EXPECT_DOUBLE_EQ(IntegrationTimeOfIndex(14), 125.0);
    EXPECT_EQ(MaximumAuthorizedFrequencyOfIndex(8), 331);
    EXPECT_EQ(MaximumAuthorizedFrequencyOfIndex(0), 53);
    EXPECT_EQ(MaximumAuthorizedFrequencyOfIndex(14), 466);
}

TEST(CorvelExposure, LaserTablesByModelAndSerial)
{
    const std::vector<uint8_t> red = {255, 79, 66, 56, 46, 34, 0};
    const std::vector<uint8_t> blue = {255, 140, 117, 96, 76, 56, 0};
    const std::vector<uint8_t> early = {255, 137, 133, 129, 124, 119, 113};
    struct Case {
        int32_t model;
        std::u16string serial;
        // A reference, so the tables must be declared before the cases and outlive them.
        const std::vector<uint8_t>& table;
    };
    // Serials 102 and 103 of model 13 pin the border where the table changes.
    const std::vector<Case> cases = {{6, u"1", red}, {9, u"500", red}, {12, u"7", blue}, {13, u"102", early}, {13, u"103", blue}};
    for (const Case& c : cases)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(LaserPowerOfIndex(c.model, c.serial, i), c.table[size_t(i)]) << c.model << " " << i;
}

TEST(CorvelExposure, FiltersBuiltInAndUserDefined)
{
    for (int f = 0; f < 5; ++f) {
        const LineFilter set = BuiltInFilter(f);
        int sum = 0;
        for (uint8_t c : set.coefficients)
            sum += c;
        // Coefficient sum times divider is the same for the five filters, so changing filter keeps
        // the overall gain: a divider of 8 goes with a sum of 32.
        EXPECT_EQ(sum * set.divider, 256) << f;
    }
    LineFilter user{};
    // The numbers run from 1 to 12 in reading order, so a swapped or skipped field shows at once:
    // eleven coefficients, then the divider after the slash.
    ASSERT_TRUE(ParseUserFilter(u"1:2 3 4 5:6:7 8 9 10:11/12", user));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(user.coefficients[i], i + 1);
    EXPECT_EQ(user.divider, 12);
    EXPECT_FALSE(ParseUserFilter(u"1:2 3", user));
    EXPECT_FALSE(ParseUserFilter(u"", user));
}

TEST(CorvelExposure, RiAndRposFoldTheAcquisitionDelayIn)
{
    struct Case {
        uint16_t ti, delay;
        bool arm;
        uint16_t ri, rpos;
    };
    // Without a delay rpos is 520. With the arm flag a delay of 300 is added, giving 820; without
    // it, it is subtracted, giving 220. A delay of 520 would leave 0, and rpos stops at 1. A delay
    // of 2000 leaves 2000 - 520 = 1480, which goes to ri.
    const std::vector<Case> cases = {
        {1000, 0, false, 0, 520}, {1000, 2000, false, 1480, 1}, {1000, 300, true, 0, 820}, {1000, 300, false, 0, 220},
        {1000, 520, false, 0, 1},
    };
    for (const Case& c : cases) {
        const IntegrationDelays d = ComputeIntegrationDelays(c.ti, c.delay, c.arm);
        EXPECT_EQ(d.ri, c.ri) << c.ti << " " << c.delay;
        EXPECT_EQ(d.rpos, c.rpos) << c.ti << " " << c.delay;
    }
}

TEST(CorvelExposure, TheAqcStepHoldsItsIntegralWithinTheModesBounds)
{
    AqcRecord r{0, 8};
    // At the target the integral stays and the result is near index 8's integration time.
    const double atTarget = RegulateExposure(1.2, r, 120, false, 1);
    // The measured 1.2 is the target 120 divided by 100. The expected value is about 1001.2
    // microseconds, close to the table's 1000 but not equal to it.
    EXPECT_NEAR(atTarget, 16000 / std::pow(1.414, 8), 1e-9);
    // An empty line in high contrast on parity 1: 1000 microseconds at once.
    AqcRecord hc{0, 9};
    EXPECT_DOUBLE_EQ(RegulateExposure(0.0, hc, 120, true, 1), 1000.0);
    // This record and the next start on a bound, with a line that pushes outwards: a dark one asks
    // for a lower index, a bright one for a higher index.
    AqcRecord low{0, 0};
    RegulateExposure(0.0, low, 120, true, 0);
    EXPECT_GE(low.integral, 0.0);
    AqcRecord high{0, 15};
    RegulateExposure(100.0, high, 120, false, 1);
    EXPECT_LE(high.integral, 15.0);
}
