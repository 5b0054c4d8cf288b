// The view's camera and input without a display: scale limits, pan, rotation modes, archive form, selections.
#include "framework/ui/gl_view.h"

#include "framework/ui/poly_tracker.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_box.h"
#include "platform/archive.h"
#include "testing/private_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A window of 400 x 300 pixels that records what the view asks of it.
class FakeWindow : public CQD_GLWindow {
public:
    void GetClientSize(int& w, int& h) const override
    {
        w = 400;
        h = 300;
    }
    // There is no GL context behind this window, so the tests below judge camera state and
    // recorded calls, not pixels.
    bool MakeCurrent() override { return false; }
    void Invalidate() override { ++invalidated; }
    void Paint() override { ++painted; }
    void Present() override {}
    void SetCursor(QD_ViewCursor c) override { cursor = c; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    bool IsAltDown() const override { return false; }
    bool TrackRectangle(QD_PixelPoint, QD_PixelRect& rect) override
    {
        // No mouse is tracked: the band set by the test is the answer. Both sides must exceed 5,
        // so {0, 0, 6, 6} counts as a band while {10, 10, 15, 15} returns false and the view falls
        // back to a point pick.
        rect = band;
        return band.Width() > 5 && band.Height() > 5;
    }
    bool TrackLasso(QD_PixelPoint, CQD_DrawPoly&) override { return false; }
    bool ApplySelection(const CQD_Selection& s) override
    {
        selections.push_back(s.GetMode());
        return true;
    }
    // The sign carries the flag: an extending arrow is stored negated, so key 38 with extend
    // becomes -38.
    void Arrow(int key, bool extend) override { arrows.push_back(key * (extend ? -1 : 1)); }
    void SendLButtonUp(unsigned, QD_PixelPoint) override { ++buttonUps; }

    int invalidated = 0, painted = 0, buttonUps = 0;
    QD_ViewCursor cursor = QD_ViewCursor::arrow;
    QD_PixelRect band;
    std::vector<int> selections;
    std::vector<int> arrows;
};

class ViewCameraTest : public ::testing::Test {
protected:
    // Declared first, so it is in place before SetUp writes the settings and is destroyed after
    // the view and its window.
    testing_support::PrivateRegistry registry; // the zoom and selection settings below are this test's own
    void SetUp() override
    {
        QD_SetConfigInvertZoom(false);
        QD_SetConfigSelectMode(0);
    }
    FakeWindow window;
    // The view calls back through this pointer, so the window has to be declared before it and
    // outlive it.
    CQD_GL gl{&window};
};

std::vector<uint8_t> stored(CQD_GL& gl)
{
    platform::MemoryStream out;
    platform::Archive archive(platform::Archive::Mode::Store, out);
    gl.Serialize(archive);
    return out.bytes();
}

void load(CQD_GL& gl, const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream in(bytes);
    platform::Archive archive(platform::Archive::Mode::Load, in);
    gl.Serialize(archive);
}

// The archive with its scale field (after the matrix form and the version) replaced.
std::vector<uint8_t> withFloat(std::vector<uint8_t> bytes, size_t field, float value)
{
    // The fields start at byte 132: field 0 is the scale, 1 the x translation at 136, 2 the y
    // translation at 140. The vector comes in by value, so the caller's bytes stay intact and
    // calls can be nested.
    std::memcpy(bytes.data() + 2 + 128 + 2 + 4 * field, &value, 4);
    return bytes;
}

} // namespace

TEST_F(ViewCameraTest, DefaultsOfANewView)
{
    EXPECT_EQ(gl.GetScale(), 1.0f);
    EXPECT_EQ(gl.GetRotationMode(), CQD_GL::rotateFree);
    EXPECT_EQ(gl.GetRenderMode(), CQD_GL::renderFlat);
    EXPECT_EQ(gl.GetViewSize(), 20.0f);
    EXPECT_FLOAT_EQ(gl.Background()[1], 240.0f / 255.0f);
    EXPECT_EQ(gl.Light(0).diffuse[0], 150.0f / 255.0f);
    EXPECT_EQ(gl.Light(1).position[2], 100.0f);
}

TEST_F(ViewCameraTest, ScaleLimitsUnderWheelAndDrag)
{
    struct Case {
        float start;
        int delta;
        float expected;
        bool cursorChanges;
    };
    // One wheel step of 120 multiplies or divides by 1.2. From 9000 that would give 10800, which
    // is held at 10000, and 1e-4 cannot go lower; in both cases the cursor must stay as it was.
    for (const Case& c : {Case{9000, 120, 10000, false}, Case{1e-4f, -120, 1e-4f, false}, Case{1, 120, 1.2f, true},
                          Case{1, -120, 1 / 1.2f, true}}) {
        gl.SetScale(c.start);
        // Reset for each case, or the cursor left by an earlier one would be taken for a change.
        window.cursor = QD_ViewCursor::arrow;
        gl.OnMouseWheel(c.delta);
        EXPECT_FLOAT_EQ(gl.GetScale(), c.expected) << c.start;
        EXPECT_EQ(window.cursor != QD_ViewCursor::arrow, c.cursorChanges) << c.start;
    }
    QD_SetConfigInvertZoom(true);
    gl.SetScale(1);
    gl.OnMouseWheel(120);
    EXPECT_FLOAT_EQ(gl.GetScale(), 1 / 1.2f);

    // Right drag with Shift: 50 pixels up adds 0.5; the limits hold both ways.
    gl.SetScale(1);
    gl.OnRButtonDown(QD_MK_RBUTTON, {100, 100});
    // A pixel is worth 0.01, so going from y = 100 to y = 50 takes the scale from 1 to 1.5.
    gl.OnMouseMove(QD_MK_RBUTTON | QD_MK_SHIFT, {100, 50});
    EXPECT_FLOAT_EQ(gl.GetScale(), 1.5f);
    EXPECT_TRUE(gl.IsMoving());
    gl.SetScale(1e-4f);
    // The drag is still running, as SetScale does not end it. About 4900 pixels down would
    // subtract some 49 from the scale, far below the lower limit.
    gl.OnMouseMove(QD_MK_RBUTTON | QD_MK_SHIFT, {100, 5000});
    EXPECT_FLOAT_EQ(gl.GetScale(), 1e-4f);
    gl.SetScale(9999);
    gl.OnMouseMove(QD_MK_RBUTTON | QD_MK_SHIFT, {100, -1000000});
    EXPECT_FLOAT_EQ(gl.GetScale(), 10000);
    const int before = window.invalidated;
    // The release must end the motion and request exactly one more repaint.
    gl.OnRButtonUp(0, {100, 0});
    EXPECT_FALSE(gl.IsMoving());
    EXPECT_EQ(window.invalidated, before + 1);
}

TEST_F(ViewCameraTest, ArchiveRoundTripAndDoubtfulValues)
{
    gl.SetScale(2.5f);
    gl.SetTranslation(-3, 4);
    gl.SetStandardView(3);
    const std::vector<uint8_t> bytes = stored(gl);
    // Two bytes of version and 16 doubles for the matrix, then two bytes of version and three
    // floats: 144 bytes.
    ASSERT_EQ(bytes.size(), 2u + 128u + 2u + 12u);
    CQD_GL back(&window);
    load(back, bytes);
    EXPECT_EQ(back.GetScale(), 2.5f);
    EXPECT_EQ(back.GetYTranslation(), 4.0f);
    EXPECT_EQ(back.ViewRotation().m[8], gl.ViewRotation().m[8]);

    // Each value is outside 1e-4 to 10000 or not a number. NaN fails every ordered comparison, so
    // a range test that looks for values too small or too large would let it through. The fallback
    // to 1 must touch the scale alone: the x translation is still -3.
    for (float doubtful : {0.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(), 1e-5f}) {
        CQD_GL other(&window);
        load(other, withFloat(bytes, 0, doubtful));
        EXPECT_EQ(other.GetScale(), 1.0f) << doubtful;
        EXPECT_EQ(other.GetXTranslation(), -3.0f);
    }
    CQD_GL far(&window);
    // The reverse case: both translations are refused and become 0, while the good scale of 2.5
    // survives.
    load(far, withFloat(withFloat(bytes, 1, 60000.0f), 2, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(far.GetXTranslation(), 0.0f);
    EXPECT_EQ(far.GetYTranslation(), 0.0f);
    EXPECT_EQ(far.GetScale(), 2.5f);

    // An older version: scale 1, translations 0, nothing further read.
    std::vector<uint8_t> older = bytes;
    older[2 + 128] = 2;
    // The three floats are cut off, so a reader that went on past the old version number would run
    // into the end of the data and throw.
    older.resize(2 + 128 + 2);
    CQD_GL old(&window);
    // A scale other than the default shows that loading resets it rather than leaving it alone.
    old.SetScale(7);
    load(old, older);
    EXPECT_EQ(old.GetScale(), 1.0f);
    EXPECT_EQ(old.GetXTranslation(), 0.0f);

    // A short archive is the archive's end-of-file error.
    std::vector<uint8_t> shortBytes(bytes.begin(), bytes.end() - 3);
    // Three bytes less leaves one byte of the last float, so the failure comes in the middle of a
    // field.
    CQD_GL cut(&window);
    EXPECT_THROW(load(cut, shortBytes), platform::ArchiveException);
}

TEST_F(ViewCameraTest, PanRotationModesAndStandardViews)
{
    gl.SetupView(400, 300, 30, false);
    // 2 x 30 / 300 view units per pixel.
    gl.OnMButtonDown(QD_MK_MBUTTON, {10, 10});
    gl.OnMouseMove(QD_MK_MBUTTON, {20, 0});
    // Ten pixels right at 0.2 units each make 2. The y result is positive as well because the
    // pointer moved up, where pixel rows decrease.
    EXPECT_FLOAT_EQ(gl.GetXTranslation(), 2.0f);
    EXPECT_FLOAT_EQ(gl.GetYTranslation(), 2.0f);
    EXPECT_EQ(window.cursor, QD_ViewCursor::pan);

    // Space four times returns to free rotation with the angles folded into the view rotation.
    auto drag = [](CQD_GL& g, int dy) {
        // A complete drag from press to release, dy pixels upwards with x fixed. In the
        // single-axis modes a pixel turns by one degree, so a drag of 90 gives an angle of 90.
        g.OnRButtonDown(QD_MK_RBUTTON, {0, 100});
        g.OnMouseMove(QD_MK_RBUTTON, {0, 100 - dy});
        g.OnRButtonUp(0, {0, 100 - dy});
    };
    std::unique_ptr<CQD_GL> g3 = CQD_GL::Create(&window, CQD_GL::offScreen, 1);
    g3->OnKeyDown(CQD_GL::keySpace, 1);
    EXPECT_EQ(g3->GetRotationMode(), CQD_GL::rotateX);
    drag(*g3, 90);
    EXPECT_EQ(g3->GetAngle(0), 90.0f);
    // The second press moves on to the y axis, which takes the 30 degrees. The third mode is
    // passed through without a drag, so it adds nothing to the folded rotation.
    g3->OnKeyDown(CQD_GL::keySpace, 1);
    drag(*g3, 30);
    g3->OnKeyDown(CQD_GL::keySpace, 1);
    g3->OnKeyDown(CQD_GL::keySpace, 1);
    EXPECT_EQ(g3->GetRotationMode(), CQD_GL::rotateFree);
    EXPECT_EQ(g3->GetAngle(0), 0.0f);
    EXPECT_EQ(g3->GetAngle(1), 0.0f);
    CQD_Matrix expected;
    expected.SetRotationXYZ(90, 0, 0, true);
    CQD_Matrix y30;
    y30.SetRotationXYZ(0, 30, 0, true);
    // The two turns do not commute: the x turn must stand on the left to match the order in which
    // the view folds its angles.
    expected = expected * y30;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(g3->ViewRotation().m[i], expected.m[i], 1e-12) << i;

    g3->SetStandardView(0);
    const double* m = g3->ViewRotation().m;
    // The 3D view looks along the diagonal: the view's z axis is (1, 1, 1) / sqrt 3 up to sign.
    EXPECT_NEAR(std::fabs(m[2]), 1 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(std::fabs(m[6]), 1 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(std::fabs(m[10]), 1 / std::sqrt(3.0), 1e-12);
    g3->SetStandardView(5);
    // Elements 2, 6 and 10 hold the view's z axis, so here it points along negative y.
    EXPECT_NEAR(g3->ViewRotation().m[6], -1, 1e-12);
}

TEST_F(ViewCameraTest, FitBoxOnAPointAndRubberBandZoom)
{
    gl.SetupView(400, 300, 30, false);
    // The model-view member is the identity: world (0, 0) is the client's centre.
    const CQD_Box point(CQD_Point(3, 0, 0), CQD_Point(3, 0, 0));
    // A box without extent would give a division by zero if its size were used directly; with the
    // two-pixel minimum k is 0.008 and the scale 125.
    gl.FitBox(&point);
    // 2 x 2 pixels: k = 2 x 1.2 / 300; the centre moves to the point.
    EXPECT_FLOAT_EQ(gl.GetScale(), 1 / (2 * 1.2f / 300));
    EXPECT_EQ(window.painted, 1);
    // A null box is ignored: the paint count stays at 1.
    gl.FitBox(nullptr);
    EXPECT_EQ(window.painted, 1);

    CQD_GL zoom(&window);
    zoom.SetupView(400, 300, 30, false);
    window.band = {100, 100, 200, 175};
    zoom.OnLButtonDown(QD_MK_LBUTTON, {100, 100});
    // The band is 100 x 75 in a client of 400 x 300, so both directions give a factor of 4.
    EXPECT_FLOAT_EQ(zoom.GetScale(), 4.0f);
    // The band's centre, x = 150, lies 50 pixels left of the client's centre. That is -10 units at
    // 0.2 per pixel, and dividing the opposite shift by 0.25, the inverse of the scale, gives 40.
    EXPECT_FLOAT_EQ(zoom.GetXTranslation(), (0 - 0.2f * (150 - 200)) / 0.25f);
    EXPECT_EQ(window.buttonUps, 1);
    // A tiny band still keeps the upper limit.
    zoom.SetScale(9000);
    window.band = {0, 0, 6, 6};
    zoom.OnLButtonDown(QD_MK_LBUTTON, {0, 0});
    // The 6 x 6 band is just large enough to be accepted, and even a factor of 50 would carry 9000
    // far past the limit.
    EXPECT_EQ(zoom.GetScale(), 10000.0f);
}

TEST_F(ViewCameraTest, SelectionsThroughTheButtonsAndKeys)
{
    gl.SetupView(400, 300, 30, false);
    window.band = {10, 10, 100, 100};
    gl.OnLButtonDown(QD_MK_LBUTTON | QD_MK_SHIFT, {10, 10});
    ASSERT_EQ(window.selections.size(), 1u);
    EXPECT_EQ(window.selections[0], CQD_Selection::modeRectangle);
    EXPECT_TRUE(gl.GetShiftSelection());
    // A band of 5 x 5 or less is a point pick.
    window.band = {10, 10, 15, 15};
    gl.OnLButtonDown(QD_MK_LBUTTON | QD_MK_SHIFT, {10, 10});
    EXPECT_EQ(window.selections.back(), CQD_Selection::modeClick);
    gl.OnLButtonDblClk(QD_MK_LBUTTON | QD_MK_SHIFT, {10, 10});
    EXPECT_EQ(window.selections.back(), CQD_Selection::modeDoubleClick);
    // Another select mode than 0 or 3 tracks no shape: a pick.
    QD_SetConfigSelectMode(1);
    gl.OnLButtonDown(QD_MK_LBUTTON | QD_MK_CONTROL, {50, 50});
    EXPECT_EQ(window.selections.back(), CQD_Selection::modeClick);
    EXPECT_TRUE(gl.GetSelection().IsCtrlSelection());
    EXPECT_TRUE(gl.GetSelection().IsAdding());

    CQD_GL keys(&window);
    keys.OnKeyDown(CQD_GL::keyLeft, 1);
    EXPECT_TRUE(window.arrows.empty());
    keys.OnKeyDown(CQD_GL::keyShift, 1);
    // The second argument is the repeat count: a held key reporting 2 is dropped even with Shift
    // down, and the same key with 1 is passed on below.
    keys.OnKeyDown(CQD_GL::keyRight, 2);
    EXPECT_TRUE(window.arrows.empty());
    keys.OnKeyDown(CQD_GL::keyRight, 1);
    keys.OnKeyDown(CQD_GL::keyControl, 1);
    keys.OnKeyDown(CQD_GL::keyUp, 1);
    // Right (39) came before Ctrl was pressed, and Up (38) came with it, hence the negative sign.
    EXPECT_EQ(window.arrows, (std::vector<int>{39, -38}));
    keys.OnKeyUp(CQD_GL::keyControl);
    keys.OnKeyUp(CQD_GL::keyShift);
    EXPECT_FALSE(keys.GetShiftSelection());
    EXPECT_EQ(window.cursor, QD_ViewCursor::arrow);
}

TEST(PolyTracker, MovesBeyondTheThresholdEscapeAndEnter)
{
    CQD_DrawPoly start(QD_PixelRect{10, 10, 15, 15});
    CQD_PolyTracker tracker(start);
    tracker.SetMinimumSize(5, 5);
    tracker.Start({10, 10});
    ASSERT_EQ(tracker.Polygon().GetCount(), 2);
    tracker.OnMouseMove({15, 15}, false);
    // A move of exactly 5 in both directions is not beyond the threshold, so the second point
    // stays one pixel beside the start. The move to 16, a distance of 6, is followed.
    EXPECT_EQ(tracker.Polygon().GetPoint(1), (QD_PixelPoint{11, 10}));
    tracker.OnMouseMove({16, 16}, false);
    EXPECT_EQ(tracker.Polygon().GetPoint(1), (QD_PixelPoint{16, 16}));
    tracker.OnMouseMove({60, 16}, true);
    tracker.OnMouseMove({60, 60}, true);
    EXPECT_EQ(tracker.OnEscape(), CQD_PolyTracker::Step::done);
    // Both Escape and Enter answer done, so the step says only that tracking is over; Finish tells
    // whether the polygon was accepted.
    EXPECT_FALSE(tracker.Finish());

    CQD_PolyTracker drawn(start);
    drawn.SetMinimumSize(5, 5);
    drawn.Start({10, 10});
    drawn.OnMouseMove({60, 10}, true);
    drawn.OnMouseMove({60, 60}, true);
    // Releasing the button does not close the polygon; tracking goes on until Enter.
    EXPECT_EQ(drawn.OnLButtonUp(), CQD_PolyTracker::Step::go_on);
    EXPECT_EQ(drawn.OnEnter(), CQD_PolyTracker::Step::done);
    EXPECT_TRUE(drawn.Finish());
    EXPECT_EQ(drawn.Polygon().GetRect(), (QD_PixelRect{10, 10, 60, 60}));
}

TEST(GlLight, ArchiveInterleavesTheComponentsAndOtherVersionsReset)
{
    CQD_Light light;
    light.Reset();
    light.SetPosition(1, 2, 3, 0);
    light.spotCutoff = 45;
    // Set away from 12 so that the check after loading can tell a stored factor from the default.
    light.distanceFactor = 7;
    platform::MemoryStream out;
    {
        platform::Archive archive(platform::Archive::Mode::Store, out);
        light.Serialize(archive);
    }
    std::vector<uint8_t> bytes = out.bytes();
    // version, 9 ints, the kind, 16 interleaved floats, 3 spot floats, 5 floats.
    ASSERT_EQ(bytes.size(), 2u + 36u + 1u + 64u + 12u + 20u);
    float secondOfPosition = 0;
    // Position is the fourth of each group of four: component 1 sits at float 4 + 3.
    std::memcpy(&secondOfPosition, bytes.data() + 2 + 36 + 1 + 4 * (4 + 3), 4);
    EXPECT_EQ(secondOfPosition, 2.0f);
    {
        platform::MemoryStream in(bytes);
        platform::Archive archive(platform::Archive::Mode::Load, in);
        CQD_Light back;
        back.Serialize(archive);
        EXPECT_EQ(back.position[2], 3.0f);
        EXPECT_EQ(back.spotCutoff, 45.0f);
        // The distance factor is not archived.
        EXPECT_EQ(back.distanceFactor, 12.0f);
        EXPECT_EQ(back.enabled, 1);
    }
    bytes[0] = 2;
    platform::MemoryStream in(bytes);
    platform::Archive archive(platform::Archive::Mode::Load, in);
    CQD_Light reset;
    reset.Serialize(archive);
    // With an unknown version the light takes its defaults and the reader stops right after the
    // two version bytes, although the rest of the data is still there.
    EXPECT_EQ(in.position(), 2u);
    EXPECT_EQ(reset.position[2], 100.0f);
    EXPECT_EQ(reset.ambientSet, 1);
}
