// One pixel to millimetres: the rational and bilinear cell formulas, the pixel map and the temperature blend.
#include "calibration_fixture.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/geometry/qd_list_lc.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace calibration_test;

TEST(PixelToXYZ, MatchesTheCellFormulas)
{
    const CellMap map = ProjectiveMap();
    auto c = MakeSingleCell(map, {0, 99, 0, 199});
    const float positions[][2] = {{0, 0}, {7.9f, 10.49f}, {50, 100.5f}, {99, 199.4f}, {12.25f, 3.03125f}};
    for (const auto& p : positions) {
        uint8_t code = 0;
        const CQD_CameraPoint got = c->PixelToXYZ(p[0], p[1], 1, 20, &code);
        double U, V, W;
        map.Evaluate(p[0], p[1], U, V, W);
        EXPECT_EQ(code, 1);
        EXPECT_NEAR(got.x, U, 1e-12) << p[0] << "," << p[1];
        EXPECT_NEAR(got.y, V, 1e-12);
        EXPECT_NEAR(got.z, W, 1e-12);
    }
}

TEST(PixelToXYZ, CellBoundaries)
{
    // Columns 0..10 belong to cell 1, column 11 to cell 2 (beyond NbQuadri), column 12 to none.
    auto c = MakeSingleCell(IdentityMap(), {0, 19, 0, 12});
    Imageur& im = c->m_Imageur1;
    for (int line = 0; line < 20; ++line) {
        im.mIndexTr[11 * im.NbLines + line] = 2;
        im.mIndexTr[12 * im.NbLines + line] = 0;
    }
    uint8_t code = 0;
    CQD_CameraPoint p = c->PixelToXYZ(7.9f, 10.49f, 1, 20, &code);
    EXPECT_EQ(code, 1);
    EXPECT_FLOAT_EQ(float(p.x), 10.49f);  // unrounded C, integer part of L only picks the entry
    EXPECT_FLOAT_EQ(float(p.y), 7.9f);

    p = c->PixelToXYZ(7.9f, 10.5f, 1, 20, &code);  // rounds to column 11: code 2 > NbQuadri
    EXPECT_EQ(code, 2);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);

    p = c->PixelToXYZ(3, 12, 1, 20, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(p.x, 0);

    // Outside the map: code 255, no point. Line 20 would wrap into the next column's entries.
    for (const auto& lc : {std::pair<float, float>{20, 3}, {-1, 3}, {3, -0.6f}, {3, 13}}) {
        code = 0;
        p = c->PixelToXYZ(lc.first, lc.second, 1, 20, &code);
        EXPECT_EQ(code, 255) << lc.first << "," << lc.second;
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
    }
    // An imager without a map converts nothing.
    EXPECT_EQ(c->PixelToXYZ(3, 3, 2, 20, &code).x, 0);
    EXPECT_EQ(code, 255);
}

TEST(PixelToXYZ, SingularDenominatorFails)
{
    // d = 1 + a7 L: zero on line 10.
    CellMap map = IdentityMap();
    map.a[6] = -0.1;
    auto c = MakeSingleCell(map, {0, 19, 0, 19});
    uint8_t code;
    const CQD_CameraPoint p = c->PixelToXYZ(10, 4, 1, 20, &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
}

TEST(PixelToXYZ, ImagerTwoMovedByTheOffsetMatrixOnRequest)
{
    auto c = MakeSingleCell(IdentityMap(), {0, 19, 0, 19}, u"Fictor SIM", 2);
    // A line converted with the identity first: the offset set afterwards must still apply.
    const _S_point_lc alone[] = {{5, 7}};
    CQD_ConvertedLine line;
    c->ConvertLaserLine(nullptr, 0, nullptr, alone, 1, nullptr, 20, true, false, line);
    ASSERT_EQ(line.points.size(), 1u);
    EXPECT_EQ(line.points[0].x, 7);
    c->m_MatrixAB.EulerToMatrix(1, 2, 3, 90, 0, 0);
    // A single list of imager 2 is always moved, whatever the caller asks.
    c->ConvertLaserLine(nullptr, 0, nullptr, alone, 1, nullptr, 20, true, false, line);
    ASSERT_EQ(line.points.size(), 1u);
    EXPECT_NEAR(line.points[0].x, -5 + 1, 1e-12);
    const CQD_CameraPoint raw = c->PixelToXYZ(5, 7, 2, 20, nullptr, false);
    const CQD_CameraPoint moved = c->PixelToXYZ(5, 7, 2, 20, nullptr, true);
    EXPECT_NEAR(raw.x, 7, 1e-12);
    EXPECT_NEAR(raw.y, 5, 1e-12);
    // Rz(90): (x, y) -> (-y, x), then the translation.
    EXPECT_NEAR(moved.x, -5 + 1, 1e-12);
    EXPECT_NEAR(moved.y, 7 + 2, 1e-12);
    EXPECT_NEAR(moved.z, 3, 1e-12);
}

namespace {

// The single cell calibrated twice: cold at 20 degrees, hot at 40 with another map.
std::unique_ptr<CQD_Calibration> TwoTemperatures(const CellMap& cold, const CellMap& hot)
{
    auto c = MakeSingleCell(cold, {0, 99, 0, 199});
    Imageur& im = c->m_Imageur1;
    im.Temperature2 = 40;
    im.Quadri2 = CalAllocArray<Quadri>(1);
    im.Quadri2[0] = im.Quadri1[0];
    std::memcpy(&im.Quadri2[0].a1, hot.a, sizeof hot.a);
    std::memcpy(&im.Quadri2[0].b1, hot.b, sizeof hot.b);
    c->m_BiTemperature = true;
    return c;
}

} // namespace

TEST(PixelToXYZ, TwoTemperaturesInterpolateAndExtrapolate)
{
    const CellMap cold = ProjectiveMap();
    CellMap hot = cold;
    hot.a[0] += 0.8;
    hot.a[3] -= 0.4;
    hot.b[0] += 0.2;
    auto c = TwoTemperatures(cold, hot);
    const float L = 30.5f, C = 77.25f;
    double u1, v1, w1, u2, v2, w2;
    cold.Evaluate(L, C, u1, v1, w1);
    hot.Evaluate(L, C, u2, v2, w2);
    for (double T : {20.0, 40.0, 25.0, 55.0, 0.0}) {
        const double h = (T - 20) / 20;
        const CQD_CameraPoint p = c->PixelToXYZ(L, C, 1, T);
        EXPECT_NEAR(p.x, u1 + (u2 - u1) * h, 1e-12) << T;
        EXPECT_NEAR(p.y, v1 + (v2 - v1) * h, 1e-12) << T;
        EXPECT_NEAR(p.z, w1 + (w2 - w1) * h, 1e-12) << T;
    }
    EXPECT_EQ(c->PixelToXYZ(L, C, 1, 20).x, u1);
    EXPECT_NEAR(c->PixelToXYZ(L, C, 1, 40).x, u2, 1e-12);

    // Bi-camera sensors blend W by the imagers' mean temperatures.
    c->m_BiCamera = true;
    c->m_MeanTemperature1 = 10;
    c->m_MeanTemperature2 = 50;
    const CQD_CameraPoint p = c->PixelToXYZ(L, C, 1, 30);
    EXPECT_NEAR(p.x, u1 + (u2 - u1) * 0.5, 1e-12);
    EXPECT_NEAR(p.z, w1 + (w2 - w1) * 0.5, 1e-12);

    // No temperature known: the cold calibration, not an extrapolation to -1000 degrees.
    const CQD_CameraPoint unknown = c->PixelToXYZ(L, C, 1, -1000);
    EXPECT_EQ(unknown.x, u1);
    EXPECT_EQ(unknown.z, w1);
    // Both calibrations at one temperature: no division by zero, the cold one holds.
    c->m_Imageur1.Temperature2 = 20;
    c->m_MeanTemperature2 = 10;
    EXPECT_EQ(c->PixelToXYZ(L, C, 1, 30).x, u1);
}
