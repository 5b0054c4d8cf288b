// Points, vectors, tolerances and their archive form.
#include "framework/geometry/qd_circle.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_precision.h"
#include "framework/geometry/tests/archive_helpers.h"

#include <gtest/gtest.h>

// Fixes the tolerances and the point and vector results that depend on them. Geometry is chosen so
// that the answers follow by hand, from 3-4-5 triangles, quarter turns and axis-aligned planes.
// Refused operations are checked through both their return value and the output they must leave
// alone. The archive tests compare complete byte sequences before reading them back. The tests
// share no objects, but they do rely on the static tolerances still having their start-up values.
TEST(Precision, StartupValuesAndPredicates)
{
    EXPECT_EQ(CQD_Precision::GetEpsilon(), 1e-9);
    EXPECT_EQ(CQD_Precision::GetZeroTolerance(), 1e-6);
    EXPECT_EQ(CQD_Precision::GetCoarseTolerance(), 5e-4);
    EXPECT_EQ(CQD_Precision::GetLimit(), 10.0);
    EXPECT_TRUE(CQD_Precision::IsZero(9e-7));
    // The bound is strict: a value equal to the tolerance is no longer zero.
    EXPECT_FALSE(CQD_Precision::IsZero(1e-6));
    // Sign tests do not share one tolerance. IsNegative starts just beyond -1e-9, while
    // IsPositiveOrZero still accepts -5e-7, so the two are not opposites of each other.
    EXPECT_TRUE(CQD_Precision::IsNegative(-2e-9));
    EXPECT_FALSE(CQD_Precision::IsNegative(-1e-9));
    EXPECT_TRUE(CQD_Precision::IsPositiveOrZero(-5e-7));
    EXPECT_TRUE(CQD_Precision::IsMuchGreater(2e6, 1));
    // A ratio of exactly 1e6 is not enough; it has to be exceeded.
    EXPECT_FALSE(CQD_Precision::IsMuchGreater(1e6, 1));
}

TEST(Point, EqualityUsesTheEqualityTolerancePerCoordinate)
{
    // Here the bound is included: a difference of 1e-9 is still equal, unlike the strict zero
    // test.
    EXPECT_TRUE(CQD_Point(0, 0, 0) == CQD_Point(1e-9, 0, 0));
    EXPECT_TRUE(CQD_Point(0, 0, 0) != CQD_Point(2e-9, 0, 0));
    EXPECT_TRUE(CQD_Point(0, 0, 0) != CQD_Point(0, 0, -2e-9));
}

TEST(Point, ArithmeticAndBarycenter)
{
    CQD_Point p(1, 2, 3);
    // Dividing in place by zero leaves the point alone, while the operator that returns a new
    // point follows floating-point rules and gives infinity.
    p /= 0;
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.z, 3);
    EXPECT_TRUE(std::isinf((p / 0).x));
    // Starts away from the origin, to show that an empty set really writes zeros.
    CQD_Point b(5, 5, 5);
    b.Barycenter(CQD_PointSpan{});
    EXPECT_TRUE(b == CQD_Point(0, 0, 0));
    // The means are (0 + 2 + 4) / 3, (0 + 4 + 2) / 3 and (0 + 6 + 0) / 3, so 2 in each coordinate.
    CQD_Point a1(0, 0, 0), a2(2, 4, 6), a3(4, 2, 0);
    std::vector<CQD_Point*> ptrs{&a1, &a2, &a3};
    b.Barycenter(ptrs);
    EXPECT_TRUE(b == CQD_Point(2, 2, 2));
    const CQD_Point arr[2] = {CQD_Point(1, 1, 1), CQD_Point(3, 3, 3)};
    EXPECT_TRUE(b.Barycenter(arr, 2) == CQD_Point(2, 2, 2));
    EXPECT_DOUBLE_EQ(CQD_Point(1, 2, 2).Distance(CQD_Point()), 3);
    EXPECT_TRUE(CQD_Point(0, 0, 0).Middle(CQD_Point(2, 4, 6)) == CQD_Point(1, 2, 3));
    _S_fPoint f;
    // The values have exact float forms, so the round trip can be compared without a tolerance.
    CQD_Point(1.5, -2.25, 3).ToFloat(f);
    EXPECT_EQ(f.x, 1.5f);
    EXPECT_EQ(CQD_Point(f).y, -2.25);
}

TEST(Point, TransformByMatrixUsesTranslationVectorDoesNot)
{
    CQD_Matrix m;
    m.SetRotationZ(M_PI / 2);
    // Setting the translation keeps the rotation already there. The point (1, 0, 0) turns to (0,
    // 1, 0) and moves to (10, 21, 30); the vector stops after the turn.
    m.SetTranslation(CQD_Point(10, 20, 30));
    const CQD_Point p = CQD_Point(1, 0, 0) * m;
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 21, 1e-12);
    EXPECT_NEAR(p.z, 30, 1e-12);
    const CQD_Vector v = CQD_Vector(1, 0, 0) * m;
    EXPECT_TRUE(v == CQD_Point(0, 1, 0));
    CQD_Point q(0, 1, 0);
    // The turn gives (-1, 0, 0), and the move takes it to (9, 20, 30).
    q *= m;
    EXPECT_TRUE(q == CQD_Point(9, 20, 30));
}

TEST(Point, DistancesAndProjectionsToLinesPlanesAndCircles)
{
    // The direction has length 2, so a distance or projection that took it for a unit vector would
    // come out wrong.
    const CQD_Line line(CQD_Point(0, 0, 0), CQD_Vector(0, 0, 2), 1);
    EXPECT_DOUBLE_EQ(CQD_Point(3, 4, 7).DistanceToLine(line), 5);
    // On the line: rounding must not give not-a-number.
    const CQD_Line slanted(CQD_Point(0.1, 0.2, 0.3), CQD_Vector(0.7, 0.3, 0.1), 1);
    // Any comparison with not-a-number is false, so >= 0 catches it. A negative value under a
    // square root is the usual way to get one here.
    EXPECT_EQ(CQD_Point(0.1 + 0.7 * 3.3, 0.2 + 0.3 * 3.3, 0.3 + 0.1 * 3.3).DistanceToLine(slanted) >= 0, true);
    EXPECT_TRUE(CQD_Point(3, 4, 7).ProjectionOnLine(line) == CQD_Point(0, 0, 7));

    const CQD_Plane plane(0, 0, 1, 0, 0, 5); // z = 1, normal not unit
    EXPECT_DOUBLE_EQ(CQD_Point(2, 3, -1).DistanceToPlane(plane), 2);
    // The sign follows the normal: the point lies 2 below the plane z = 1, whose normal points up.
    EXPECT_DOUBLE_EQ(CQD_Point(2, 3, -1).SignedDistanceToPlane(plane), -2);
    // The normal points down and has length 3; neither changes the unsigned distance.
    EXPECT_DOUBLE_EQ(CQD_Point(2, 3, -1).DistanceToPlane(CQD_Point(0, 0, 1), CQD_Point(0, 0, -3)), 2);
    EXPECT_TRUE(CQD_Point(2, 3, -1).ProjectionOnPlane(plane) == CQD_Point(2, 3, 1));

    const CQD_Circle circle(0, 0, 5, 0, 0, 10); // centre (0, 0, 5), radius 10, axis Z
    // The point is 3 outside the radius and 4 above the plane, so the nearest point of the circle
    // is 5 away.
    EXPECT_DOUBLE_EQ(CQD_Point(13, 0, 9).DistanceToCircle(circle), 5);
    EXPECT_DOUBLE_EQ(CQD_Point(0, 0, 5).DistanceToCircle(circle), 10);
    EXPECT_TRUE(CQD_Point(0, 5, 5).RadialProjection(circle) == CQD_Point(0, 10, 5));
    // The projection runs along the line from the centre and can leave the circle's plane. The
    // offset (3, 0, 4) has length 5 and is stretched to 10, which gives (6, 0, 8).
    EXPECT_TRUE(CQD_Point(3, 0, 9).RadialProjection(circle) == CQD_Point(0, 0, 5) + CQD_Point(6, 0, 8));
    // The centre itself goes to a point of the circle, finite and in the circle's plane.
    const CQD_Point atCentre = CQD_Point(0, 0, 5).RadialProjection(circle);
    EXPECT_NEAR(atCentre.Distance(CQD_Point(0, 0, 5)), 10, 1e-12);
    EXPECT_NEAR(atCentre.z, 5, 1e-12);
    // With radius 0 and no axis the centre is the only possible answer, and it must stay finite.
    const CQD_Circle dot(1, 2, 3, 0, 0, 0);
    EXPECT_TRUE(CQD_Point(1, 2, 3).RadialProjection(dot) == CQD_Point(1, 2, 3));
}

TEST(Vector, NormsUnitsAndProducts)
{
    CQD_Vector null;
    // A null vector has no direction: Unit gives zeros instead of dividing by the norm, and
    // Normalize reports false.
    EXPECT_TRUE(null.Unit() == CQD_Point(0, 0, 0));
    EXPECT_FALSE(null.Normalize());
    CQD_Vector v(3, 0, 4);
    EXPECT_EQ(v.Norm(), 5);
    EXPECT_TRUE(v.Normalize());
    EXPECT_TRUE(v == CQD_Point(0.6, 0, 0.8));
    EXPECT_TRUE(CQD_Vector(1, 0, 0).VectorProduct(CQD_Vector(0, 1, 0)) == CQD_Point(0, 0, 1));
    // Built from two points, the vector is the second minus the first.
    EXPECT_TRUE(CQD_Vector(CQD_Point(1, 1, 1), CQD_Point(2, 3, 4)) == CQD_Point(1, 2, 3));
    EXPECT_TRUE(CQD_Vector(1, -2, 3).Reverse() == CQD_Point(-1, 2, -3));
}

TEST(Vector, ColinearityOnRawComponents)
{
    // The test is not symmetric: a null argument is refused, but a null vector on the left is
    // accepted.
    EXPECT_FALSE(CQD_Vector(1, 0, 0).IsColinear(CQD_Vector(0, 0, 0)));
    EXPECT_TRUE(CQD_Vector(0, 0, 0).IsColinear(CQD_Vector(1, 0, 0)));
    // Opposite directions count as colinear; the common factor is -2.
    EXPECT_TRUE(CQD_Vector(2, 4, 6).IsColinear(CQD_Vector(-1, -2, -3)));
    // Where both components are zero there is no ratio to compare, and the remaining components
    // decide.
    EXPECT_TRUE(CQD_Vector(0, 2, 4).IsColinear(CQD_Vector(0, 1, 2)));
    EXPECT_TRUE(CQD_Vector(0, 0, 4).IsColinear(CQD_Vector(0, 0, 1)));
    EXPECT_FALSE(CQD_Vector(1, 2, 3).IsColinear(CQD_Vector(1, 2, 3.01)));
    EXPECT_TRUE(CQD_Vector(1, 2, 3).IsColinear(CQD_Vector(1, 2, 3.01), 0.1));
}

TEST(Vector, AnglesAndAcuteAngles)
{
    struct Case {
        // The acute angle is the smaller of the angle and its supplement: for 2.0344 it is pi -
        // 2.0344 = 1.1071.
        CQD_Vector v, w;
        double angle, acute;
    };
    const Case cases[] = {
        {CQD_Vector(1, 0, 0), CQD_Vector(-1, 0, 0), M_PI, 0},
        {CQD_Vector(1, 0, 0), CQD_Vector(1, 1, 0), M_PI / 4, M_PI / 4},
        {CQD_Vector(1, 0, 0), CQD_Vector(-1, 2, 0), 2.0344439357957027, 1.1071487177940904},
        {CQD_Vector(0, 0, 2), CQD_Vector(0, 3, 0), M_PI / 2, M_PI / 2},
        {CQD_Vector(1, 1, 0), CQD_Vector(-1, -0.9, 0), 3.0890095919788516, 0.052583061610941506},
    };
    for (const Case& c : cases) {
        double a = -1, g = -1;
        EXPECT_TRUE(c.v.Angle(c.w, a, false));
        EXPECT_TRUE(c.v.AcuteAngle(c.w, g, false));
        EXPECT_NEAR(a, c.angle, 1e-9);
        EXPECT_NEAR(g, c.acute, 1e-9);
    }
    // A marker value: refused calls must not write to the output.
    double untouched = 42;
    // With the last argument true, opposite vectors are refused; with false they give pi, as in
    // the first case above.
    EXPECT_FALSE(CQD_Vector(1, 0, 0).Angle(CQD_Vector(-1, 0, 0), untouched, true));
    EXPECT_FALSE(CQD_Vector(1, 0, 0).AcuteAngle(CQD_Vector(-1, 0, 0), untouched, true));
    EXPECT_FALSE(CQD_Vector(0, 0, 0).Angle(CQD_Vector(1, 0, 0), untouched, false));
    EXPECT_EQ(untouched, 42);
}

TEST(PointArchive, TwentySixBytesVersionThenCoordinates)
{
    const CQD_Point p(1.5, -2, 1e300);
    // The two version bytes and three doubles of 8 bytes make 26.
    Bytes expected = {0x01, 0x00};
    for (double v : {1.5, -2.0, 1e300})
        appendDouble(expected, v);
    ASSERT_EQ(serialized(p), expected);
    ASSERT_EQ(expected.size(), 26u);

    Bytes seven = expected;
    seven[0] = 7; // any version reads like version 1
    CQD_Point q;
    deserialize(q, seven);
    EXPECT_EQ(q.x, 1.5);
    EXPECT_EQ(q.y, -2);
    EXPECT_EQ(q.z, 1e300);
    // The version that was read is not remembered; storing writes 1 again.
    EXPECT_EQ(serialized(q), expected);

    // One byte short cuts the last double, which must raise an exception rather than pass as a
    // short read.
    Bytes shortForm(expected.begin(), expected.end() - 1);
    EXPECT_THROW(deserialize(q, shortForm), platform::ArchiveException);
}

TEST(PointArchive, AVectorComesBackAsAPointThroughTheObjectForm)
{
    const CQD_Vector v(1, 2, 3);
    platform::MemoryStream stream;
    {
        platform::Archive ar(platform::Archive::Mode::Store, stream);
        ar.WriteObject(&v);
    }
    // A new-class marker, schema 1, the name length 9 and the name, then the object's own version.
    // The name is that of the point, so nothing in the stream tells that a vector was written.
    Bytes expected = {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'Q', 'D', '_', 'P', 'o', 'i', 'n', 't', 0x01, 0x00};
    for (double d : {1.0, 2.0, 3.0})
        appendDouble(expected, d);
    ASSERT_EQ(stream.bytes(), expected);

    platform::MemoryStream in(expected);
    platform::Archive ar(platform::Archive::Mode::Load, in);
    std::unique_ptr<CQD_Point> p = ar.ReadObjectOf<CQD_Point>();
    ASSERT_TRUE(p);
    // The type is looked at through the object itself, so a derived class would not pass.
    EXPECT_EQ(typeid(*p), typeid(CQD_Point));
    EXPECT_TRUE(*p == CQD_Point(1, 2, 3));
}
