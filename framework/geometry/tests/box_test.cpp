// Axis-aligned box: growth rules, unions, transforms and corners.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_matrix.h"

#include <gtest/gtest.h>

// A default box has both corners at the origin, so adding (1, 1, 1) cannot lift p1 away from zero.
TEST(Box, DefaultCornersStayPartOfTheBox)
{
    CQD_Box box;
    box.AddPoint(CQD_Point(1, 1, 1));
    box.Include(CQD_Point(2, 3, 4));
    EXPECT_TRUE(box.p1 == CQD_Point(0, 0, 0));
    EXPECT_TRUE(box.p2 == CQD_Point(2, 3, 4));
    // Only x = -1.5 and z = 9 lie outside the box; y = 0.5 is already within 0 to 3. The floats
    // used are exact as doubles.
    box.AddFloatPoint(-1.5f, 0.5f, 9.0f);
    EXPECT_TRUE(box.p1 == CQD_Point(-1.5, 0, 0));
    EXPECT_TRUE(box.p2 == CQD_Point(2, 3, 9));
}

TEST(Box, InvertedBoxGrowsOnlyOneCornerPerCoordinate)
{
    // The second test runs only when the first fails: an inverted box is not an empty box.
    CQD_Box box(CQD_Point(10, 10, 10), CQD_Point(-10, -10, -10));
    // Zero is below p1 and also above p2, yet only p1 moves, which shows the tests are chained.
    box.AddPoint(CQD_Point(0, 0, 0));
    EXPECT_TRUE(box.p1 == CQD_Point(0, 0, 0));
    EXPECT_TRUE(box.p2 == CQD_Point(-10, -10, -10));
}

TEST(Box, UnionInflateScaleMoveAndMeasure)
{
    const CQD_Box a(CQD_Point(0, 0, 0), CQD_Point(2, 2, 2));
    const CQD_Box b(CQD_Point(-1, 1, 1), CQD_Point(1, 5, 1));
    // Each coordinate is decided separately: the lower x comes from b, the upper x from a.
    const CQD_Box u = a.Union(b);
    EXPECT_TRUE(u.p1 == CQD_Point(-1, 0, 0));
    EXPECT_TRUE(u.p2 == CQD_Point(2, 5, 2));
    CQD_Box c = a;
    c.AddBox(b);
    EXPECT_TRUE(c.p1 == u.p1 && c.p2 == u.p2);

    CQD_Box i = a;
    i.Inflate(1);
    EXPECT_TRUE(i.p1 == CQD_Point(-1, -1, -1));
    EXPECT_TRUE(i.p2 == CQD_Point(3, 3, 3));
    // Scaling multiplies the coordinates about the origin, not the box's centre, so 3 becomes 6.
    i.Scale(2);
    EXPECT_TRUE(i.p2 == CQD_Point(6, 6, 6));
    EXPECT_TRUE((a + CQD_Point(1, 2, 3)).p2 == CQD_Point(3, 4, 5));
    EXPECT_TRUE((a - CQD_Point(1, 2, 3)).p1 == CQD_Point(-1, -2, -3));
    EXPECT_TRUE(a.GetCentre() == CQD_Point(1, 1, 1));
    EXPECT_DOUBLE_EQ(a.Diagonal(), std::sqrt(12.0));
    CQD_Box s;
    s.Set(CQD_Point(1, 1, 1), CQD_Point(4, 5, 1));
    // The sides are 3, 4 and 0, giving a diagonal of 5.
    EXPECT_DOUBLE_EQ(s.Diagonal(), 5);
}

// A half turn about z takes (2, 2, 2) to (-2, -2, 2) while the origin stays, so p1 ends up above
// p2 in x and y. Code that expects ordered corners must sort them after a transform.
TEST(Box, TransformIsNotResorted)
{
    CQD_Box box(CQD_Point(0, 0, 0), CQD_Point(2, 2, 2));
    CQD_Matrix half;
    half.SetRotationZ(M_PI);
    box.Transform(half);
    EXPECT_GT(box.p1.x, box.p2.x);
    EXPECT_GT(box.p1.y, box.p2.y);
    EXPECT_NEAR(box.p2.x, -2, 1e-12);
}

// Callers may depend on the corner order, so single indices are checked: the list starts at p2,
// and indices 6 and 7 lie at the lower y.
TEST(Box, CornersEightOrFourWhenFlatInY)
{
    const CQD_Box box(CQD_Point(0, 0, 0), CQD_Point(2, 4, 6));
    int count = 0;
    const std::vector<CQD_Point> eight = box.GetCorners(&count);
    ASSERT_EQ(count, 8);
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_TRUE(eight[0] == CQD_Point(2, 4, 6));
    EXPECT_TRUE(eight[2] == CQD_Point(0, 4, 0));
    EXPECT_TRUE(eight[6] == CQD_Point(0, 0, 0));
    EXPECT_TRUE(eight[7] == CQD_Point(2, 0, 0));

    const CQD_Box flat(CQD_Point(0, 3, 0), CQD_Point(2, 3, 6));
    const std::vector<CQD_Point> four = flat.GetCorners(&count);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_TRUE(four[0] == CQD_Point(2, 3, 6));
    EXPECT_TRUE(four[1] == CQD_Point(0, 3, 6));
    EXPECT_TRUE(four[2] == CQD_Point(0, 3, 0));
    EXPECT_TRUE(four[3] == CQD_Point(2, 3, 0));
    // Without a count output the flat box gives 8 corners, repeated.
    const std::vector<CQD_Point> repeated = flat.GetCorners(nullptr);
    ASSERT_EQ(repeated.size(), 8u);
    // Corners 0 and 4 differ in y alone, so they coincide when the box has no height in y.
    EXPECT_TRUE(repeated[0] == repeated[4]);
}

TEST(Box, DisplayText)
{
    // Capturing has to start before Display prints; the expected text fixes the spacing and six
    // decimals.
    testing::internal::CaptureStdout();
    CQD_Box(CQD_Point(1, 2, 3), CQD_Point(4, 5, 6)).Display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CQD_Box\n    p1.x = 1.000000    p1.y = 2.000000    p1.z = 3.000000\n"
              "    p2.x = 4.000000    p2.y = 5.000000    p2.z = 6.000000\n");
}
