// Tests of the k-d tree's search for an accepted point near a centre, against a scan of every point.
#include "core/mesh/tsx_point_tree.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

double distance2(const TSX_GridPoint& p, const double (&c)[3])
{
    const double dx = p.x - c[0], dy = p.y - c[1], dz = p.z - c[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

TEST(PointTree, FindsAnAcceptedPointWithinReachExactlyWhenThereIsOne)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-10, 10);
    std::normal_distribution<float> g(0, 0.01f);
    // A spread set, a tight cluster and repeated points, as the poles of a closed part come.
    std::vector<TSX_GridPoint> points;
    for (int k = 0; k < 3000; ++k)
        points.push_back({u(rng), u(rng), u(rng)});
    for (int k = 0; k < 3000; ++k)
        points.push_back({g(rng), g(rng), g(rng)});
    for (int k = 0; k < 200; ++k)
        points.push_back(points[size_t(k) * 7]);
    TSX_PointTree tree(points);
    for (uint32_t k = 0; k < points.size(); k += 5)
        tree.Remove(k);
    auto accepted = [](uint32_t id) { return id % 3 != 0; };

    int found = 0;
    for (int q = 0; q < 2000; ++q) {
        const double c[3] = {u(rng) * 0.2, u(rng) * 0.2, u(rng) * 0.2};
        const double reach = q % 2 ? std::fabs(u(rng)) : std::fabs(u(rng)) * 0.01;
        const double reach2 = reach * reach;
        bool any = false;
        for (uint32_t k = 0; k < points.size(); ++k)
            any = any || (!tree.Removed(k) && accepted(k) && distance2(points[k], c) <= reach2);
        const uint32_t id = tree.NearAccepted(c, reach2, [&](uint32_t k) { return accepted(k); });
        ASSERT_EQ(id != TSX_PointTree::kNone, any);
        if (id == TSX_PointTree::kNone)
            continue;
        ++found;
        EXPECT_TRUE(accepted(id));
        EXPECT_FALSE(tree.Removed(id));
        EXPECT_LE(distance2(points[id], c), reach2);
    }
    EXPECT_GT(found, 200); // both outcomes were exercised
    EXPECT_LT(found, 1800);

    // A reach that is exactly the nearest accepted point's distance (found by a
    // scan) holds that point and no nearer one, so the search must report one at
    // that distance: no box on its way may be passed over for a distance the
    // point does not exceed. Centres inside the sets, beside them and far off.
    for (int q = 0; q < 600; ++q) {
        const double scale = q % 3 == 0 ? 0.02 : q % 3 == 1 ? 1 : 30;
        const double c[3] = {u(rng) * scale, u(rng) * scale, u(rng) * scale};
        double nearest = INFINITY;
        for (uint32_t k = 0; k < points.size(); ++k)
            if (!tree.Removed(k) && accepted(k))
                nearest = std::min(nearest, distance2(points[k], c));
        const uint32_t id = tree.NearAccepted(c, nearest, [&](uint32_t j) { return accepted(j); });
        ASSERT_NE(id, TSX_PointTree::kNone) << q;
        EXPECT_EQ(distance2(points[id], c), nearest) << q;
    }

    const TSX_PointTree none(std::vector<TSX_GridPoint>{});
    const double origin[3] = {0, 0, 0};
    EXPECT_EQ(none.NearAccepted(origin, 1e9, [](uint32_t) { return true; }), TSX_PointTree::kNone);
}

TEST(PointTree, ATeamBuildsTheTreeOneThreadBuilds)
{
    // Large enough for the team to split the top levels and share the subtrees;
    // an odd count so that the halves differ in size. The search's answer is the
    // first accepted point in the tree's order, so equal answers show equal trees.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-10, 10);
    std::normal_distribution<float> g(0, 0.05f);
    std::vector<TSX_GridPoint> points;
    for (int k = 0; k < 50001; ++k)
        points.push_back({u(rng), u(rng), u(rng)});
    for (int k = 0; k < 30000; ++k)
        points.push_back({g(rng), g(rng), g(rng)});
    for (int k = 0; k < 2000; ++k)
        points.push_back(points[size_t(k) * 13]);
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    TSX_PointTree alone(points);
    omp_set_num_threads(4);
    TSX_PointTree team(points);
    omp_set_num_threads(before);
    auto accepted = [](uint32_t id) { return id % 4 != 1; };
    for (int q = 0; q < 3000; ++q) {
        const double c[3] = {u(rng) * 0.3, u(rng) * 0.3, u(rng) * 0.3};
        const double reach = q % 2 ? std::fabs(u(rng)) : std::fabs(u(rng)) * 0.02;
        ASSERT_EQ(alone.NearAccepted(c, reach * reach, accepted), team.NearAccepted(c, reach * reach, accepted)) << q;
    }
}
