// The exported fits against closed-form or independent least-squares references, cleaning, the chordal filter.
#include "core/include/quenda_core.h"
#include "core/toolkit_error.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Divides by the length without a zero check, so a zero vector would come back as NaN components.
Vec Unit(Vec v)
{
    const double n = std::hypot(v[0], v[1], v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Two unit vectors completing the unit `n` to a right-handed frame.
void Frame(const Vec& n, Vec& u, Vec& v)
{
    // The helper axis must not be nearly parallel to n, or the cross product shrinks towards zero.
    // X serves until |n.x| reaches 0.9, about 26 degrees from X; from there Y takes over. For n =
    // (0, 0, 1) this gives u = (0, -1, 0) and then v = (1, 0, 0).
    u = Unit(Cross(std::fabs(n[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0}, n));
    // Needs no normalising, since n and u are perpendicular unit vectors. The order n x u makes u
    // x v point along n; swapping it would turn the frame left-handed.
    v = Cross(n, u);
}

// The fixed seed makes a full run repeatable, but the one generator is shared by the tests here.
// Adding a draw, or running a single test alone, changes the points that later draws produce.
std::mt19937& Rng()
{
    static std::mt19937 rng(12);
    return rng;
}
double Noise(double sigma) { return std::normal_distribution<double>(0, sigma)(Rng()); }
double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(Rng()); }

// Noisy points on a sphere: the noise along the radius.
std::vector<double> OnSphere(const Vec& c, double r, size_t n, double noise)
{
    std::vector<double> xyz;
    for (size_t i = 0; i < n; ++i) {
        // Three normal draws give a direction without bias. The absolute value folds it to z >= 0,
        // so the points cover only the upper half and the fit must place the centre from one side.
        const Vec d = Unit({Noise(1), Noise(1), std::fabs(Noise(1))});
        const double rr = r + Noise(noise);
        for (int a = 0; a < 3; ++a)
            xyz.push_back(c[size_t(a)] + rr * d[size_t(a)]);
    }
    return xyz;
}

// The independent reference for a sphere: the linear least-squares sphere (|p|^2 = 2 c.p + k),
// solved by normal equations with Cramer-free Gaussian elimination.
void ReferenceSphere(const std::vector<double>& xyz, Vec& c, double& r)
{
    // Normal equations with the right-hand side kept as a fifth column. The unknowns are the
    // centre and k = r^2 - |c|^2, which makes the sphere equation linear.
    double A[4][5] = {};
    for (size_t i = 0; i < xyz.size(); i += 3) {
        const double row[4] = {2 * xyz[i], 2 * xyz[i + 1], 2 * xyz[i + 2], 1};
        const double rhs = xyz[i] * xyz[i] + xyz[i + 1] * xyz[i + 1] + xyz[i + 2] * xyz[i + 2];
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b)
                A[a][b] += row[a] * row[b];
            A[a][4] += row[a] * rhs;
        }
    }
    // Elimination without row exchanges. It relies on non-zero pivots, which the normal matrix has
    // as long as the points do not all lie in one plane.
    for (int k = 0; k < 4; ++k)
        for (int i = k + 1; i < 4; ++i) {
            const double f = A[i][k] / A[k][k];
            for (int j = k; j < 5; ++j)
                A[i][j] -= f * A[k][j];
        }
    double x[4];
    // Back substitution from the last unknown up, because x[i] needs the later entries to be
    // solved already.
    for (int i = 3; i >= 0; --i) {
        double s = A[i][4];
        for (int j = i + 1; j < 4; ++j)
            s -= A[i][j] * x[j];
        x[i] = s / A[i][i];
    }
    c = {x[0], x[1], x[2]};
    // Undoes the substitution: r^2 = k + |c|^2. With centre (1, 0, 0) and radius 2, k is 3 and the
    // root of 3 + 1 gives 2 again.
    r = std::sqrt(x[3] + Dot(c, c));
}

TEST(GeometryFits, SphereMatchesTheLinearReferenceAndCleaningDropsAnOutlier)
{
    const Vec centre{10, -20, 30};
    std::vector<double> xyz = OnSphere(centre, 12.5, 400, 0.005);
    Vec ref;
    double refR;
    ReferenceSphere(xyz, ref, refR);
    // Passed by address because the fit can write back how many points it kept, so it is set again
    // before the next call.
    unsigned count = 400;
    double c[3], r, sigma;
    ASSERT_TRUE(QD_FitSphere(xyz.data(), &count, c, &r, &sigma, 0, 0));
    // Both methods see the same noisy points, so the comparison measures the difference between
    // the methods and not the noise of the sample.
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(c[a], ref[size_t(a)], 1e-3);
    EXPECT_NEAR(r, refR, 1e-3);
    // The noise is purely radial, so the reported sigma should recover it. With 400 points its
    // statistical scatter is about 0.0002, well inside the tolerance.
    EXPECT_NEAR(sigma, 0.005, 0.001);

    // One gross outlier, placed first: cleaned away, and compaction leaves it out of the first count.
    xyz.insert(xyz.begin(), {centre[0] + 40, centre[1], centre[2]});
    count = 401;
    ASSERT_TRUE(QD_FitSphere(xyz.data(), &count, c, &r, &sigma, 1, 1));
    // The two bounds require that something was dropped, but no more than 101 of the 401 points.
    EXPECT_LT(count, 401u);
    EXPECT_GE(count, 300u);
    // Reads the caller's own buffer, which the fit has rearranged. The outlier is 40 from the
    // centre in x, while the sphere's points stay within about 12.5, so 20 separates them clearly.
    for (unsigned i = 0; i < count; ++i)
        EXPECT_LT(std::fabs(xyz[3 * i] - centre[0]), 20) << "the outlier stays out of the first count";
    EXPECT_NEAR(r, 12.5, 0.005);
    EXPECT_LT(sigma, 0.01);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(c[a], centre[size_t(a)], 0.005);
}

TEST(GeometryFits, PlaneCircleAndLineAgainstClosedForms)
{
    // (1, 2, 2) has length 3, so n is (1/3, 2/3, 2/3), a plane tilted against all three axes.
    const Vec n = Unit({1, 2, 2}), o{5, 6, 7};
    Vec u, v;
    Frame(n, u, v);
    // Plane: points spread over 50 mm, 0.01 mm of noise along the normal.
    std::vector<double> plane;
    for (int i = 0; i < 500; ++i) {
        const double a = Uniform(-25, 25), b = Uniform(-25, 25), h = Noise(0.01);
        for (int k = 0; k < 3; ++k)
            plane.push_back(o[size_t(k)] + a * u[size_t(k)] + b * v[size_t(k)] + h * n[size_t(k)]);
    }
    unsigned count = 500;
    double p[3], normal[3], dev;
    ASSERT_TRUE(QD_FitPlane(plane.data(), &count, p, normal, &dev, 0, 0));
    // The fitted normal may point to either side, hence the absolute value. A cosine within 1e-6
    // of 1 means a tilt below about 0.0014 radians.
    EXPECT_NEAR(std::fabs(Dot({normal[0], normal[1], normal[2]}, n)), 1, 1e-6);
    // Checks just the offset along n, since any point of the plane would be a valid answer.
    EXPECT_NEAR(Dot({p[0] - o[0], p[1] - o[1], p[2] - o[2]}, n), 0, 0.005);
    EXPECT_NEAR(dev, 0.01, 0.002);

    // Circle of radius 8 in that plane.
    std::vector<double> circle;
    for (int i = 0; i < 360; ++i) {
        // One point per degree, ending at 359, so the start is not repeated. The noise is radial
        // and stays in the plane, which is why the normal can be held to 1e-6 below.
        const double t = 2 * std::numbers::pi * i / 360, rr = 8 + Noise(0.002);
        for (int k = 0; k < 3; ++k)
            circle.push_back(o[size_t(k)] + rr * (std::cos(t) * u[size_t(k)] + std::sin(t) * v[size_t(k)]));
    }
    count = 360;
    double c[3], cn[3], r;
    ASSERT_TRUE(QD_FitCircle(circle.data(), &count, c, cn, &r, &dev, 0, 0));
    EXPECT_NEAR(r, 8, 1e-3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(c[k], o[size_t(k)], 1e-3);
    EXPECT_NEAR(std::fabs(Dot({cn[0], cn[1], cn[2]}, n)), 1, 1e-6);
    // This variant takes the count by value, so it has no way to report a reduced number of
    // points.
    ASSERT_TRUE(QD_FitGeometricCircle(circle.data(), 360, c, cn, &r, &dev));
    EXPECT_NEAR(r, 8, 1e-3);

    // Line of 100 mm along u.
    std::vector<double> line;
    // 101 points at unit steps span a length of 100. Noise is drawn again for each coordinate, so
    // the deviation is not exactly along v.
    for (int i = 0; i <= 100; ++i)
        for (int k = 0; k < 3; ++k)
            line.push_back(o[size_t(k)] + i * u[size_t(k)] + Noise(0.001) * v[size_t(k)]);
    count = 101;
    double lp[3], ld[3], length;
    ASSERT_TRUE(QD_FitLine(line.data(), &count, lp, ld, &length, &dev, 0, 0));
    EXPECT_NEAR(std::fabs(Dot({ld[0], ld[1], ld[2]}, u)), 1, 1e-7);
    EXPECT_NEAR(length, 100, 0.01);
    EXPECT_LT(dev, 0.002);
}

// Points on a cylinder of radius r about the axis from `base` along unit `axis`, over `length`.
std::vector<double> OnCylinder(const Vec& base, const Vec& axis, double r, double length, size_t n, double noise)
{
    Vec u, v;
    Frame(axis, u, v);
    std::vector<double> xyz;
    for (size_t i = 0; i < n; ++i) {
        // Heights are random, so the extreme points fall short of the true ends: by about 0.2 in
        // total for 2000 points over 200. The length check below allows 0.5 for that.
        const double t = Uniform(0, 2 * std::numbers::pi), h = Uniform(0, length), rr = r + Noise(noise);
        for (int k = 0; k < 3; ++k)
            xyz.push_back(base[size_t(k)] + h * axis[size_t(k)] + rr * (std::cos(t) * u[size_t(k)] + std::sin(t) * v[size_t(k)]));
    }
    return xyz;
}

TEST(GeometryFits, CylindersIncludingASlenderShaft)
{
    struct Case {
        const char* what;
        // The first case is wider than it is long (diameter 40, length 30); the second is twenty
        // times longer than its diameter.
        double radius, length;
    } const cases[] = {{"stout", 20, 30}, {"slender shaft 200 x r5", 5, 200}};
    for (const Case& k : cases) {
        const Vec axis = Unit({0.3, -0.2, 1}), base{100, 50, -20};
        const std::vector<double> xyz = OnCylinder(base, axis, k.radius, k.length, 2000, 0.005);
        double p[3], d[3], length, radius, residual;
        ASSERT_TRUE(QD_FitCylinder(xyz.data(), 2000, p, d, &length, &radius, &residual)) << k.what;
        EXPECT_NEAR(radius, k.radius, 0.002) << k.what;
        EXPECT_NEAR(std::fabs(Dot({d[0], d[1], d[2]}, axis)), 1, 1e-6) << k.what;
        EXPECT_NEAR(length, k.length, 0.5) << k.what;
        EXPECT_NEAR(residual, 0.005, 0.001) << k.what;
        // The start point lies on the true axis.
        const Vec w{p[0] - base[0], p[1] - base[1], p[2] - base[2]};
        // With a unit axis, the length of this cross product is the distance from the axis. Where
        // the start point sits along the axis is left open.
        const Vec off = Cross(w, axis);
        EXPECT_LT(std::hypot(off[0], off[1], off[2]), 0.005) << k.what;
    }
}

TEST(GeometryFits, SmallSetsAndTheirErrors)
{
    std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    unsigned four = 4;
    double c[3], r, s;
    // Four points on a sphere: cleaning is skipped (at least half would be 2, fewer than 3).
    ASSERT_TRUE(QD_FitSphere(xyz.data(), &four, c, &r, &s, 1, 1));
    EXPECT_EQ(four, 4u);
    unsigned three = 3;
    // Discards an error left by earlier calls, so that the code read after the failing fit belongs
    // to that fit.
    core::takeLastError();
    EXPECT_FALSE(QD_FitSphere(xyz.data(), &three, c, &r, &s, 0, 0));
    EXPECT_EQ(core::takeLastError(), 66u);

    // Starts at -1 so that the zero expected below must have been written by the fit. A single
    // point has no spread, although n - 1 would be a zero divisor.
    double p[3], sigma = -1;
    ASSERT_TRUE(QD_FitPoint(xyz.data(), 1, p, &sigma));
    EXPECT_EQ(sigma, 0.0);
    ASSERT_TRUE(QD_FitPoint(xyz.data(), 4, p, &sigma));
    EXPECT_DOUBLE_EQ(p[0], 0.25);
    // Squared distances to the mean: 0.1875 for the origin, 0.6875 for each unit point; over n - 1.
    EXPECT_DOUBLE_EQ(sigma, std::sqrt((0.1875 + 3 * 0.6875) / 3));
    EXPECT_FALSE(QD_FitPoint(xyz.data(), 0, p, &sigma));
    EXPECT_EQ(core::takeLastError(), 66u);
    // The array holds four points while the count says five, so the refusal has to rest on the
    // count before the points are read.
    EXPECT_FALSE(QD_FitOblongHole(xyz.data(), 5, p, p, p, &s, &s, &s));
    EXPECT_EQ(core::takeLastError(), 66u);

    double mc[3], mr;
    // Tests that the ball contains the points, with a little slack for rounding; it does not test
    // that the ball is the smallest.
    ASSERT_TRUE(QD_FitMiniball(xyz.data(), 4, mc, &mr));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::hypot(xyz[3 * i] - mc[0], xyz[3 * i + 1] - mc[1], xyz[3 * i + 2] - mc[2]), mr + 1e-9);
}

TEST(GeometryFits, OblongHoleOfTwoEndCircles)
{
    // A slot in the plane z = 3: centres 20 mm apart, radius 4.
    std::vector<double> xyz;
    for (int i = 0; i < 180; ++i) {
        // Dividing by 179 makes t reach both 0 and pi, so each arc includes its two junctions with
        // the straight sides.
        const double t = std::numbers::pi * i / 179;
        xyz.insert(xyz.end(), {-4 * std::sin(t), 4 * std::cos(t), 3});      // left end, x <= 0
        xyz.insert(xyz.end(), {20 + 4 * std::sin(t), 4 * std::cos(t), 3}); // right end, x >= 20
    }
    // The sides run from x = 0.5 to 19.5, leaving out 0 and 20, which the arcs already supply.
    // That makes 360 + 78 = 438 points.
    for (int i = 1; i < 40; ++i)
        xyz.insert(xyz.end(), {0.5 * i, 4, 3}), xyz.insert(xyz.end(), {0.5 * i, -4, 3});
    double c1[3], c2[3], n[3], along, r, residual;
    ASSERT_TRUE(QD_FitOblongHole(xyz.data(), int(xyz.size() / 3), c1, c2, n, &along, &r, &residual));
    EXPECT_NEAR(along, 20, 1e-6);
    EXPECT_NEAR(r, 4, 1e-6);
    EXPECT_LT(residual, 1e-6);
    EXPECT_NEAR(std::fabs(n[2]), 1, 1e-9);
    // The two end centres may come back in either order, so the smaller x is the one compared with
    // 0.
    EXPECT_NEAR(std::min(c1[0], c2[0]), 0, 1e-6);
}

TEST(GeometryFits, ChordalFilterEndCases)
{
    // Null at the start, so the free below is harmless even if the filter allocates nothing when
    // it keeps no points.
    double* out = nullptr;
    // A non-zero start value shows that the filter itself writes the 0.
    unsigned count = 9;
    const std::vector<double> five = {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 0, 0, 4, 0, 0};
    ASSERT_TRUE(QD_ChordalFilter(five.data(), 5, 0.1f, 1, &out, &count));
    EXPECT_EQ(count, 0u) << "five points or fewer keep none";
    std::free(out);

    const std::vector<double> straight = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0};
    ASSERT_TRUE(QD_ChordalFilter(straight.data(), 6, 0.1f, 1, &out, &count));
    ASSERT_EQ(count, 2u) << "six collinear points keep their two ends";
    EXPECT_EQ(out[0], 0.0);
    // The output is packed as x, y, z, so index 3 is the x of the second kept point.
    EXPECT_EQ(out[3], 5.0);
    std::free(out);

    // A bend: the corner stays, the points along the straight runs go.
    std::vector<double> bend;
    for (int i = 0; i <= 10; ++i)
        bend.insert(bend.end(), {double(i), 0, 0});
    // Starts at 1 because the first run already ends on the corner (10, 0, 0); the total is 11 +
    // 10 = 21 points.
    for (int i = 1; i <= 10; ++i)
        bend.insert(bend.end(), {10, double(i), 0});
    ASSERT_TRUE(QD_ChordalFilter(bend.data(), 21, 0.1f, 1, &out, &count));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(out[3], 10.0);
    EXPECT_EQ(out[4], 0.0);
    std::free(out);

    // One bad argument at a time: zero count, zero tolerance, zero gap, negative tolerance. The
    // first entry names the tuple type so that the braced ones after it can convert to it.
    for (const auto& [n, tol, gap] : {std::tuple{0, 0.1f, 1.0f}, {6, 0.0f, 1.0f}, {6, 0.1f, 0.0f}, {6, -1.0f, 1.0f}}) {
        EXPECT_FALSE(QD_ChordalFilter(straight.data(), n, tol, gap, &out, &count));
        EXPECT_EQ(core::takeLastError(), 27u);
    }
}

} // namespace
