// Stripe items: per-point states under selection and editing, boxes, drawing and saving to CWQ.
#include "framework/scandata/stripe_gi.h"

#include "framework/config/config_settings.h"
#include "framework/config/display_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/selection.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "framework/scandata/tests/gi_test_support.h"
#include "framework/scandata/tests/scan_test_support.h"
#include "platform/file.h"
#include "testing/private_registry.h"

#include <gtest/gtest.h>

namespace {

using States = std::vector<uint8_t>;

// Points (10 i + 10, 50, 0): pixels (10 i + 10, 50) in the test frame.
std::unique_ptr<CQD_StripeXYZGI> lineItem(size_t n)
{
    auto item = std::make_unique<CQD_StripeXYZGI>();
    auto points = std::make_unique<CQD_ListPoint>(n, true);
    // The index is stored in one byte, so it would repeat from the 257th point on.
    for (size_t i = 0; i < n; ++i)
        points->GetBlock()[i] = CQD_CameraPoint(10.0 * double(i) + 10, 50, 0, uint8_t(i));
    // The item takes over the point list; `points` is empty afterwards.
    item->SetPoints(std::move(points));
    return item;
}

class StripeItemTest : public ::testing::Test {
public:
    testing_support::PrivateRegistry registry; // "SelectIn" is this test's own
    void SetUp() override
    {
        QD_SetConfigSelectIn(true);
        // The display settings are shared by the whole process, so they are copied here and put
        // back in TearDown, or later tests would see these values.
        saved = *CurrentDisplaySettings;
        CurrentDisplaySettings->glPointSize = 2.0f;
        CurrentDisplaySettings->glStripeColor = 0x1010F0;
        // The step of 2 fixes the vertex counts in the test of highlighted moving drawing.
        CurrentDisplaySettings->MovingNbPoints = 2;
        CurrentDisplaySettings->MovingNbStripes = 8;
    }
    void TearDown() override { *CurrentDisplaySettings = saved; }

    // A rectangle around the pixels of points first .. last of a line item.
    void selectRect(size_t first, size_t last, unsigned flags = 0, bool alt = false)
    {
        // The edges fall halfway between points. Points 2 to 3 give x from 25 to 45, which takes
        // in pixels 30 and 40 and leaves out 20 and 50.
        selection.SetRectangle(nullptr, frame, {int(10 * first + 5), 45, int(10 * last + 15), 55}, flags, alt, false);
    }
    void pick(size_t i, bool doubleClick, unsigned flags = 0)
    {
        selection.SetPoint(nullptr, frame, {int(10 * i + 10), 50}, doubleClick, flags, false, false);
    }

    QD_DisplaySettings saved{};
    QD_ViewFrame frame = gitest::pixelFrame();
    CQD_Selection selection;
};

} // namespace

TEST_F(StripeItemTest, NewItemTakesTheDisplaySettings)
{
    CQD_StripeXYZGI item;
    EXPECT_EQ(*item.GetPointSizePtr(), 2.0f);
    EXPECT_EQ(item.GetColorRef(), 0x1010F0u);
    EXPECT_FALSE(item.IsSelected());
}

TEST_F(StripeItemTest, SelectionStatesTable)
{
    auto item = lineItem(5);
    item->SetSelected(true);
    // The states are bits: 4 marks a point of an item selected as a whole, 2 a point selected on
    // its own, and 8 the cursor. The last point is therefore 12 here, and 10 when points are
    // selected one by one.
    EXPECT_EQ(item->PointStates(), (States{4, 4, 4, 4, 12}));
    EXPECT_TRUE(item->IsSelected());
    item->SetSelected(false);
    // Deselecting the item empties the vector, whereas removing points by region below leaves a
    // vector of zeros.
    EXPECT_TRUE(item->PointStates().empty());
    EXPECT_FALSE(item->IsSelected());

    selectRect(2, 3);
    EXPECT_TRUE(item->SelectInRegion(selection));
    EXPECT_EQ(item->PointStates(), (States{0, 0, 2, 10, 0}));
    EXPECT_EQ(item->CountSelectedPoints(), 2u);
    // The last argument makes the region a removing one. It answers true while it takes something
    // away and false when repeated on an item with nothing left.
    selectRect(2, 3, 0, true);
    EXPECT_TRUE(item->SelectInRegion(selection));
    EXPECT_EQ(item->PointStates(), (States{0, 0, 0, 0, 0}));
    EXPECT_FALSE(item->SelectInRegion(selection));

    // Added to the existing selection: the cursor moves to the new last hit.
    selectRect(0, 0);
    item->SelectInRegion(selection);
    selectRect(3, 3, QD_MK_CONTROL);
    item->SelectInRegion(selection);
    EXPECT_EQ(item->PointStates(), (States{2, 0, 0, 10, 0}));

    // A miss on an unselected item leaves it unselected.
    auto fresh = lineItem(5);
    selection.SetRectangle(nullptr, frame, {0, 0, 5, 5}, 0, false, false);
    EXPECT_FALSE(fresh->SelectInRegion(selection));
    EXPECT_FALSE(fresh->IsSelected());
}

TEST_F(StripeItemTest, PicksAndCursorSteps)
{
    auto item = lineItem(5);
    // A double click picks the single point, a plain click the whole line.
    pick(1, true);
    EXPECT_TRUE(item->PickPoint(selection));
    EXPECT_EQ(item->PointStates(), (States{0, 10, 0, 0, 0}));
    pick(1, false);
    EXPECT_TRUE(item->PickPoint(selection));
    EXPECT_EQ(item->PointStates(), (States{4, 4, 4, 4, 12}));
    // Pixel (150, 90) is far from the last point at (50, 50), so the pick misses.
    selection.SetPoint(nullptr, frame, {150, 90}, false, 0, false, false);
    EXPECT_FALSE(item->PickPoint(selection));

    struct Step {
        States before;
        bool forward, extend;
        States after;
    };
    // Moving wraps round at both ends. Extending onto an unselected point keeps the old one as 2.
    // Extending back onto a selected point shrinks the selection: from {0, 0, 2, 10, 0} point 3 is
    // dropped and the cursor lands on 2. Without a cursor nothing happens.
    const Step steps[] = {
        {{0, 0, 0, 10, 0}, true, false, {0, 0, 0, 0, 10}},
        {{0, 0, 0, 0, 10}, true, false, {10, 0, 0, 0, 0}},
        {{0, 0, 0, 10, 0}, true, true, {0, 0, 0, 2, 10}},
        {{10, 0, 0, 0, 0}, false, false, {0, 0, 0, 0, 10}},
        {{0, 0, 2, 10, 0}, false, true, {0, 0, 10, 0, 0}},
        {{0, 0, 0, 0, 0}, true, false, {0, 0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        auto stepped = lineItem(5);
        // Build the states through selections: region on the selected ones, then the cursor.
        for (size_t i = 0; i < 5; ++i)
            if (s.before[i]) {
                // The control flag adds each point to those before it, and the cursor goes to the
                // last one added. In `before`, the 10 must therefore be the last nonzero entry.
                selectRect(i, i, QD_MK_CONTROL);
                stepped->SelectInRegion(selection);
            }
        const States none{0, 0, 0, 0, 0};
        // An item never selected has an empty vector, which is compared as zeros.
        ASSERT_EQ(stepped->PointStates().empty() ? none : stepped->PointStates(), s.before);
        if (s.forward)
            stepped->SelectNextPoint(s.extend);
        else
            stepped->SelectPreviousPoint(s.extend);
        EXPECT_EQ(stepped->PointStates().empty() ? none : stepped->PointStates(), s.after);
    }

    // A hidden point is stepped over.
    auto hidden = lineItem(5);
    selectRect(4, 4);
    hidden->SelectInRegion(selection);
    hidden->HideSelection(true);
    // Without the control flag this starts a new selection, so the cursor is on point 3, next to
    // the hidden point 4. The step passes over 4 and wraps to 0.
    selectRect(3, 3);
    hidden->SelectInRegion(selection);
    hidden->SelectNextPoint(false);
    EXPECT_EQ(hidden->PointStates(), (States{10, 0, 0, 0, 0}));
}

TEST_F(StripeItemTest, EditingTable)
{
    // `edit` is a plain function pointer, so the lambdas cannot capture and get the fixture and
    // the item as arguments. `answer` is checked just for the cases that delete.
    struct Case {
        const char* name;
        void (*edit)(StripeItemTest&, CQD_StripeXYZGI&);
        bool answer;
        States visibility;
        States deleted;
        size_t drawn;
    };
    // A visibility of 4 means hidden, and an empty vector means that nothing was touched.
    // Decimating by 3 keeps points 0, 3 and 6; decimating by 0 hides the lot.
    const Case cases[] = {
        {"delete all selected", [](StripeItemTest&, CQD_StripeXYZGI& i) { i.SetSelected(true); }, true, {},
         {1, 1, 1, 1, 1, 1, 1}, 0},
        {"delete all but one",
         [](StripeItemTest& t, CQD_StripeXYZGI& i) {
             // Point 0 survives, so DeleteSelection answers false: true is kept for an item with
             // no point left.
             t.selectRect(1, 6);
             i.SelectInRegion(t.selection);
         },
         false, {}, {0, 1, 1, 1, 1, 1, 1}, 1},
        {"delete with nothing selected", [](StripeItemTest&, CQD_StripeXYZGI&) {}, false, {}, {}, 7},
        {"hide then show the selection",
         [](StripeItemTest& t, CQD_StripeXYZGI& i) {
             // Decimation has already hidden points 1 and 2. Hiding and showing the selection 0 to
             // 2 brings back point 0 but must leave those two hidden.
             i.Decimate(3, false);
             t.selectRect(0, 2);
             i.SelectInRegion(t.selection);
             i.HideSelection(true);
             i.HideSelection(false);
             i.SetSelected(false);
         },
         false, {0, 4, 4, 0, 4, 4, 0}, {}, 3},
        {"decimate by 3", [](StripeItemTest&, CQD_StripeXYZGI& i) { i.Decimate(3, false); }, false,
         {0, 4, 4, 0, 4, 4, 0}, {}, 3},
        {"decimate by 0", [](StripeItemTest&, CQD_StripeXYZGI& i) { i.Decimate(0, false); }, false,
         {4, 4, 4, 4, 4, 4, 4}, {}, 0},
        {"decimate the selection by 2",
         [](StripeItemTest& t, CQD_StripeXYZGI& i) {
             t.selectRect(2, 5);
             i.SelectInRegion(t.selection);
             i.SetSelected(false);
             t.selectRect(2, 5);
             i.SelectInRegion(t.selection);
             // Counting starts at the first selected point: of 2 to 5, points 2 and 4 stay while 3
             // and 5 are hidden. The points outside the selection are left alone, so five are
             // drawn.
             i.Decimate(2, true);
             i.SetSelected(false);
         },
         false, {0, 0, 0, 4, 0, 4, 0}, {}, 5},
        {"decimate leaves deleted points alone",
         [](StripeItemTest& t, CQD_StripeXYZGI& i) {
             // Point 1 is deleted first, so hiding the rest must leave its visibility entry at 0.
             t.selectRect(1, 1);
             i.SelectInRegion(t.selection);
             i.DeleteSelection();
             i.SetSelected(false);
             i.Decimate(0, false);
         },
         false, {4, 0, 4, 4, 4, 4, 4}, {0, 1, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = lineItem(7);
        c.edit(*this, *item);
        // The case's name decides whether DeleteSelection runs, so renaming a case can change what
        // it tests.
        if (std::string(c.name).rfind("delete", 0) == 0) {
            EXPECT_EQ(item->DeleteSelection(), c.answer);
        }
        EXPECT_EQ(item->Visibility(), c.visibility);
        EXPECT_EQ(item->Deleted(), c.deleted);
        gitest::RecordingPainter painter;
        // The drawn count is checked after this call, against the vertices that reached the
        // painter.
        item->Draw(painter);
        EXPECT_EQ(painter.vertices().size(), c.drawn);
        EXPECT_EQ(*item->GetDrawnCountPtr(), c.drawn);
    }
}

TEST_F(StripeItemTest, HiddenWholeAndBoxOfValidPoints)
{
    auto item = lineItem(4);
    const int recompute = 1;
    // The box is asked for with a nonzero recompute flag. Its far corner is the last point, 10 * 3
    // + 10 = 40.
    CQD_Box* box = item->GetBoundingBox(&recompute);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->p2.x, 40.0);
    selectRect(3, 3);
    item->SelectInRegion(selection);
    item->HideSelection(true);
    // One hidden point out of four does not hide the item, although the whole selection is hidden.
    EXPECT_FALSE(item->IsHidden());
    EXPECT_TRUE(item->IsSelectionHidden());
    EXPECT_EQ(item->GetBoundingBox(&recompute)->p2.x, 30.0);
    // Clearing first drops the single-point selection, so the next call selects the line as a
    // whole and hiding then covers all four points.
    item->SetSelected(false);
    item->SetSelected(true);
    item->HideSelection(true);
    EXPECT_TRUE(item->IsHidden());
    // With no visible point left there is no box, so callers have to expect null.
    EXPECT_EQ(item->GetBoundingBox(&recompute), nullptr);
}

TEST_F(StripeItemTest, HighlightedDrawingOfAnXyzItem)
{
    auto item = lineItem(6);
    gitest::RecordingPainter none;
    item->DrawHighlighted(none);
    EXPECT_TRUE(none.calls.empty());
    selectRect(1, 2);
    item->SelectInRegion(selection);
    gitest::RecordingPainter painter;
    item->DrawHighlighted(painter);
    // The selected points come first, at x = 20 and 30; the unselected ones follow from x = 10.
    const auto v = painter.vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0][0], 20.0);
    EXPECT_EQ(v[1][0], 30.0);
    EXPECT_EQ(v[2][0], 10.0);
    // Moving: red among 0, 2, 4 (none selected but 2), the others thinned again.
    gitest::RecordingPainter moving;
    // With a step of 2, points 0, 2 and 4 are candidates. Point 2 is selected and gives one red
    // vertex; 0 and 4 are thinned again to point 0, which gives the other.
    item->DrawHighlightedMoving(moving);
    EXPECT_EQ(moving.vertices().size(), 1u + 1u);
}

namespace {

class CwqStripeItemTest : public StripeItemTest {
protected:
    // One stripe of n points (i, 2 i, 5) written and opened for reading.
    std::unique_ptr<CQD_CBQFile> stripeFile(size_t n, const std::string& name = "s.cwq")
    {
        {
            // The writer lives in its own block, so it is closed and destroyed before the file is
            // opened for reading.
            CQD_CBQFile writer(folder.file(name), nullptr);
            EXPECT_TRUE(writer.Open(platform::File::modeCreate));
            // The header block goes in before the stripe, and UpdateHeader fills in the box and
            // the totals once they are known.
            writer.WriteHeaderBlock();
            CQD_ListPoint points(n, true);
            for (size_t i = 0; i < n; ++i)
                points.GetBlock()[i] = CQD_CameraPoint(double(i), 2.0 * double(i), 5, 1);
            writer.WriteStripe(points, CQD_Matrix(), false);
            // `n` must be at least 1, because n - 1 is unsigned and would wrap for 0.
            writer.UpdateHeader(CQD_Box(CQD_Point(0, 0, 5), CQD_Point(double(n - 1), 2.0 * double(n - 1), 5)),
                                int32_t(n), 1);
            writer.CloseView();
        }
        auto file = std::make_unique<CQD_CBQFile>(folder.file(name), nullptr);
        EXPECT_TRUE(file->Open(0));
        return file;
    }
    scantest::TempFolder folder;
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

} // namespace

TEST_F(CwqStripeItemTest, DrawsValidPointsAndGrowsTheSharedBuffers)
{
    // The draw buffers are shared by the stripe items, so an earlier test could have enlarged
    // them; the capacity below needs a fresh start.
    CQD_StripeGI::ResetDrawBuffers();
    auto file = stripeFile(1000);
    // This is a plain pointer from the file's own list, so `file` stays in scope as long as the
    // item is used.
    CQD_Stripe* stripe = file->GetStripeList()->GetStripe(0);
    auto item = CQD_StripeGI::Create(stripe, nullptr);
    // An item made from a file's stripe takes the file's colour, not the one from the display
    // settings.
    EXPECT_EQ(item->GetColorRef(), *file->GetColorPtr());
    gitest::RecordingPainter painter;
    item->Draw(painter);
    // The buffers grow to more than the 1000 points asked for, which leaves room for slightly
    // longer stripes.
    EXPECT_EQ(CQD_StripeGI::DrawBufferCapacity(), 1050u);
    EXPECT_EQ(painter.count(gitest::Recorded::normal), 1u);
    EXPECT_EQ(painter.vertices().size(), 1000u);

    const int recompute = 1;
    // The last point is number 999, with y = 2 * 999.
    EXPECT_EQ(item->GetBoundingBox(&recompute)->p2.y, 1998.0);
    item->SetSelected(true);
    item->DeleteSelection();
    gitest::RecordingPainter after;
    item->Draw(after);
    EXPECT_TRUE(after.vertices().empty());
    // Red and white draw every point, valid or not.
    gitest::RecordingPainter red;
    item->DrawPointsRed(red);
    EXPECT_EQ(red.vertices().size(), 1000u);

    auto small = stripeFile(100, "t.cwq");
    auto smallItem = CQD_StripeGI::Create(small->GetStripeList()->GetStripe(0), nullptr);
    gitest::RecordingPainter again;
    smallItem->Draw(again);
    // The buffers do not shrink for the 100-point stripe; the larger capacity is kept for reuse.
    EXPECT_EQ(CQD_StripeGI::DrawBufferCapacity(), 1050u);
}

TEST_F(CwqStripeItemTest, BoxLeavesHiddenPointsOutAndFileFlagHidesAll)
{
    auto file = stripeFile(10);
    auto item = CQD_StripeGI::Create(file->GetStripeList()->GetStripe(0), nullptr);
    const int recompute = 1;
    EXPECT_EQ(item->GetBoundingBox(&recompute)->p2.x, 9.0);
    // Pixel of point 9 in the test frame: (9, 100 - 18).
    selection.SetRectangle(nullptr, frame, {8, 80, 11, 84}, 0, false, false);
    // Point 8 lies at pixel (8, 84), on the excluded bottom edge, so point 9 at (9, 82) is the one
    // hit.
    ASSERT_TRUE(item->SelectInRegion(selection));
    item->HideSelection(true);
    EXPECT_EQ(item->GetBoundingBox(&recompute)->p2.x, 8.0);
    EXPECT_FALSE(item->IsHidden());
    // The file's flag hides the item although nine of its ten points are still visible.
    file->SetFlagWord(1);
    EXPECT_TRUE(item->IsHidden());
}

TEST_F(CwqStripeItemTest, SavedValidPointsReadBackFromTheCwqFile)
{
    auto source = stripeFile(8);
    auto item = CQD_StripeGI::Create(source->GetStripeList()->GetStripe(0), nullptr);
    // Points 0, 2, 4 and 6 remain valid, with x equal to the index and y twice that.
    item->Decimate(2, false);
    auto xyz = lineItem(5);
    // Deleting points 0 and 1 leaves the three at x = 30, 40 and 50.
    selectRect(0, 1);
    xyz->SelectInRegion(selection);
    xyz->DeleteSelection();

    {
        CQD_CBQFile out(folder.file("out.cwq"), nullptr);
        ASSERT_TRUE(out.Open(platform::File::modeCreate));
        ASSERT_TRUE(out.WriteHeaderBlock());
        // Both saves share the box and the two totals: the box starts as null and is created on
        // the way, while the totals add up over the calls.
        std::unique_ptr<CQD_Box> box;
        int32_t points = 0, stripes = 0;
        EXPECT_TRUE(item->SaveValidPoints(out, box, points, stripes, nullptr));
        EXPECT_TRUE(xyz->SaveToFile(out, CQD_Matrix(), box, points, stripes));
        EXPECT_EQ(points, 4 + 3);
        EXPECT_EQ(stripes, 2);
        ASSERT_TRUE(box);
        // The header is updated after both stripes, when the box and the totals cover the whole
        // file.
        ASSERT_TRUE(out.UpdateHeader(*box, points, stripes));
        out.CloseView();
    }
    CQD_CBQFile back(folder.file("out.cwq"), nullptr);
    ASSERT_TRUE(back.Open(0));
    EXPECT_EQ(back.GetPointTotal(), 7);
    ASSERT_EQ(back.GetStripeList()->GetSize(), 2u);
    auto first = back.GetStripeList()->GetStripe<CQD_CBQStripe>(0)->GetPoints();
    ASSERT_EQ(first->GetSize(), 4u);
    EXPECT_EQ(first->GetAt(1)->x, 2.0);
    // The fourth saved point is number 6 of the source, so its y is 12: hidden points are left out
    // and the rest move up.
    EXPECT_EQ(first->GetAt(3)->y, 12.0);
    auto second = back.GetStripeList()->GetStripe<CQD_CBQStripe>(1)->GetPoints();
    ASSERT_EQ(second->GetSize(), 3u);
    EXPECT_EQ(second->GetAt(0)->x, 30.0);

    // An item with no valid point writes nothing and answers true.
    CQD_CBQFile empty(folder.file("e.cwq"), nullptr);
    ASSERT_TRUE(empty.Open(platform::File::modeCreate));
    auto gone = lineItem(2);
    gone->SetSelected(true);
    // True, because deleting both points leaves the item with none.
    EXPECT_TRUE(gone->DeleteSelection());
    std::unique_ptr<CQD_Box> box;
    int32_t points = 0, stripes = 0;
    EXPECT_TRUE(gone->SaveToFile(empty, CQD_Matrix(), box, points, stripes));
    EXPECT_EQ(stripes, 0);
    // The box is still null when nothing was written, so a caller must test it before passing it
    // to UpdateHeader.
    EXPECT_FALSE(box);
}
