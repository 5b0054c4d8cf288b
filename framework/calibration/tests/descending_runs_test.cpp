// The run-merging sort against a plain descending sort, on the run shapes scanner lines make.
#include "framework/calibration/descending_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Sorts a copy of `keys` (entries are their places) and checks the order and the verdict on strictness.
void ExpectSortedLikeStdSort(const std::vector<double>& keys)
{
    std::vector<KeyedEntry> items, spare(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        items.push_back({keys[i], int32_t(i)});
    std::vector<KeyedEntry> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const KeyedEntry& a, const KeyedEntry& b) { return a.key > b.key; });
    std::vector<DescendingRun> runs;
    bool strict = false;
    const KeyedEntry* sorted = SortDescendingByRuns(items.data(), items.size(), spare.data(), runs, strict);
    ASSERT_TRUE(strict);
    ASSERT_TRUE(sorted == items.data() || sorted == spare.data());
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(sorted[i].entry, expected[i].entry) << i;
        ASSERT_EQ(sorted[i].key, keys[size_t(sorted[i].entry)]) << i;
    }
    // The same order handed over by the last merge, from the two runs left before it.
    for (size_t i = 0; i < keys.size(); ++i)
        items[i] = {keys[i], int32_t(i)};
    std::vector<int32_t> handed;
    MergeTwoRuns(SortIntoTwoRuns(items.data(), items.size(), spare.data(), runs),
                 [&handed](const KeyedEntry& e) { handed.push_back(e.entry); });
    ASSERT_EQ(handed.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(handed[i], expected[i].entry) << i;
    // And from the keys alone, the entries laid out as their runs are found.
    std::vector<KeyedEntry> laid(keys.size());
    handed.clear();
    MergeTwoRuns(SortKeysIntoTwoRuns(keys.data(), keys.size(), laid.data(), spare.data(), runs),
                 [&handed](const KeyedEntry& e) { handed.push_back(e.entry); });
    ASSERT_EQ(handed.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(handed[i], expected[i].entry) << i;
}

} // namespace

TEST(DescendingRuns, OrdersEveryRunShapeAsAPlainSort)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Shape {
        const char* name;
        size_t n;
        double (*key)(size_t i, size_t n, double noise);
    };
    const Shape shapes[] = {
        {"falling", 1000, [](size_t i, size_t, double) { return -double(i); }},
        {"rising", 1000, [](size_t i, size_t, double) { return double(i); }},
        // A trace that folds over itself several times, quantised so the turns zigzag.
        {"turning", 16384,
         [](size_t i, size_t n, double noise) {
             const double t = double(i % (n / 2));
             return std::round(200 * std::sin(t / 300.0) * 32) / 32 + 1e-7 * t + 1e-9 * noise;
         }},
        // Long runs of very different lengths, one after another.
        {"skewed", 9000,
         [](size_t i, size_t, double) {
             return i < 6000 ? -double(i) : i < 8000 ? double(i) - 7000.5 : -double(i) + 8500.25;
         }},
        {"random", 5000, [](size_t, size_t, double noise) { return noise; }},
        // Blocks already in order among themselves, every other one shuffled inside: merged runs and untouched
        // ones meet with nothing to interleave, from either array.
        {"ordered blocks", 4000,
         [](size_t i, size_t, double noise) {
             const size_t block = i / 100;
             return -double(block) * 100 - (block % 2 ? 99 * noise : double(i % 100));
         }},
        {"alternating", 3001, [](size_t i, size_t, double) { return i % 2 ? double(i) : -double(i); }},
        {"one", 1, [](size_t, size_t, double) { return 3.0; }},
        {"two", 2, [](size_t i, size_t, double) { return double(i); }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<double> keys;
        for (size_t i = 0; i < shape.n; ++i)
            keys.push_back(shape.key(i, shape.n, unit(random)));
        ASSERT_NO_FATAL_FAILURE(ExpectSortedLikeStdSort(keys));
    }
    std::vector<KeyedEntry> none;
    std::vector<DescendingRun> runs;
    bool strict = false;
    SortDescendingByRuns(none.data(), 0, none.data(), runs, strict);
    EXPECT_TRUE(strict);
}

TEST(DescendingRuns, EqualKeysAndNaNsAreReported)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> keys;
        bool strict;
    };
    std::vector<double> farApart;
    for (int i = 0; i < 500; ++i)
        farApart.push_back(i == 17 || i == 480 ? 1000.0 : double(i));  // equal, in different runs
    // Two alike imagers' traces, each a long falling run, a rising one and zigzags, so that many runs meet
    // in the merges: the same keys in both halves, or one NaN in a long run of the second.
    std::vector<double> twoTraces;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 3000; ++i)
            twoTraces.push_back(i < 2000       ? -double(i)
                                    : i < 2600 ? double(i) - 2600.5
                                               : (i % 2 ? 1 : -1) * (5000.0 + i) + 0.25);
    const std::vector<double> twoTracesEqual = twoTraces;
    for (size_t i = 3000; i < twoTraces.size(); ++i)
        twoTraces[i] += 1e-6;  // distinct once the second trace is shifted
    std::vector<double> twoTracesOneNaN = twoTraces;
    twoTracesOneNaN[4200] = nan;
    const Case cases[] = {
        {"neighbours equal", {3, 2, 2, 1}, false},
        {"equal in different runs", farApart, false},
        {"NaN inside", {3, 2, nan, 1}, false},
        {"NaN first", {nan, 2, 1}, false},
        {"NaN last", {3, 2, nan}, false},
        {"infinities distinct", {-inf, 0, inf}, true},
        {"infinities equal", {inf, 0, inf}, false},
        {"lone NaN", {nan}, true},
        {"two traces", twoTraces, true},
        {"two traces, equal keys across them", twoTracesEqual, false},
        {"two traces, a NaN in a long run", twoTracesOneNaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KeyedEntry> items, spare(c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i)
            items.push_back({c.keys[i], int32_t(i)});
        std::vector<DescendingRun> runs;
        bool strict = !c.strict;
        const KeyedEntry* sorted = SortDescendingByRuns(items.data(), items.size(), spare.data(), runs, strict);
        EXPECT_EQ(strict, c.strict);
        // Whatever the verdict, every entry is still there once.
        std::vector<int32_t> entries;
        for (size_t i = 0; i < items.size(); ++i)
            entries.push_back(sorted[i].entry);
        std::sort(entries.begin(), entries.end());
        for (size_t i = 0; i < entries.size(); ++i)
            ASSERT_EQ(entries[i], int32_t(i));
        // The same verdict from the keys alone, read off the order the last merge hands over, as the
        // fusion reads it: every entry once, and a key not below the one before wherever keys are equal
        // or a NaN is among them.
        std::vector<KeyedEntry> laid(c.keys.size());
        entries.clear();
        bool falling = true;
        double previous = 0;
        MergeTwoRuns(SortKeysIntoTwoRuns(c.keys.data(), c.keys.size(), laid.data(), spare.data(), runs),
                     [&](const KeyedEntry& e) {
                         falling &= entries.empty() || previous > e.key;
                         previous = e.key;
                         entries.push_back(e.entry);
                     });
        EXPECT_EQ(falling, c.strict);
        std::sort(entries.begin(), entries.end());
        ASSERT_EQ(entries.size(), c.keys.size());
        for (size_t i = 0; i < entries.size(); ++i)
            ASSERT_EQ(entries[i], int32_t(i));
    }
}
