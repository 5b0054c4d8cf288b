// Whole lines: the neighbour, isolated-point, inclination and spacing filters, the maps and thermal compensation.
#include "calibration_fixture.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/config/config_settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <limits>

using namespace calibration_test;

namespace {

// Feeds hand-made pixel lists through ConvertLaserLine and checks the points that come out, filter
// by filter. Each test gets a fresh calibration from SetUp, so it may change the calibration's
// fields without putting them back. Us() converts into the shared `line` and returns just the U
// values; tests then read tags, colours and V from `line`, which holds the result of the latest
// conversion.
class LineConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This setting lives outside the calibration, so a new fixture does not reset it. Left at
        // true, it would switch off the maps that ByteMapFloatMapAndPivot checks.
        ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
        // U = C and V = L over a large image: every hand-made point converts to itself.
        calibration = MakeSingleCell(IdentityMap(), {0, 499, 0, 1099});
    }

    // U coordinates of the converted line.
    std::vector<double> Us(const std::vector<_S_point_lc>& points, double T = 20,
                           const std::vector<uint8_t>* colours = nullptr)
    {
        // The second imager's list is passed as null with size 0. The default T of 20 equals the
        // calibration temperature, so dT is 0.
        calibration->ConvertLaserLine(points.data(), points.size(), colours ? colours->data() : nullptr, nullptr,
                                      0, nullptr, T, true, true, line);
        std::vector<double> u;
        for (const CQD_CameraPoint& p : line.points)
            u.push_back(p.x);
        return u;
    }

    std::unique_ptr<CQD_Calibration> calibration;
    CQD_ConvertedLine line;
};

// Points along one image line at the given columns.
std::vector<_S_point_lc> AlongLine(float L, std::initializer_list<float> columns)
{
    std::vector<_S_point_lc> points;
    for (float C : columns)
        points.push_back({L, C});
    return points;
}

} // namespace

// U = C and V = L give whole numbers here, so exact comparison of doubles is sound.
TEST_F(LineConversion, AllPointsOfAPlainLineComeOutTaggedZero)
{
    const auto u = Us(AlongLine(50, {100, 101, 102}));
    EXPECT_EQ(u, (std::vector<double>{100, 101, 102}));
    for (const CQD_CameraPoint& p : line.points) {
        EXPECT_EQ(p.tag, 0);
        EXPECT_EQ(p.y, 50);
    }
    EXPECT_TRUE(line.colours.empty());
    // No list at all: an empty line.
    calibration->ConvertLaserLine(nullptr, 0, nullptr, nullptr, 0, nullptr, 20, true, true, line);
    // `line` still held three points from the conversion above: an empty input has to clear it,
    // not leave it alone.
    EXPECT_TRUE(line.points.empty());
}

TEST_F(LineConversion, NeighbourCountDropsTheEndsAndPointsThatDisagree)
{
    // With a reach of 2, a point needs two neighbours on each side, so points 0, 1, 8 and 9 go and
    // columns 202 to 207 remain.
    calibration->m_VideoDefaults.NeighbourCount = 2;
    std::vector<_S_point_lc> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({float(100 + i), float(200 + i)});
    EXPECT_EQ(Us(points), (std::vector<double>{202, 203, 204, 205, 206, 207}));

    // A column jump of more than 10 on point 5 removes it and the points whose reach sees it too far.
    points[5].column = 215;
    // Column 215 is 12 and 11 away from points 3 and 4, so those two and point 5 itself go. It is
    // 9 and 8 away from points 6 and 7, which stay.
    EXPECT_EQ(Us(points), (std::vector<double>{202, 206, 207}));
}

TEST_F(LineConversion, IsolatedPointsNeedACloseNeighbour)
{
    calibration->m_VideoDefaults.IsolatedPointsRemovalOn = true;
    // The setting is in micrometres while the points are in millimetres. 100 and 101 are 1 apart
    // and 110 and 111.25 are 1.25 apart, so both pairs stay; 105 and 120 have nothing within 1.5.
    calibration->m_VideoDefaults.IsolatedPointsRemoval = 1500;  // 1.5 mm
    const auto u = Us(AlongLine(50, {100, 101, 105, 110, 111.25f, 120}));
    EXPECT_EQ(u, (std::vector<double>{100, 101, 110, 111.25}));
    EXPECT_TRUE(Us(AlongLine(50, {100})).empty());
}

TEST_F(LineConversion, InclinationAgainstTheLaserRay)
{
    calibration->m_VideoDefaults.MaximumInclinationOn = true;
    calibration->m_VideoDefaults.MaximumInclination = 45;
    // Eleven points one unit apart, starting at U = 0, V = 100 and climbing at the given angle.
    // The order in each pair is line (V), then column (U).
    auto slanted = [](double degreesFromHorizontal) {
        std::vector<_S_point_lc> points;
        const double c = std::cos(degreesFromHorizontal / 57.29577951308232);
        const double s = std::sin(degreesFromHorizontal / 57.29577951308232);
        for (int k = 0; k <= 10; ++k)
            points.push_back({float(100 + s * k), float(c * k)});
        return points;
    };
    // The source lies straight below (0, -100): a flat line meets the ray at about 90 degrees.
    EXPECT_EQ(Us(slanted(0)).size(), 11u);
    // The limit acts as a tilt away from the perpendicular to the ray: at 45, a tilt of about 30
    // passes and one of about 60 does not.
    EXPECT_EQ(Us(slanted(30)).size(), 11u);  // about 60 degrees from the ray
    EXPECT_TRUE(Us(slanted(60)).empty());    // about 30 degrees from the ray
    EXPECT_TRUE(Us(slanted(90)).empty());    // along the ray
    // A line along the ray is tilted by 90 degrees, so a limit of 91 lets it through.
    calibration->m_VideoDefaults.MaximumInclination = 91;
    EXPECT_EQ(Us(slanted(90)).size(), 11u);
    // A lone point has no neighbour: kept only above 90 degrees.
    EXPECT_EQ(Us(AlongLine(50, {100})).size(), 1u);
    calibration->m_VideoDefaults.MaximumInclination = 90;
    EXPECT_TRUE(Us(AlongLine(50, {100})).empty());
}

TEST_F(LineConversion, MinimumSpacingAndDecimation)
{
    // The field holds the square of the distance. The points are 1/64 = 0.015625 apart, exact in
    // float. Distance is taken from the last point kept: 100.015625 is too close to 100 and goes,
    // while 100.03125 is 0.03125 from 100 and stays. Measured from the previous input point,
    // everything after the first would go.
    calibration->m_DistMinSq = 0.02 * 0.02;
    EXPECT_EQ(Us(AlongLine(50, {100, 100.015625f, 100.03125f, 100.046875f, 100.0625f})),
              (std::vector<double>{100, 100.03125, 100.0625}));
    // The first point is kept and the stepping then starts at index 1, so indices 0, 1, 3 and 5
    // remain. The spacing filter is still on, but gaps of 0.5 and more pass it.
    calibration->m_DecimationStep = 2;
    EXPECT_EQ(Us(AlongLine(50, {100, 100.5f, 101, 101.5f, 102, 102.5f})),
              (std::vector<double>{100, 100.5, 101.5, 102.5}));
    // A step of 0 never advances: it counts as 1.
    calibration->m_DecimationStep = 0;
    EXPECT_EQ(Us(AlongLine(50, {100, 101})).size(), 2u);
}

TEST_F(LineConversion, ColoursStayInStepWithTheirPoints)
{
    const std::vector<uint8_t> colours = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 100.5 is 0.5 from 100 and is dropped, and its colour bytes 4, 5, 6 must go with it; 101.5 is
    // 1.5 from 100 and stays.
    calibration->m_DistMinSq = 1;
    Us(AlongLine(50, {100, 100.5f, 101.5f}), 20, &colours);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.colours, (std::vector<uint8_t>{1, 2, 3, 7, 8, 9}));
}

TEST_F(LineConversion, CameraModelPassesItsPointsThrough)
{
    // For this model two consecutive entries carry one 3D point: line and column of the first are
    // x and y, and the line of the second is z. {10, 20}, {30, 0} becomes (10, 20, 30). The colour
    // is taken from the second entry of each pair.
    calibration->m_ModelNumber = 14;
    const std::vector<_S_point_lc> pairs = {{1, 2}, {3, 0}, {10, 20}, {30, 0}};
    const std::vector<uint8_t> colours = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    Us(pairs, 20, &colours);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1].x, 10);
    EXPECT_EQ(line.points[1].y, 20);
    EXPECT_EQ(line.points[1].z, 30);
    EXPECT_EQ(line.colours, (std::vector<uint8_t>{2, 2, 2, 4, 4, 4}));
}

TEST_F(LineConversion, ByteMapFloatMapAndPivot)
{
    CQD_Calibration& c = *calibration;
    c.m_MapU0 = 0;
    c.m_MapV0 = 0;
    c.m_MapUScale = 1;
    c.m_MapVScale = 1;
    c.m_MapByte = static_cast<int8_t*>(CalAlloc(1000 * 1000));
    // Entries not set below are a correction of 0, which is what the point at column 14 relies on.
    std::memset(c.m_MapByte, 0, 1000 * 1000);
    // Entries are addressed as V * 1000 + U, so the point at U = 10.5, V = 20.5 reads this one. A
    // byte counts thousandths and is subtracted from V: 50 lowers it by 0.05. The value -128 marks
    // a place without data and drops the point.
    c.m_MapByte[20 * 1000 + 10] = 50;
    c.m_MapByte[20 * 1000 + 12] = -128;
    // Column 1000.5 is still inside the image, which reaches 1099, so it is the correction map
    // that rejects it.
    const std::vector<_S_point_lc> points = {{20.5f, 10.5f}, {20.5f, 12.5f}, {20.5f, 14.5f}, {20.5f, 1000.5f}};
    Us(points);
    ASSERT_EQ(line.points.size(), 2u);  // no data at column 12, outside the map at 1000
    EXPECT_DOUBLE_EQ(line.points[0].y, 20.5 - 0.05);
    EXPECT_DOUBLE_EQ(line.points[1].y, 20.5);

    // The pivot term U * A + B is subtracted on top of the map: 10.5 * 0.001 + 0.01 = 0.0205,
    // giving V = 20.4295.
    c.m_PivotA = 0.001;
    c.m_PivotB = 0.01;
    Us(points);
    EXPECT_DOUBLE_EQ(line.points[0].y, 20.5 - 0.05 - (10.5 * 0.001 + 0.01));

    CalFree(c.m_MapByte);
    c.m_MapFloat = static_cast<float*>(CalAlloc(4 * 1000 * 1000));
    for (int i = 0; i < 1000 * 1000; ++i)
        c.m_MapFloat[i] = 0.125f;
    // In the float map FLT_MAX marks missing data, and the other values are subtracted as they
    // are, without the byte map's scale of 1/1000.
    c.m_MapFloat[20 * 1000 + 12] = FLT_MAX;
    c.m_PivotA = c.m_PivotB = 0;
    Us(points);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_DOUBLE_EQ(line.points[0].y, 20.5 - 0.125);
    EXPECT_DOUBLE_EQ(line.points[1].x, 14.5);

    // While a positioning runs the maps are left out.
    ASSERT_TRUE(QD_SetConfigPositioningRunning(true));
    Us(points);
    // The points without data and outside the map come back too, since a map that is not applied
    // cannot reject them.
    EXPECT_EQ(line.points.size(), 4u);
    EXPECT_DOUBLE_EQ(line.points[0].y, 20.5);
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
}

TEST_F(LineConversion, ProductionModeSkipsTheCleaning)
{
    calibration->m_Production = true;
    // A minimum distance of 10 would leave just the first of these points if the filter ran.
    calibration->m_DistMinSq = 100;
    EXPECT_EQ(Us(AlongLine(50, {100, 100.5f, 101})).size(), 3u);
}

TEST(ThermalCompensation, ModesOnAConvertedLine)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    auto c = MakeSingleCell(IdentityMap(), {0, 99, 0, 199}, u"Corvel CV120");  // cold calibration at 20
    CQD_ConvertedLine line;
    const std::vector<_S_point_lc> point = {{0, 100}};  // (100, 0, 0)
    // at(0) throws if the point was dropped, so a lost point cannot pass as an unchanged one.
    auto convert = [&](double T) {
        c->ConvertLaserLine(point.data(), 1, nullptr, nullptr, 0, nullptr, T, true, true, line);
        return line.points.at(0);
    };
    c->m_ThermalMode = 1;
    // Mode 1 scales the distance from the thermal centre by 1 + dT * 0.0000235: with dT = 10, 100
    // becomes 100.0235.
    EXPECT_NEAR(convert(30).x, 100.0235, 1e-12);
    EXPECT_EQ(convert(30).y, 0);
    EXPECT_EQ(convert(20).x, 100);     // dT = 0
    EXPECT_EQ(convert(-1000).x, 100);  // no temperature

    testing::internal::CaptureStdout();
    // A temperature outside the limits prints the warning and leaves the point as it was.
    EXPECT_EQ(convert(80).x, 100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Attention : Temperature 80.0 hors limites !\n");

    c->m_ThermalMode = 2;
    c->m_AU = 1e-3, c->m_AV = 2e-3, c->m_BV = 0.01, c->m_AW = 3e-3, c->m_BW = 0.02;
    const std::vector<_S_point_lc> second = {{50, 100}};  // (100, 50, 0)
    c->ConvertLaserLine(second.data(), 1, nullptr, nullptr, 0, nullptr, 30, true, true, line);
    ASSERT_EQ(line.points.size(), 1u);
    // With dT = 10: U = 100 - 0.001 * 100 * 10 = 99 and V = 50 + (0.002 * 50 + 0.01) * 10 = 51.1.
    // W is computed from the V already moved, (0.003 * 51.1 + 0.02) * 10 = 1.733, so V has to be
    // done before W.
    EXPECT_NEAR(line.points[0].x, 99, 1e-12);
    EXPECT_NEAR(line.points[0].y, 51.1, 1e-12);
    EXPECT_NEAR(line.points[0].z, (3e-3 * 51.1 + 0.02) * 10, 1e-12);

    // Models without compensation and two-temperature calibrations are left alone.
    c->m_ModelNumber = 10;
    // Mode 2 is still set and would have given 99.
    EXPECT_EQ(convert(30).x, 100);
    c->m_ModelNumber = 6;
    c->m_ThermalMode = 0;
    EXPECT_EQ(convert(30).x, 100);
}

TEST_F(LineConversion, KernelListsInAndOut)
{
    CQD_ListLC a(3);
    a[0] = {50, 100};
    a[1] = {50, 101};
    a[2] = {50, 1200};  // outside the map
    // Three bytes per point, in list order; 7, 8, 9 belong to the point outside the map and must
    // disappear with it.
    a.colors = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::unique_ptr<CQD_ListPoint> out = calibration->ConvertLaserLine(&a, nullptr, 20, true, true);
    ASSERT_EQ(out->GetSize(), 2u);
    ASSERT_TRUE(out->HasBlock());
    EXPECT_EQ(out->GetAt(1)->x, 101);
    EXPECT_EQ(out->GetAt(1)->y, 50);
    EXPECT_EQ(out->GetBlock()[0].tag, 0);
    EXPECT_EQ(out->colors, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // No list at all: an empty list, not a null one.
    const std::unique_ptr<CQD_ListPoint> none = calibration->ConvertLaserLine(nullptr, nullptr, 20, true, true);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetSize(), 0u);
    // A colour block too short for the list is not read.
    a.colors.resize(3);
    EXPECT_TRUE(calibration->ConvertLaserLine(&a, nullptr, 20, true, true)->colors.empty());
}

TEST_F(LineConversion, AnEmptySecondListStillTakesTheTwoImagerPath)
{
    auto other = MakeSingleCell(IdentityMap(), {0, 499, 0, 1099}, u"Fictor SIM", 2);
    // Imageur holds raw pointers, so the imager built in `other` is exchanged, not copied, and its
    // data keeps one owner. The swap does not carry m_HasImageur2, which is set separately.
    std::swap(calibration->m_Imageur2, other->m_Imageur2);
    calibration->m_HasImageur2 = true;
    calibration->m_LearnCounter = 0;
    CQD_ListLC a(1), b;
    a[0] = {50, 100};
    auto out = calibration->ConvertLaserLine(&a, &b, 20, false, true);
    // An empty list and a null one differ: the empty one counts towards learning and tags the
    // points with their imager, while the null one further down leaves the counter at 1 and the
    // tag at 0.
    EXPECT_EQ(calibration->m_LearnCounter, 1);
    ASSERT_EQ(out->GetSize(), 1u);
    EXPECT_EQ(out->GetBlock()[0].tag, 1);
    out = calibration->ConvertLaserLine(&a, nullptr, 20, false, true);
    EXPECT_EQ(calibration->m_LearnCounter, 1);
    EXPECT_EQ(out->GetBlock()[0].tag, 0);
}

TEST(ThermalCompensation, OnAPointList)
{
    auto c = MakeSingleCell(IdentityMap(), {0, 9, 0, 9}, u"Corvel CV120");
    c->m_ThermalMode = 1;
    c->m_ThermalCentre = CQD_Point(10, 0, 0);
    CQD_ListPoint list(2, true);
    list.GetBlock()[0] = CQD_CameraPoint(110, 0, 0);
    list.GetBlock()[1] = CQD_CameraPoint(10, 0, 5);
    // The list is changed in place, by distance from the centre at U = 10: 110 is 100 away and
    // becomes 10 + 100.0235. The second point stays at U = 10, and its z of 5 grows to 5.001175.
    c->ThermalCompensation(30, list);
    EXPECT_NEAR(list.GetAt(0)->x, 110.0235, 1e-12);
    EXPECT_NEAR(list.GetAt(1)->x, 10, 1e-12);
    EXPECT_NEAR(list.GetAt(1)->z, 5 * (1 + 10 * 0.0000235), 1e-12);
}

namespace {

// Points of every kind: inside the map, on column rounding edges, off its lines and columns, not finite.
std::vector<_S_point_lc> MixedPoints()
{
    std::vector<_S_point_lc> points;
    // Lines run from -20 to about 488 and columns swing between about -60 and 1140, so the stripe
    // leaves the 0 to 1099 range on both sides and comes back.
    for (int k = 0; k < 300; ++k)
        points.push_back({float(k * 1.7 - 20), float(540 + 600 * std::sin(k / 17.0)) + 0.5f});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // 3e9 does not fit a signed 32-bit integer, whereas 2e9 does but lies far off the map.
    const _S_point_lc odd[] = {{-0.5f, 10}, {499.99f, 1099.49f}, {500, 10}, {10, -0.51f}, {10, 1099.5f},
                               {nan, 10},   {10, nan},           {inf, 10}, {10, -inf},  {3e9f, 10},
                               {10, 2e9f},  {0, 0}};
    // Placed in the middle, so that ordinary points after the odd ones are checked as well.
    points.insert(points.begin() + 150, std::begin(odd), std::end(odd));
    return points;
}

// The line, taken point by point through the per-pixel conversion, as it must come out of a whole line.
std::vector<CQD_CameraPoint> PointByPoint(const CQD_Calibration& c, const std::vector<_S_point_lc>& points,
                                          int imager)
{
    std::vector<CQD_CameraPoint> out;
    for (const _S_point_lc& p : points) {
        uint8_t code = 0;
        const CQD_CameraPoint q = c.PixelToXYZ(p.line, p.column, imager, 20, &code, true);
        // The drop rule of the whole-line conversion, restated: cell codes 0 and 255 and all-zero
        // coordinates, which is how a pixel outside the field limits comes back, give no point.
        if (code == 0 || code == 255 || (q.x == 0 && q.y == 0 && q.z == 0))
            continue;
        out.push_back(q);
    }
    return out;
}

void ExpectSameBits(const std::vector<CQD_CameraPoint>& expected, const std::vector<CQD_CameraPoint>& actual)
{
    // A failed ASSERT returns from this helper alone, which keeps the loop from indexing past the
    // shorter list; the calling test goes on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Comparing bytes tells -0 from 0, which == would not. Tags are not compared.
        EXPECT_EQ(std::memcmp(&expected[i].x, &actual[i].x, sizeof(double)), 0) << i;
        EXPECT_EQ(std::memcmp(&expected[i].y, &actual[i].y, sizeof(double)), 0) << i;
        EXPECT_EQ(std::memcmp(&expected[i].z, &actual[i].z, sizeof(double)), 0) << i;
    }
}

} // namespace

TEST(WholeLineConversion, GivesThePerPixelResultsToTheLastBit)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    auto c = MakeSingleCell(ProjectiveMap(), {0, 499, 0, 1099});
    // Production mode skips the cleaning filters, which PointByPoint does not imitate.
    c->m_Production = true;
    const auto points = MixedPoints();
    CQD_ConvertedLine line;
    size_t unlimited = 0;
    // The pass without limits has to come first: it sets `unlimited`, which the second pass is
    // compared with.
    for (bool limits : {false, true}) {
        c->m_VideoDefaults.DepthOfFieldOn = limits;
        c->m_VideoDefaults.WidthOfFieldOn = limits;
        // A band of V that cuts the line in several places.
        const double f[8] = {0, 102, 0, 160, -1e9, -1e12, 1e9, 1e12};
        std::copy(std::begin(f), std::end(f), c->m_FieldLimits);
        const auto expected = PointByPoint(*c, points, 1);
        c->ConvertLaserLine(points.data(), points.size(), nullptr, nullptr, 0, nullptr, 20, true, true, line);
        ExpectSameBits(expected, line.points);
        if (limits) {
            // Guards against an empty comparison: the limits must remove some points but not
            // nearly all.
            EXPECT_GT(expected.size(), 20u);
            EXPECT_LT(expected.size(), unlimited);
        } else {
            unlimited = expected.size();
            EXPECT_GT(unlimited, 100u);
        }
    }
}

TEST(WholeLineConversion, ImagerTwoMovedToTheLastBit)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    auto c = MakeSingleCell(ProjectiveMap(), {0, 499, 0, 1099}, u"Fictor SIM", 2);
    c->m_Production = true;
    // A matrix that really moves the points, so leaving it out in one of the two conversions would
    // show.
    c->m_MatrixAB.EulerToMatrix(1, 2, 3, 30, 10, 5);
    const auto points = MixedPoints();
    CQD_ConvertedLine line;
    c->ConvertLaserLine(nullptr, 0, nullptr, points.data(), points.size(), nullptr, 20, true, false, line);
    const auto expected = PointByPoint(*c, points, 2);
    // Two empty lists would also compare equal.
    EXPECT_GT(expected.size(), 100u);
    ExpectSameBits(expected, line.points);
}
