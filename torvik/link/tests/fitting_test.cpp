// Fitting helpers: exact on exact data, equal to cminpack's lmder on noisy data, and their refusals.
#include "torvik/link/fitting.h"

#include <cminpack.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace torvik {
namespace {

// A normalised Gaussian vector has no preferred direction, and the absolute z keeps the points on
// the upper half. Noise acts along the radius only, so with noise 0 each point lies on the sphere
// up to rounding.
std::vector<double> spherePoints(int n, const double c[3], double r, double noise, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0, 1), e(0, noise);
    std::vector<double> pts;
    for (int i = 0; i < n; ++i) {
        double v[3] = {g(rng), g(rng), std::fabs(g(rng))}; // a cap, as a probe touches a sphere
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int k = 0; k < 3; ++k)
            pts.push_back(c[k] + v[k] / len * (r + e(rng)));
    }
    return pts;
}

// Residuals d_i - R and their Jacobian, for lmder (unknowns cx, cy, cz, R).
int sphereResiduals(void* data, int m, int, const double* x, double* f, double* j, int ld, int flag)
{
    const double* p = static_cast<const double*>(data);
    for (int i = 0; i < m; ++i) {
        const double dx = x[0] - p[3 * i], dy = x[1] - p[3 * i + 1], dz = x[2] - p[3 * i + 2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // lmder asks for residuals with flag 1 and for the Jacobian otherwise. The Jacobian is
        // stored by columns of length ld. As dx is centre minus point, the derivative of the
        // distance by cx is dx / d; that by R is -1.
        if (flag == 1) {
            f[i] = d - x[3];
        } else {
            j[i] = dx / d, j[ld + i] = dy / d, j[2 * ld + i] = dz / d, j[3 * ld + i] = -1;
        }
    }
    return 0;
}

TEST(FitSphere, FourPointsGiveTheSphereExactly)
{
    // Four points, all 10 from the origin and not in one plane, are the fewest that fix the four
    // unknowns.
    const double pts[12] = {10, 0, 0, 0, 10, 0, 0, 0, 10, -10, 0, 0};
    double s[4] = {0, 0, 0, 0};
    EXPECT_EQ(FitSphere(pts, 4, s, false), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s[k], 0, 1e-12);
    EXPECT_NEAR(s[3], 10, 1e-12);
    const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    EXPECT_EQ(FitSphere(flat, 4, s, false), kFitTooFewPoints) << "four points in a plane";
    EXPECT_EQ(FitSphere(pts, 3, s, false), kFitTooFewPoints);
}

TEST(FitSphere, ExactDataAndAFixedRadius)
{
    const double c[3] = {12.5, -40, 300};
    const std::vector<double> pts = spherePoints(12, c, 12.7, 0, 3);
    // With the last argument true the radius is an input and must come back unchanged, hence the
    // exact comparison below. The free fit starts from zeros and has to find it.
    double s[4] = {0, 0, 0, 12.7};
    EXPECT_NEAR(FitSphere(pts.data(), 12, s, true), 0, 1e-4);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s[k], c[k], 1e-9);
    EXPECT_EQ(s[3], 12.7);
    double free[4] = {};
    EXPECT_NEAR(FitSphere(pts.data(), 12, free, false), 0, 1e-4);
    EXPECT_NEAR(free[3], 12.7, 1e-9);
}

TEST(FitSphere, NoisyDataAgreesWithLevenbergMarquardt)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const double c[3] = {-5, 7, 120};
        std::vector<double> pts = spherePoints(200, c, 15, 0.01, seed);
        double s[4] = {};
        ASSERT_GE(FitSphere(pts.data(), 200, s, false), 0);
        // The start is off the true sphere so that the minimiser has to work. Results are compared
        // with its solution, not with c, because noise shifts the best fit away from the true
        // centre.
        double x[4] = {c[0] + 1, c[1] - 1, c[2] + 1, 14};
        // lmder1 needs a work array of at least 5n + m values, here 5 * 4 + 200 = 220; the
        // Jacobian takes 200 * 4 = 800.
        std::vector<double> f(200), j(800), wa(5 * 4 + 200);
        int ipvt[4];
        const int info = lmder1(sphereResiduals, pts.data(), 200, 4, x, f.data(), j.data(), 200, 1e-12, ipvt, wa.data(),
                                int(wa.size()));
        // Values 1 to 3 are lmder1's converged results; others would make the comparison
        // meaningless.
        ASSERT_GE(info, 1);
        ASSERT_LE(info, 3);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(s[k], x[k], 1e-7) << seed << " " << k;
    }
}

TEST(FitLine, PrincipalDirectionAndRefusals)
{
    std::vector<double> pts;
    // The mean of i over 0 .. 9 is 4.5, which puts the centre at 5.5, 6.5, 3.
    for (int i = 0; i < 10; ++i)
        pts.insert(pts.end(), {1.0 + i, 2.0 + i, 3.0});
    double line[6];
    ASSERT_EQ(FitLineToPoints(pts.data(), 10, line), 0);
    EXPECT_NEAR(line[0], 5.5, 1e-12);
    EXPECT_NEAR(line[1], 6.5, 1e-12);
    EXPECT_NEAR(line[2], 3.0, 1e-12);
    // A line has no preferred sense, so either sign passes; the next check still requires x and y
    // to agree in sign.
    EXPECT_NEAR(std::fabs(line[3]), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(line[3], line[4], 1e-6);
    EXPECT_NEAR(line[5], 0, 1e-6);
    EXPECT_EQ(FitLineToPoints(pts.data(), 1, line), -1);
    std::vector<double> many(3 * (kMaxLineFitPoints + 1), 1.0);
    EXPECT_EQ(FitLineToPoints(many.data(), kMaxLineFitPoints + 1, line), -1);
}

TEST(Circle, ThroughThreePointsAndCollinearRefusal)
{
    // All three lie 4 away from (1, 1, 2) in the plane z = 2.
    const double a[3] = {1, 5, 2}, b[3] = {5, 1, 2}, c[3] = {-3, 1, 2};
    double centre[3], r = 0;
    ASSERT_EQ(CircleFrom3Points(a, b, c, centre, r), 0);
    EXPECT_NEAR(centre[0], 1, 1e-12);
    EXPECT_NEAR(centre[1], 1, 1e-12);
    EXPECT_NEAR(centre[2], 2, 1e-12);
    EXPECT_NEAR(r, 4, 1e-12);
    const double d[3] = {2, 2, 2}, e[3] = {3, 3, 3};
    // A repeated point leaves only two distinct ones, which fix no circle; the points 1, 2 and 3
    // along the diagonal are distinct but collinear.
    EXPECT_EQ(CircleFrom3Points(a, a, b, centre, r), -1);
    const double o[3] = {1, 1, 1};
    EXPECT_EQ(CircleFrom3Points(o, d, e, centre, r), -1);
    const double m[9] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
    EXPECT_EQ(Determinant3(m), 24);
}

} // namespace
} // namespace torvik
