// Selection tool and lasso region: every mode, the select-inside setting, edges, and an independent even-odd test.
#include "framework/scandata/selection.h"

#include "framework/config/config_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/scandata/draw_poly.h"
#include "framework/scandata/tests/gi_test_support.h"
#include "testing/private_registry.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Tests here switch the select-inside setting off, so it is put back to true before and after each
// one.
class SelectionTest : public ::testing::Test {
protected:
    // As a member it exists before SetUp runs and is destroyed after TearDown, so both settings
    // calls fall within its lifetime.
    testing_support::PrivateRegistry registry; // "SelectIn" is this test's own
    void SetUp() override { QD_SetConfigSelectIn(true); }
    void TearDown() override { QD_SetConfigSelectIn(true); }
    QD_ViewFrame frame = gitest::pixelFrame();
};

// Plain crossing-number test of the pixel centre, in doubles; `onEdge` tells when the centre
// lies exactly on an edge (decided exactly on the doubled integer grid), where conventions differ.
bool referenceInside(const std::vector<QD_PixelPoint>& v, QD_PixelPoint p, bool& onEdge)
{
    const double px = p.x + 0.5, py = p.y + 0.5;
    bool inside = false;
    onEdge = false;
    // `j` trails `i` by one and starts at the last vertex, so the closing edge is tested too. With
    // no vertices the loop does not run.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const long long ax = 2LL * v[j].x, ay = 2LL * v[j].y, bx = 2LL * v[i].x, by = 2LL * v[i].y;
        // On the doubled grid vertices are even and the centre odd: pixel (10, 10) has its centre
        // at (21, 21). The edge test therefore needs no fractions.
        const long long cx = 2LL * p.x + 1, cy = 2LL * p.y + 1;
        // A zero cross product puts the centre on the edge's infinite line; the range checks then
        // limit that to the segment between its ends.
        if ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) == 0 && cx >= std::min(ax, bx) && cx <= std::max(ax, bx) &&
            cy >= std::min(ay, by) && cy <= std::max(ay, by))
            onEdge = true;
        const double yi = v[i].y, yj = v[j].y, xi = v[i].x, xj = v[j].x;
        // An edge counts when its ends lie on different sides of the centre's row. That leaves out
        // horizontal edges, so yj - yi is never zero in the division. The inside flag flips for
        // each crossing to the right of the centre.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

} // namespace

TEST_F(SelectionTest, RectangleModeFollowsSelectIn)
{
    CQD_Selection s;
    s.SetRectangle(nullptr, frame, {10, 10, 20, 20}, 0, false, false);
    EXPECT_EQ(s.GetMode(), CQD_Selection::modeRectangle);
    EXPECT_TRUE(s.Contains(QD_PixelPoint{10, 10}));
    // The rectangle is half open: left and top edges belong to it, right and bottom edges do not.
    EXPECT_FALSE(s.Contains(QD_PixelPoint{20, 15})); // right edge
    EXPECT_FALSE(s.Contains(QD_PixelPoint{15, 20})); // bottom edge
    EXPECT_EQ(s.GetFirstPoint(), (QD_PixelPoint{10, 10}));

    QD_SetConfigSelectIn(false);
    // With select-inside off, the same rectangle selects its complement, so the excluded right
    // edge now counts as selected. The control flag marks the selection as adding.
    s.SetRectangle(nullptr, frame, {10, 10, 20, 20}, QD_MK_CONTROL, false, false);
    EXPECT_TRUE(s.IsAdding());
    EXPECT_FALSE(s.Contains(QD_PixelPoint{15, 15}));
    EXPECT_TRUE(s.Contains(QD_PixelPoint{20, 15}));
    EXPECT_TRUE(s.Contains(QD_PixelPoint{0, 0}));
}

TEST_F(SelectionTest, PicksIgnoreSelectInAndNoneContainsNothing)
{
    CQD_Selection none;
    EXPECT_EQ(none.GetMode(), CQD_Selection::modeNone);
    EXPECT_EQ(none.GetTolerance(), 2);
    EXPECT_FALSE(none.Contains(QD_PixelPoint{0, 0}));

    QD_SetConfigSelectIn(false);
    CQD_Selection s;
    s.SetPoint(nullptr, frame, {50, 40}, true, 0, true, true);
    EXPECT_EQ(s.GetMode(), CQD_Selection::modeDoubleClick);
    // The tolerance of 2 spreads the picked pixel (50, 40) to this rectangle. It is half open as
    // well, so x = 48 hits and x = 52 misses.
    EXPECT_EQ(s.GetRect(), (QD_PixelRect{48, 38, 52, 42}));
    EXPECT_TRUE(s.IsRemoving());
    EXPECT_TRUE(s.IsCtrlSelection());
    EXPECT_TRUE(s.Contains(QD_PixelPoint{48, 41}));
    EXPECT_FALSE(s.Contains(QD_PixelPoint{52, 40}));
    // A 3D point: world (50, 60) is pixel (50, 40).
    EXPECT_TRUE(s.Contains(50.0, 60.0, 0.0));
    // The frame turns y around: world y = 70 is pixel row 30, above the rectangle's top at 38.
    EXPECT_FALSE(s.Contains(50.0, 70.0, 0.0));
}

TEST_F(SelectionTest, ProjectionRoundsHalvesUpAndBoxesInflate)
{
    EXPECT_EQ(QD_RoundHalfUp(2.5), 3);
    // Halves go towards positive infinity, not away from zero.
    EXPECT_EQ(QD_RoundHalfUp(-2.5), -2);
    EXPECT_EQ(QD_RoundHalfUp(2.4999999), 2);
    // This is the largest double below one half. Adding 0.5 to it rounds to 1.0, so a plain
    // floor(x + 0.5) would give 1.
    EXPECT_EQ(QD_RoundHalfUp(0.49999999999999994), 0);
    EXPECT_EQ(QD_RoundHalfUp(std::nan("")), 0);
    QD_PixelPoint p;
    ASSERT_TRUE(QD_ProjectToPixel(frame, 10.75, 30.25, 0, p));
    // The row is 100 - 30.25 = 69.75, which rounds to 70; the column 10.75 rounds to 11.
    EXPECT_EQ(p, (QD_PixelPoint{11, 70}));
    // A box that projects to one point becomes a 2 x 2 rectangle around it.
    EXPECT_EQ(QD_ProjectBox(frame, CQD_Box(CQD_Point(5, 5, 0), CQD_Point(5, 5, 0))), (QD_PixelRect{4, 94, 6, 96}));
}

TEST_F(SelectionTest, LassoAgreesWithEvenOddRayCastingOnTenThousandPoints)
{
    // A self-intersecting star with holes under the even-odd rule, plus a notch.
    CQD_DrawPoly poly;
    // The sixth point repeats the first, so the star is closed before the outline runs on through
    // the last two points and back.
    const std::vector<QD_PixelPoint> star = {{100, 5},  {130, 95}, {20, 35},  {180, 35},
                                             {70, 95},  {100, 5},  {101, 6},  {60, 60}};
    for (QD_PixelPoint p : star)
        poly.AddPoint(p);
    CQD_Selection s;
    s.SetPolygon(nullptr, frame, poly, 0, false, false);
    EXPECT_EQ(s.GetMode(), CQD_Selection::modeLasso);
    EXPECT_EQ(s.GetRect(), (QD_PixelRect{20, 5, 180, 95}));

    // A fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 199), y(0, 99);
    int compared = 0, inside = 0;
    QD_PixelPoint anInside{-1, -1};
    for (int i = 0; i < 10000; ++i) {
        const QD_PixelPoint p{x(random), y(random)};
        bool onEdge = false;
        // The reference is also limited to the bounding rectangle, because the selection answers
        // false outside it when selecting inside.
        const bool expected = referenceInside(poly.Points(), p, onEdge) && s.GetRect().Contains(p);
        if (onEdge)
            continue;
        ++compared;
        inside += expected;
        // Remembers some inside pixel, which the outside selection at the end must reject.
        if (expected)
            anInside = p;
        ASSERT_EQ(s.Contains(p), expected) << p.x << "," << p.y;
    }
    // These two counts keep the comparison from passing emptily, with too many points skipped or
    // hardly any inside.
    EXPECT_GT(compared, 9500);
    EXPECT_GT(inside, 1000);

    // Outside selection: the complement, the rectangle's outside included.
    QD_SetConfigSelectIn(false);
    s.SetPolygon(nullptr, frame, poly, 0, false, false);
    EXPECT_TRUE(s.Contains(QD_PixelPoint{0, 0}));
    EXPECT_FALSE(s.Contains(anInside));
}

TEST_F(SelectionTest, DrawPolyPointsAndRegionTests)
{
    CQD_DrawPoly poly;
    poly.AddPoint({1, 1});
    // A point equal to the one just added is dropped, so the count stays at 1.
    poly.AddPoint({1, 1});
    EXPECT_EQ(poly.GetCount(), 1);
    EXPECT_EQ(poly.GetCapacity(), 16);
    // Sixteen more points make 17, one over the first capacity of 16, which doubles it to 32.
    for (int i = 2; i <= 17; ++i)
        poly.AddPoint({i, i * 2});
    EXPECT_EQ(poly.GetCount(), 17);
    EXPECT_EQ(poly.GetCapacity(), 32);
    // The valid indexes are 0 to 16; one past the end answers the zero point.
    EXPECT_EQ(poly.GetPoint(17), (QD_PixelPoint{0, 0}));
    // Right and bottom are the largest coordinates themselves, with nothing added.
    EXPECT_EQ(poly.GetRect(), (QD_PixelRect{1, 1, 17, 34}));
    poly.SetPoint(1, {0, 0});
    // The rectangle must follow a changed point, not just added ones.
    EXPECT_EQ(poly.GetRect().left, 0);
    CQD_DrawPoly copy(poly);
    EXPECT_TRUE(copy.Equal(poly));

    CQD_DrawPoly square;
    for (QD_PixelPoint p : {QD_PixelPoint{10, 10}, {20, 10}, {20, 20}, {10, 20}})
        square.AddPoint(p);
    EXPECT_TRUE(square.Contains({10, 10}));
    EXPECT_FALSE(square.Contains({20, 15}));
    // The two share pixel (19, 19). The next rectangle starts at x = 20, the square's excluded
    // right edge, so it shares none.
    EXPECT_TRUE(square.Intersects({19, 19, 30, 30}));
    EXPECT_FALSE(square.Intersects({20, 0, 30, 30}));
    CQD_Selection s;
    s.SetPolygon(nullptr, frame, square, 0, false, false);
    EXPECT_TRUE(s.TestRectangle({0, 0, 15, 15}));
    // This rectangle ends before the square begins at 10, so nothing overlaps.
    EXPECT_FALSE(s.TestRectangle({0, 0, 5, 5}));
}
