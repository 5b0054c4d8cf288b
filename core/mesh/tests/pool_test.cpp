// Tests of the record pool: fixed addresses while it grows, ranges kept for the next pool, memory reported.
#include "core/mesh/tsx_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// A record size no other pool of the process uses, so that the ranges kept between
// pools are this test's alone.
struct Odd {
    uint32_t id;
    uint8_t fill[49];
};
static_assert(sizeof(Odd) == 56);

std::ptrdiff_t reported = 0;
void countBytes(std::ptrdiff_t change)
{
    reported += change;
}

} // namespace

TEST(RecordPool, RecordsKeepTheirAddressesAndContentsAsThePoolGrowsAndMoves)
{
    // One record a step at first, so that the range grows many times, across the
    // steps in which it becomes usable.
    TSX_Pool<Odd> pool(1);
    const uint32_t first = pool.Add();
    const Odd* at = &pool[first];
    for (uint32_t k = 0; k < 100000; ++k) {
        const uint32_t id = k == 0 ? first : pool.Add();
        ASSERT_EQ(id, k);
        pool[id].id = k * 7 + 1;
        pool[id].fill[48] = uint8_t(k);
    }
    pool.AddRecords(5000);
    EXPECT_EQ(pool.Size(), 105000u);
    EXPECT_GE(pool.ReservedRecords(), 105000u);
    pool.ReserveFor(400000);
    EXPECT_GE(pool.ReservedRecords(), 400000u);
    EXPECT_EQ(pool.Size(), 105000u);
    EXPECT_EQ(&pool[0], at);

    TSX_Pool<Odd> moved(1);
    moved = std::move(pool);
    EXPECT_EQ(pool.Size(), 0u);
    EXPECT_EQ(&moved[0], at);
    for (uint32_t k = 0; k < 100000; ++k) {
        ASSERT_EQ(moved[k].id, k * 7 + 1);
        ASSERT_EQ(moved[k].fill[48], uint8_t(k));
    }
    moved.Clear();
    EXPECT_EQ(moved.Size(), 0u);
    EXPECT_EQ(moved.Add(), 0u);
    moved[0].id = 3;
    EXPECT_EQ(moved[0].id, 3u);
}

TEST(RecordPool, AGivenBackRangeServesTheNextPoolAndTheMemoryReportedComesBackToNothing)
{
    TSX_PoolMemoryObserver.store(countBytes);
    reported = 0;
    const Odd* firstBase = nullptr;
    {
        auto pool = std::make_unique<TSX_Pool<Odd>>(64);
        pool->AddRecords(30000);
        firstBase = &(*pool)[0];
        EXPECT_GE(reported, std::ptrdiff_t(30000 * sizeof(Odd)));
        // Room reserved is not memory used.
        pool->ReserveFor(1000000);
        EXPECT_LT(reported, std::ptrdiff_t(30000 * sizeof(Odd) + 64 * sizeof(Odd)));
    }
    EXPECT_EQ(reported, 0);
    {
        // The next pool of that size takes the range back, and grows past what
        // the first one used.
        TSX_Pool<Odd> next(64);
        EXPECT_EQ(next.Add(), 0u);
        EXPECT_EQ(&next[0], firstBase);
        next.AddRecords(200000);
        next[200000].id = 5;
        EXPECT_EQ(next[200000].id, 5u);
        EXPECT_GE(reported, std::ptrdiff_t(200001 * sizeof(Odd)));
        // Two pools at once: the second takes a range of its own.
        TSX_Pool<Odd> other(64);
        other.Add();
        EXPECT_NE(&other[0], firstBase);
    }
    EXPECT_EQ(reported, 0);
    TSX_PoolMemoryObserver.store(nullptr);
}
