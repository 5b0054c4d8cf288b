// The first-generation Pellix camera view on the test display, its frame read back: a calibration
// without a node grid shows its laser plane filled grey, and the origin cross is always drawn.
#include "scanner/pxs/app/pxs_video_setup.h"

#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/tests/camera_view_probe.h"
#include "testing/private_registry.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kFill = 0x404040; // grey 0.25
constexpr uint32_t kCross = 0xCCCCCC; // grey 0.8

class PxsCameraDrawing : public ::testing::Test, protected CameraViewProbe {
protected:
    testing_support::PrivateRegistry registry; // "Production" is this test's own
    void Open(bool production)
    {
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
        OpenView(std::make_unique<CQD_PxsDialogViewCamera>(video, PxsCameraStyle()));
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
    }
    // A PL60 calibration over the 640 x 480 image, X = column - 320 and Y = line - 240 millimetres
    // (the origin inside the field), its node grid removed once the plane's corners are known.
    void ShowGridlessCalibration() { ShowCalibration({{-320, 0, 1, -240, 1, 0, 0, 0}, {0, 0, 0, 0}}, false); }
    void ShowCalibration(const calibration_test::CellMap& map, bool grid)
    {
        calibration = calibration_test::MakeSingleCell(map, {0, 479, 0, 639});
        calibration->m_ModelNumber = 2;
        calibration->ComputeLaserPlaneCorners();
        if (!grid)
            calibration->m_Imageur1.NbNodes = 0;
        view->SetSensorWindow(1, 640, 1, 480, u"PL60", calibration.get());
    }
    // How many of `points` (in the view's drawing plane) show `colour`, at the pixel or, for thin
    // lines, next to it; `checked` how many could be checked.
    int Hits(const std::vector<std::pair<double, double>>& points, uint32_t colour, int& checked, int reach)
    {
        double m[16];
        view->DisplayTransform(m);
        std::vector<std::pair<double, double>> displayed;
        for (auto [x, y] : points)
            displayed.push_back({m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]});
        return CountNear(displayed, colour, checked, reach);
    }

    VideoParameters video{}; // no field limits
    std::unique_ptr<CQD_Calibration> calibration;
};

// In millimetres: the plane's quadrilateral filled, the space beyond it black, and the cross of
// half height 5 mm and half width 10 mm at the origin although no field limit is on.
TEST_F(PxsCameraDrawing, MillimetresShowTheFilledPlaneAndTheOriginCross)
{
    Open(false);
    ShowGridlessCalibration();
    view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, false);
    std::vector<std::pair<double, double>> inside, outside, cross;
    for (double fx = 0.1; fx < 0.95; fx += 0.1)
        for (double fy = 0.1; fy < 0.95; fy += 0.2) {
            const double x = -320 + 639 * fx, y = -240 + 479 * fy;
            if (std::abs(x) > 40 || std::abs(y) > 20)
                inside.push_back({x, y});
        }
    for (double y = -200; y <= 200; y += 100)
        outside.push_back({327, y}); // within the box's 2 % margin, beyond the plane's edge at 319
    for (double t : {-4.0, -3.0, 3.0, 4.0})
        cross.push_back({0, t}), cross.push_back({2 * t, 0});
    int checked = 0;
    EXPECT_EQ(Hits(inside, kFill, checked, 0), checked);
    EXPECT_GE(checked, 30);
    EXPECT_EQ(Hits(outside, 0x000000, checked, 0), checked);
    EXPECT_GE(checked, 3);
    EXPECT_GE(Hits(cross, kCross, checked, 1), checked - 1);
    EXPECT_GE(checked, 6);
    // Beyond the cross's ends: the fill, not the cross.
    EXPECT_EQ(Hits({{0, 14}, {0, -14}, {26, 0}, {-26, 0}}, kFill, checked, 0), checked);
}

// In image pixels the same plane is filled at its corners' pixel positions.
TEST_F(PxsCameraDrawing, ImagePixelsShowTheFilledPlane)
{
    Open(true);
    ShowGridlessCalibration();
    view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, true);
    float lines[4], columns[4];
    CQD_Point corners[4];
    calibration->GetLaserPlaneCorners(corners, lines, columns);
    std::vector<std::pair<double, double>> inside;
    for (double s = 0.1; s < 0.95; s += 0.2)
        for (double t = 0.1; t < 0.95; t += 0.2) {
            // Bilinear between the four corners, in the view's plane (the style's axes).
            double along[2] = {}, across[2] = {};
            const double w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
            for (int i = 0; i < 4; ++i)
                along[0] += w[i] * lines[i], across[0] += w[i] * columns[i];
            inside.push_back({across[0], along[0]}); // columns along X, lines along Y
        }
    int checked = 0;
    const int hits = Hits(inside, kFill, checked, 0);
    EXPECT_GE(checked, 15);
    EXPECT_GE(hits, checked - 2) << "the centre cross may cover a sample or two";
}

// The image display's centre cross: with X = line - 200 and Y = column - 300 millimetres, X is
// nearest 0 on line 200 and Y on column 300, so the cross's vertical arm runs at X = 300 from
// Y = 1 + 50 to 480 - 50 and its horizontal arm at Y = 200 from X = 240 to 360.
TEST_F(PxsCameraDrawing, ImageCrossStandsWhereTheCalibrationIsZero)
{
    Open(true);
    ShowCalibration({{-200, 1, 0, -300, 0, 1, 0, 0}, {0, 0, 0, 0}}, true);
    view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, true);
    std::vector<std::pair<double, double>> vertical, horizontal, beyond;
    for (double y = 60; y <= 420; y += 40)
        vertical.push_back({300, y});
    for (double x = 245; x <= 355; x += 22)
        if (std::abs(x - 300) > 6)
            horizontal.push_back({x, 200});
    beyond = {{300, 30}, {300, 450}, {220, 200}, {380, 200}};
    int checked = 0;
    EXPECT_GE(Hits(vertical, kCross, checked, 1), checked);
    EXPECT_GE(checked, 8);
    EXPECT_GE(Hits(horizontal, kCross, checked, 1), checked);
    EXPECT_GE(checked, 4);
    EXPECT_EQ(Hits(beyond, kCross, checked, 1), 0) << "the arms end where the window says";
}

// Image display: a half turn about X after the window's centre went to the origin, so a point of
// line l and column c lands at (c - 320.5, 240.5 - l) for the window 1..640 x 1..480.
TEST_F(PxsCameraDrawing, ImagePointsStandAtTheirColumnAndLine)
{
    Open(true);
    view->SetSensorWindow(1, 640, 1, 480, u"Production", nullptr);
    std::vector<_S_point_lc> points;
    std::vector<std::pair<double, double>> expected;
    for (int i = 0; i < 12; ++i) {
        const float line = 40.0f + 35 * i, column = 600.0f - 45 * i;
        points.push_back({line, column});
        expected.push_back({column - 320.5, 240.5 - line});
    }
    view->SetPoints(points.data(), points.size(), true);
    int checked = 0;
    EXPECT_EQ(CountAt(expected, 0xFF0000, checked), checked);
}

// With a calibration of lines 0 to 300, the image display leaves out the points beyond it.
TEST_F(PxsCameraDrawing, ImagePointsOutsideTheCalibrationAreLeftOut)
{
    Open(true);
    calibration = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 300, 0, 639});
    calibration->ComputeLaserPlaneCorners();
    view->SetSensorWindow(1, 640, 1, 480, u"PL60", calibration.get());
    std::vector<_S_point_lc> kept, dropped;
    for (int i = 0; i < 8; ++i) {
        kept.push_back({float(60 + 25 * i), float(100 + 60 * i)});
        dropped.push_back({float(360 + 12 * i), float(100 + 60 * i)});
    }
    std::vector<_S_point_lc> all = kept;
    all.insert(all.end(), dropped.begin(), dropped.end());
    view->SetPoints(all.data(), all.size(), true);
    const auto at = [](const std::vector<_S_point_lc>& points) {
        std::vector<std::pair<double, double>> out;
        for (const _S_point_lc& p : points)
            out.push_back({p.column - 320.5, 240.5 - p.line});
        return out;
    };
    int checked = 0;
    EXPECT_EQ(CountAt(at(kept), 0xFF0000, checked), checked);
    EXPECT_EQ(CountAt(at(dropped), 0xFF0000, checked), 0);
    EXPECT_GE(checked, 5);
}

} // namespace
