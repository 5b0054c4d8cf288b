// Circle fits against circles generated in tilted planes, exact and noisy, whole and partial.
#include "framework/geometry/qd_circle.h"
#include "framework/geometry/qd_console.h"
#include "framework/geometry/tests/fit_helpers.h"

#include <gtest/gtest.h>

namespace {

// Hook that switches the fits' console report on.
bool consoleOn()
{
    return true;
}

// rel is a relative tolerance: the centre's error is scaled by the largest coordinate or radius,
// but by no less than 1, since far centres lose absolute precision.
void expectCircle(const CQD_Circle& c, const CQD_Point& centre, const CQD_Vector& axis, double radius, double rel)
{
    const double scale = std::max({1.0, radius, std::fabs(centre.x), std::fabs(centre.y), std::fabs(centre.z)});
    EXPECT_NEAR(c.point.Distance(centre), 0, rel * scale);
    EXPECT_NEAR(c.GetRadius(), radius, rel * std::max(1.0, radius));
    // The cross product of unit vectors has the sine of their angle as its length, so a normal
    // pointing the opposite way passes too.
    EXPECT_LT(c.normal.Unit().VectorProduct(axis.Unit()).Norm(), rel * 10);
}

} // namespace

TEST(Circle, ThroughThreePoints)
{
    CQD_Circle c;
    // The points lie at distance 10 from (0, 0, 5) and run counter-clockwise seen from +z, which
    // gives the normal its sign.
    ASSERT_EQ(c.FromThreePoints(CQD_Point(10, 0, 5), CQD_Point(0, 10, 5), CQD_Point(-10, 0, 5)), 1);
    EXPECT_TRUE(c.point == CQD_Point(0, 0, 5));
    EXPECT_NEAR(c.GetRadius(), 10, 1e-12);
    EXPECT_TRUE(c.normal.Unit() == CQD_Point(0, 0, 1));
    // Collinear or coincident points define no circle and return 0.
    EXPECT_EQ(c.FromThreePoints(CQD_Point(0, 0, 0), CQD_Point(1, 1, 1), CQD_Point(2, 2, 2)), 0);
    EXPECT_EQ(c.FromThreePoints(CQD_Point(0, 0, 0), CQD_Point(0, 0, 0), CQD_Point(2, 2, 2)), 0);

    const std::vector<CQD_Point> three = {CQD_Point(10, 0, 5), CQD_Point(0, 10, 5), CQD_Point(-10, 0, 5)};
    double sigma = -1, residual = -1;
    CQD_Circle r;
    ASSERT_TRUE(r.Regression(pointers(three), &sigma));
    // Three points are met exactly by their circle, so the spread is compared with 0 without a
    // tolerance.
    EXPECT_EQ(sigma, 0);
    EXPECT_TRUE(r.point == CQD_Point(0, 0, 5));
    CQD_Circle g;
    ASSERT_TRUE(g.GeometricRegression(pointers(three), &residual));
    EXPECT_EQ(residual, 0);
}

TEST(Circle, DegenerateSetsFailAndLeaveTheOutputs)
{
    CQD_Circle c;
    // The value -1 cannot come from a spread, so finding it again at the end proves that failed
    // fits did not write it.
    double sigma = -1;
    EXPECT_FALSE(c.Regression(pointers({CQD_Point(0, 0, 0), CQD_Point(1, 0, 0)}), &sigma));
    EXPECT_FALSE(c.GeometricRegression(pointers({CQD_Point(0, 0, 0), CQD_Point(1, 0, 0)}), &sigma));
    const std::vector<CQD_Point> line = {CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(2, 0, 0), CQD_Point(3, 0, 0)};
    EXPECT_FALSE(c.Regression(pointers(line), &sigma));
    EXPECT_EQ(sigma, -1);
}

TEST(Circle, ExactCirclesInTiltedPlanesFromBothFits)
{
    struct Case {
        CQD_Point centre;
        CQD_Vector axis;
        double radius, arc;
    };
    // The first three are whole circles, including a centre far from the origin; the last two
    // cover a quarter and a sixth of a turn.
    const Case cases[] = {
        {CQD_Point(0, 0, 0), CQD_Vector(0, 0, 1), 25, 2 * M_PI},
        {CQD_Point(10, -20, 30), CQD_Vector(1, 2, 3), 25, 2 * M_PI},
        {CQD_Point(1.5e4, 2e4, -8e3), CQD_Vector(-0.3, 1, 0.2), 12.5, 2 * M_PI},
        {CQD_Point(300, 200, 100), CQD_Vector(1, 0, 0), 40, M_PI / 2},
        {CQD_Point(-5e3, 1e3, 2e3), CQD_Vector(0.1, -0.1, 1), 8, M_PI / 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.radius);
        const std::vector<CQD_Point> pts = circlePoints(k.centre, k.axis, k.radius, 200, k.arc, 0, 1);
        CQD_Circle a;
        double sigma = -1;
        ASSERT_TRUE(a.Regression(pointers(pts), &sigma));
        expectCircle(a, k.centre, k.axis, k.radius, 1e-9);
        // The normal is not a unit vector: its length carries the radius.
        EXPECT_NEAR(a.normal.Norm(), k.radius, 1e-9 * k.radius);
        EXPECT_LT(sigma, 1e-9 * k.radius);
        // The geometric fit starts from the algebraic result.
        CQD_Circle g(a);
        double residual = -1;
        ASSERT_TRUE(g.GeometricRegression(pointers(pts), &residual));
        expectCircle(g, k.centre, k.axis, k.radius, 1e-9);
        // The residual is a squared length, so its bound grows with the radius squared: 6.25e-13
        // for radius 25.
        EXPECT_LT(residual, 1e-15 * k.radius * k.radius);
    }
}

TEST(Circle, NoisyArcsRefineWithoutWorseningTheResidual)
{
    const CQD_Point centre(150, -75, 420);
    const CQD_Vector axis(0.2, 0.5, 1);
    for (double arc : {2 * M_PI, M_PI, M_PI / 4}) {
        SCOPED_TRACE(arc);
        const std::vector<CQD_Point> pts = circlePoints(centre, axis, 30, 400, arc, 0.01, 5);
        CQD_Circle a;
        ASSERT_TRUE(a.Regression(pointers(pts)));
        // Residual of the starting circle, the value that refinement may not exceed beyond
        // rounding.
        const double start = a.RadialResiduals(pointers(pts), a.GetRadius());
        CQD_Circle g;
        double residual = -1;
        ASSERT_TRUE(g.GeometricRegression(pointers(pts), &residual));
        EXPECT_LE(residual, start * (1 + 1e-12));
        EXPECT_NEAR(residual, g.RadialResiduals(pointers(pts), g.GetRadius()), 1e-15);
        // A short arc fixes the radius poorly. Only pi / 4, about 0.785, falls below 1 and gets
        // the wide tolerance of 0.5.
        EXPECT_NEAR(g.GetRadius(), 30, arc < 1 ? 0.5 : 0.01);
    }
}

TEST(Circle, SigmaIsTheSpreadOfDistancesAndConsoleReportFollowsTheSetting)
{
    const std::vector<CQD_Point> pts = circlePoints(CQD_Point(1, 2, 3), CQD_Vector(0, 1, 0), 5, 36, 2 * M_PI, 0, 1);
    CQD_Circle c;
    double sigma = -1;
    // Without a hook the fit must print nothing.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(c.Regression(pointers(pts), &sigma));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(sigma, 0, 1e-12);
    setGeometryConsoleHook(&consoleOn);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(c.Regression(pointers(pts), &sigma));
    const std::string out = testing::internal::GetCapturedStdout();
    // The hook is global, so it is cleared to keep later tests quiet.
    setGeometryConsoleHook(nullptr);
    // A match at position 0 makes this a prefix check; the printed number is left open.
    EXPECT_EQ(out.rfind("Regression du cercle : Sigma = ", 0), 0u);
}

TEST(Circle, TransformKeepsTheRadiusAndDisplay)
{
    // The last three arguments are the normal (0, 0, 7), whose length makes the radius 7.
    const CQD_Circle c(1, 2, 3, 0, 0, 7);
    CQD_Matrix m;
    m.EulerToMatrix(5, 6, 7, 20, 30, 40);
    const CQD_Circle t = c.Transform(m);
    EXPECT_NEAR(t.GetRadius(), 7, 1e-12);
    EXPECT_TRUE(t.point == m * CQD_Point(1, 2, 3));
    // The circle's axis is z, so after the transform it must follow the matrix's third axis, held
    // in elements 8 to 10.
    EXPECT_NEAR(t.normal.Unit().ScalarProduct(CQD_Vector(m.m[8], m.m[9], m.m[10])), 1, 1e-12);
    testing::internal::CaptureStdout();
    c.Display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Centre : 1.000000 2.000000 3.000000   Rayon : 7.000000\n");
}
