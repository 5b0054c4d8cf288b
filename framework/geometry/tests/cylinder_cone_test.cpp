// Tests of the sampled-quadric cone estimate, the cone cloud generator and the cone fit of point lists.
#include "framework/geometry/cone_estimate.h"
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

double dot(const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

double axisAngle(const double a[3], const double b[3])
{
    return std::acos(std::min(1.0, std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b))));
}

double distance(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot(d, d));
}

// Points on one nappe of a known cone, heights h0 .. h0 + len from the apex, with radial noise.
std::vector<double> coneCloud(const double C[3], const double axis[3], double psi, double h0, double len, size_t n,
                              double noise, unsigned seed)
{
    double a[3] = {axis[0], axis[1], axis[2]};
    Normalize3(a);
    double e1[3] = {a[1], -a[0], 0};
    if (dot(e1, e1) < 1e-6)
        e1[0] = 1, e1[1] = 0, e1[2] = 0;
    Normalize3(e1);
    const double e2[3] = {a[1] * e1[2] - a[2] * e1[1], a[2] * e1[0] - a[0] * e1[2], a[0] * e1[1] - a[1] * e1[0]};
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> e(0, 1);
    std::vector<double> xyz;
    for (size_t i = 0; i < n; ++i) {
        const double h = h0 + len * u(rng), t = 2 * M_PI * u(rng);
        const double R = h * std::tan(psi) + (noise > 0 ? noise * e(rng) / std::cos(psi) : 0);
        for (int k = 0; k < 3; ++k)
            xyz.push_back(C[k] + h * a[k] + R * (std::cos(t) * e1[k] + std::sin(t) * e2[k]));
    }
    return xyz;
}

std::unique_ptr<CQD_ListPoint> listOf(const std::vector<double>& xyz)
{
    auto list = std::make_unique<CQD_ListPoint>();
    for (size_t i = 0; i < xyz.size(); i += 3)
        list->Add(std::make_unique<CQD_Point>(xyz[i], xyz[i + 1], xyz[i + 2]));
    return list;
}

} // namespace

TEST(ConeModelTest, SignedDistanceOfApexAxisAndSurface)
{
    ConeModel m;
    const double C[3] = {1, 2, 3}, a[3] = {0, 0, 2};
    m.Set(C, a, 0.5);
    EXPECT_EQ(m.a[2], 1);
    EXPECT_NEAR(m.SignedDistance(C), 0, 1e-15);
    const double onAxis[3] = {1, 2, 3 + 4};
    EXPECT_NEAR(m.SignedDistance(onAxis), -4 * std::sin(0.5), 1e-12);
    const double onSurface[3] = {1 + 4 * std::tan(0.5), 2, 3 - 4}; // the other nappe counts too
    EXPECT_NEAR(m.SignedDistance(onSurface), 0, 1e-12);
}

TEST(ConeModelTest, InwardNormalMeetsTheAxisAtRightAnglesToTheSurface)
{
    const double C[3] = {1, -2, 3}, a[3] = {0, 0, 1}, psi = 0.4;
    const double m[3] = {a[1] * C[2] - a[2] * C[1], a[2] * C[0] - a[0] * C[2], a[0] * C[1] - a[1] * C[0]};
    const double h = 5, X[3] = {1 + h * std::tan(psi), -2, 3 + h};
    double n[3];
    ConeInwardNormal(C, a, psi, m, X, n);
    // Perpendicular to the generator from the apex, pointing toward the axis.
    const double g[3] = {X[0] - C[0], X[1] - C[1], X[2] - C[2]};
    EXPECT_NEAR(dot(n, g), 0, 1e-12);
    EXPECT_NEAR(dot(n, n), 1, 1e-12);
    EXPECT_LT(n[0], 0);
}

TEST(ConeEstimateTest, CountsFollowTheTolerance)
{
    size_t m = 0, trials = 0;
    ConeEstimateCounts(0.1f, 1000, m, trials);
    EXPECT_EQ(m, 40u);
    EXPECT_EQ(trials, 323u);
    ConeEstimateCounts(0.1f, 25, m, trials);
    EXPECT_EQ(m, 25u);
    ConeEstimateCounts(0.0f, 1000, m, trials);
    EXPECT_EQ(m, 1u);
    EXPECT_EQ(trials, 1u);
}

TEST(ConeEstimateTest, ExactConesAnywhereAreRecovered)
{
    struct Case {
        double C[3], a[3], psi;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 0.4},
        {{150, -30, 80}, {1, 2, -0.5}, 0.7},
        {{-12, 40, -300}, {-0.2, 0.1, 1}, 0.25},
    };
    for (const Case& c : cases) {
        std::vector<double> xyz = coneCloud(c.C, c.a, c.psi, 10, 40, 1000, 0, 3);
        platform::srand(1);
        ConeModel out;
        const double rms = EstimateCone(out, 1000, xyz.data(), 0.1f);
        EXPECT_LT(rms, 1e-6);
        EXPECT_LT(distance(out.C, c.C), 1e-6);
        EXPECT_LT(axisAngle(out.a, c.a), 1e-6);
        EXPECT_NEAR(out.psi, c.psi, 1e-6);
    }
}

TEST(ConeEstimateTest, NoisyConeWithinBoundFromNoise)
{
    // Each candidate is exact through nine points; its error grows with the noise over the
    // sample spread. With noise sigma on a cone 40 long, allow 20 sigma / 40 in angle terms.
    const double C[3] = {5, 5, 5}, a[3] = {0.3, -0.2, 1}, psi = 0.6, sigma = 0.01;
    std::vector<double> xyz = coneCloud(C, a, psi, 10, 40, 2000, sigma, 9);
    platform::srand(1);
    ConeModel out;
    const double rms = EstimateCone(out, 2000, xyz.data(), 0.1f);
    EXPECT_LT(rms, 5 * sigma);
    EXPECT_LT(axisAngle(out.a, a), 20 * sigma / 40 * 4);
    EXPECT_NEAR(out.psi, psi, 20 * sigma / 40 * 4);
    EXPECT_LT(distance(out.C, C), 20 * sigma * 4);
}

TEST(ConeEstimateTest, ResultIsInvariantUnderRigidMotion)
{
    const double C[3] = {2, 3, -4}, a[3] = {1, 1, 2}, psi = 0.45;
    // Exact data: the sample spacing comes from the axis-aligned bounding box, which a rotation
    // changes, so with noise the two runs draw other samples and agree only to the noise.
    std::vector<double> xyz = coneCloud(C, a, psi, 8, 30, 600, 0, 21);
    // Rotation by 0.8 rad about z, then a translation.
    const double c = std::cos(0.8), s = std::sin(0.8), shift[3] = {300, -120, 45};
    auto move = [&](const double p[3], double out[3], bool direction) {
        out[0] = c * p[0] - s * p[1] + (direction ? 0 : shift[0]);
        out[1] = s * p[0] + c * p[1] + (direction ? 0 : shift[1]);
        out[2] = p[2] + (direction ? 0 : shift[2]);
    };
    std::vector<double> moved(xyz.size());
    for (size_t i = 0; i < xyz.size(); i += 3)
        move(&xyz[i], &moved[i], false);
    ConeModel m0, m1;
    platform::srand(5);
    EstimateCone(m0, 600, xyz.data(), 0.1f);
    platform::srand(5);
    EstimateCone(m1, 600, moved.data(), 0.1f);
    double apex[3], axis[3];
    move(m0.C, apex, false);
    move(m0.a, axis, true);
    EXPECT_LT(distance(m1.C, apex), 1e-6);
    EXPECT_LT(axisAngle(m1.a, axis), 1e-6);
    EXPECT_NEAR(m1.psi, m0.psi, 1e-6);
}

TEST(ConeEstimateTest, GeneratedCloudWithoutNoiseLiesOnItsCone)
{
    ConeModel truth;
    std::vector<double> xyz;
    ASSERT_TRUE(GenerateConeCloud(truth, 500, xyz, 0, 42));
    ASSERT_EQ(xyz.size(), 1500u);
    for (size_t i = 0; i < xyz.size(); i += 3)
        EXPECT_NEAR(truth.SignedDistance(&xyz[i]), 0, 1e-9);
    ConeModel out;
    EstimateCone(out, 500, xyz.data(), 0.1f);
    EXPECT_LT(axisAngle(out.a, truth.a), 1e-4);
    EXPECT_NEAR(out.psi, truth.psi, 1e-4);
}

TEST(ConeEstimateTest, GeneratorRefusesBadArguments)
{
    ConeModel m;
    std::vector<double> xyz{1, 2, 3};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GenerateConeCloud(m, 8, xyz, 0.1, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid npoints value: 8 Must be >= 9\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GenerateConeCloud(m, 100, xyz, 1.5, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid noise: 1.5 Must be >0 and < 1\n");
    EXPECT_EQ(xyz.size(), 3u);
}

TEST(ConeEstimateTest, NeverReturnsNaNConeAndEndsOnHopelessInput)
{
    ConeModel out;
    const double C[3] = {9, 9, 9};
    out.Set(C, C, 0.1);
    // Fewer than ten points, or points that cannot give nine spread samples.
    std::vector<double> few(3 * 9, 1.0);
    EXPECT_LT(EstimateCone(out, 9, few.data(), 0.1f), 0);
    std::vector<double> same(3 * 50, 2.0);
    EXPECT_LT(EstimateCone(out, 50, same.data(), 0.1f), 0);
    EXPECT_EQ(out.C[0], 9);
    // A plane gives no cone candidates at all.
    std::vector<double> plane;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            plane.insert(plane.end(), {double(i), double(j), 0.0});
    platform::srand(1);
    const double rms = EstimateCone(out, 400, plane.data(), 0.1f);
    if (rms >= 0) {
        EXPECT_TRUE(std::isfinite(out.psi));
        EXPECT_TRUE(std::isfinite(out.C[0]));
    }
    // A tiny tolerance gives a single trial: at most one candidate, which must stand unaveraged.
    const double apex[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    std::vector<double> cone = coneCloud(apex, axis, 0.5, 5, 20, 300, 0, 4);
    platform::srand(3);
    const double one = EstimateCone(out, 300, cone.data(), 1e-6f);
    if (one >= 0) {
        EXPECT_TRUE(std::isfinite(one));
        EXPECT_TRUE(std::isfinite(out.psi));
    }
}

TEST(ConicRegressionTest, BoundsTheConeAndReportsItsResidual)
{
    const double C[3] = {10, -20, 30}, a[3] = {0, 1, 1}, psi = 0.5;
    const std::vector<double> xyz = coneCloud(C, a, psi, 10, 30, 800, 0, 8);
    auto list = listOf(xyz);
    platform::srand(1);
    CQD_Cone cone;
    double sigma = -1;
    ASSERT_TRUE(cone.ConicRegression(list.get(), &sigma));
    EXPECT_FALSE(cone.cylinder);
    EXPECT_LT(sigma, 1e-6);
    // Heights 10 .. 40 at most: diameters 2 h tan psi; the extremes come from the sampled points.
    EXPECT_GT(cone.largeDiameter, cone.smallDiameter);
    EXPECT_NEAR(cone.largeDiameter - cone.smallDiameter, 2 * std::tan(psi) * cone.length, 1e-6);
    EXPECT_LE(cone.length, 30 + 1e-6);
    EXPECT_GT(cone.length, 29);
    // The direction runs from the large end toward the apex.
    const double o[3] = {cone.origin.x, cone.origin.y, cone.origin.z};
    const double d[3] = {cone.direction.x, cone.direction.y, cone.direction.z};
    const double toApex[3] = {C[0] - o[0], C[1] - o[1], C[2] - o[2]};
    EXPECT_GT(dot(toApex, d), 0);
    EXPECT_LT(axisAngle(d, a), 1e-6);

    EXPECT_FALSE(cone.ConicRegression(nullptr, &sigma));
    auto tiny = listOf({0, 0, 0, 1, 1, 1});
    EXPECT_FALSE(cone.ConicRegression(tiny.get(), &sigma));
}
