// The profile filter against a second implementation written from its formulas, on random profiles.
#include "scanner/framework/profile_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// Reference: samples kept as a sorted map column -> value, the passes written out plainly.
struct Sample {
    // The value as read at the start of the pass; segments and fits are both computed from it.
    float loaded;
    // Numbered from 1, since the first sample has no left neighbour and so starts a segment.
    int segment;
    // Distance of the value from the line fitted through its near neighbours.
    float residual;
    // Weighted mean of the residuals around the sample, within its segment.
    float smoothed;
};

// The weights follow 0.5 * (1 - cos(2 * pi * k / 10)): for k = 1 that is 0.5 * (1 - 0.809017) =
// 0.0954915. They peak at index 5, the sample itself.
const float kWindow[11] = {0.0f,       0.0954915f, 0.3454915f, 0.6545085f, 0.9045085f, 1.0f,
                           0.9045085f, 0.6545085f, 0.3454915f, 0.0954915f, 0.0f};

// Three sweeps in a fixed order: split into segments, measure residuals against local lines, then
// average the residuals. Each sweep needs the result of the one before for neighbours on both
// sides, so they cannot be merged.
std::map<int, Sample> referencePass(const std::map<int, float>& values, const float* c, double jump)
{
    std::map<int, Sample> s;
    for (auto [i, v] : values)
        s[i] = Sample{v, 0, 0, 0};
    int segment = 0;
    for (auto it = s.begin(); it != s.end(); ++it) {
        const int i = it->first;
        const bool follows = s.count(i - 1) > 0;
        bool start = !follows;
        if (follows && s.count(i - 2)) {
            // The change of slope at this column. Values 1000, 1000, 1100 give 100 - 0 = 100,
            // above a jump of 64, so the third sample starts a segment. The second sample of a run
            // has no i - 2 and stays with the first.
            const double d = (double(s[i].loaded) - s[i - 1].loaded) - (double(s[i - 1].loaded) - s[i - 2].loaded);
            start = std::fabs(d) > jump;
        }
        segment += start;
        it->second.segment = segment;
    }
    // The count test comes first because s[j] on a missing column would insert an empty sample
    // into the map.
    auto same = [&](int j, int seg) { return s.count(j) && s[j].segment == seg; };
    // The fit uses up to two columns on either side, from the same segment only; at a segment's
    // edge the window is one-sided.
    for (auto& [i, x] : s) {
        std::vector<int> xs;
        for (int j = i - 2; j <= i + 2; ++j)
            if (same(j, x.segment))
                xs.push_back(j);
        // One point defines no line. With residual 0 the lone sample later keeps its value.
        if (xs.size() < 2) {
            x.residual = 0;
            continue;
        }
        double mx = 0, my = 0;
        for (int j : xs) {
            mx += j;
            my += s[j].loaded;
        }
        mx /= xs.size();
        my /= xs.size();
        // Least-squares slope. At least two different columns are present here, so den is above
        // zero.
        double num = 0, den = 0;
        for (int j : xs) {
            num += (mx - j) * (my - s[j].loaded);
            den += (mx - j) * (mx - j);
        }
        const double slope = num / den;
        // Values 0, 3, 0 on columns 0 to 2 have mean 1 and slope 0, so the middle one gets
        // residual 2.
        x.residual = float(x.loaded - (slope * i + (my - slope * mx)));
    }
    for (auto& [j, x] : s) {
        double sum = 0, w = 0;
        // Columns outside the segment add to neither sum nor w, so the mean stays properly
        // weighted near edges and gaps.
        for (int d = -5; d <= 5; ++d)
            if (same(j + d, x.segment)) {
                sum += double(c[d + 5]) * s[j + d].residual;
                w += c[d + 5];
            }
        x.smoothed = w > 0 ? float(sum / w) : x.loaded;
    }
    return s;
}

// Format 4 words (pairs of index and value from word 2), filtered by the reference.
std::vector<uint16_t> referenceFilter(std::vector<uint16_t> words, const float* c, int passes)
{
    // Each pass reads the rounded words of the pass before, so rounding is part of the result
    // being compared.
    for (int p = 0; p < passes; ++p) {
        std::map<int, float> values;
        // The low ten bits are the column, 0 to 1023. Assignment overwrites, so a repeated column
        // keeps its last value.
        for (size_t k = 2; k + 1 < words.size(); k += 2)
            values[words[k] & 0x3FF] = words[k + 1];
        const auto s = referencePass(values, c, 64.0);
        for (size_t k = 2; k + 1 < words.size(); k += 2) {
            const Sample& x = s.at(words[k] & 0x3FF);
            const double v = double(x.loaded) - (double(x.residual) - x.smoothed);
            // Halves go down: 1000.5 + 0.4999999 floors to 1000, while 1000.6 gives 1001. The
            // clamp comes before the cast, which is undefined for a double outside the 16-bit
            // range.
            words[k + 1] = uint16_t(std::clamp(std::floor(v + 0.4999999), 0.0, 65535.0));
        }
    }
    return words;
}

// A profile of smooth stretches with noise, gaps and slope jumps.
std::vector<uint16_t> randomProfile(std::mt19937& rng)
{
    std::vector<uint16_t> words = {4, 0};
    std::uniform_real_distribution<double> noise(-6, 6);
    std::uniform_int_distribution<int> chance(0, 99);
    double value = 20000, slope = 3;
    for (int column = 0; column < 1024; ++column) {
        if (chance(rng) < 4)
            column += 1 + chance(rng) % 7; // a gap
        // Changes the slope by 70 to 169. Noise can shift a slope change by about 24, so the
        // smaller jumps may land on either side of the limit of 64.
        if (chance(rng) < 3)
            slope += (chance(rng) % 2 ? 1 : -1) * (70 + chance(rng)); // a slope jump
        // A gap may carry the column past 1023, where the ten-bit mask would wrap it round to a
        // low column.
        if (column >= 1024)
            break;
        // The limits leave room for the noise, so the rounded value fits a word.
        value = std::clamp(value + slope, 1000.0, 60000.0);
        words.push_back(uint16_t(column));
        words.push_back(uint16_t(std::lround(value + noise(rng))));
    }
    words[1] = uint16_t(words.size() - 2);
    return words;
}

TEST(ProfileFilter, MatchesTheReferenceOnRandomProfiles)
{
    std::mt19937 rng(12345);
    CQD_ProfileFilter filter;
    for (double strength : {0.3, 0.01}) {
        filter.SetApodisation(strength);
        float c[11];
        CQD_ProfileFilter::Coefficients(c);
        // Below 0.1 the filter is expected to run four passes, otherwise one; 0.3 and 0.01 cover
        // both.
        const int passes = strength < 0.1 ? 4 : 1;
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<uint16_t> words = randomProfile(rng);
            // Computed first, because Filter rewrites words in place.
            const std::vector<uint16_t> expected = referenceFilter(words, c, passes);
            filter.Filter(words.data(), uint32_t(words.size()));
            ASSERT_EQ(words, expected) << "strength " << strength << " trial " << trial;
        }
    }
}

// Identity coefficients take a shorter road: it must give the full road's words, also where a
// column comes twice (each place takes the column's last value) or a value leaves its word's range.
TEST(ProfileFilter, IdentityMatchesTheReferenceOnRepeatedColumns)
{
    std::mt19937 rng(99);
    CQD_ProfileFilter filter;
    const float identity[11] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (double strength : {0.0, 1.5}) { // four passes, then one
        filter.SetApodisation(strength);
        const int passes = strength < 0.1 ? 4 : 1;
        for (int trial = 0; trial < 10; ++trial) {
            std::vector<uint16_t> words = randomProfile(rng);
            // Pair k keeps its column in word 2k, and pair 0 is the header, so picks start at 1.
            // Only columns are overwritten; the values stay and so differ between repeats.
            std::uniform_int_distribution<size_t> pick(1, (words.size() - 2) / 2 - 1);
            for (int k = 0; k < 40; ++k) // repeat some columns with other values
                words[2 * pick(rng)] = words[2 * pick(rng)];
            const std::vector<uint16_t> expected = referenceFilter(words, identity, passes);
            filter.Filter(words.data(), uint32_t(words.size()));
            ASSERT_EQ(words, expected) << "strength " << strength << " trial " << trial;
        }
    }
}

TEST(ProfileFilter, CoefficientsAndModes)
{
    CQD_ProfileFilter filter;
    float c[11];
    CQD_ProfileFilter::Coefficients(c);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(c[k], k == 5 ? 1.0f : 0.0f) << "the identity first";
    filter.SetApodisation(1.0);
    EXPECT_EQ(CQD_ProfileFilter::Mode(), 1);
    CQD_ProfileFilter::Coefficients(c);
    for (int k = 0; k < 11; ++k)
        EXPECT_NEAR(c[k], kWindow[k], 1e-6) << k;
    // Compared exactly: strengths 0.3 and 0.75 must yield the very same weights, not merely close
    // ones.
    float c3[11], c75[11];
    filter.SetApodisation(0.3);
    CQD_ProfileFilter::Coefficients(c3);
    filter.SetApodisation(0.75);
    CQD_ProfileFilter::Coefficients(c75);
    EXPECT_TRUE(std::equal(c3, c3 + 11, c75));
    EXPECT_EQ(CQD_ProfileFilter::Mode(), 1);
    filter.SetApodisation(0.01);
    EXPECT_EQ(CQD_ProfileFilter::Mode(), 2);
    filter.SetApodisation(1.5);
    CQD_ProfileFilter::Coefficients(c);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(c[k], k == 5 ? 1.0f : 0.0f);
}

TEST(ProfileFilter, IdentityLeavesEveryFormatUnchanged)
{
    CQD_ProfileFilter filter;
    filter.SetApodisation(0); // identity coefficients, four passes
    std::mt19937 rng(7);
    std::vector<uint16_t> f4 = randomProfile(rng);
    const auto before4 = f4;
    filter.Filter(f4.data(), uint32_t(f4.size()));
    EXPECT_EQ(f4, before4);

    // Format 7: 32-bit entries, index in the top 13 bits.
    std::vector<uint16_t> f7 = {7, 0};
    for (uint32_t column = 100; column < 400; ++column) {
        // The value stays below 50900 and so clear of the index bits: column 100 gives 50000 +
        // 3700 % 900 = 50100.
        const uint32_t entry = (column << 19) | (50000 + column * 37 % 900);
        // Low word first, then the high word with the index.
        f7.push_back(uint16_t(entry & 0xFFFF));
        f7.push_back(uint16_t(entry >> 16));
    }
    const auto before7 = f7;
    filter.Filter(f7.data(), uint32_t(f7.size()));
    EXPECT_EQ(f7, before7);

    // Format 1: explicit-index pairs, implicit-index words (bit 15), ended by zero words.
    std::vector<uint16_t> f1 = {1, 300, 10, 0x8000 | 305, 0x8000 | 311, 400, 50, 0, 0};
    const auto before1 = f1;
    filter.Filter(f1.data(), uint32_t(f1.size()));
    EXPECT_EQ(f1, before1);

    std::vector<uint16_t> f6 = {6, 2, 1, 2, 3, 4};
    const auto before6 = f6;
    // Real smoothing weights are set here, so the unchanged words cannot be put down to identity
    // coefficients.
    filter.SetApodisation(0.5);
    filter.Filter(f6.data(), uint32_t(f6.size()));
    EXPECT_EQ(f6, before6) << "unknown formats are left alone";
}

TEST(ProfileFilter, LoneSampleAndSlopeStepKeepTheirValues)
{
    CQD_ProfileFilter filter;
    filter.SetApodisation(0.5);
    // Columns 10..29 on a straight line, then a kink of slope 0 -> 100 at column 20.
    std::vector<uint16_t> words = {3, 0};
    for (int column = 10; column < 30; ++column) {
        words.push_back(uint16_t(column));
        // Column 20 still holds 1000 and column 21 holds 1100, so the slope change of 100 shows at
        // column 21 and column 20 stays with the flat piece.
        words.push_back(uint16_t(column < 20 ? 1000 : 1000 + (column - 20) * 100));
    }
    words.push_back(500); // a lone sample
    words.push_back(7777);
    words[1] = uint16_t(words.size() - 2);
    const auto before = words;
    filter.Filter(words.data(), uint32_t(words.size()));
    // Straight pieces split at the kink: the trend is the data, nothing moves.
    EXPECT_EQ(words, before);
}

TEST(ProfileFilter, SmoothsNoiseOnALine)
{
    CQD_ProfileFilter filter;
    filter.SetApodisation(0.5);
    std::vector<uint16_t> words = {5, 0};
    for (int column = 0; column < 200; ++column) {
        words.push_back(uint16_t(column));
        // The alternation changes the slope by 32 from column to column, below the limit of 64, so
        // the line remains one segment and can be smoothed.
        words.push_back(uint16_t(30000 + 2 * column + (column % 2 ? 8 : -8)));
    }
    words[1] = uint16_t(words.size() - 2);
    filter.Filter(words.data(), uint32_t(words.size()));
    double worst = 0;
    // Checks columns 10 to 189 only; near the ends the averaging window is cut short.
    for (size_t k = 2 + 20; k + 21 < words.size(); k += 2)
        worst = std::max(worst, std::fabs(double(words[k + 1]) - (30000 + 2 * words[k])));
    // Each input is off the line by exactly 8, so staying under 8 means each checked value moved
    // closer.
    EXPECT_LT(worst, 8.0) << "the alternating noise is reduced";
    for (size_t k = 2; k < words.size(); k += 2)
        EXPECT_EQ(words[k], (k - 2) / 2) << "indices stay";
}

} // namespace
