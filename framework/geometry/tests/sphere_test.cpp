// Sphere fits against closed-form spheres and a brute-force minimum ball.
#include "framework/geometry/qd_sphere.h"
#include "framework/geometry/tests/archive_helpers.h"
#include "framework/geometry/tests/fit_helpers.h"

#include <gtest/gtest.h>

namespace {

// Checks the sphere fit and the minimum enclosing ball against answers found another way. Fits are
// compared with spheres known in advance; enclosing balls with an exhaustive search, where
// circumBall turns a few points into a candidate and bruteForceBall keeps the smallest one that
// holds the whole set. A CQD_Sphere acts as its own centre point, which is why it is compared with
// points and passed to Distance. The fits print to standard output, so tests capture it, and one
// capture must be ended before the next begins.
struct Ball {
    CQD_Point centre;
    double radius;
};

// Gives the smallest ball with all the given points on its surface. It needs one to four points,
// as the system has room for three edges, and returns false without touching out when the points
// are not independent.
bool circumBall(const std::vector<CQD_Point>& s, Ball& out)
{
    const CQD_Point& a = s[0];
    if (s.size() == 1) {
        out = {a, 0};
        return true;
    }
    if (s.size() == 2) {
        out = {a.Middle(s[1]), a.Distance(s[1]) / 2};
        return true;
    }
    // Centre a + sum t_i (p_i - a) with 2 (p_i - a).(c - a) = |p_i - a|^2, in the span of the edges.
    const size_t k = s.size() - 1;
    std::vector<CQD_Vector> e;
    for (size_t i = 1; i < s.size(); ++i)
        e.emplace_back(a, s[i]);
    // One row per edge, with the right-hand side in column 3 whatever k is. For three points
    // column 2 just stays zero.
    double m[3][4] = {};
    for (size_t i = 0; i < k; ++i) {
        for (size_t j = 0; j < k; ++j)
            m[i][j] = 2 * e[i].ScalarProduct(e[j]);
        m[i][3] = e[i].ScalarProduct(e[i]);
    }
    // Clears each column above and below its pivot, so no back substitution is needed afterwards.
    for (size_t col = 0; col < k; ++col) {
        size_t piv = col;
        for (size_t r = col + 1; r < k; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[piv][col]))
                piv = r;
        // No usable pivot means repeated points, three on a line or four in a plane. Dropping such
        // a set loses nothing, because the minimum ball is also fixed by a smaller independent
        // set.
        if (std::fabs(m[piv][col]) < 1e-12)
            return false;
        std::swap(m[col], m[piv]);
        for (size_t r = 0; r < k; ++r) {
            if (r == col)
                continue;
            // The factor must be taken before the inner loop, whose first step overwrites
            // m[r][col].
            const double f = m[r][col] / m[col][col];
            for (size_t c = col; c < 4; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    // For (0, 0, 0), (2, 0, 0) and (0, 2, 0) the rows are 8, 0 | 4 and 0, 8 | 4, so both weights
    // are 0.5 and the centre is (1, 1, 0).
    CQD_Point c = a;
    for (size_t i = 0; i < k; ++i)
        c += e[i] * (m[i][3] / m[i][i]);
    out = {c, c.Distance(a)};
    return true;
}

// The smallest ball over every support set of 1 to 4 points that holds all points.
Ball bruteForceBall(const std::vector<CQD_Point>& pts)
{
    // The huge radius lets the first valid candidate win.
    Ball best{CQD_Point(), 1e300};
    const size_t n = pts.size();
    auto consider = [&](const std::vector<CQD_Point>& s) {
        Ball b;
        // The radius is compared first, which spares the pass over all points for candidates that
        // cannot improve the result.
        if (!circumBall(s, b) || b.radius >= best.radius)
            return;
        // The points that define the ball lie on its surface, and rounding may put them slightly
        // outside. The absolute part is needed when the radius is 0.
        for (const CQD_Point& p : pts)
            if (p.Distance(b.centre) > b.radius * (1 + 1e-9) + 1e-12)
                return;
        best = b;
    };
    // Rising indices visit each subset once. Ten points give 10 + 45 + 120 + 210 = 385 candidates,
    // so this suits small sets only.
    for (size_t i = 0; i < n; ++i) {
        consider({pts[i]});
        for (size_t j = i + 1; j < n; ++j) {
            consider({pts[i], pts[j]});
            for (size_t k = j + 1; k < n; ++k) {
                consider({pts[i], pts[j], pts[k]});
                for (size_t l = k + 1; l < n; ++l)
                    consider({pts[i], pts[j], pts[k], pts[l]});
            }
        }
    }
    return best;
}

void expectSphere(const CQD_Sphere& s, const CQD_Point& centre, double radius, double relative)
{
    // Tolerances grow with the size of the numbers but never drop below the relative value itself.
    // With 1e-9, a centre coordinate of -2e4 may be off by 2e-5, while a radius of 25.4 may be off
    // by 2.54e-8.
    const double scale = std::max(1.0, radius);
    EXPECT_NEAR(s.x, centre.x, relative * std::max(scale, std::fabs(centre.x)));
    EXPECT_NEAR(s.y, centre.y, relative * std::max(scale, std::fabs(centre.y)));
    EXPECT_NEAR(s.z, centre.z, relative * std::max(scale, std::fabs(centre.z)));
    EXPECT_NEAR(s.radius, radius, relative * scale);
}

} // namespace

TEST(SphereRegression, FourPointsGiveTheirSphere)
{
    // Offsets of 10 from (1, 2, 3) along +X, +Y, +Z and -X: not in one plane, so exactly one
    // sphere fits.
    const std::vector<CQD_Point> pts = {CQD_Point(11, 2, 3), CQD_Point(1, 12, 3), CQD_Point(1, 2, 13), CQD_Point(-9, 2, 3)};
    CQD_Sphere s;
    double sigma = -1;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(s.Regression(pointers(pts), &sigma));
    const std::string out = testing::internal::GetCapturedStdout();
    expectSphere(s, CQD_Point(1, 2, 3), 10, 1e-12);
    EXPECT_NEAR(sigma, 0, 1e-12);
    EXPECT_NE(out.find("Sphere XYZ=1.000000,2.000000,3.000000; R=10.000000; Sigma=0.000000\n"), std::string::npos);
}

TEST(SphereRegression, DegenerateSetsLeaveTheSphereUntouched)
{
    const CQD_Sphere before(CQD_Point(7, 8, 9), 3);
    CQD_Sphere s = before;
    // A value no spread can have, so a write on failure would show.
    double sigma = -1;
    // Three points cannot settle four unknowns, the centre and the radius.
    const std::vector<CQD_Point> three = {CQD_Point(11, 2, 3), CQD_Point(1, 12, 3), CQD_Point(1, 2, 13)};
    EXPECT_FALSE(s.Regression(pointers(three), &sigma));
    // Points in one plane say nothing about how far the centre lies from it, however many there
    // are.
    const std::vector<CQD_Point> flat = {CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(0, 1, 0), CQD_Point(1, 1, 0),
                                         CQD_Point(3, 2, 0)};
    EXPECT_FALSE(s.Regression(pointers(flat), &sigma));
    EXPECT_TRUE(s == before);
    EXPECT_EQ(s.radius, 3);
    EXPECT_EQ(sigma, -1);
    CQD_Sphere zero;
    EXPECT_FALSE(zero.MinimumEnclosingBall(CQD_PointSpan{}));
    EXPECT_TRUE(zero == CQD_Point(0, 0, 0));
}

TEST(SphereRegression, ExactSpheresFarFromTheOriginAndPartialCaps)
{
    struct Case {
        CQD_Point centre;
        double radius;
        double cap; // polar extent
    };
    // The cases join centres far from the origin, where squared coordinates lose digits, with
    // small caps, where centre and radius are hard to tell apart.
    const Case cases[] = {
        {CQD_Point(0, 0, 0), 10, M_PI},
        {CQD_Point(1e4, -2e4, 5e3), 25.4, M_PI},
        {CQD_Point(-3e3, 700, 1.5e4), 12.7, M_PI / 3},
        {CQD_Point(250, 250, -900), 50, 0.6},
        {CQD_Point(5, 5, 5), 0.5, M_PI / 2},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        // Names the case by its radius when a check inside the loop fails.
        SCOPED_TRACE(c.radius);
        const std::vector<CQD_Point> pts = spherePoints(c.centre, c.radius, 2000, c.cap, 0, 1);
        CQD_Sphere s;
        double sigma = -1;
        ASSERT_TRUE(s.Regression(pointers(pts), &sigma));
        expectSphere(s, c.centre, c.radius, 1e-9);
        EXPECT_LT(sigma, 1e-9 * c.radius);
    }
    // Ends the capture; the text itself is not checked here.
    testing::internal::GetCapturedStdout();
}

TEST(SphereRegression, NoisyPointsConvergeAndSigmaIsTheSpreadOfDistances)
{
    const CQD_Point centre(120, -40, 800);
    const std::vector<CQD_Point> pts = spherePoints(centre, 20, 5000, M_PI, 0.005, 9);
    CQD_Sphere s;
    double sigma = -1;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(s.Regression(pointers(pts), &sigma));
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 matches only at the very start, so this line has to be
    // printed first.
    EXPECT_EQ(out.rfind("Sphere optimisee.\n", 0), 0u);
    expectSphere(s, centre, 20, 1e-4);
    // Independent sigma: the spread of the distances to the fitted centre about their mean.
    double mean = 0;
    for (const CQD_Point& p : pts)
        mean += p.Distance(s);
    mean /= double(pts.size());
    double spread = 0;
    for (const CQD_Point& p : pts)
        spread += (p.Distance(s) - mean) * (p.Distance(s) - mean);
    // Divides by n - 1 because the mean was taken from the same points.
    EXPECT_NEAR(sigma, std::sqrt(spread / double(pts.size() - 1)), 1e-12);
    // With 5000 points, chance moves the estimate by about 0.005 / sqrt(10000) = 0.00005, far
    // inside the margin.
    EXPECT_NEAR(sigma, 0.005, 0.0005);
    // The geometric refinement does at least as well as the algebraic start on the radial residuals.
    double residual = 0;
    for (const CQD_Point& p : pts)
        residual += (p.Distance(s) - s.radius) * (p.Distance(s) - s.radius);
    EXPECT_LT(std::sqrt(residual / double(pts.size())), 0.0055);
}

TEST(SphereRegression, NormalMatrixInverse)
{
    // The upper triangle of a symmetric 4x4 matrix, row by row: 4, 1, 0.5, 0.2, then 3, 0.3, 0.1,
    // then 2, 0.4, then 1.
    const double m[10] = {4, 1, 0.5, 0.2, 3, 0.3, 0.1, 2, 0.4, 1};
    double inv[10];
    ASSERT_TRUE(CQD_Sphere::InvertNormalMatrix(m, inv));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Multiplies the matrix by its inverse, which must give the identity; the packed index
            // serves both halves.
            for (int k = 0; k < 4; ++k)
                s += m[CQD_Sphere::PackedIndex4(i, k)] * inv[CQD_Sphere::PackedIndex4(k, j)];
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12);
        }
    // Row 2, column 1 is folded onto row 1, column 2: four entries of row 0, then the second of
    // row 1, is index 5.
    EXPECT_EQ(CQD_Sphere::PackedIndex4(2, 1), 5);
    EXPECT_EQ(CQD_Sphere::PackedIndex4(3, 3), 9);
    // Rows 0 and 1 are both 1, 1, 0, 0, so no inverse exists.
    const double singular[10] = {1, 1, 0, 0, 1, 0, 0, 1, 0, 1};
    EXPECT_FALSE(CQD_Sphere::InvertNormalMatrix(singular, inv));
}

TEST(MinimumBall, SmallCasesFromTheirGeometry)
{
    testing::internal::CaptureStdout();
    CQD_Sphere s;
    const std::vector<CQD_Point> one = {CQD_Point(1, 2, 3)};
    ASSERT_TRUE(s.MinimumEnclosingBall(pointers(one)));
    EXPECT_TRUE(s == CQD_Point(1, 2, 3));
    EXPECT_EQ(s.radius, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Number of support points: 1\n"), std::string::npos);
    // With radius 0 a relative error could turn into 0 / 0; it must print as zero.
    EXPECT_NE(out.find("Relative error = 0.000 ; Suboptimality = 0.000\n"), std::string::npos);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(s.MinimumEnclosingBall(pointers({CQD_Point(0, 0, 0), CQD_Point(4, 0, 0)})));
    EXPECT_TRUE(s == CQD_Point(2, 0, 0));
    EXPECT_NEAR(s.radius, 2, 1e-12);
    // The bits of i choose the signs of the corners. All eight lie at sqrt(3) from the origin,
    // more than the four points that can fix a ball, so the search must cope with ties.
    std::vector<CQD_Point> cube;
    for (int i = 0; i < 8; ++i)
        cube.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    cube.emplace_back(0.3, -0.2, 0.5); // inside: no change
    ASSERT_TRUE(s.MinimumEnclosingBall(pointers(cube)));
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(s.Distance(CQD_Point(0, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(s.radius, std::sqrt(3.0), 1e-12);
}

TEST(MinimumBall, MatchesABruteForceSearchOverSupportSets)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    testing::internal::CaptureStdout();
    for (int trial = 0; trial < 150; ++trial) {
        // Set sizes run from 2 to 10.
        const size_t n = 2 + size_t(trial % 9);
        const CQD_Point offset(1e3 * u(rng), 1e3 * u(rng), 1e3 * u(rng));
        std::vector<CQD_Point> pts;
        for (size_t i = 0; i < n; ++i) {
            // Some sets flat or on a line, to reach the smaller support sets.
            const double z = trial % 5 == 0 ? 0 : u(rng);
            // When trial is a multiple of both 5 and 7, such as 35, y and z are both fixed and the
            // points lie on a line.
            const double y = trial % 7 == 0 ? 0 : u(rng);
            pts.push_back(offset + CQD_Point(10 * u(rng), 10 * y, 10 * z));
        }
        const Ball truth = bruteForceBall(pts);
        // Makes sure the search found a ball before its result is used as the truth.
        ASSERT_LT(truth.radius, 1e299) << trial;
        CQD_Sphere s;
        ASSERT_TRUE(s.MinimumEnclosingBall(pointers(pts)));
        EXPECT_NEAR(s.radius, truth.radius, 1e-9 * truth.radius) << trial;
        EXPECT_NEAR(s.Distance(truth.centre), 0, 1e-7) << trial;
        // Beyond matching the search, the ball must hold every point, with slack for rounding
        // only.
        for (const CQD_Point& p : pts)
            EXPECT_LE(p.Distance(s), s.radius * (1 + 1e-12) + 1e-12);
    }
    testing::internal::GetCapturedStdout();
}

TEST(Sphere, TransformedAndArchivedAsItsCentre)
{
    const CQD_Sphere s(CQD_Point(1, 2, 3), 4);
    CQD_Matrix t;
    t.SetTranslation(CQD_Point(10, 0, 0));
    const CQD_Sphere moved = s.Transformed(t);
    EXPECT_TRUE(moved == CQD_Point(11, 2, 3));
    // A transform moves the centre and carries the radius over as it is.
    EXPECT_EQ(moved.radius, 4);
    EXPECT_EQ(s.GetDiameter(), 8);
    // The radius is not stored: the bytes are those of the centre alone, so loading them cannot
    // bring it back.
    EXPECT_EQ(serialized(s), serialized(CQD_Point(1, 2, 3)));
    EXPECT_EQ(s.GetRuntimeClass(), &CQD_Point::runtimeClass);
}
