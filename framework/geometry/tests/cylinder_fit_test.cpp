// Tests of the cylinder core and the cylinder fit of point lists, on cylinders generated here.
#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/qd_cone.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/small_solvers.h"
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

// n points spread over the side of the cylinder, over an arc of the circumference, with
// optional normal radial noise.
std::vector<double> cylinderCloud(const Cylinder& c, size_t n, double noise, unsigned seed, double arc = 2 * M_PI)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> e(0, 1);
    const Vec helper = std::fabs(c.axis.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec e1 = unit(cross(c.axis, helper)), e2 = cross(c.axis, e1);
    std::vector<double> xyz;
    for (size_t i = 0; i < n; ++i) {
        const double t = arc * u(rng), h = c.length * u(rng);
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

// Exact points give back the cylinder's axis, axis point and radius, with no residual.
void expectExactFit(const Cylinder& c, const std::vector<double>& xyz)
{
    double rms = -1;
    const CylinderModel m = fit(xyz, &rms);
    EXPECT_LT(angleBetweenAxes(fromArray(m.a), c.axis), 1e-6);
    EXPECT_LT(distanceToAxis(fromArray(m.P), c), 1e-6);
    EXPECT_NEAR(m.r, c.radius, 1e-6);
    EXPECT_LT(rms, 1e-6);
    EXPECT_GE(rms, 0);
}

// A rotation about a unit axis (Rodrigues' formula) followed by a translation.
struct RigidMotion {
    Vec k;
    double angle;
    Vec shift;
    Vec rotate(Vec v) const
    {
        const double c = std::cos(angle), s = std::sin(angle);
        return c * v + s * cross(k, v) + ((1 - c) * dot(k, v)) * k;
    }
    std::vector<double> apply(const std::vector<double>& xyz) const
    {
        std::vector<double> moved;
        for (size_t i = 0; i < xyz.size(); i += 3) {
            const Vec p = rotate({xyz[i], xyz[i + 1], xyz[i + 2]}) + shift;
            moved.insert(moved.end(), {p.x, p.y, p.z});
        }
        return moved;
    }
    Cylinder apply(const CylinderModel& m) const
    {
        return {rotate(fromArray(m.P)) + shift, unit(rotate(fromArray(m.a))), m.r, 0};
    }
};

// Cylinders up to about six radii long, where the random-pair estimate settles on the axis.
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
        expectExactFit(c, cylinderCloud(c, 1000, 0, 7));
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
    const RigidMotion motion{unit({2, -1, 0.5}), 1.1, {-250, 75, 1000}};
    const CylinderModel m0 = fit(xyz), m1 = fit(motion.apply(xyz));
    const Cylinder expected = motion.apply(m0);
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
    std::vector<double> holed = cylinderCloud(kCylinders[0], 100, 0, 1);
    holed[151] = NAN;
    EXPECT_EQ(solver.Fit(model, 100, holed.data()), -1);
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

namespace {

// Slender cylinders, partial arcs, anywhere in space: beyond what the random-pair estimate finds.
struct SlenderCase {
    Cylinder cylinder;
    double arcDegrees;
};

const SlenderCase kSlender[] = {
    {{{0, 0, 0}, {0, 0, 1}, 10, 60}, 360},                      // six radii
    {{{-500, 250, -80}, unit({-0.3, 0.9, 0.1}), 4.5, 30}, 360}, // failed before
    {{{120.5, -40, 300}, unit({1, 2, 3}), 5, 100}, 360},        // twenty radii, failed before
    {{{1500, -900, 40}, unit({0.7, -0.2, 0.05}), 2, 200}, 360}, // a hundred radii
    {{{35, 12, -8}, unit({0.01, 1, 0}), 25, 150}, 180},
    {{{-60, 700, 20}, unit({-1, 0.4, 0.9}), 5, 100}, 120},
    {{{300, 300, 300}, unit({0, 0.1, -1}), 3, 300}, 90},
    {{{0.5, -7, 2}, unit({1, 1, 1}), 8, 16}, 180},              // short half cylinder
};

// Standard deviations of the least-squares cylinder under radial noise sigma: from the distance's
// Jacobian at the true cylinder in radius, axis shift (2) and axis tilt (2) about the points' mean
// height, covariance sigma^2 (J^T J)^-1. Returns {radius, axis shift, tilt} deviations.
struct Deviations {
    double radius, shift, tilt, meanHeight;
};

Deviations deviations(const Cylinder& c, const std::vector<double>& xyz, double sigma)
{
    const Vec helper = std::fabs(c.axis.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec e1 = unit(cross(c.axis, helper)), e2 = cross(c.axis, e1);
    const size_t n = xyz.size() / 3;
    double mean = 0;
    for (size_t i = 0; i < n; ++i)
        mean += dot(Vec{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]} - c.point, c.axis) / double(n);
    double JtJ[5][5] = {};
    for (size_t i = 0; i < n; ++i) {
        const Vec d = Vec{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]} - c.point;
        const double h = dot(d, c.axis) - mean;
        const Vec radial = unit(d - dot(d, c.axis) * c.axis);
        const double u1 = dot(radial, e1), u2 = dot(radial, e2);
        const double J[5] = {-1, -u1, -u2, -h * u1, -h * u2};
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b)
                JtJ[a][b] += J[a] * J[b];
    }
    SquareMatrix m(5, true), inverse(5, true);
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            m.Row(a)[b] = JtJ[a][b];
    EXPECT_TRUE(m.LuDecompose());
    m.LuInverse(inverse);
    auto sd = [&](int a) { return sigma * std::sqrt(inverse.Row(a)[a]); };
    return {sd(0), std::hypot(sd(1), sd(2)), std::hypot(sd(3), sd(4)), mean};
}

// Distance, at the height h of the true axis, between the true axis and the fitted one.
double axisOffsetAt(const CylinderModel& m, const Cylinder& c, double h)
{
    const Vec onTrue = c.point + h * c.axis;
    const Vec P = fromArray(m.P), a = unit(fromArray(m.a));
    const Vec onFit = P + (dot(onTrue - P, c.axis) / dot(a, c.axis)) * a;
    const Vec d = onFit - onTrue;
    return std::sqrt(dot(d, d));
}

} // namespace

TEST(CylinderCoreTest, SlenderCylindersAndPartialArcsAnywhereAreRecovered)
{
    for (const SlenderCase& s : kSlender) {
        const Cylinder& c = s.cylinder;
        SCOPED_TRACE(testing::Message() << "length " << c.length << " radius " << c.radius << " arc "
                                        << s.arcDegrees);
        expectExactFit(c, cylinderCloud(c, 1000, 0, 7, s.arcDegrees * M_PI / 180));
    }
}

TEST(CylinderCoreTest, RandomPairRouteAloneMissesSlenderCylinders)
{
    // The fault the other starts mend: on slender cylinders the random-pair estimate ends off the
    // axis and twenty step-limited iterations do not reach it.
    int missed = 0;
    for (const SlenderCase& s : kSlender) {
        std::vector<double> xyz = cylinderCloud(s.cylinder, 1000, 0, 7, s.arcDegrees * M_PI / 180);
        for (size_t i = xyz.size(); i-- > 0;)
            xyz[i] -= xyz[i % 3]; // the fit's own frame: the first point at the origin
        platform::srand(1);
        CylinderSolver solver;
        CylinderModel estimate, model;
        solver.InitialEstimate(estimate, 1000, xyz.data());
        model.Assign(estimate);
        const double rms = solver.Refine(model, 1000, xyz.data(), 20);
        if (rms > 1e-3 && solver.PendingStep(model, 1000, xyz.data()) > 1e-4)
            ++missed;
    }
    EXPECT_GE(missed, 3); // of the eight, with this sample and generator state
}

TEST(CylinderCoreTest, DampedRefinementConvergesFastAndStopsAtTheFit)
{
    const Cylinder& c = kSlender[2].cylinder;
    const std::vector<double> xyz = cylinderCloud(c, 1000, 0, 7);
    CylinderSolver solver;
    // From a start a milliradian off, where the step-limited refinement crawls.
    const double d[3] = {c.axis.x + 1e-3, c.axis.y, c.axis.z};
    CylinderModel start;
    ASSERT_GE(solver.InitialEstimateFromDirection(start, d, 1000, xyz.data()), 0);
    EXPECT_LT(solver.RefineDamped(start, 1000, xyz.data(), 10), 1e-9);
    EXPECT_LT(angleBetweenAxes(fromArray(start.a), c.axis), 1e-9);
    EXPECT_NEAR(start.r, c.radius, 1e-9);
    // At the cylinder no step helps: the model stays as it is.
    const CylinderModel there = start;
    solver.RefineDamped(start, 1000, xyz.data(), 10);
    EXPECT_EQ(start.r, there.r);
    EXPECT_EQ(start.a[0], there.a[0]);
}

TEST(CylinderCoreTest, NoisySlenderCylindersWithinBoundsFromNoise)
{
    const double sigma = 0.02;
    const size_t n = 4000;
    for (const SlenderCase& s : kSlender) {
        const Cylinder& c = s.cylinder;
        SCOPED_TRACE(testing::Message() << "length " << c.length << " radius " << c.radius << " arc "
                                        << s.arcDegrees);
        const std::vector<double> xyz = cylinderCloud(c, n, sigma, 13, s.arcDegrees * M_PI / 180);
        double rms = -1;
        const CylinderModel m = fit(xyz, &rms);
        const Deviations sd = deviations(c, xyz, sigma);
        // Six deviations, and the radius's bias of the order sigma^2 / r on top.
        EXPECT_NEAR(m.r, c.radius, 6 * sd.radius + sigma * sigma / c.radius);
        EXPECT_LT(axisOffsetAt(m, c, sd.meanHeight), 6 * sd.shift);
        EXPECT_LT(angleBetweenAxes(fromArray(m.a), c.axis), 6 * sd.tilt);
        EXPECT_NEAR(rms, sigma, 0.1 * sigma);
    }
}

TEST(CylinderCoreTest, SlenderResultIsInvariantUnderRigidMotion)
{
    const RigidMotion motion{unit({-0.4, 1, 2}), 2.3, {800, -1200, 45}};
    const double sigma = 0.02;
    for (const SlenderCase& s : {kSlender[2], kSlender[5]})
        for (double noise : {0.0, sigma}) {
            SCOPED_TRACE(testing::Message() << "arc " << s.arcDegrees << " noise " << noise);
            const std::vector<double> xyz = cylinderCloud(s.cylinder, 1500, noise, 3, s.arcDegrees * M_PI / 180);
            const CylinderModel m0 = fit(xyz), m1 = fit(motion.apply(xyz));
            const Cylinder expected = motion.apply(m0);
            // Exact data: the same cylinder. Noisy data: the refinement keeps the best of its
            // iterates, which depend on the start, so the fits agree to a small part of their
            // uncertainty only.
            Deviations tolerance{1e-6, 1e-6, 1e-6, 0};
            if (noise > 0) {
                const Deviations sd = deviations(s.cylinder, xyz, sigma);
                tolerance = {0.2 * sd.radius, 0.2 * sd.shift, 0.2 * sd.tilt, 0};
            }
            EXPECT_LT(angleBetweenAxes(fromArray(m1.a), expected.axis), tolerance.tilt);
            EXPECT_LT(distanceToAxis(fromArray(m1.P), expected), tolerance.shift);
            EXPECT_NEAR(m1.r, m0.r, tolerance.radius);
        }
}

TEST(CylinderCoreTest, PointsThatAreNoCylinderAreRefused)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::normal_distribution<double> e(0, 1);
    std::vector<double> plane, noisyPlane, sphere, block, line;
    for (int i = 0; i < 1000; ++i) {
        plane.insert(plane.end(), {50 * u(rng), 30 * u(rng), 7.0});
        noisyPlane.insert(noisyPlane.end(), {50 * u(rng), 30 * u(rng), 0.01 * e(rng)});
        const Vec s = 20 * unit({e(rng), e(rng), e(rng)});
        sphere.insert(sphere.end(), {s.x + 100, s.y, s.z});
        block.insert(block.end(), {10 * u(rng), 10 * u(rng), 10 * u(rng)});
        line.insert(line.end(), {10 * u(rng), 2.0, 3.0});
    }
    for (const auto* cloud : {&plane, &noisyPlane, &sphere, &block, &line}) {
        CylinderModel m;
        platform::srand(1);
        CylinderSolver solver;
        EXPECT_EQ(solver.Fit(m, cloud->size() / 3, cloud->data(), 20), -1) << "cloud " << (cloud - &plane);
        EXPECT_EQ(m.r, 0); // untouched
    }
    // A plane seen by the cylinder fit of point lists: an error, not a huge cylinder.
    auto list = listOf(plane);
    CQD_Cone cone;
    EXPECT_FALSE(cone.CylindricRegression(list.get(), nullptr));
}

TEST(CylinderCoreTest, PendingStepVanishesOnlyAtTheFit)
{
    const Cylinder c{{5, -3, 0}, {0, 0, 1}, 10, 40};
    const std::vector<double> xyz = cylinderCloud(c, 500, 0, 9);
    CylinderSolver solver;
    CylinderModel m;
    const double Q[3] = {5, -3, 0}, D[3] = {0, 0, 1};
    m.SetFromAxis(Q, D, 10);
    EXPECT_LT(solver.PendingStep(m, 500, xyz.data()), 1e-12);
    const double Q1[3] = {5.3, -3, 0}, D1[3] = {0.01, 0, 1};
    m.SetFromAxis(Q1, D1, 10.2);
    // About the distance still to go: a fraction of a millimetre, not noise.
    const double pending = solver.PendingStep(m, 500, xyz.data());
    EXPECT_GT(pending, 0.05);
    EXPECT_LT(pending, 1);
}

TEST(CylinderCoreTest, StartFromDirectionFitsTheProjectedCircle)
{
    const Cylinder c{{10, -20, 30}, unit({0.2, 0.1, 1}), 7, 5};
    const std::vector<double> xyz = cylinderCloud(c, 300, 0, 4, M_PI / 2);
    CylinderSolver solver;
    CylinderModel m;
    const double d[3] = {c.axis.x * 3, c.axis.y * 3, c.axis.z * 3};
    EXPECT_LT(solver.InitialEstimateFromDirection(m, d, 300, xyz.data()), 1e-9);
    EXPECT_LT(distanceToAxis(fromArray(m.P), c), 1e-9);
    EXPECT_NEAR(m.r, 7, 1e-9);
    // Points on one line across the direction project onto a line: no circle.
    const double line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, z[3] = {0, 0, 1};
    EXPECT_EQ(solver.InitialEstimateFromDirection(m, z, 3, line), -1);
}

TEST(CylindricRegressionTest, LongShaftIsFittedAndBounded)
{
    const Cylinder c{{-250, 40, 900}, unit({0.3, -1, 0.2}), 5, 100};
    auto list = listOf(cylinderCloud(c, 2000, 0, 21));
    platform::srand(1);
    CQD_Cone cone;
    double sigma = -1;
    ASSERT_TRUE(cone.CylindricRegression(list.get(), &sigma));
    EXPECT_NEAR(cone.largeDiameter, 10, 1e-6);
    EXPECT_LT(sigma, 1e-6);
    EXPECT_LT(angleBetweenAxes({cone.direction.x, cone.direction.y, cone.direction.z}, c.axis), 1e-6);
    EXPECT_LT(distanceToAxis({cone.origin.x, cone.origin.y, cone.origin.z}, c), 1e-6);
    EXPECT_NEAR(cone.length, 100, 0.5); // the random heights reach close to both ends
}

TEST(CylinderCoreTest, RandomCylindersAreFittedRightOrRefusedNeverWrong)
{
    // Radii 0.5 to 100, lengths half a radius to a hundred radii, arcs of 45 to 360 degrees,
    // exact or with noise up to 3% of the radius, anywhere in space.
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> u(0, 1);
    int right = 0;
    const int cases = 24;
    for (int t = 0; t < cases; ++t) {
        const double r = std::exp(std::log(0.5) + u(rng) * std::log(200.0));
        const double ratio = std::exp(std::log(0.5) + u(rng) * std::log(200.0));
        const double arc = (45 + 315 * u(rng)) * M_PI / 180;
        const double noise = u(rng) < 0.4 ? 0 : 0.001 * r * std::exp(u(rng) * std::log(30.0));
        const size_t n = size_t(200 + 1500 * u(rng));
        const Cylinder c{{2000 * (u(rng) - 0.5), 2000 * (u(rng) - 0.5), 2000 * (u(rng) - 0.5)},
                         unit({u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5}), r, r * ratio};
        SCOPED_TRACE(testing::Message() << "radius " << r << " length " << c.length << " arc " << arc * 180 / M_PI
                                        << " noise " << noise << " points " << n);
        const std::vector<double> xyz = cylinderCloud(c, n, noise, unsigned(t), arc);
        double rms = -1;
        const CylinderModel m = fit(xyz, &rms);
        if (rms < 0)
            continue; // a clear failure is allowed; a wrong cylinder is not
        if (noise == 0) {
            EXPECT_NEAR(m.r, r, 1e-6);
            EXPECT_LT(distanceToAxis(fromArray(m.P), c), 1e-6);
            EXPECT_LT(angleBetweenAxes(fromArray(m.a), c.axis), 1e-6);
        } else {
            const Deviations sd = deviations(c, xyz, noise);
            EXPECT_NEAR(m.r, r, 6 * sd.radius + noise * noise / r);
            EXPECT_LT(axisOffsetAt(m, c, sd.meanHeight), 6 * sd.shift);
            EXPECT_LT(angleBetweenAxes(fromArray(m.a), c.axis), 6 * sd.tilt);
        }
        ++right;
    }
    EXPECT_GE(right, cases - 2);
}
