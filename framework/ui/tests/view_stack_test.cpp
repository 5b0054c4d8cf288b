// The view object's own drawing under the test display, read back as pixels: gradient, axes, lights, render modes.
#include "framework/ui/dialog_view.h"

#include "framework/ui/gl_view.h"
#include "framework/config/config_settings.h"
#include "testing/shown_view.h"


#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int kWidth = 240, kHeight = 160;
// The orthographic volume of every test: half height 10 units, so 8 pixels a unit and the origin at
// window (120, 80), y upwards.
constexpr float kViewSize = 10;
constexpr double kPixelsPerUnit = kHeight / (2 * kViewSize);

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb rgbOf(uint32_t pixel) { return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)}; }

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ") +- "
                                         << tolerance;
}

// A dialog view whose frame is whatever the test draws between BeginDraw and EndDraw.
class ProbeView : public CQD_DialogView {
public:
    ProbeView() : CQD_DialogView(true) {}
    std::function<void()> scene;
    bool noGradient = false;

protected:
    void OnPaint() override
    {
        CQD_GL* gl = GetGL();
        gl->BeginDraw(true, noGradient);
        if (scene)
            scene();
        gl->EndDraw();
    }
};

class ViewStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<ProbeView>();
        shown_view::ShowAndWaitForFirstFrame(*view, kWidth, kHeight);
        ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
        ASSERT_EQ(view->width(), kWidth);
        gl = view->GetGL();
        gl->SetStandardView(1); // top: the model's x to the right, y up, z towards the viewer
        setup();
    }
    void TearDown() override { view.reset(); }
    void setup() { gl->SetupView(kWidth, kHeight, kViewSize, false); }
    // Draws the frame now and reads it back.
    const QD_PackedDib& frame()
    {
        view->PaintNow();
        EXPECT_TRUE(gl->Capture());
        return gl->GetCapture();
    }
    // The pixel (from the top) of a model point of the top view.
    static Rgb at(const QD_PackedDib& image, double x, double y)
    {
        const int px = int(std::floor(kWidth / 2.0 + x * kPixelsPerUnit));
        const int py = kHeight - 1 - int(std::floor(kHeight / 2.0 + y * kPixelsPerUnit));
        return rgbOf(image.PixelAt(px, py));
    }

    std::unique_ptr<ProbeView> view;
    CQD_GL* gl = nullptr;
};

// A square of half side 1 at the origin, turned by `aboutX` then `aboutY` degrees (normal R (0, 0, 1)),
// counter-clockwise as seen from the viewer.
struct Turn {
    double aboutX = 0, aboutY = 0;
    void apply(const double in[3], double out[3]) const
    {
        const double a = aboutX * M_PI / 180, b = aboutY * M_PI / 180;
        const double y = in[1] * std::cos(a) - in[2] * std::sin(a), z = in[1] * std::sin(a) + in[2] * std::cos(a);
        out[0] = in[0] * std::cos(b) + z * std::sin(b);
        out[1] = y;
        out[2] = -in[0] * std::sin(b) + z * std::cos(b);
    }
};

void turnedSquare(const Turn& turn, float grey)
{
    const double up[3] = {0, 0, 1}, corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    double n[3], p[3];
    turn.apply(up, n);
    glColor3f(grey, grey, grey);
    glNormal3dv(n);
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        turn.apply(c, p);
        glVertex3dv(p);
    }
    glEnd();
}

} // namespace

TEST_F(ViewStackTest, GradientRunsFromBelowToAboveTheBackgroundByTheCoefficient)
{
    const float c = QD_GetConfigGlCoefGradient();
    ASSERT_FLOAT_EQ(c, 0.25f) << "the setting's default";
    gl->SetBackgroundColor(40, 128, 230);
    gl->SetGradient(true);
    const QD_PackedDib& image = frame();
    // Bottom: background - 0.25 (red clamped at 0); middle: the background; top: background + 0.25 (blue
    // clamped at 1).
    const Rgb bottom{0, int(std::lround(128 - 63.75)), int(std::lround(230 - 63.75))};
    const Rgb top{int(std::lround(40 + 63.75)), int(std::lround(128 + 63.75)), 255};
    for (int x : {0, kWidth / 2, kWidth - 1}) {
        EXPECT_TRUE(near(rgbOf(image.PixelAt(x, kHeight - 1)), bottom, 2)) << "bottom, column " << x;
        EXPECT_TRUE(near(rgbOf(image.PixelAt(x, 0)), top, 2)) << "top, column " << x;
        EXPECT_TRUE(near(rgbOf(image.PixelAt(x, kHeight / 2)), {40, 128, 230}, 2)) << "middle, column " << x;
        // A quarter of the way up: halfway between the bottom and the background.
        EXPECT_TRUE(near(rgbOf(image.PixelAt(x, kHeight * 3 / 4)), {20, 96, 198}, 2)) << "lower quarter, column " << x;
    }
    // Without the gradient, or asked for none, the frame is the plain background.
    view->noGradient = true;
    const QD_PackedDib& plain = frame();
    EXPECT_TRUE(near(rgbOf(plain.PixelAt(5, 0)), {40, 128, 230}, 0));
    EXPECT_TRUE(near(rgbOf(plain.PixelAt(5, kHeight - 1)), {40, 128, 230}, 0));
    view->noGradient = false;
    gl->SetGradient(false);
    EXPECT_TRUE(near(rgbOf(frame().PixelAt(5, 0)), {40, 128, 230}, 0));
}

namespace {

// Pixels of one colour along a projected segment: those within 1.5 pixels of the line between the
// fractions t0 and t1 of its length (window coordinates, y upwards).
int countAlong(const QD_PackedDib& image, double ox, double oy, double ex, double ey, double t0, double t1,
               uint32_t colour)
{
    const double dx = ex - ox, dy = ey - oy, length2 = dx * dx + dy * dy;
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double cx = x + 0.5 - ox, cy = (kHeight - 1 - y) + 0.5 - oy;
            const double t = (cx * dx + cy * dy) / length2;
            const double off = std::fabs(cx * dy - cy * dx) / std::sqrt(length2);
            if (t >= t0 && t <= t1 && off <= 1.5 && image.PixelAt(x, y) == colour)
                ++n;
        }
    return n;
}

int countIn(const QD_PackedDib& image, int left, int bottom, int right, int top, uint32_t colour)
{
    int n = 0;
    for (int y = bottom; y <= top; ++y)
        for (int x = left; x <= right; ++x)
            if (x >= 0 && x < kWidth && y >= 0 && y < kHeight && image.PixelAt(x, kHeight - 1 - y) == colour)
                ++n;
    return n;
}

} // namespace

// The trihedron seen turned 30 degrees about y: x (red) comes towards the viewer and is solid, y (green)
// lies across the view and is dashed, z (blue) is solid; the axis of the rotation mode is white.
TEST_F(ViewStackTest, AxesTakeTheirColoursSolidTowardsTheViewerDashedOtherwise)
{
    gl->SetBackgroundColor(0, 0, 0);
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // Column-major: model x to (c, 0, s), y to (0, 1, 0), z to (-s, 0, c).
    const double turned[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    std::copy(turned, turned + 16, gl->ViewRotation().m);
    const double size = 100, length = size / 20 * kPixelsPerUnit; // 40 pixels
    view->scene = [&] { gl->DrawAxes(0, 0, 0, size, true); };
    const double ox = kWidth / 2.0, oy = kHeight / 2.0;
    struct Axis {
        double ex, ey;
        uint32_t colour;
        bool solid;
    };
    const Axis axes[3] = {{ox + c * length, oy, 0xFF0000, true},
                          {ox, oy + length, 0x00FF00, false},
                          {ox - s * length, oy, 0x0000FF, true}};
    auto check = [&](const QD_PackedDib& image, const Axis* list) {
        for (int a = 0; a < 3; ++a) {
            const Axis& axis = list[a];
            // Between a fifth and four fifths of the axis: clear of the other axes and of the labels.
            const double pixels = 0.6 * std::max(std::fabs(axis.ex - ox), std::fabs(axis.ey - oy));
            const int n = countAlong(image, ox, oy, axis.ex, axis.ey, 0.2, 0.8, axis.colour);
            if (axis.solid) {
                EXPECT_GE(n, pixels - 2) << "axis " << a;
                EXPECT_LE(n, 2 * pixels + 2) << "axis " << a;
            } else {
                EXPECT_GE(n, 0.5 * pixels - 3) << "axis " << a;
                EXPECT_LE(n, 0.5 * pixels + 3) << "axis " << a << ": dashed, every other pixel";
            }
        }
    };
    const QD_PackedDib image = frame();
    check(image, axes);
    // Each label in its axis's colour just beyond the axis end (9 pixels on, its box from -4.5, -5.5).
    for (int a = 0; a < 3; ++a) {
        const double ux = (axes[a].ex - ox) / std::hypot(axes[a].ex - ox, axes[a].ey - oy);
        const double uy = (axes[a].ey - oy) / std::hypot(axes[a].ex - ox, axes[a].ey - oy);
        const int lx = int(axes[a].ex + 9 * ux - 4.5), ly = int(axes[a].ey + 9 * uy - 5.5);
        EXPECT_GE(countIn(image, lx, ly, lx + 16, ly + 20, axes[a].colour), 5) << "label of axis " << a;
    }

    // Rotation about x (Space once): the x axis turns white.
    gl->OnKeyDown(CQD_GL::keySpace, 1);
    ASSERT_EQ(gl->GetRotationMode(), CQD_GL::rotateX);
    Axis white[3] = {axes[0], axes[1], axes[2]};
    white[0].colour = 0xFFFFFF;
    check(frame(), white);
    EXPECT_EQ(countAlong(gl->GetCapture(), ox, oy, axes[0].ex, axes[0].ey, 0.2, 0.8, 0xFF0000), 0);
}

// Seen from the top, z points at the viewer: its label goes opposite the other two axes (down and left).
TEST_F(ViewStackTest, TheLabelOfAnAxisSeenEndOnGoesOppositeTheOthers)
{
    gl->SetBackgroundColor(0, 0, 0);
    view->scene = [&] { gl->DrawAxes(0, 0, 0, 100, true); };
    const QD_PackedDib& image = frame();
    const int ox = kWidth / 2, oy = kHeight / 2;
    // Direction -(1, 1) / sqrt 2: the label's box starts at (-6.4, -6.4) - (4.5, 5.5) from the origin.
    EXPECT_GE(countIn(image, ox - 12, oy - 12, ox + 2, oy + 10, 0x0000FF), 5);
    // Nowhere else: the letter is about 10 pixels wide and its capitals 13 high.
    EXPECT_EQ(countIn(image, ox + 5, 0, kWidth - 1, kHeight - 1, 0x0000FF), 0);
    EXPECT_EQ(countIn(image, 0, oy + 12, kWidth - 1, kHeight - 1, 0x0000FF), 0);
    EXPECT_EQ(countIn(image, 0, 0, kWidth - 1, oy - 14, 0x0000FF), 0);
}

// One light's share is ambient + diffuse x cos(normal, light); with the global ambient 0.2 and the
// light defaults (ambient 10/255, diffuse 150/255, light 0 at (0, 0, 3f), light 1 at (-3f, 3f, f)).
TEST_F(ViewStackTest, LightsShadeASurfaceAsTheLightingModelSays)
{
    gl->SetBackgroundColor(0, 0, 0);
    const double ambient = 10.0 / 255, diffuse = 150.0 / 255;
    struct Case {
        const char* name;
        int renderMode;
        bool light0, light1;
        Turn turn;
    };
    const Case cases[] = {
        {"both lights, facing the viewer", CQD_GL::renderFlat, true, true, {}},
        {"light 0 only", CQD_GL::renderFlat, true, false, {}},
        {"no light", CQD_GL::renderFlat, false, false, {}},
        {"both, tilted down, away from light 1", CQD_GL::renderFlat, true, true, {60, 0}},
        {"both, tilted up, towards light 1", CQD_GL::renderFlat, true, true, {-60, 0}},
        {"both, turned left, towards light 1", CQD_GL::renderFlat, true, true, {0, -60}},
        {"light 1 only, turned right, away from it", CQD_GL::renderFlat, false, true, {0, 60}},
        {"smooth, tilted up", CQD_GL::renderSmooth, true, true, {-60, 0}},
        {"unlit colour mode, no light", CQD_GL::renderColourFlat, false, false, {}},
    };
    const float grey = 0.6f;
    for (const Case& k : cases) {
        gl->SetRenderMode(k.renderMode);
        gl->Light(0).enabled = k.light0;
        gl->Light(1).enabled = k.light1;
        setup();
        view->scene = [&] { turnedSquare(k.turn, grey); };
        double factor = 1;
        if (k.renderMode != CQD_GL::renderColourFlat) {
            const double up[3] = {0, 0, 1};
            double n[3];
            k.turn.apply(up, n);
            // Light 0 is 360 units above a square 1 unit wide: straight above; light 1 along (-3, 3, 1).
            const double towards1 = std::max(0.0, (-3 * n[0] + 3 * n[1] + n[2]) / std::sqrt(19.0));
            factor = 0.2;
            if (k.light0)
                factor += ambient + diffuse * std::max(0.0, n[2]);
            if (k.light1)
                factor += ambient + diffuse * towards1;
        }
        const int expected = int(std::lround(255 * std::min(1.0, grey * factor)));
        const QD_PackedDib& image = frame();
        EXPECT_TRUE(near(at(image, 0.1, 0.1), {expected, expected, expected}, 2)) << k.name;
    }
    gl->Light(0).enabled = gl->Light(1).enabled = 1;
}

// A triangle with red, green and blue corners: flat modes take the last corner's colour all over, the
// smooth mode blends the corners, the wireframe mode draws only the edges.
TEST_F(ViewStackTest, RenderModesGiveFlatSmoothOrWireframeTriangles)
{
    gl->SetBackgroundColor(0, 0, 0);
    view->scene = [] {
        glNormal3f(0, 0, 1);
        glBegin(GL_TRIANGLES);
        glColor3f(1, 0, 0);
        glVertex3d(-6, -4, 0);
        glColor3f(0, 1, 0);
        glVertex3d(6, -4, 0);
        glColor3f(0, 0, 1);
        glVertex3d(0, 6, 0);
        glEnd();
    };
    // Near each corner, and the centroid.
    const double samples[4][2] = {{-4.5, -3.4}, {4.5, -3.4}, {0, 4.5}, {0, -0.5}};
    for (int mode : {CQD_GL::renderFlat, CQD_GL::renderColourFlat}) {
        gl->SetRenderMode(mode);
        setup();
        const QD_PackedDib& image = frame();
        for (const auto& p : samples)
            EXPECT_TRUE(near(at(image, p[0], p[1]), {0, 0, 255}, 1)) << "mode " << mode << " at " << p[0] << ", " << p[1];
    }
    gl->SetRenderMode(CQD_GL::renderSmooth);
    setup();
    {
        const QD_PackedDib& image = frame();
        const Rgb a = at(image, samples[0][0], samples[0][1]), b = at(image, samples[1][0], samples[1][1]),
                  c = at(image, samples[2][0], samples[2][1]), m = at(image, samples[3][0], samples[3][1]);
        EXPECT_GT(a.r, 160);
        EXPECT_LT(a.b, 60);
        EXPECT_GT(b.g, 160);
        EXPECT_LT(b.r, 60);
        EXPECT_GT(c.b, 160);
        EXPECT_LT(c.g, 60);
        // The centroid mixes all three about equally.
        EXPECT_TRUE(near(m, {85, 85, 85}, 25)) << m.r << " " << m.g << " " << m.b;
    }
    gl->SetRenderMode(CQD_GL::renderWireframe);
    setup();
    {
        const QD_PackedDib& image = frame();
        for (const auto& p : samples)
            EXPECT_TRUE(near(at(image, p[0], p[1]), {0, 0, 0}, 0)) << "inside, at " << p[0] << ", " << p[1];
        // The bottom edge (y = -4, 96 pixels long) is a line of pixels.
        int lit = 0;
        for (int x = kWidth / 2 - 40; x <= kWidth / 2 + 40; ++x) {
            const int row = kHeight - 1 - int(kHeight / 2 - 4 * kPixelsPerUnit);
            for (int y = row - 1; y <= row + 1; ++y)
                if (image.PixelAt(x, y) != 0)
                    ++lit;
        }
        EXPECT_GE(lit, 75);
        EXPECT_LE(lit, 2 * 81);
    }
}
