// The Brisel camera view on the test display, its frame read back: the image display's stretch and
// orientation, and each camera's own conversion in millimetres.
#include "scanner/bxs/bxs_camera_view.h"

#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/tests/camera_view_probe.h"
#include "testing/private_registry.h"

#include <cmath>

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBand = 0x661A1A; // dark red (0.4, 0.1, 0.1)

class BxsCameraView : public ::testing::Test, protected CameraViewProbe {
protected:
    testing_support::PrivateRegistry registry; // "Production" is this test's own
    void Open(bool production, CQD_Calibration* calibration)
    {
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
        auto made = std::make_unique<CBriselCameraView>(video, calibration, nullptr);
        brisel = made.get();
        OpenView(std::move(made));
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
    }
    // How many of `points` (already in the display's frame) are red, out of `checked`.
    int Red(const std::vector<std::pair<double, double>>& points, int& checked)
    {
        return CountAt(points, kRed, checked);
    }

    // A two-imager calibration over the whole image: imager A maps X = column - 640, imager B
    // X = column - 560, both Y = line - 512.
    static std::unique_ptr<CQD_Calibration> TwoImagers()
    {
        const calibration_test::Range range{0, 1023, 0, 1279};
        auto calibration =
            calibration_test::MakeSingleCell({{-640, 0, 1, -512, 1, 0, 0, 0}, {0, 0, 0, 0}}, range, u"Brisel BR60");
        auto second =
            calibration_test::MakeSingleCell({{-560, 0, 1, -512, 1, 0, 0, 0}, {0, 0, 0, 0}}, range, u"Brisel BR60", 2);
        std::swap(calibration->m_Imageur2, second->m_Imageur2);
        calibration->m_HasImageur2 = calibration->m_BiCamera = true;
        calibration->ComputeLaserPlaneCorners();
        return calibration;
    }
    // A millimetre point in the display's frame: the box centre to the origin, then half a turn
    // about (180, 0, 1), at scale 1.
    std::pair<double, double> Displayed(double x, double y) const
    {
        const double n = std::sqrt(180.0 * 180.0 + 1.0), ax = 180 / n, az = 1 / n;
        const CQD_Point c = view->GetViewBox()->GetCentre();
        const double rx = x - c.x, ry = y - c.y, rz = -c.z;
        const double dot = ax * rx + az * rz; // rotation by pi: r' = 2 (a . r) a - r
        return {2 * dot * ax - rx, -ry};
    }

    VideoParameters video{};
    CBriselCameraView* brisel = nullptr;
};

// Image display without a calibration: each point at X = its column and Y = its line, stretched
// 1.2 times along X unless the sensor is named "Production", half a turn about Z, no mirror. The
// window 1..1280 x 1..1024 widened by 60 before and 48 after puts the box centre at (634.5, 506.5).
TEST_F(BxsCameraView, ImagePointsStandAtTheirColumnAndLineStretchedAlongX)
{
    Open(true, nullptr);
    for (const auto& [name, stretch] : {std::pair{u"Brisel BR60", 1.2}, std::pair{u"Production", 1.0}}) {
        brisel->SetSensorWindow(1, 1280, 1, 1024, name, 1);
        std::vector<_S_point_lc> points;
        std::vector<std::pair<double, double>> expected, otherStretch;
        for (int i = 0; i < 24; ++i) {
            const double column = 160 + 40 * i, line = 300.5 + 10 * i;
            points.push_back({float(line), float(column)});
            expected.push_back({-stretch * (column - 634.5), -(line - 506.5)});
            if (std::abs(column - 634.5) > 150)
                otherStretch.push_back({-(2.2 - stretch) * (column - 634.5), -(line - 506.5)});
        }
        brisel->SetPoints(points.data(), points.size(), true);
        int checked = 0;
        EXPECT_EQ(Red(expected, checked), checked) << "stretch " << stretch;
        EXPECT_GE(checked, 15);
        // Where the other stretch would have put them: nothing red.
        EXPECT_EQ(Red(otherStretch, checked), 0) << "stretch " << stretch << " of " << checked;
    }
}

// Millimetre display of a two-imager calibration: imager A maps X = column - 640, imager B
// X = column - 560 (Y = line - 512 for both). A view converts its points as its own camera's; the
// half turn about (180, 0, 1) after the box centre went to the origin, at scale 1.
TEST_F(BxsCameraView, EachCameraConvertsItsPointsAsItsOwn)
{
    auto calibration = TwoImagers();
    Open(false, calibration.get());
    for (int camera : {1, 2}) {
        brisel->SetSensorWindow(1, 1280, 1, 1024, u"Brisel BR60", camera);
        std::vector<_S_point_lc> points;
        for (int i = 0; i < 24; ++i)
            points.push_back({float(400.5 + 5 * i), float(300 + 30 * i)});
        brisel->SetPoints(points.data(), points.size(), false);
        const auto displayed = [&](double offset) {
            std::vector<std::pair<double, double>> out;
            for (const _S_point_lc& p : points)
                out.push_back(Displayed(p.column + offset, p.line - 512));
            return out;
        };
        const double own = camera == 1 ? -640 : -560, other = camera == 1 ? -560 : -640;
        int checked = 0;
        EXPECT_GE(Red(displayed(own), checked), checked - 2) << "camera " << camera;
        EXPECT_GE(checked, 15);
        EXPECT_EQ(Red(displayed(other), checked), 0) << "camera " << camera << " drawn as the other camera";
    }
}

// With DepthOfField 60 both depth lines lie 0.3 of the field's near-to-far edge from its middle
// (Y = -0.5 -/+ 0.3 x 1023 mm), across the field; none where a reach of 20 would put the far one (0.46).
TEST_F(BxsCameraView, BothDepthLinesSitAtTheSameFractionOfTheField)
{
    video.DepthOfFieldOn = 1;
    video.DepthOfField = 60;
    auto calibration = TwoImagers();
    Open(false, calibration.get());
    brisel->SetSensorWindow(1, 1280, 1, 1024, u"Brisel BR60", 1);
    brisel->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, false);
    std::vector<std::pair<double, double>> onLines, farther;
    for (double x = -560; x <= 560; x += 80) {
        for (double y : {-0.5 - 0.3 * 1023, -0.5 + 0.3 * 1023})
            onLines.push_back(Displayed(x, y));
        farther.push_back(Displayed(x, -0.5 - 0.46 * 1023));
    }
    int checked = 0;
    EXPECT_GE(CountNear(onLines, kBand, checked, 1), checked - 1);
    EXPECT_GE(checked, 20);
    EXPECT_EQ(CountNear(farther, kBand, checked, 1), 0);
}

} // namespace
