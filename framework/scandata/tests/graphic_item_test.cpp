// Graphic item base: colours, archive form, box tests and the segment pick.
#include "framework/scandata/graphic_item.h"

#include "framework/geometry/qd_box.h"
#include "framework/scandata/selection.h"
#include "framework/scandata/tests/gi_test_support.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace {

// An item with a fixed box.
class BoxItem : public CQD_GI {
public:
    // The box is copied into an object the base class owns, so the caller may pass a temporary.
    explicit BoxItem(const CQD_Box& box) { m_boundingBox = std::make_unique<CQD_Box>(box); }
};

// Serialize works in both directions, so the item cannot be const. The inner scope ends the
// archive before the bytes are read, so anything it writes while closing is included.
std::vector<uint8_t> store(CQD_GI& item)
{
    platform::MemoryStream stream;
    {
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        item.Serialize(archive);
    }
    return stream.bytes();
}

} // namespace

TEST(GraphicItem, NewItemAndColourForms)
{
    CQD_GI item;
    EXPECT_EQ(item.GetColorRef(), 0xC0C0C0u);
    EXPECT_FALSE(item.IsSelected());
    EXPECT_FALSE(item.IsHidden());
    EXPECT_EQ(item.GetTag(), -1);
    const uint8_t bytes[3] = {255, 128, 0};
    item.SetColor(bytes);
    float rgb[3];
    item.GetColor(rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.50196081f);
    EXPECT_EQ(rgb[2], 0.0f);
    item.SetColor(1.0f, 0.5f, 0.0f);
    // Red is the low byte and green the next one. 1.0 gives 0xFF, while 0.5 * 255 = 127.5 is cut
    // to 0x7F, not rounded up to 0x80.
    EXPECT_EQ(item.GetColorRef(), 0x7FFFu);
}

TEST(GraphicItem, ArchiveRoundTripLeavesItUnselected)
{
    CQD_GI item(nullptr, u"Stripe 7");
    item.SetColor(0.25f, 0.5f, 0.75f);
    item.SetHidden(true);
    *item.GetPointSizePtr() = 3.5f;
    item.SetTag(42);
    item.SetSelected(true);
    const std::vector<uint8_t> bytes = store(item);
    // version, 3 floats, hidden, string (0xFF 0xFFFE len, 8 code units), size, tag
    ASSERT_EQ(bytes.size(), 2u + 12 + 4 + 4 + 16 + 4 + 4);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);

    platform::MemoryStream in(bytes);
    platform::Archive archive(platform::Archive::Mode::Load, in);
    CQD_GI back;
    // Selected beforehand on purpose: a new item is unselected anyway, so only this shows that
    // loading clears the flag.
    back.SetSelected(true);
    back.Serialize(archive);
    EXPECT_EQ(*back.GetName(), u"Stripe 7");
    EXPECT_TRUE(back.IsHidden());
    EXPECT_FALSE(back.IsSelected());
    EXPECT_EQ(*back.GetPointSizePtr(), 3.5f);
    EXPECT_EQ(back.GetTag(), 42);
    EXPECT_EQ(back.Color()[2], 0.75f);
}

TEST(GraphicItem, OlderAndUnknownVersions)
{
    CQD_GI item(nullptr, u"A");
    item.SetTag(9);
    std::vector<uint8_t> bytes = store(item);
    // Version 1: the same record without the tag.
    bytes[0] = 1;
    // The tag is the last field of the record, so dropping four bytes removes it and nothing else.
    bytes.resize(bytes.size() - 4);
    {
        platform::MemoryStream in(bytes);
        platform::Archive archive(platform::Archive::Mode::Load, in);
        CQD_GI back;
        back.Serialize(archive);
        EXPECT_EQ(back.GetTag(), -1);
        EXPECT_EQ(*back.GetName(), u"A");
        EXPECT_EQ(in.position(), bytes.size());
    }
    bytes[0] = 3;
    platform::MemoryStream in(bytes);
    platform::Archive archive(platform::Archive::Mode::Load, in);
    CQD_GI back;
    back.Serialize(archive);
    // Only the two version bytes are consumed for an unknown version, and the item keeps its
    // defaults.
    EXPECT_EQ(in.position(), 2u);
    EXPECT_EQ(back.GetColorRef(), 0xC0C0C0u);
}

TEST(GraphicItem, BoxTestsAgainstTheSelection)
{
    CQD_Selection selection;
    const QD_ViewFrame frame = gitest::pixelFrame();
    selection.SetRectangle(nullptr, frame, {50, 20, 150, 80}, 0, false, false);

    CQD_GI boxless;
    EXPECT_TRUE(boxless.IsOnScreen(selection));
    // An item without a box passes the screen test but fails the rectangle test, so it can be
    // drawn yet is not caught by a rectangle.
    EXPECT_FALSE(boxless.IsInSelectionRect(selection));

    // Pixels x 60..140, y 30..70 (y = 100 - world y).
    BoxItem inside(CQD_Box(CQD_Point(60, 30, 0), CQD_Point(140, 70, 0)));
    EXPECT_TRUE(inside.IsInSelectionRect(selection));
    EXPECT_TRUE(inside.IsOnScreen(selection));
    BoxItem onLeftEdge(CQD_Box(CQD_Point(50, 30, 0), CQD_Point(140, 70, 0)));
    // The box starts at pixel 50, exactly on the rectangle's left side, so lying inside is strict.
    EXPECT_FALSE(onLeftEdge.IsInSelectionRect(selection));
    BoxItem offScreen(CQD_Box(CQD_Point(300, 30, 0), CQD_Point(400, 70, 0)));
    EXPECT_FALSE(offScreen.IsOnScreen(selection));
    BoxItem touching(CQD_Box(CQD_Point(200, 30, 0), CQD_Point(400, 70, 0)));
    // The screen test includes the border: a box that starts at x = 200, the frame's full width,
    // still counts.
    EXPECT_TRUE(touching.IsOnScreen(selection));
}

TEST(GraphicItem, SegmentPickWithinTwiceTheTolerance)
{
    CQD_Selection selection;
    const QD_ViewFrame frame = gitest::pixelFrame();
    struct Case {
        QD_PixelPoint pick;
        bool picked;
    };
    // Segment from pixel (20, 50) to (120, 50).
    for (const Case& c : {Case{{70, 54}, true}, Case{{70, 55}, false}, Case{{124, 50}, false}, Case{{20, 46}, true}}) {
        // (70, 54) is 4 pixels off the line and hits, (70, 55) is 5 off and misses. (124, 50) is
        // also only 4 pixels away but lies past the end, and misses, while (20, 46) straight
        // beside the end hits.
        selection.SetPoint(nullptr, frame, c.pick, false, 0, false, false);
        EXPECT_EQ(IsSegmentPicked(selection, CQD_Point(20, 50, 0), CQD_Point(120, 50, 0)), c.picked)
            << c.pick.x << "," << c.pick.y;
    }
    // A degenerate segment is a point.
    selection.SetPoint(nullptr, frame, {23, 50}, false, 0, false, false);
    // The pick is 3 pixels from the point. With equal ends there is no direction and no length to
    // divide by, so this case must not depend on a projection.
    EXPECT_TRUE(IsSegmentPicked(selection, CQD_Point(20, 50, 0), CQD_Point(20, 50, 0)));
}
