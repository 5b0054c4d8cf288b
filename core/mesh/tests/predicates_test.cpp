// Tests of the exact orientation and in-sphere signs, against CGAL's exact predicates as the reference.
#include "core/mesh/tsx_predicates.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Exact_rational.h>
#include <CGAL/determinant.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Q = CGAL::Exact_rational;

TSX_GridPoint P(float x, float y, float z)
{
    return {x, y, z};
}

K::Point_3 toCgal(const TSX_GridPoint& p)
{
    return {p.x, p.y, p.z};
}

// The reference in-sphere sign: CGAL's exact side of the sphere, then, on the
// sphere, the same lifted determinants evaluated in exact rationals.
int referenceInSphere(const std::array<TSX_GridPoint, 5>& v)
{
    const auto side = CGAL::side_of_oriented_sphere(toCgal(v[0]), toCgal(v[1]), toCgal(v[2]), toCgal(v[3]),
                                                    toCgal(v[4]));
    if (side == CGAL::ON_POSITIVE_SIDE)
        return -1;
    if (side == CGAL::ON_NEGATIVE_SIDE)
        return 1;
    std::array<std::array<Q, 3>, 4> d;
    for (int i = 0; i < 4; ++i) {
        const TSX_GridPoint& a = v[i == 3 ? 4 : i + 1];
        d[i] = {Q(double(a.x)) - Q(double(v[0].x)), Q(double(a.y)) - Q(double(v[0].y)),
                Q(double(a.z)) - Q(double(v[0].z))};
    }
    auto liftOf = [](int step, const std::array<Q, 3>& e) -> Q {
        switch (step) {
        case 1: return e[0] * e[1];
        case 2: return e[1] * e[1];
        case 3: return e[1] * e[2];
        case 4: return e[0] * e[2];
        case 5: return e[2] * e[2];
        default: return e[0] * e[0];
        }
    };
    for (int step = 1; step < 7; ++step) {
        const Q det = CGAL::determinant(d[0][0], d[0][1], d[0][2], liftOf(step, d[0]), d[1][0], d[1][1], d[1][2],
                                        liftOf(step, d[1]), d[2][0], d[2][1], d[2][2], liftOf(step, d[2]), d[3][0],
                                        d[3][1], d[3][2], liftOf(step, d[3]));
        if (det != 0)
            return det > 0 ? 1 : -1;
    }
    return 0;
}

int referenceOrientation(const TSX_GridPoint& a, const TSX_GridPoint& b, const TSX_GridPoint& c,
                         const TSX_GridPoint& d)
{
    return int(CGAL::orientation(toCgal(a), toCgal(b), toCgal(c), toCgal(d)));
}

// Checks both predicates on one quintuple; the in-sphere test only on a
// positively oriented cell (two vertices swapped when the cell is negative).
void expectAgreement(const TSX_PredicateBounds& b, std::array<TSX_GridPoint, 5> v, int& insphereCases,
                     int& onSphereCases)
{
    const int o = TSX_Orientation(b, v[0], v[1], v[2], v[3]);
    ASSERT_EQ(o, referenceOrientation(v[0], v[1], v[2], v[3]));
    // The query against each face as well, as the walk uses it.
    ASSERT_EQ(TSX_Orientation(b, v[4], v[1], v[2], v[3]), referenceOrientation(v[4], v[1], v[2], v[3]));
    ASSERT_EQ(TSX_Orientation(b, v[0], v[1], v[4], v[3]), referenceOrientation(v[0], v[1], v[4], v[3]));
    if (o == 0)
        return;
    if (o < 0)
        std::swap(v[0], v[1]);
    const int expected = referenceInSphere(v);
    ASSERT_EQ(TSX_InSphereSign(b, v[0], v[1], v[2], v[3], v[4]), expected);
    ++insphereCases;
    if (CGAL::side_of_oriented_sphere(toCgal(v[0]), toCgal(v[1]), toCgal(v[2]), toCgal(v[3]), toCgal(v[4])) ==
        CGAL::ON_ORIENTED_BOUNDARY)
        ++onSphereCases;
}

// The integer points of the sphere of radius r about the origin.
std::vector<std::array<int, 3>> latticeSphere(int r)
{
    std::vector<std::array<int, 3>> sphere;
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
            for (int z = -r; z <= r; ++z)
                if (x * x + y * y + z * z == r * r)
                    sphere.push_back({x, y, z});
    return sphere;
}

} // namespace

TEST(PredicateBounds, FrameHalfSizeIsTheNextPowerOfTwo)
{
    struct Case {
        float bound;
        double R;
    };
    const Case cases[] = {{1.2f, 2},       {100, 128},           {1000, 1024}, {1200, 2048},
                          {1024, 1024},    {0.3f, 0.5},          {0x1p100f, 0x1p100},
                          {0, 0x1p-100},   {-5, 0x1p-100},       {1e-30f, 0x1p-99}, {1e-10f, 0x1p-33}};
    for (const Case& c : cases)
        EXPECT_EQ(TSX_PredicateBounds::FromBound(c.bound).R, c.R) << c.bound;
    // Frames that no float grid can carry are refused.
    EXPECT_EQ(TSX_PredicateBounds::FromBound(0x1p101f).R, 0);
    EXPECT_EQ(TSX_PredicateBounds::FromBound(INFINITY).R, 0);
    EXPECT_EQ(TSX_PredicateBounds::FromBound(NAN).R, 0);

    const auto b = TSX_PredicateBounds::FromBound(100);
    EXPECT_EQ(b.c, 128 * 0x1p-24);
    EXPECT_EQ(b.snap, 9 * 0x1p50 * b.c);
}

TEST(PredicateBounds, SnapRoundsToTheGridInsideTheOpenFrame)
{
    const auto b = TSX_PredicateBounds::FromBound(1.2f); // R = 2, grid step 2^-22
    const double step = 0x1p-22;
    float s = -1;
    ASSERT_TRUE(b.Snap(1.0 + 0.4 * step, s));
    EXPECT_EQ(s, 1.0f);
    ASSERT_TRUE(b.Snap(1.0 + 0.6 * step, s));
    EXPECT_EQ(double(s), 1.0 + step);
    ASSERT_TRUE(b.Snap(-0.3, s));
    EXPECT_EQ(std::fmod(double(s), step), 0.0);
    EXPECT_LE(std::fabs(double(s) + 0.3), step / 2);
    // On or outside the frame, and NaN, are refused.
    EXPECT_FALSE(b.Snap(2.0, s));
    EXPECT_FALSE(b.Snap(-2.0, s));
    EXPECT_FALSE(b.Snap(2.0 - 0.3 * step, s)); // rounds onto the frame
    EXPECT_FALSE(b.Snap(1e9, s));
    EXPECT_FALSE(b.Snap(NAN, s));
}

TEST(Predicates, RegularCell)
{
    const auto b = TSX_PredicateBounds::FromBound(1.2f);
    const auto o = P(0, 0, 0), x = P(1, 0, 0), y = P(0, 1, 0), z = P(0, 0, 1);
    EXPECT_EQ(TSX_Orientation(b, o, x, y, z), 1);
    EXPECT_EQ(TSX_Orientation(b, x, o, y, z), -1);
    EXPECT_EQ(TSX_Orientation(b, o, x, y, P(1, 1, 0)), 0);
    EXPECT_EQ(TSX_InSphereSign(b, o, x, y, z, P(0.5f, 0.5f, 0.5f)), -1);
    EXPECT_EQ(TSX_InSphereSign(b, o, x, y, z, P(1.5f, 1.5f, 1.5f)), 1);
    // On the sphere: the true determinant is 0 and the x y lift decides.
    EXPECT_EQ(TSX_InSphereSign(b, o, x, y, z, P(1, 1, 0)), 1);
    for (const auto& v : {o, x, y, z})
        EXPECT_EQ(TSX_InSphereSign(b, o, x, y, z, v), 0);
}

TEST(Predicates, LastGridStepIsDecidedExactly)
{
    // Nearly flat cells far from the origin: the filters cannot decide them.
    const auto b = TSX_PredicateBounds::FromBound(1000);
    const float step = float(2 * b.c);
    const float base = 900.0f;
    const auto a = P(base, base, base), c = P(base + 512 * step, base, base), d = P(base, base + 512 * step, base);
    for (int k = -3; k <= 3; ++k) {
        const auto e = P(base + 256 * step, base + 256 * step, base + float(k) * step);
        EXPECT_EQ(TSX_Orientation(b, a, c, d, e), (k > 0) - (k < 0)) << k;
        EXPECT_EQ(TSX_Orientation(b, a, c, d, e), referenceOrientation(a, c, d, e));
    }
}

TEST(Predicates, AgreeWithCgalOnDegenerateSets)
{
    const auto b = TSX_PredicateBounds::FromBound(1000);
    const double step = 2 * b.c;
    std::mt19937 rng(19);
    int insphere = 0, onSphere = 0;
    auto grid = [&](double origin, int k) { return float(origin + k * step); };

    // Small integer lattices: many coplanar and cospherical quintuples.
    {
        std::uniform_int_distribution<int> small(-2, 2);
        const double origin = 700.0;
        for (int n = 0; n < 40000; ++n) {
            std::array<TSX_GridPoint, 5> v;
            for (auto& p : v)
                p = P(grid(origin, small(rng)), grid(-origin, small(rng)), grid(origin / 3, small(rng)));
            expectAgreement(b, v, insphere, onSphere);
        }
    }
    // Cospherical: lattice points on spheres (x^2 + y^2 + z^2 = r^2), scaled and moved.
    {
        const std::vector<std::array<int, 3>> sphere = latticeSphere(9);
        std::uniform_int_distribution<size_t> pick(0, sphere.size() - 1);
        const int scales[] = {1, 3, 1 << 10, 1 << 18};
        for (int n = 0; n < 20000; ++n) {
            const int s = scales[n % 4];
            const double cx = (n % 3 == 0) ? -800.0 : 12.5;
            std::array<TSX_GridPoint, 5> v;
            for (auto& p : v) {
                const auto& q = sphere[pick(rng)];
                p = P(float(cx + q[0] * s * step), float(cx + q[1] * s * step), float(-cx + q[2] * s * step));
            }
            expectAgreement(b, v, insphere, onSphere);
        }
    }
    // Cospherical and off by one grid step, at large odd scales: the products no
    // longer come out exact, so only the filters' bounds keep the rounding from
    // deciding a sign it cannot know.
    {
        const std::vector<std::array<int, 3>> sphere = latticeSphere(15);
        std::uniform_int_distribution<size_t> pick(0, sphere.size() - 1);
        std::uniform_int_distribution<int> nudge(-1, 1);
        const int scales[] = {4099, 65537, 262147};
        for (int n = 0; n < 30000; ++n) {
            const int s = scales[n % 3];
            const double cx = (n % 2 == 0) ? -131.0 : 17.75;
            std::array<TSX_GridPoint, 5> v;
            for (size_t k = 0; k < v.size(); ++k) {
                const auto& q = sphere[pick(rng)];
                const int off = k == 4 && n % 4 != 0 ? nudge(rng) : 0;
                v[k] = P(grid(cx, q[0] * s + off), grid(cx, q[1] * s), grid(-cx, q[2] * s));
            }
            expectAgreement(b, v, insphere, onSphere);
        }
    }
    // Coplanar: points of the plane x + 2y - 3z = 0 (lattice), and nearly so.
    {
        std::uniform_int_distribution<int> coord(-1000, 1000);
        std::uniform_int_distribution<int> jitter(-1, 1);
        for (int n = 0; n < 20000; ++n) {
            std::array<TSX_GridPoint, 5> v;
            for (auto& p : v) {
                const int y = coord(rng), z = coord(rng);
                const int x = 3 * z - 2 * y + (n % 2 ? jitter(rng) : 0);
                p = P(grid(100, x), grid(200, y), grid(-300, z));
            }
            expectAgreement(b, v, insphere, onSphere);
        }
    }
    // General position over the whole frame, corners included.
    {
        std::uniform_real_distribution<double> u(-1, 1);
        for (int n = 0; n < 40000; ++n) {
            std::array<TSX_GridPoint, 5> v;
            for (auto& p : v) {
                float x, y, z;
                if (n % 10 == 0) {
                    x = float(b.R * (u(rng) < 0 ? -1 : 1));
                    y = float(b.R * (u(rng) < 0 ? -1 : 1));
                    z = float(b.R * (u(rng) < 0 ? -1 : 1));
                } else {
                    ASSERT_TRUE(b.Snap(u(rng) * 1023, x) && b.Snap(u(rng) * 1023, y) && b.Snap(u(rng) * 1023, z));
                }
                p = P(x, y, z);
            }
            expectAgreement(b, v, insphere, onSphere);
        }
    }
    // The degenerate families must really have reached the perturbation.
    EXPECT_GT(onSphere, 5000);
    EXPECT_GT(insphere, 50000);
}
