// Tests of the cylinder core and the cylinder fit of point lists, on cylinders generated here.
#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/qd_cone.h"
#include "framework/geometry/qd_list_point.h"
#include "platform/crt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Vec {
    double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec unit(Vec a) { return (1 / std::sqrt(dot(a, a))) * a; }
Vec fromArray(const double v[3]) { return {v[0], v[1], v[2]}; }

struct Cylinder {
    Vec point;  // one end centre
    Vec axis;   // unit
    double radius;
    double length;
};

// n points spread over the side of the cylinder, with optional normal radial noise.
std::vector<double> cylinderCloud(const Cylinder& c, size_t n, double noise, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> e(0, 1);
    const Vec helper = std::fabs(c.axis.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec e1 = unit(cross(c.axis, helper)), e2 = cross(c.axis, e1);
    std::vector<double> xyz;
    for (size_t i = 0; i < n; ++i) {
        const double t = 2 * M_PI * u(rng), h = c.length * u(rng);
        const double r = c.radius + (noise > 0 ? noise * e(rng) : 0);
        const Vec p = c.point + h * c.axis + (r * std::cos(t)) * e1 + (r * std::sin(t)) * e2;
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    return xyz;
}

double angleBetweenAxes(Vec a, Vec b) { return std::acos(std::min(1.0, std::fabs(dot(unit(a), unit(b))))); }

double distanceToAxis(Vec p, const Cylinder& c)
{
    const Vec d = p - c.point;
    const Vec off = d - dot(d, c.axis) * c.axis;
    return std::sqrt(dot(off, off));
}

CylinderModel fit(const std::vector<double>& xyz, double* rms = nullptr)
{
    platform::srand(1);
    CylinderSolver solver;
    CylinderModel model;
    const double best = solver.Fit(model, xyz.size() / 3, xyz.data(), 20);
    if (rms)
        *rms = best;
    return model;
}

// The random-pair estimate settles on the axis for cylinders up to about six radii long
// (longer ones end with their along-axis pairs unused), so the cases stay within that.
const Cylinder kCylinders[] = {
    {{0, 0, 0}, {0, 0, 1}, 10, 40},
    {{120.5, -40, 300}, unit({1, 2, 3}), 25, 60},
    {{-500, 250, -80}, unit({-0.3, 0.9, 0.1}), 4.5, 12},
    {{10, 10, 10}, unit({1, 0, 0.02}), 60, 200},
};

} // namespace

TEST(CylinderCoreTest, ExactCylindersAnywhereAreRecovered)
{
    for (const Cylinder& c : kCylinders) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        const std::vector<double> xyz = cylinderCloud(c, 1000, 0, 7);
        double rms = -1;
        const CylinderModel m = fit(xyz, &rms);
        EXPECT_LT(angleBetweenAxes(fromArray(m.a), c.axis), 1e-6);
        EXPECT_LT(distanceToAxis(fromArray(m.P), c), 1e-6);
        EXPECT_NEAR(m.r, c.radius, 1e-6);
        EXPECT_LT(rms, 1e-6);
    }
}

TEST(CylinderCoreTest, NoisyCylinderWithinBoundFromNoise)
{
    // Radial noise sigma over n points: the radius and axis are each determined to about
    // sigma / sqrt(n); allow six of those (and the axis tilt over the half length).
    const double sigma = 0.05;
    const size_t n = 4000;
    for (const Cylinder& c : kCylinders) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        const std::vector<double> xyz = cylinderCloud(c, n, sigma, 11);
        double rms = -1;
        const CylinderModel m = fit(xyz, &rms);
        const double se = sigma / std::sqrt(double(n));
        EXPECT_NEAR(m.r, c.radius, 6 * se * 2);
        EXPECT_LT(distanceToAxis(fromArray(m.P), c), 6 * se * 2);
        EXPECT_LT(angleBetweenAxes(fromArray(m.a), c.axis), 6 * se * 4 / c.length);
        EXPECT_NEAR(rms, sigma, 0.1 * sigma);
    }
}

TEST(CylinderCoreTest, ResultIsInvariantUnderRigidMotion)
{
    const Cylinder& c = kCylinders[1];
    const std::vector<double> xyz = cylinderCloud(c, 1500, 0.02, 3);
    // Rotation about (2, -1, 0.5) by 1.1 rad, then a translation.
    const Vec k = unit({2, -1, 0.5});
    const double th = 1.1, ct = std::cos(th), st = std::sin(th);
    auto rotate = [&](Vec v) { return ct * v + st * cross(k, v) + ((1 - ct) * dot(k, v)) * k; };
    const Vec shift{-250, 75, 1000};
    std::vector<double> moved;
    for (size_t i = 0; i < xyz.size(); i += 3) {
        const Vec p = rotate({xyz[i], xyz[i + 1], xyz[i + 2]}) + shift;
        moved.insert(moved.end(), {p.x, p.y, p.z});
    }
    const CylinderModel m0 = fit(xyz), m1 = fit(moved);
    const Cylinder expected{rotate(fromArray(m0.P)) + shift, unit(rotate(fromArray(m0.a))), m0.r, 0};
    EXPECT_LT(angleBetweenAxes(fromArray(m1.a), expected.axis), 1e-6);
    EXPECT_LT(distanceToAxis(fromArray(m1.P), expected), 1e-6);
    EXPECT_NEAR(m1.r, m0.r, 1e-6);
}

TEST(CylinderCoreTest, ModelSettersAgree)
{
    const double Q[3] = {3, -4, 12}, D[3] = {0, 0, 2};
    CylinderModel m;
    m.SetFromAxis(Q, D, 5);
    EXPECT_EQ(m.a[2], 2); // stored unchanged
    const double s[5] = {0, 0, 0, 0, 0};
    m.ApplyStep(s);
    EXPECT_NEAR(m.a[0], 0, 1e-15);
    EXPECT_NEAR(m.a[1], 0, 1e-15);
    EXPECT_NEAR(std::fabs(m.a[2]), 1, 1e-15);
    // The axis point becomes the one nearest the origin.
    EXPECT_NEAR(m.P[0], 3, 1e-12);
    EXPECT_NEAR(m.P[1], -4, 1e-12);
    EXPECT_NEAR(m.P[2], 0, 1e-12);
    EXPECT_NEAR(m.r, 5, 1e-12);
    // A point on the surface has residual 0.
    const double p[3] = {3 + 5, -4, 7};
    double J[5];
    EXPECT_NEAR(m.Residual(p, J), 0, 1e-12);
}

TEST(CylinderCoreTest, RefineKeepsStartWhenNothingImproves)
{
    const std::vector<double> xyz = cylinderCloud(kCylinders[0], 200, 0, 5);
    const double Q[3] = {0, 0, 0}, D[3] = {0, 0, 1};
    CylinderModel m;
    m.SetFromAxis(Q, D, 10);
    const CylinderModel start = m;
    CylinderSolver solver;
    solver.Refine(m, 200, xyz.data(), 20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.a[i], start.a[i]);
        EXPECT_EQ(m.P[i], start.P[i]);
    }
    EXPECT_EQ(m.r, start.r);
    CylinderModel untouched = start;
    solver.Refine(untouched, 200, xyz.data(), 0);
    EXPECT_EQ(untouched.r, start.r);
}

TEST(CylinderCoreTest, NormalizeTurnsNullVectorIntoZAxis)
{
    double v[3] = {0, 0, 0}, w[3] = {3, 0, 4};
    EXPECT_EQ(Normalize3(v), 0);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(Normalize3(w), 5);
    EXPECT_DOUBLE_EQ(w[0], 0.6);
}

namespace {

std::unique_ptr<CQD_ListPoint> listOf(const std::vector<double>& xyz)
{
    auto list = std::make_unique<CQD_ListPoint>();
    for (size_t i = 0; i < xyz.size(); i += 3)
        list->Add(std::make_unique<CQD_Point>(xyz[i], xyz[i + 1], xyz[i + 2]));
    return list;
}

} // namespace

TEST(CylindricRegressionTest, BoundsTheFittedCylinderByThePointsExtent)
{
    // Points on rings at the two ends and in between, so the extent is known exactly.
    const Cylinder c{{5, -7, 2}, unit({0.2, -0.4, 1}), 12, 50};
    std::vector<double> xyz;
    for (int ring = 0; ring <= 10; ++ring) {
        Cylinder r = c;
        r.point = c.point + (c.length * ring / 10.0) * c.axis;
        r.length = 0;
        const std::vector<double> pts = cylinderCloud(r, 30, 0, unsigned(ring));
        xyz.insert(xyz.end(), pts.begin(), pts.end());
    }
    auto list = listOf(xyz);
    platform::srand(1);
    CQD_Cone cone;
    double sigma = -1;
    ASSERT_TRUE(cone.CylindricRegression(list.get(), &sigma));
    EXPECT_TRUE(cone.cylinder);
    EXPECT_NEAR(cone.largeDiameter, 24, 1e-6);
    EXPECT_EQ(cone.largeDiameter, cone.smallDiameter);
    EXPECT_NEAR(cone.length, 50, 1e-6);
    EXPECT_LT(sigma, 1e-6);
    const Vec dir{cone.direction.x, cone.direction.y, cone.direction.z};
    EXPECT_LT(angleBetweenAxes(dir, c.axis), 1e-6);
    // The reference point is one end centre.
    const Vec o{cone.origin.x, cone.origin.y, cone.origin.z};
    const Vec other = c.point + c.length * c.axis;
    const double toEnd = std::min(std::sqrt(dot(o - c.point, o - c.point)), std::sqrt(dot(o - other, o - other)));
    EXPECT_LT(toEnd, 1e-6);
    // And the direction points to the other end.
    const Vec far = o + cone.length * dir;
    const double toOther =
        std::min(std::sqrt(dot(far - c.point, far - c.point)), std::sqrt(dot(far - other, far - other)));
    EXPECT_LT(toOther, 1e-6);
}

TEST(CylindricRegressionTest, FailsWithoutHangingForNullTinyOrDegenerateLists)
{
    CQD_Cone cone;
    EXPECT_FALSE(cone.CylindricRegression(nullptr, nullptr));
    for (size_t n : {0, 1, 2}) {
        std::vector<double> xyz(n * 3);
        for (size_t i = 0; i < xyz.size(); ++i)
            xyz[i] = double(i);
        auto list = listOf(xyz);
        double sigma = -1;
        EXPECT_FALSE(cone.CylindricRegression(list.get(), &sigma)) << n << " points";
    }
    // Coincident points give no cylinder at all.
    auto same = listOf(std::vector<double>(3 * 10, 4.0));
    EXPECT_FALSE(cone.CylindricRegression(same.get(), nullptr));

    // The core itself refuses too few points instead of drawing pairs for ever.
    CylinderSolver solver;
    CylinderModel model;
    const double two[6] = {0, 0, 0, 1, 1, 1};
    EXPECT_EQ(solver.InitialEstimate(model, 2, two), -1);
    EXPECT_EQ(solver.Fit(model, 1, two), -1);
}

TEST(CQD_ConeTest, RoundToNearestAndConstructors)
{
    EXPECT_EQ(RoundToNearest(2.5), 3);
    EXPECT_EQ(RoundToNearest(-2.5), -2);
    EXPECT_EQ(RoundToNearest(-2.6), -3);
    EXPECT_EQ(RoundToNearest(1.2), 1);
    const CQD_Cone c(CQD_Point(1, 2, 3), CQD_Point(1, 2, 7), 8, 4, 2.5, true);
    EXPECT_FALSE(c.cylinder);
    EXPECT_EQ(c.direction.z, 4);
    EXPECT_EQ(c.length, 2.5);
    const CQD_Cone d(0, 0, 0, 0, 0, 1, 6, 6, 10, false);
    EXPECT_TRUE(d.cylinder);
}
