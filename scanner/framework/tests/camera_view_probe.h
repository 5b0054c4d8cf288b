// CameraViewProbe: a camera view shown on the test display and its frame read back pixel by pixel.
#pragma once

#include "framework/ui/gl_view.h"
#include "framework/calibration/calibration.h"
#include "framework/geometry/qd_box.h"
#include "scanner/framework/windows/dialog_view_camera.h"
#include "testing/shown_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

// Each point is expected where the test's own transform, written out from the display's definition,
// and the view's camera put it.
class CameraViewProbe {
protected:
    // Shows the view and waits for its first whole frame (at most 20 s).
    void OpenView(std::unique_ptr<CQD_DialogViewCamera> made)
    {
        view = std::move(made);
        shown_view::ShowAndWaitForFirstFrame(*view, 320, 240);
    }
    // The pixel (from the top) of a point already in the display's frame, through the camera alone;
    // false for a point too near a pixel's edge to say.
    bool Pixel(double x, double y, int& px, int& py)
    {
        CQD_GL* gl = view->GetGL();
        const QD_ViewFrame f = gl->CurrentFrame();
        double camera[16], projection[16], wx, wy, wz;
        gl->CameraMatrix(camera);
        gl->ProjectionMatrix(projection);
        if (!QD_ProjectToWindow(camera, projection, f.viewport, x, y, 0, wx, wy, wz))
            return false;
        const double fx = wx - std::floor(wx), fy = wy - std::floor(wy);
        if (fx < 1e-3 || fx > 1 - 1e-3 || fy < 1e-3 || fy > 1 - 1e-3)
            return false;
        px = int(std::floor(wx));
        py = f.clientHeight - 1 - int(std::floor(wy));
        return px >= 0 && py >= 0 && px < f.clientWidth && py < f.clientHeight;
    }
    // The number of points whose pixel has about `colour` (0xRRGGBB); `checked` how many could be
    // checked (at least 5 expected).
    int CountAt(const std::vector<std::pair<double, double>>& points, uint32_t colour, int& checked)
    {
        const int hits = CountNear(points, colour, checked, 0);
        EXPECT_GE(checked, 5);
        return hits;
    }
    // Whether two 0xRRGGBB colours agree within 2 per channel.
    static bool ColourNear(uint32_t a, uint32_t b)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2)
                return false;
        return true;
    }
    // How many of `points` (already in the display's frame) show about `colour` at their pixel or
    // within `reach` pixels of it (thin lines); `checked` how many could be checked.
    int CountNear(const std::vector<std::pair<double, double>>& points, uint32_t colour, int& checked, int reach)
    {
        CQD_GL* gl = view->GetGL();
        EXPECT_TRUE(gl->Capture());
        int hits = 0;
        checked = 0;
        for (auto [x, y] : points) {
            int px, py;
            if (!Pixel(x, y, px, py))
                continue;
            ++checked;
            bool found = false;
            for (int ox = -reach; ox <= reach && !found; ++ox)
                for (int oy = -reach; oy <= reach && !found; ++oy)
                    found = ColourNear(gl->GetCapture().PixelAt(px + ox, py + oy), colour);
            hits += found;
        }
        gl->FreeCapture();
        return hits;
    }

    // Shows a line of 30 image points across the middle row in millimetres through `calibration`
    // (already the view's) and answers where each converted point lands: scaled by `scale`, then
    // half a turn about (180, 0, 1), after the box centre went to the origin.
    std::vector<std::pair<double, double>> ShowMillimetreLine(CQD_Calibration& calibration, double scale)
    {
        std::vector<_S_point_lc> line;
        for (int i = 0; i < 30; ++i)
            line.push_back({float(100 + 20 * i), 240.5f});
        view->SetPoints(line.data(), line.size(), false);
        CQD_ConvertedLine converted;
        calibration.ConvertLaserLine(line.data(), line.size(), nullptr, nullptr, 0, nullptr, 25.0, false, false,
                                     converted);
        EXPECT_GE(converted.points.size(), 20u);
        const double n = std::sqrt(180.0 * 180.0 + 1.0), ax = 180 / n, az = 1 / n;
        const CQD_Point c = view->GetViewBox()->GetCentre();
        std::vector<std::pair<double, double>> expected;
        for (const CQD_CameraPoint& p : converted.points) {
            const double x = p.x - c.x, y = p.y - c.y, z = 0 - c.z;
            const double dot = ax * x + az * z; // rotation by pi: r' = 2 (a . r) a - r
            expected.push_back({scale * (2 * dot * ax - x), scale * (-y)});
        }
        return expected;
    }

    std::unique_ptr<CQD_DialogViewCamera> view;
};
