// The image-point stripe item: drawing flat, picks and regions over (column, line), masked points ignored.
#include "scanner/framework/stripe_lc_gi.h"

#include "framework/config/config_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/selection.h"
#include "framework/scandata/stripe.h"
#include "framework/scandata/tests/gi_test_support.h"
#include "testing/private_registry.h"

#include <gtest/gtest.h>

namespace {

using States = std::vector<uint8_t>;

// Five points at columns 10, 20 .. 50 on line 50: pixels (10 i + 10, 50) in the test frame.
std::unique_ptr<CQD_StripeLCGI> imageItem(size_t n = 5)
{
    auto item = std::make_unique<CQD_StripeLCGI>(std::make_unique<CQD_Stripe>());
    for (size_t i = 0; i < n; ++i) {
        _S_point_lc p;
        p.column = float(10 * i + 10);
        p.line = 50;
        item->Points().Add(p);
    }
    item->PointsChanged();
    return item;
}

} // namespace

TEST(StripeLCItem, DrawsFlatAndPicksValidPointsOnly)
{
    testing_support::PrivateRegistry registry; // "SelectIn" is this test's own
    QD_SetConfigSelectIn(true);
    const QD_ViewFrame frame = gitest::pixelFrame();
    CQD_Selection s;

    auto empty = imageItem(0);
    gitest::RecordingPainter nothing;
    empty->Draw(nothing);
    EXPECT_TRUE(nothing.vertices().empty());
    s.SetPoint(nullptr, frame, {10, 50}, true, 0, false, false);
    EXPECT_FALSE(empty->PickPoint(s));

    auto item = imageItem();
    gitest::RecordingPainter painter;
    item->Draw(painter);
    ASSERT_EQ(painter.vertices().size(), 5u);
    EXPECT_EQ(painter.vertices()[2][0], 30.0);
    EXPECT_EQ(painter.vertices()[2][1], 50.0);

    // Point 1 masked: a pick right on it finds nothing.
    s.SetRectangle(nullptr, frame, {15, 45, 25, 55}, 0, false, false);
    ASSERT_TRUE(item->SelectInRegion(s));
    item->HideSelection(true);
    item->SetSelected(false);
    s.SetPoint(nullptr, frame, {20, 50}, true, 0, false, false);
    EXPECT_FALSE(item->PickPoint(s));
    EXPECT_FALSE(item->IsSelected());

    // A whole-item pick: every valid point 4, the last point of the list 12.
    s.SetPoint(nullptr, frame, {30, 50}, false, 0, false, false);
    ASSERT_TRUE(item->PickPoint(s));
    EXPECT_EQ(item->PointStates(), (States{4, 0, 4, 4, 12}));
    gitest::RecordingPainter highlighted;
    item->DrawHighlighted(highlighted);
    EXPECT_EQ(highlighted.vertices().size(), 4u);
    EXPECT_EQ(*item->GetDrawnCountPtr(), 4u);

    EXPECT_FALSE(item->IsHidden());
    item->SetSelected(false);
    item->SetSelected(true);
    EXPECT_TRUE(item->DeleteSelection());
    EXPECT_TRUE(item->IsHidden());
}
