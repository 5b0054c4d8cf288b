// The positioning view under the test display: stripes at their projected pixels, the incremental colours, BMP export.
#include "framework/ui/dialog_view_positioning.h"

#include "framework/ui/gl_view.h"
#include "framework/config/config_settings.h"
#include "framework/config/display_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "testing/shown_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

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

// Points 3 apart along x from -60 to 60 at height y and depth z, none within 15 of x = 0 (the axes sit there).
CQD_ListPoint sparseLine(double y, double z = 0)
{
    std::vector<double> xs;
    for (int x = -60; x <= 60; x += 3)
        if (std::abs(x) >= 15)
            xs.push_back(x);
    CQD_ListPoint points(xs.size(), true);
    for (size_t i = 0; i < xs.size(); ++i)
        points.GetBlock()[i] = CQD_CameraPoint(xs[i], y, z, 1);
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
        shown_view::ShowAndWaitForFirstFrame(*view, 240, 160);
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
        expectEach(item, [colour](size_t) { return colour; }, 0);
    }
    // Every checkable point i of the item has expected(i) in the capture, each component within `tolerance`.
    template <class Expected> void expectEach(CQD_StripeXYZGI* item, Expected expected, int tolerance)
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
            const uint32_t actual = gl->GetCapture().PixelAt(x, y), wanted = expected(i);
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(int((actual >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) <= tolerance;
            EXPECT_TRUE(close) << std::hex << "point " << std::dec << i << " at " << x << "," << y << ": " << std::hex
                               << actual << " instead of " << wanted;
        }
        EXPECT_GE(checked, 5);
        gl->FreeCapture();
    }

    // Lines of sparse points at the heights and depths given, in list 0, the view fitted to them exactly
    // and turned to the top view (x to the right, y up, z towards the viewer).
    void showFromTop(std::initializer_list<std::pair<double, double>> heightsAndDepths)
    {
        for (const auto& [y, z] : heightsAndDepths) {
            const CQD_ListPoint points = sparseLine(y, z);
            view->AddStripe(&points, identity, 0, CQD_Matrix(), false, false, 0);
        }
        view->RecomputeBox();
        view->OnCommand(CQD_DialogViewPositioning::commandViewTop);
        view->PaintNow();
    }
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(view.get(), &event);
    }
    void postMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers)
    {
        QApplication::postEvent(view.get(),
                                new QMouseEvent(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, buttons, modifiers));
    }
    void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(view.get(), &event);
    }
    // Each point of each line of list 0 in red when picked(line, point), else in the first camera's colour.
    template <class Picked> void expectPicked(Picked picked)
    {
        view->PaintNow();
        for (size_t l = 0; l < view->GetCount(0); ++l) {
            SCOPED_TRACE("line " + std::to_string(l));
            expectEach(view->GetItem(0, l), [&](size_t i) { return picked(l, i) ? kRed : kFirstCamera; }, 0);
        }
    }

    static constexpr uint32_t kFirstCamera = 0x788CA0, kRed = 0xFF0000;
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

// Linear fog towards black from the eye to 1.3 box diagonals; the frame moves the scene back by half a
// diagonal, so at scale 1 a point's distance from the eye is its depth below the box centre plus d / 2.
TEST_F(PositioningViewTest, FogDarkensFarPointsTowardsBlack)
{
    ASSERT_NE(view->GetGL(), nullptr);
    showFromTop({{10, 0}, {-10, -40}});
    ASSERT_EQ(view->GetGL()->GetScale(), 1.0f);
    expectColour(view->GetItem(0, 0), kFirstCamera);
    expectColour(view->GetItem(0, 1), kFirstCamera);

    CurrentDisplaySettings->glFog = 1;
    view->PaintNow();
    const CQD_Box& box = *view->GetViewBox();
    const double d = box.Diagonal(), end = 1.3 * d;
    auto fogged = [&](double z) {
        const double distance = box.GetCentre().z - z + d / 2;
        const double f = (end - distance) / end;
        auto part = [f](uint32_t v) { return uint32_t(std::lround(double(v) * f)); };
        return part(0x78) << 16 | part(0x8C) << 8 | part(0xA0);
    };
    // About 0.74 and 0.50 of the colour.
    expectEach(view->GetItem(0, 0), [&](size_t) { return fogged(0); }, 2);
    expectEach(view->GetItem(0, 1), [&](size_t) { return fogged(-40); }, 2);
}

// A Shift-drag rubber band picks the points inside it (red); Shift with the arrows then steps the pick:
// left and right from line to line (wrapping), up and down from point to point of the picked line,
// Ctrl adding to the pick. Without Shift, auto-repeated, or with a list hidden, the arrows do nothing.
TEST_F(PositioningViewTest, SelectionShowsPickedPointsInRedAndShiftArrowsStepIt)
{
    ASSERT_NE(view->GetGL(), nullptr);
    const int mode = QD_GetConfigSelectMode();
    QD_SetConfigSelectMode(0);
    showFromTop({{24, 0}, {8, 0}, {-8, 0}, {-24, 0}});
    expectPicked([](size_t, size_t) { return false; });

    // The band round the right part of line 1 (x above 30), its release already waiting.
    const QD_ViewFrame f = view->GetGL()->CurrentFrame();
    QD_PixelPoint from, to;
    ASSERT_TRUE(QD_ProjectToPixel(f, 30, 12, 0, from));
    ASSERT_TRUE(QD_ProjectToPixel(f, 63, 4, 0, to));
    postMouse(QEvent::MouseMove, {to.x, to.y}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    postMouse(QEvent::MouseButtonRelease, {to.x, to.y}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    sendMouse(QEvent::MouseButtonPress, {from.x, from.y}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QD_SetConfigSelectMode(mode);
    CQD_StripeXYZGI* line1 = view->GetItem(0, 1);
    expectPicked([&](size_t l, size_t i) { return l == 1 && line1->Points().GetAt(i)->x > 30; });

    auto whole = [](size_t line) { return [line](size_t l, size_t) { return l == line; }; };
    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    expectPicked(whole(2));
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier, true);
    expectPicked(whole(2));
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    expectPicked(whole(0));
    sendKey(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    expectPicked(whole(3));
    // A whole pick's cursor is its last point: down goes on to point 0, then 1; up goes back.
    sendKey(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    expectPicked([](size_t l, size_t i) { return l == 3 && i == 0; });
    sendKey(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    expectPicked([](size_t l, size_t i) { return l == 3 && i == 1; });
    sendKey(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    expectPicked([](size_t l, size_t i) { return l == 3 && i == 0; });
    // Ctrl with Shift: the next line is added to the pick.
    sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier);
    auto lastTwo = [](size_t l, size_t i) { return l == 0 || (l == 3 && i == 0); };
    expectPicked(lastTwo);

    sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    expectPicked(lastTwo);
    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    view->SetListHidden(1, true);
    sendKey(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    expectPicked(lastTwo);
    sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);

    // A Shift-click (no band) on a point picks its whole line, and only it.
    view->SetListHidden(1, false);
    QD_PixelPoint at;
    const CQD_Point* p = view->GetItem(0, 2)->Points().GetAt(3);
    ASSERT_TRUE(QD_ProjectToPixel(view->GetGL()->CurrentFrame(), p->x, p->y, p->z, at));
    postMouse(QEvent::MouseButtonRelease, {at.x, at.y}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    sendMouse(QEvent::MouseButtonPress, {at.x, at.y}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    expectPicked(whole(2));
}

// While the user drags the camera only every MovingNbStripes-th line (from line 0) and every
// MovingNbPoints-th point of it are drawn, picked lines in red; the button's release draws everything.
TEST_F(PositioningViewTest, WhileMovingOnlyEveryNthLineAndPointIsDrawn)
{
    ASSERT_NE(view->GetGL(), nullptr);
    QD_DisplaySettings& d = *CurrentDisplaySettings;
    d.MovingNbStripes = 3;
    d.MovingNbPoints = 4;
    d.MovingBiggerPoints = 0;
    showFromTop({{30, 0}, {18, 0}, {6, 0}, {-6, 0}, {-18, 0}, {-30, 0}});
    view->GetItem(0, 3)->SetSelected(true);
    CQD_GL* gl = view->GetGL();
    // A zoom drag (right button and Shift) sideways: the scale stays, the camera is moving.
    sendMouse(QEvent::MouseButtonPress, {60, 80}, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    sendMouse(QEvent::MouseMove, {70, 80}, Qt::NoButton, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_TRUE(gl->IsMoving());
    EXPECT_EQ(gl->GetScale(), 1.0f);
    view->PaintNow();
    for (size_t l = 0; l < 6; ++l) {
        SCOPED_TRACE("line " + std::to_string(l));
        const uint32_t colour = l == 3 ? kRed : kFirstCamera;
        expectEach(view->GetItem(0, l), [&](size_t i) { return l % 3 == 0 && i % 4 == 0 ? colour : 0u; }, 0);
    }
    const size_t n = view->GetItem(0, 0)->Points().GetSize();
    EXPECT_EQ(*view->GetItem(0, 0)->GetDrawnCountPtr(), (n + 3) / 4);

    sendMouse(QEvent::MouseButtonRelease, {70, 80}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(gl->IsMoving());
    expectPicked([](size_t l, size_t) { return l == 3; });
    EXPECT_EQ(*view->GetItem(0, 0)->GetDrawnCountPtr(), n);
}
