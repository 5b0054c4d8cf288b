// Tests of the bulk insertion order: a deterministic permutation that keeps consecutive points close.
#include "core/mesh/tsx_predicates.h"
#include "core/mesh/tsx_spatial_sort.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

double distance(const TSX_GridPoint& a, const TSX_GridPoint& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
}

} // namespace

TEST(SpatialSort, IsADeterministicPermutationThatKeepsNeighboursClose)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-10, 10);
    std::vector<TSX_GridPoint> points(20000);
    for (TSX_GridPoint& p : points)
        p = {u(rng), u(rng), 0.01f * u(rng)}; // nearly flat, like a scanned surface
    std::vector<uint32_t> order(points.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<uint32_t> again = order;
    TSX_SpatialSort(points, order);
    TSX_SpatialSort(points, again);
    EXPECT_EQ(order, again);
    std::vector<uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i], i);

    // Consecutive points are close: a few jumps between rounds, else steps along a
    // curve through cells far smaller than the set.
    double along = 0;
    for (size_t k = 1; k < order.size(); ++k)
        along += distance(points[order[k - 1]], points[order[k]]);
    along /= double(order.size() - 1);
    double random = 0;
    for (size_t k = 1; k < points.size(); ++k)
        random += distance(points[k - 1], points[k]);
    random /= double(points.size() - 1);
    EXPECT_LT(along, random / 20);

    // A subset is ordered among itself; one point or none is left alone.
    std::vector<uint32_t> subset = {7, 3, 19999};
    TSX_SpatialSort(points, subset);
    std::sort(subset.begin(), subset.end());
    EXPECT_EQ(subset, (std::vector<uint32_t>{3, 7, 19999}));
    std::vector<uint32_t> one = {5};
    TSX_SpatialSort(points, one);
    EXPECT_EQ(one, std::vector<uint32_t>{5});
    TSX_SpatialSort(points, {});
}

TEST(SpatialSort, CoincidentPointsAndAFlatSetAreOrdered)
{
    std::vector<TSX_GridPoint> same(100, TSX_GridPoint{1, 2, 3});
    std::vector<uint32_t> order(same.size());
    std::iota(order.begin(), order.end(), 0u);
    TSX_SpatialSort(same, order);
    std::sort(order.begin(), order.end());
    for (uint32_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], i);
}

// A large batch (sorted by digits on the team) of few places, given in a shuffled
// order: any team gives the same order, and within a round the points at one place
// come by index, as a plain sort of (key, index) would give them.
TEST(SpatialSort, LargeBatchesWithRepeatsAreOrderedByIndexOnAnyTeam)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-5, 5);
    std::vector<TSX_GridPoint> places(997);
    for (TSX_GridPoint& p : places)
        p = {u(rng), u(rng), u(rng)};
    std::vector<TSX_GridPoint> points(300000);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = places[(i * 7919) % places.size()];
    std::vector<uint32_t> given(points.size());
    std::iota(given.begin(), given.end(), 0u);
    std::shuffle(given.begin(), given.end(), rng);

    const int threads = omp_get_max_threads();
    std::vector<std::vector<uint32_t>> orders, ends;
    for (int team : {1, 2, 4}) {
        omp_set_num_threads(team);
        std::vector<uint32_t> order = given, roundEnds;
        TSX_SpatialSort(points, order, &roundEnds);
        orders.push_back(order);
        ends.push_back(roundEnds);
    }
    omp_set_num_threads(threads);
    for (size_t t = 1; t < orders.size(); ++t) {
        EXPECT_EQ(orders[t], orders[0]);
        EXPECT_EQ(ends[t], ends[0]);
    }
    const std::vector<uint32_t>& order = orders[0];
    std::vector<uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i], i);
    ASSERT_FALSE(ends[0].empty());
    EXPECT_EQ(ends[0].back(), order.size());
    size_t begin = 0, ties = 0;
    for (uint32_t end : ends[0]) {
        for (size_t k = begin + 1; k < end; ++k) {
            const TSX_GridPoint &a = points[order[k - 1]], &b = points[order[k]];
            if (a.x == b.x && a.y == b.y && a.z == b.z) {
                ++ties;
                ASSERT_LT(order[k - 1], order[k]) << "at " << k;
            }
        }
        begin = end;
    }
    EXPECT_GT(ties, points.size() / 2);
}
