// The positioning view under the test display: stripes at their projected pixels, the incremental colours, BMP export.
#include "framework/ui/dialog_view_positioning.h"

#include "framework/ui/gl_view.h"
#include "framework/config/display_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/stripe_xyz_gi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Points along x from -20 to 20 at height y (a line of 41 points).
CQD_ListPoint line(double y)
{
    CQD_ListPoint points(41, true);
    for (int i = 0; i < 41; ++i)
        points.GetBlock()[i] = CQD_CameraPoint(-20.0 + i, y, 0, 1);
    return points;
}

// Points 3 apart along x from -60 to 60 at height y, none within 15 of x = 0 (the axes sit there).
CQD_ListPoint sparseLine(double y)
{
    std::vector<double> xs;
    for (int x = -60; x <= 60; x += 3)
        if (std::abs(x) >= 15)
            xs.push_back(x);
    CQD_ListPoint points(xs.size(), true);
    for (size_t i = 0; i < xs.size(); ++i)
        points.GetBlock()[i] = CQD_CameraPoint(xs[i], y, 0, 1);
    return points;
}

const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class PositioningViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = *CurrentDisplaySettings;
        QD_DisplaySettings& d = *CurrentDisplaySettings;
        d.glBackGround = 0x000000;
        d.glGradient = 0;
        d.glFog = 0;
        d.glPointSize = 1;
        d.MovingNbStripes = 1;
        d.MovingNbPoints = 1;
        view = std::make_unique<CQD_DialogViewPositioning>();
        view->resize(240, 160);
        view->show();
        view->activateWindow();
        QElapsedTimer clock;
        clock.start();
        while ((!view->GetGL() || view->FullFrames() == 0) && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void TearDown() override
    {
        view.reset();
        *CurrentDisplaySettings = saved;
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The pixel (from the top) where GL puts a point of size 1, from the frame's own matrices.
    bool rasterPixel(const CQD_Point& p, int& x, int& y)
    {
        const QD_ViewFrame f = view->GetGL()->CurrentFrame();
        double wx, wy, wz;
        if (!QD_ProjectToWindow(f.modelView, f.projection, f.viewport, p.x, p.y, p.z, wx, wy, wz))
            return false;
        // Centres exactly between two pixels are left to the rasteriser's tie rule.
        const double fx = wx - std::floor(wx), fy = wy - std::floor(wy);
        if (fx < 1e-3 || fx > 1 - 1e-3 || fy < 1e-3 || fy > 1 - 1e-3)
            return false;
        x = int(std::floor(wx));
        y = f.clientHeight - 1 - int(std::floor(wy));
        return true;
    }
    // Every checkable point of the item has `colour` (0x00RRGGBB) in the capture.
    void expectColour(CQD_StripeXYZGI* item, uint32_t colour)
    {
        CQD_GL* gl = view->GetGL();
        ASSERT_TRUE(gl->Capture());
        int checked = 0;
        // The axes trihedron at the box centre (axes of a twentieth of its diagonal) may cover points:
        // those within its reach and its labels on the screen are left out.
        const CQD_Point centre = view->GetViewBox()->GetCentre();
        const double axis = view->GetViewBox()->Diagonal() / 20;
        const QD_ViewFrame f = gl->CurrentFrame();
        QD_PixelPoint c, e;
        ASSERT_TRUE(QD_ProjectToPixel(f, centre.x, centre.y, centre.z, c));
        double reach = 0;
        for (int a = 0; a < 3; ++a) {
            ASSERT_TRUE(QD_ProjectToPixel(f, centre.x + (a == 0) * axis, centre.y + (a == 1) * axis,
                                          centre.z + (a == 2) * axis, e));
            reach = std::max(reach, std::hypot(e.x - c.x, e.y - c.y));
        }
        for (size_t i = 0; i < item->Points().GetSize(); ++i) {
            int x, y;
            if (!rasterPixel(*item->Points().GetAt(i), x, y) || std::hypot(x - c.x, y - c.y) < reach + 32)
                continue;
            ++checked;
            EXPECT_EQ(gl->GetCapture().PixelAt(x, y), colour) << "point " << i << " at " << x << "," << y;
        }
        EXPECT_GE(checked, 5);
        gl->FreeCapture();
    }

    QD_DisplaySettings saved{};
    std::unique_ptr<CQD_DialogViewPositioning> view;
};

} // namespace

TEST_F(PositioningViewTest, AddedStripesAppearAtTheirPixelsAndThePreviousTurnsRed)
{
    ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
    view->resize(480, 320);
    settle();
    const int fullFrames = view->FullFrames();
    CQD_Matrix mounting;
    const CQD_ListPoint first = sparseLine(0.3);
    view->AddStripe(&first, identity, 0, mounting, true, false, 0);
    settle();
    ASSERT_EQ(view->GetCount(0), 1u);
    CQD_StripeXYZGI* a = view->GetItem(0, 0);
    ASSERT_NE(view->GetViewBox(), nullptr);
    expectColour(a, 0xFFFFFF);

    const CQD_ListPoint second = sparseLine(-9.6);
    view->AddStripe(&second, identity, 0, mounting, true, false, 0);
    settle();
    CQD_StripeXYZGI* b = view->GetItem(0, 1);
    EXPECT_EQ(view->GetLastAdded(), b);
    expectColour(a, 0xFF0000);
    expectColour(b, 0xFFFFFF);
    // Adding drew over the image: no full frame.
    EXPECT_EQ(view->FullFrames(), fullFrames);

    // A full frame draws both in the first camera's colour.
    view->Invalidate();
    QElapsedTimer clock;
    clock.start();
    while (view->FullFrames() == fullFrames && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    expectColour(a, 0x788CA0);
    expectColour(b, 0x788CA0);
}

TEST_F(PositioningViewTest, ProjectionMatchesGlu)
{
    ASSERT_NE(view->GetGL(), nullptr);
    const CQD_ListPoint points = line(2);
    view->AddStripe(&points, identity, 1, CQD_Matrix(), true, false, 0);
    settle();
    ASSERT_TRUE(view->MakeCurrent());
    const QD_ViewFrame f = view->GetGL()->CurrentFrame();
    double projection[16];
    int viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(f.projection[i], projection[i], 1e-9 * (1 + std::fabs(projection[i]))) << i;
    EXPECT_EQ(f.viewport[2], viewport[2]);
    for (double x : {-7.25, 0.0, 13.5}) {
        double gx, gy, gz, ox, oy, oz;
        gluProject(x, 1.5, -2, f.modelView, projection, viewport, &gx, &gy, &gz);
        ASSERT_TRUE(QD_ProjectToWindow(f.modelView, f.projection, f.viewport, x, 1.5, -2, ox, oy, oz));
        EXPECT_NEAR(ox, gx, 1e-6);
        EXPECT_NEAR(oy, gy, 1e-6);
    }
}

TEST_F(PositioningViewTest, BitmapExportHasTheHeaderAndTheViewsPixels)
{
    ASSERT_NE(view->GetGL(), nullptr);
    const CQD_ListPoint points = line(0.3);
    view->AddStripe(&points, identity, 0, CQD_Matrix(), true, false, 0);
    settle();
    CQD_GL* gl = view->GetGL();
    ASSERT_TRUE(gl->Capture());
    const QD_PackedDib capture = gl->GetCapture();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("gl-view-" + std::to_string(::getpid()) + ".bmp");
    const std::string native = path.string();
    ASSERT_TRUE(gl->SaveBitmap(std::u16string(native.begin(), native.end())));
    EXPECT_TRUE(gl->GetCapture().IsEmpty());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    const int w = view->width(), h = view->height();
    const uint32_t stride = uint32_t(w) * 4;
    ASSERT_EQ(bytes.size(), 14u + 40u + stride * uint32_t(h));
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
    auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, bytes.data() + at, 2); return v; };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(int(u32(18)), w);
    EXPECT_EQ(int(u32(22)), h);
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 32);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), stride * uint32_t(h));
    EXPECT_EQ(u32(38), 2835u);
    // The file's pixels are the view's: the same bits as a capture of the same image.
    ASSERT_EQ(capture.Block().size(), bytes.size() - 14);
    EXPECT_TRUE(std::equal(capture.Block().begin(), capture.Block().end(), bytes.begin() + 14));
    // And the stripe is in them: bottom-up rows, B G R 0.
    int x, y;
    const CQD_Point p = *view->GetItem(0, 0)->Points().GetAt(37);
    const QD_ViewFrame f = gl->CurrentFrame();
    double wx, wy, wz;
    ASSERT_TRUE(QD_ProjectToWindow(f.modelView, f.projection, f.viewport, p.x, p.y, p.z, wx, wy, wz));
    x = int(std::floor(wx));
    y = int(std::floor(wy));
    const size_t at = 54 + size_t(y) * stride + 4 * size_t(x);
    EXPECT_EQ(bytes[at], 255);
    EXPECT_EQ(bytes[at + 1], 255);
    EXPECT_EQ(bytes[at + 2], 255);

    EXPECT_FALSE(gl->SaveBitmap(u"/nonexistent-folder/view.bmp"));
    EXPECT_TRUE(gl->GetCapture().IsEmpty());
}

TEST_F(PositioningViewTest, MenuArmingDeleteAndDistanceFilter)
{
    ASSERT_NE(view->GetGL(), nullptr);
    EXPECT_FALSE(view->IsMenuArmed());
    const CQD_ListPoint points = line(0);
    // Beyond 0.65 x 10 from the origin: every point but those with |x| < 6.5.
    view->AddStripe(&points, identity, 0, CQD_Matrix(), false, true, 10);
    ASSERT_EQ(view->GetCount(0), 1u);
    EXPECT_EQ(view->GetItem(0, 0)->Points().GetSize(), 13u);
    const CQD_ListPoint far = line(100);
    view->AddStripe(&far, identity, 0, CQD_Matrix(), false, true, 10);
    ASSERT_EQ(view->GetCount(0), 2u);
    EXPECT_EQ(view->GetItem(0, 1)->Points().GetSize(), 0u);
    EXPECT_THROW(view->GetItem(0, 2), std::invalid_argument);

    std::unique_ptr<QMenu> menu = view->CreateContextMenu();
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    EXPECT_EQ(menu->actions()[3]->menu()->actions().size(), 7);
    EXPECT_EQ(menu->actions()[3]->menu()->actions()[6]->data().toInt(), 32782);

    // Delete with the first item wholly picked removes it; the other stays.
    view->GetItem(0, 0)->SetSelected(true);
    EXPECT_TRUE(view->CreateContextMenu()->actions()[1]->isEnabled());
    view->OnCommand(CQD_DialogViewPositioning::commandDelete);
    EXPECT_EQ(view->GetCount(0), 1u);
    view->ClearAll();
    EXPECT_EQ(view->GetCount(0), 0u);
    EXPECT_EQ(view->GetViewBox(), nullptr);
}
