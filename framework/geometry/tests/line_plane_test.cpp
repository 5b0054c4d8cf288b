// Lines and planes: intersections, distances, fits and the transforms built from planes.
#include "framework/geometry/qd_console.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/tests/fit_helpers.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>

namespace {


// Installed through setGeometryConsoleHook to switch the console report of the fits on.
bool consoleOn()
{
    return true;
}

// Parallel within tol, either way round.
void expectParallel(const CQD_Vector& a, const CQD_Vector& b, double tol)
{
    // The cross product of two unit vectors has the sine of their angle as its length, so it is 0
    // for opposite vectors too. For small angles tol is in effect an angle in radians.
    const CQD_Vector ua = a.Unit(), ub = b.Unit();
    EXPECT_LT(ua.VectorProduct(ub).Norm(), tol) << ua.x << " " << ua.y << " " << ua.z;
}

} // namespace

TEST(Line, MeetsPlanesAndNeverReturnsTinyNegativeCoordinates)
{
    // The first three numbers are a point of the plane, the last three its normal. The normal has
    // length 2 on purpose: the meeting point must not depend on it.
    const CQD_Plane z5(0, 0, 5, 0, 0, 2);
    const CQD_Line up(CQD_Point(0, 0, 0), CQD_Vector(0, 0, 1), 1);
    auto x = up.IntersectPlane(z5);
    ASSERT_TRUE(x);
    EXPECT_TRUE(*x == CQD_Point(0, 0, 5));
    // The direction (1, 1, 0) is perpendicular to the normal, so the line runs parallel to the
    // plane and the result is empty.
    EXPECT_FALSE(CQD_Line(CQD_Point(0, 0, 0), CQD_Vector(1, 1, 0), 1).IntersectPlane(z5));
    EXPECT_TRUE(z5.IntersectLine(up));

    auto tiny = CQD_Line(CQD_Point(-1e-12, -0.0, 0), CQD_Vector(0, 0, 1), 1).IntersectPlane(z5);
    ASSERT_TRUE(tiny);
    // A tiny negative coordinate comes back with its sign dropped, not rounded to zero: -1e-12
    // becomes 1e-12.
    EXPECT_EQ(tiny->x, 1e-12);
    // signbit is needed because -0.0 compares equal to 0.
    EXPECT_FALSE(std::signbit(tiny->y));
}

TEST(Line, IntersectionBisectorAndDistances)
{
    const CQD_Line lx(CQD_Point(0, 0, 0), CQD_Vector(1, 0, 0), 1), ly(CQD_Point(0, 0, 0), CQD_Vector(0, 1, 0), 1);
    auto x = lx.IntersectLine(ly);
    ASSERT_TRUE(x);
    EXPECT_TRUE(*x == CQD_Point(0, 0, 0));
    CQD_Line b;
    ASSERT_TRUE(b.Bisector(lx, ly));
    EXPECT_TRUE(b.origin == CQD_Point(0, 0, 0));
    // The bisector direction is the normalised sum of the two directions: (1, 1, 0) divided by the
    // square root of 2.
    EXPECT_TRUE(b.direction == CQD_Point(M_SQRT1_2, M_SQRT1_2, 0));
    EXPECT_FALSE(b.Bisector(lx, lx));

    // Direction reversed and of length 2: the distance of 3 must not scale with it, and parallel
    // lines leave no cross product to measure along.
    const CQD_Line parallel(CQD_Point(0, 3, 0), CQD_Vector(-2, 0, 0), 1);
    EXPECT_DOUBLE_EQ(lx.Distance(parallel), 3);
    EXPECT_FALSE(lx.IntersectLine(parallel));
    // Skew lines: X axis and a line along Y at height 4.
    const CQD_Line skew(CQD_Point(5, 0, 4), CQD_Vector(0, 1, 0), 1);
    EXPECT_DOUBLE_EQ(lx.Distance(skew), 4);
    // IntersectLine does not fail on skew lines. It returns the nearest point on the argument,
    // here (5, 0, 4), and not its counterpart (5, 0, 0) on lx. A caller that needs a true crossing
    // has to check Distance as well.
    auto nearest = lx.IntersectLine(skew);
    ASSERT_TRUE(nearest);
    EXPECT_TRUE(*nearest == CQD_Point(5, 0, 4));

    const CQD_Plane z2(0, 0, 2, 0, 0, 1);
    EXPECT_DOUBLE_EQ(lx.DistanceToPlane(z2), 2);
    // This line is not parallel to the plane and crosses it at (0, 2, 2), so the distance is 0.
    EXPECT_EQ(CQD_Line(CQD_Point(0, 0, 0), CQD_Vector(0, 1, 1), 1).DistanceToPlane(z2), 0);

    CQD_Line moved(CQD_Point(1, 0, 0), CQD_Vector(1, 0, 0), 7);
    CQD_Matrix rz;
    rz.SetRotationZ(M_PI / 2);
    rz.SetTranslation(CQD_Point(0, 0, 1));
    // The origin is turned and then shifted: (1, 0, 0) to (0, 1, 0) to (0, 1, 1). The direction is
    // turned but not shifted, and the length stays as it was.
    moved *= rz;
    EXPECT_TRUE(moved.origin == CQD_Point(0, 1, 1));
    EXPECT_TRUE(moved.direction == CQD_Point(0, 1, 0));
    EXPECT_EQ(moved.length, 7);
    const double p[2] = {1, 1}, q[2] = {4, 5};
    const CQD_Line flat(p, q);
    // The constructor from two plane points keeps the raw difference (4 - 1, 5 - 1) as direction
    // without normalising it, and stores its norm 5 as the length.
    EXPECT_TRUE(flat.direction == CQD_Point(3, 4, 0));
    EXPECT_EQ(flat.length, 5);
}

TEST(Line, PerpendicularBisectorWithinAPlane)
{
    const CQD_Plane z0(0, 0, 0, 0, 0, 1);
    CQD_Line l;
    ASSERT_TRUE(l.PerpendicularBisector(CQD_Point(0, 0, 0), CQD_Point(2, 0, 0), z0));
    EXPECT_TRUE(l.origin == CQD_Point(1, 0, 0));
    // The sense follows from segment times normal: (2, 0, 0) x (0, 0, 1) = (0, -2, 0), which
    // normalises to (0, -1, 0).
    EXPECT_TRUE(l.direction == CQD_Point(0, -1, 0));
    EXPECT_FALSE(l.PerpendicularBisector(CQD_Point(0, 0, 0), CQD_Point(0, 0, 0), z0));
    // The segment runs along the normal, so that cross product is zero and no direction within the
    // plane is left.
    EXPECT_FALSE(l.PerpendicularBisector(CQD_Point(0, 0, 0), CQD_Point(0, 0, 1), z0));
}

TEST(LineRegression, PartCasesAndDegenerateSets)
{
    const std::vector<CQD_Point> row = {CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(2, 0, 0), CQD_Point(3, 0, 0)};
    CQD_Line l;
    // No standard deviation is negative, so -1 shows whether the fit wrote a result.
    double sd = -1;
    ASSERT_TRUE(l.Regression(pointers(row), &sd));
    EXPECT_TRUE(l.origin == CQD_Point(0, 0, 0));
    EXPECT_TRUE(l.direction == CQD_Point(1, 0, 0));
    EXPECT_NEAR(l.length, 3, 1e-12);
    EXPECT_NEAR(sd, 0, 1e-12);

    // Two coincident points are accepted and give a line of length 0, unlike the four coincident
    // points below, which are refused.
    const std::vector<CQD_Point> two = {CQD_Point(1, 1, 1), CQD_Point(1, 1, 1)};
    ASSERT_TRUE(l.Regression(pointers(two), &sd));
    EXPECT_EQ(l.length, 0);

    const CQD_Line before(CQD_Point(9, 9, 9), CQD_Vector(0, 1, 0), 4);
    // A refused fit must leave both the line and the deviation as they were, so both get
    // recognisable values first.
    l = before;
    const std::vector<CQD_Point> same(4, CQD_Point(2, 2, 2));
    sd = -1;
    EXPECT_FALSE(l.Regression(pointers(same), &sd));
    EXPECT_TRUE(l.origin == before.origin);
    EXPECT_TRUE(l.direction == before.direction);
    EXPECT_EQ(l.length, 4);
    EXPECT_EQ(sd, -1);
    // One point is too few, and the deviation pointer may be left out. The temporary vector lives
    // until the end of the full expression, so the pointers into it stay valid during the call.
    EXPECT_FALSE(l.Regression(pointers({CQD_Point(1, 2, 3)})));
}

TEST(LineRegression, ExactLinesInEveryOrientationFarFromTheOrigin)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    const CQD_Vector axes[] = {CQD_Vector(1, 0, 0), CQD_Vector(0, 1, 0), CQD_Vector(0, 0, 1), CQD_Vector(1, 1, 1),
                               CQD_Vector(-1, 2, 0.5), CQD_Vector(0.001, -0.002, 1)};
    for (int trial = 0; trial < 40; ++trial) {
        // The first six trials take the listed axes, the other 34 random directions.
        const CQD_Vector dir = trial < 6 ? axes[trial].Unit() : CQD_Vector(u(rng), u(rng), u(rng)).Unit();
        // Coordinates reach 2e4 and their squares 4e8, where neighbouring doubles are about 6e-8
        // apart. A fit that summed raw squares would lose the digits that the bounds below ask
        // for.
        const CQD_Point base(2e4 * u(rng), 2e4 * u(rng), 2e4 * u(rng));
        std::vector<CQD_Point> pts;
        for (int i = 0; i < 50; ++i)
            pts.push_back(base + dir * (-30 + 1.3 * i));
        CQD_Line l;
        double sd = -1;
        ASSERT_TRUE(l.Regression(pointers(pts), &sd)) << trial;
        expectParallel(l.direction, dir, 1e-9);
        EXPECT_NEAR(l.direction.Norm(), 1, 1e-12);
        EXPECT_NEAR(l.origin.DistanceToLine(CQD_Line(base, dir, 1)), 0, 1e-7);
        // The parameters run from -30 to -30 + 1.3 * 49 = 33.7, a span of 63.7.
        EXPECT_NEAR(l.length, 1.3 * 49, 1e-7);
        EXPECT_LT(sd, 1e-7);
        // The origin is one extreme point, the origin plus the length the other.
        const CQD_Point end = l.origin + l.direction * l.length;
        // A fitted line may point either way along the data, so both orders of the end points are
        // accepted.
        const bool ordered = (l.origin.Distance(pts.front()) < 1e-6 && end.Distance(pts.back()) < 1e-6) ||
                             (l.origin.Distance(pts.back()) < 1e-6 && end.Distance(pts.front()) < 1e-6);
        EXPECT_TRUE(ordered) << trial;
    }
}

TEST(Plane, ConstructionProjectionEquationAndDistances)
{
    const CQD_Plane abc(CQD_Point(0, 0, 1), CQD_Point(1, 0, 1), CQD_Point(0, 1, 1));
    EXPECT_TRUE(abc.normal == CQD_Point(0, 0, 1));
    // Evaluate is signed and DistanceToPoint is not: z = 4 lies 3 above the plane z = 1, while z =
    // -1 lies 2 below it and still gives 2.
    EXPECT_DOUBLE_EQ(abc.Evaluate(CQD_Point(5, 5, 4)), 3);
    EXPECT_DOUBLE_EQ(abc.DistanceToPoint(CQD_Point(5, 5, -1)), 2);
    EXPECT_TRUE(abc.Projection(CQD_Point(5, 5, -1)) == CQD_Point(5, 5, 1));
    // Three points on one line span no plane. The constructor has no return value to say so, and
    // the zero normal is the sign of it.
    const CQD_Plane colinear(CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(2, 0, 0));
    EXPECT_TRUE(colinear.normal == CQD_Point(0, 0, 0));

    CQD_Plane eq;
    // The equation 2z - 4 = 0 is normalised to the unit normal, and the point is the foot of the
    // perpendicular from the origin, z = 4 / 2.
    eq.SetEquation(0, 0, 2, -4);
    EXPECT_TRUE(eq.normal == CQD_Point(0, 0, 1));
    EXPECT_TRUE(eq.point == CQD_Point(0, 0, 2));
    eq.SetEquation(4, 0, 0, 8);
    EXPECT_TRUE(eq.point == CQD_Point(-2, 0, 0));
    // Parallel planes z = 1 and z = -2 are 3 apart, although the second normal is reversed and of
    // length 3. Planes that are not parallel meet somewhere, so their distance is 0.
    EXPECT_DOUBLE_EQ(abc.Distance(CQD_Plane(0, 0, -2, 0, 0, -3)), 3);
    EXPECT_EQ(abc.Distance(CQD_Plane(0, 0, -2, 0, 1, 1)), 0);

    CQD_Plane moved(abc);
    CQD_Matrix rx;
    rx.SetRotationX(M_PI / 2);
    // A quarter turn about X takes Z to -Y, for the normal and for the point (0, 0, 1) alike.
    moved *= rx;
    EXPECT_TRUE(moved.normal == CQD_Point(0, -1, 0));
    EXPECT_TRUE(moved.point == CQD_Point(0, -1, 0));
}

TEST(Plane, IntersectionsOfPlanes)
{
    const CQD_Plane z0(0, 0, 0, 0, 0, 1), x0(0, 0, 0, 1, 0, 0), y3(0, 3, 0, 0, 1, 0);
    auto line = z0.IntersectPlane(x0);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->origin == CQD_Point(0, 0, 0));
    // The direction is the cross product of the normals in call order: (0, 0, 1) x (1, 0, 0) = (0,
    // 1, 0). Swapping the planes in that product would reverse it.
    EXPECT_TRUE(line->direction == CQD_Point(0, 1, 0));
    EXPECT_EQ(line->length, 10);
    EXPECT_FALSE(z0.IntersectPlane(CQD_Plane(0, 0, 5, 0, 0, -2)));
    auto corner = y3.IntersectPlanes(z0, x0);
    ASSERT_TRUE(corner);
    EXPECT_TRUE(*corner == CQD_Point(0, 3, 0));
    // With the same plane given twice the three share a whole line and no single point.
    EXPECT_FALSE(y3.IntersectPlanes(z0, z0));
}

TEST(PlaneRegression, PartCasesAndDegenerateSets)
{
    const std::vector<CQD_Point> square = {CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(0, 1, 0), CQD_Point(1, 1, 0)};
    CQD_Plane p;
    double sd = -1;
    ASSERT_TRUE(p.Regression(pointers(square), &sd));
    EXPECT_TRUE(p.point == CQD_Point(0.5, 0.5, 0));
    // The sign of the normal is pinned here, while the tests with random points accept either side
    // through expectParallel.
    EXPECT_TRUE(p.normal == CQD_Point(0, 0, -1));
    EXPECT_EQ(sd, 0);
    const std::vector<CQD_Point> three(square.begin(), square.begin() + 3);
    // Reset so that the 0 expected below has to come from the second fit.
    sd = -1;
    ASSERT_TRUE(p.Regression(pointers(three), &sd));
    EXPECT_EQ(sd, 0);

    const CQD_Plane before(1, 2, 3, 0, 1, 0);
    p = before;
    // Points on one line fit infinitely many planes, so the regression refuses them and keeps the
    // old plane.
    const std::vector<CQD_Point> line = {CQD_Point(0, 0, 0), CQD_Point(1, 1, 1), CQD_Point(2, 2, 2), CQD_Point(3, 3, 3)};
    EXPECT_FALSE(p.Regression(pointers(line), &sd));
    EXPECT_TRUE(p.point == before.point);
    EXPECT_TRUE(p.normal == before.normal);
    EXPECT_FALSE(p.Regression(pointers({CQD_Point(), CQD_Point(1, 0, 0)})));
}

TEST(PlaneRegression, ExactAndNoisyPlanesFarFromTheOrigin)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::normal_distribution<double> noise(0, 0.01);
    const CQD_Vector normals[] = {CQD_Vector(0, 0, 1), CQD_Vector(1, 0, 0), CQD_Vector(0, 1, 0),
                                  CQD_Vector(1, 1, 1), CQD_Vector(0.2, -3, 0.1), CQD_Vector(5, 0.1, -0.3)};
    for (const CQD_Vector& n0 : normals) {
        const CQD_Vector n = n0.Unit();
        CQD_Matrix frame;
        // Columns 0 and 1 of the frame, elements 0 to 2 and 4 to 6, span the plane perpendicular
        // to n.
        frame.SetFrameFromVector(n);
        const CQD_Point centre(3e4, -1e4, 2e4);
        std::vector<CQD_Point> exact, noisy;
        for (int i = 0; i < 400; ++i) {
            const double a = 50 * u(rng), b = 50 * u(rng);
            const CQD_Point p = centre + CQD_Point(frame.m[0], frame.m[1], frame.m[2]) * a +
                                CQD_Point(frame.m[4], frame.m[5], frame.m[6]) * b;
            exact.push_back(p);
            // The noise acts along the normal alone, so the deviation of the fit estimates its
            // sigma of 0.01 directly.
            noisy.push_back(p + n * noise(rng));
        }
        CQD_Plane fit;
        double sd = -1;
        ASSERT_TRUE(fit.Regression(pointers(exact), &sd));
        expectParallel(fit.normal, n, 1e-9);
        EXPECT_NEAR(fit.normal.Norm(), 1, 1e-12);
        EXPECT_NEAR(fit.DistanceToPoint(centre), 0, 1e-7);
        EXPECT_LT(sd, 1e-7);
        ASSERT_TRUE(fit.Regression(pointers(noisy), &sd));
        expectParallel(fit.normal, n, 1e-3);
        // With 400 points the estimate scatters by about 0.01 / sqrt(800) = 0.00035, well within
        // 0.002.
        EXPECT_NEAR(sd, 0.01, 0.002);
    }
}

TEST(PlaneRegression, ConsoleReportFollowsTheSetting)
{
    const std::vector<CQD_Point> pts = {CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(0, 1, 0), CQD_Point(1, 1, 1)};
    CQD_Plane p;
    double sd;
    testing::internal::CaptureStdout();
    p.Regression(pointers(pts), &sd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    setGeometryConsoleHook(&consoleOn);
    testing::internal::CaptureStdout();
    p.Regression(pointers(pts), &sd);
    const std::string out = testing::internal::GetCapturedStdout();
    // The hook outlives this test, so it is taken out before the expectation, or later fits would
    // go on printing.
    setGeometryConsoleHook(nullptr);
    EXPECT_EQ(out.rfind("Regression du plan, ecart type = ", 0), 0u);
}

TEST(PlaneTransforms, ReflectionThroughAnyPlane)
{
    CQD_Matrix m;
    ASSERT_TRUE(m.SetReflection(CQD_Plane(0, 0, 1, 0, 0, 1)));
    // Mirroring at z = 1 takes 5 to 2 * 1 - 5 = -3 and leaves x and y alone.
    EXPECT_TRUE(m * CQD_Point(3, 4, 5) == CQD_Point(3, 4, -3));
    // A normal perpendicular to (1, 1, 1) is a plane like any other.
    ASSERT_TRUE(m.SetReflection(CQD_Plane(0, 0, 0, 1, -1, 0)));
    EXPECT_TRUE(m * CQD_Point(1, 0, 0) == CQD_Point(0, 1, 0));
    EXPECT_TRUE(m * CQD_Point(0, 0, 7) == CQD_Point(0, 0, 7));
    // The plane x = y again, given by another of its points, so x and y are swapped as before.
    ASSERT_TRUE(m.SetReflection(CQD_Plane(1, 1, 0, 1, -1, 0)));
    EXPECT_TRUE(m * CQD_Point(2, 0, 0) == CQD_Point(0, 2, 0));
    EXPECT_NEAR(m.Determinant(), -1, 1e-12);
    const CQD_Matrix before = m;
    // A zero normal defines no mirror, and the refusal must leave the matrix unchanged byte for
    // byte.
    EXPECT_FALSE(m.SetReflection(CQD_Plane(0, 0, 0, 0, 0, 0)));
    EXPECT_EQ(std::memcmp(m.m, before.m, sizeof m.m), 0);
}

TEST(PlaneTransforms, PlaneOntoPlane)
{
    const CQD_Plane z0(0, 0, 0, 0, 0, 1), z2(0, 0, 2, 0, 0, 1), x0(0, 0, 0, 1, 0, 0);
    CQD_Matrix m;
    EXPECT_FALSE(m.SetPlaneToPlane(nullptr, &z2, false));
    const CQD_Plane nullNormal(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(m.SetPlaneToPlane(&z0, &nullNormal, false));
    // Equal normals need no turn, which leaves a shift by 2 along Z.
    ASSERT_TRUE(m.SetPlaneToPlane(&z0, &z2, false));
    EXPECT_TRUE(m * CQD_Point(0, 0, 0) == CQD_Point(0, 0, 2));
    EXPECT_TRUE(m * CQD_Point(1, 1, 0) == CQD_Point(1, 1, 2));

    ASSERT_TRUE(m.SetPlaneToPlane(&z0, &x0, false));
    // Z is turned onto X about the Y axis, which takes X to -Z and leaves Y where it was.
    EXPECT_TRUE(m * CQD_Point(1, 0, 0) == CQD_Point(0, 0, -1));
    EXPECT_TRUE(m * CQD_Point(0, 1, 0) == CQD_Point(0, 1, 0));
    EXPECT_TRUE(CQD_Vector(0, 0, 1) * m == CQD_Point(1, 0, 0));

    // Opposite normals, no mirror: half a turn, a proper rotation, even where the usual axis
    // from (0, 1, 0) has no length.
    const CQD_Plane up(0, 5, 0, 0, 1, 0), down(0, 0, 0, 0, -1, 0);
    ASSERT_TRUE(m.SetPlaneToPlane(&up, &down, false));
    EXPECT_NEAR(m.Determinant(), 1, 1e-12);
    // Vector times matrix turns without shifting. The matrix maps y to 5 - y, so a shifted vector
    // would come out at y = 4 instead of -1.
    EXPECT_TRUE(CQD_Vector(0, 1, 0) * m == CQD_Point(0, -1, 0));
    // Just the height is checked: the axis of a half turn may be any direction within the plane,
    // so x and z are not fixed.
    EXPECT_NEAR((m * CQD_Point(3, 5, -2)).y, 0, 1e-12);
    const CQD_Plane flipped(0, 0, 7, 0, 0, -1);
    ASSERT_TRUE(m.SetPlaneToPlane(&z0, &flipped, false));
    EXPECT_NEAR(m.Determinant(), 1, 1e-12);
    EXPECT_NEAR((m * CQD_Point(1, 2, 0)).z, 7, 1e-12);

    // With the mirror flag: a reflection onto the plane.
    ASSERT_TRUE(m.SetPlaneToPlane(&up, &down, true));
    EXPECT_NEAR(m.Determinant(), -1, 1e-12);
    // Unlike the half turn, the mirror keeps both x and z.
    EXPECT_TRUE(m * CQD_Point(3, 5, -2) == CQD_Point(3, 0, -2));
}

TEST(Line, PrincipalAngleOfAnIsotropicSetFails)
{
    double angle = 5, s = 5, c = 5;
    // Equal spreads and no mixed term favour no direction, so the call fails and leaves the
    // outputs alone.
    EXPECT_FALSE(CQD_Line::PrincipalAngle2D(0, 0, 0, 1, 1, angle, s, c));
    EXPECT_EQ(angle, 5);
    // With a mixed term of 1 and equal spreads the angle is half of atan2(2, 0), which is 45
    // degrees.
    ASSERT_TRUE(CQD_Line::PrincipalAngle2D(0, 0, 1, 1, 1, angle, s, c));
    EXPECT_NEAR(angle, M_PI / 4, 1e-12);
    EXPECT_NEAR(c, M_SQRT1_2, 1e-12);
}
