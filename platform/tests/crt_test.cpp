// The run-time generator's sequence, seeding and per-thread state.
#include "platform/crt.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> draw(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(platform::rand());
    return values;
}

} // namespace

TEST(Crt, DefaultSeedGivesTheOriginalSequence)
{
    // A fresh thread has never been seeded, whatever this test program did before.
    std::vector<int> values;
    std::thread([&] { values = draw(5); }).join();
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Crt, SeedingRestartsTheSequence)
{
    platform::srand(1);
    EXPECT_EQ(draw(3), (std::vector<int>{41, 18467, 6334}));
    // Seed 0 is a seed like any other (x starts at 0: the first value is 2531011 >> 16).
    platform::srand(0);
    EXPECT_EQ(platform::rand(), 38);
    platform::srand(12345);
    const std::vector<int> first = draw(100);
    platform::srand(12345);
    EXPECT_EQ(draw(100), first);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, platform::kRandMax);
    }
}

TEST(Crt, ThreadsKeepTheirOwnState)
{
    platform::srand(777);
    const int expectedNext = [] { platform::srand(777); return platform::rand(); }();
    platform::srand(777);
    std::thread([] { platform::srand(5); draw(10); }).join();
    EXPECT_EQ(platform::rand(), expectedNext);
}
