// Machine positions and object lists: ownership, conversions, archive forms and the chordal reduction.
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_position.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_oblist.h"
#include "framework/geometry/qd_reference.h"
#include "framework/geometry/tests/archive_helpers.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

// Counts the destructor runs of both Counted classes. Each test that uses it sets it to 0 first,
// because it is shared by the whole program.
int g_deleted = 0;

// The destructor overrides a virtual one, so deletions through a base pointer, as the lists do
// them, are counted too.
class CountedPoint : public CQD_Point {
public:
    using CQD_Point::CQD_Point;
    ~CountedPoint() override { ++g_deleted; }
};

class CountedStripe : public CQD_StripeElement {
public:
    ~CountedStripe() override { ++g_deleted; }
};

CQD_ListPoint polyline(const std::vector<CQD_Point>& pts)
{
    // With true the list starts with all its points made in one block, so the loop can assign to
    // them. With false the number is no size and the list stays empty.
    CQD_ListPoint list(pts.size(), true);
    for (size_t i = 0; i < pts.size(); ++i)
        list.GetBlock()[i] = CQD_CameraPoint(pts[i].x, pts[i].y, pts[i].z);
    return list;
}

} // namespace

TEST(ListLC, GrowthCopyAndArchiveForm)
{
    CQD_ListLC empty;
    EXPECT_EQ(empty.GetSize(), 0u);
    empty.Add({1, 2});
    // One Add already provides room for 256 elements, so the following ones need no new memory
    // until that is used up.
    EXPECT_EQ(empty.GetCapacity(), 256u);
    const _S_point_lc pts[3] = {{1.5f, 2.5f}, {3, 4}, {-1, 0}};
    CQD_ListLC list(3, pts);
    ASSERT_EQ(list.GetSize(), 3u);
    EXPECT_EQ(list[2].line, -1);
    EXPECT_EQ(CQD_ListLC(2)[1].column, 0);
    // The index equal to the size is already out of range and throws.
    EXPECT_THROW(list[3], std::invalid_argument);

    // Nine bytes, three for each of the three points.
    list.colors = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const CQD_ListLC copy(list);
    EXPECT_EQ(copy.colors, list.colors);
    EXPECT_TRUE(CQD_ListLC(empty).colors.empty());

    // The archive form is a two-byte count, low byte first, then line and column of each point as
    // raw floats: 2 + 6 * 4 = 26 bytes. The colours are not part of it.
    Bytes expected = {3, 0};
    for (float f : {1.5f, 2.5f, 3.0f, 4.0f, -1.0f, 0.0f}) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        expected.insert(expected.end(), b, b + 4);
    }
    EXPECT_EQ(serialized(list), expected);
    CQD_ListLC back;
    // Loading has to replace this element, not append to it, so the size afterwards is 3 and not
    // 4.
    back.Add({9, 9});
    deserialize(back, expected);
    ASSERT_EQ(back.GetSize(), 3u);
    EXPECT_EQ(back[0].column, 2.5f);
    EXPECT_TRUE(back.colors.empty());
    // A count far beyond the data ends at the end of the data.
    const Bytes lying = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0x80, 0x3F};
    // A std::bad_alloc from reserving memory for the announced count would not pass here. The load
    // must fail by running out of data.
    EXPECT_THROW(deserialize(back, lying), platform::ArchiveException);
}

TEST(ListPoint, OwnershipOfBlockAndOfSeparatePoints)
{
    g_deleted = 0;
    {
        CQD_ListPoint separate;
        separate.Add(std::make_unique<CountedPoint>(1, 2, 3));
        separate.Add(std::make_unique<CountedPoint>(4, 5, 6));
        EXPECT_EQ(separate.GetSize(), 2u);
        EXPECT_FALSE(separate.HasBlock());
    }
    // Checked after the scope has closed: the list owns the points handed to it and deletes each
    // of them once.
    EXPECT_EQ(g_deleted, 2);
    CQD_ListPoint block(4, true);
    EXPECT_TRUE(block.HasBlock());
    // GetAt points into the block itself, so a change through either access is seen by the other.
    EXPECT_EQ(block.GetAt(3), &block.GetBlock()[3]);
    EXPECT_EQ(block.GetBlock()[0].tag, 1);
    // A list with a block takes no separately owned points, so the two kinds of ownership are not
    // mixed in one list.
    EXPECT_THROW(block.Add(std::make_unique<CQD_Point>()), std::invalid_argument);
    EXPECT_THROW(block.GetAt(4), std::invalid_argument);
    CQD_ListPoint grown(64, false);
    EXPECT_EQ(grown.GetSize(), 0u);
}

// A block made point by point holds what the maker gave, in a block like any other; a maker that
// throws leaves nothing behind (the sanitizer run would see a leak).
TEST(ListPoint, BlockMadeByAMaker)
{
    // The maker receives the index, and the tags start at 7, so a point left at the default tag 1
    // would show.
    auto list = CQD_ListPoint::MadeBy(5, [](size_t i) { return CQD_CameraPoint(double(i), 2.0 * double(i), -1, uint8_t(i + 7)); });
    ASSERT_EQ(list->GetSize(), 5u);
    ASSERT_TRUE(list->HasBlock());
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetAt(i), &list->GetBlock()[i]);
        EXPECT_EQ(list->GetBlock()[i].y, 2.0 * double(i));
        EXPECT_EQ(list->GetBlock()[i].tag, uint8_t(i + 7));
    }
    // A count of 0 still returns a list, not a null pointer, so the result can be used without a
    // check.
    EXPECT_EQ(CQD_ListPoint::MadeBy(0, [](size_t) { return CQD_CameraPoint(); })->GetSize(), 0u);
    EXPECT_THROW(CQD_ListPoint::MadeBy(4,
                                       [](size_t i) {
                                           if (i == 2)
                                               throw std::runtime_error("no point");
                                           return CQD_CameraPoint();
                                       }),
                 std::runtime_error);
}

TEST(ListPoint, CopiesAndFloatFormsCarryTags)
{
    CQD_ListPoint list(2, true);
    // Tag 0 is given explicitly because the default is 1, which makes a lost tag visible below.
    list.GetBlock()[0] = CQD_CameraPoint(1.25, 2, 3, 0);
    list.GetBlock()[1] = CQD_CameraPoint(4, 5, 6, 7);
    list.colors = {1, 2, 3, 4, 5, 6};
    const CQD_ListPoint copy(list);
    EXPECT_TRUE(*copy.GetAt(0) == CQD_Point(1.25, 2, 3));
    EXPECT_EQ(copy.GetBlock()[0].tag, 1); // a copy takes default tags
    EXPECT_EQ(copy.colors, list.colors);
    // Different addresses: the copy has its own points and does not share those of the source.
    EXPECT_NE(copy.GetAt(0), list.GetAt(0));

    const CQD_ListFloatPoint floats(&list);
    ASSERT_EQ(floats.GetSize(), 2u);
    EXPECT_EQ(floats[0].flag, 0);
    EXPECT_EQ(floats[1].flag, 7);
    // 1.25 has an exact float value, so the narrowing loses nothing and equality is fair.
    EXPECT_EQ(floats[0].x, 1.25f);
    const CQD_ListPoint back(floats);
    // The way through the float form keeps the tags, unlike the plain copy above, but drops the
    // colours.
    EXPECT_EQ(back.GetBlock()[0].tag, 0);
    EXPECT_EQ(back.GetBlock()[1].tag, 7);
    EXPECT_TRUE(back.colors.empty());
    EXPECT_EQ(CQD_ListFloatPoint(nullptr).GetSize(), 0u);

    CQD_ListPoint assigned;
    // The target holds a separately owned point, so the assignment has to drop that and change
    // over to the contents of a block list.
    assigned.Add(std::make_unique<CQD_Point>(9, 9, 9));
    assigned = list;
    EXPECT_EQ(assigned.GetSize(), 2u);
    EXPECT_TRUE(*assigned.GetAt(1) == CQD_Point(4, 5, 6));
}

TEST(ListPoint, ChordalReductionCases)
{
    struct Case {
        std::vector<CQD_Point> points;
        std::vector<uint32_t> kept;
    };
    // In the last row the chord from 0 to 4 has point 2 farthest away, at 4 / sqrt(20) = 0.894, so
    // it is split there. Point 1 is then 0.005 off its chord, within the tolerance of 0.01, and
    // point 3 lies on its chord, so both are dropped.
    const Case cases[] = {
        {{}, {}},
        {{CQD_Point(1, 1, 1)}, {0}},
        {{CQD_Point(0, 0, 0), CQD_Point(5, 0, 0)}, {0, 1}},
        {{CQD_Point(0, 0, 0), CQD_Point(1, 0, 0), CQD_Point(2, 0, 0)}, {0, 2}},
        {{CQD_Point(0, 0, 0), CQD_Point(1, 1, 0), CQD_Point(2, 0, 0)}, {0, 1, 2}},
        {{CQD_Point(0, 0, 0), CQD_Point(1, 0.005, 0), CQD_Point(2, 0, 0), CQD_Point(3, 1, 0), CQD_Point(4, 2, 0)},
         {0, 2, 4}},
    };
    for (const Case& c : cases) {
        // The 99 must be gone afterwards: the filter replaces the contents of the output and does
        // not append.
        std::vector<uint32_t> kept = {99};
        // The second argument limits how long a chord may be. Ten million is never reached here,
        // so just the deviation causes splits.
        polyline(c.points).ChordalFilter(0.01, 10000000, kept);
        EXPECT_EQ(kept, c.kept) << c.points.size();
    }
    double d = -1;
    const CQD_ListPoint bump = polyline({CQD_Point(0, 0, 0), CQD_Point(1, 2, 0), CQD_Point(2, 3, 0), CQD_Point(4, 0, 0)});
    // The chord lies on the X axis, so the distances are the heights 2 and 3, and index 2 wins.
    EXPECT_EQ(bump.FarthestFromChord(0, 3, d), 2u);
    EXPECT_DOUBLE_EQ(d, 3);
    // Neighbouring ends have no point between them: the result is the start index and a distance
    // of 0.
    EXPECT_EQ(bump.FarthestFromChord(0, 1, d), 0u);
    EXPECT_EQ(d, 0);
    // Coincident chord ends: the distance to the end point stands for the line's.
    const CQD_ListPoint loop = polyline({CQD_Point(0, 0, 0), CQD_Point(3, 4, 0), CQD_Point(0, 0, 0)});
    EXPECT_EQ(loop.FarthestFromChord(0, 2, d), 1u);
    EXPECT_DOUBLE_EQ(d, 5);
}

TEST(ListPoint, LongStraightChordsAreSplitInOrder)
{
    // Every point lies on the chord: the forced split must still fall strictly inside.
    std::vector<CQD_Point> line;
    for (int i = 0; i < 101; ++i)
        line.emplace_back(i, 0, 0);
    std::vector<uint32_t> kept;
    // With no deviation at all, just the limit of 10 forces splits, each at the halved index sum:
    // (0 + 100) / 2 = 50, then 75, (75 + 100) / 2 = 87 and 93. The last chord, 93 to 100, is short
    // enough.
    polyline(line).ChordalFilter(0.01, 10, kept);
    // A pass splits forward from each long chord (the chords it leaves behind wait for a pass
    // that finds a deviation): here 0, 50, 75, 87, 93, 100.
    EXPECT_EQ(kept, (std::vector<uint32_t>{0, 50, 75, 87, 93, 100}));

    // A random wiggly line keeps every point whose removal would exceed the tolerance.
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<CQD_Point> wiggle;
    for (int i = 0; i < 500; ++i)
        wiggle.emplace_back(i * 0.1, 0.05 * std::sin(i * 0.05) + 0.001 * u(rng), 0);
    const CQD_ListPoint list = polyline(wiggle);
    list.ChordalFilter(0.005, 10000000, kept);
    ASSERT_GE(kept.size(), 2u);
    for (size_t i = 1; i < kept.size(); ++i) {
        // Strictly rising indices also rule out duplicates.
        ASSERT_LT(kept[i - 1], kept[i]);
        double d;
        // Measures each remaining chord again, so the tolerance is checked on the result whatever
        // splits led to it.
        list.FarthestFromChord(kept[i - 1], kept[i], d);
        EXPECT_LE(d, 0.005);
    }
}

TEST(ListPoint, MarkGapsFlagsByCount)
{
    std::vector<bool> flags;
    // The points all coincide, so distances cannot decide. With the argument 1, five points leave
    // all flags false and six set them all, and the flags are sized to the list.
    polyline(std::vector<CQD_Point>(5)).MarkGaps(1, flags);
    EXPECT_EQ(flags, std::vector<bool>(5, false));
    polyline(std::vector<CQD_Point>(6)).MarkGaps(1, flags);
    EXPECT_EQ(flags, std::vector<bool>(6, true));
}

TEST(ListPosition, RemovalPointsAndDirections)
{
    CQD_ListPosition list;
    // On an empty list RemoveLast reports false, while GetLastPoint has nothing to return and
    // throws.
    EXPECT_FALSE(list.RemoveLast());
    EXPECT_THROW(list.GetLastPoint(), std::invalid_argument);
    list.Add(std::make_unique<CQD_MachinePosition>(1, 2, 3, 0, 0, 0));
    EXPECT_TRUE(list.RemoveLast());
    EXPECT_TRUE(list.IsEmpty());
    list.Add(std::make_unique<CQD_MachinePosition>(0, 0, 0, 0, 0, 0));
    list.Add(std::make_unique<CQD_MachinePosition>(4, 5, 6, M_PI / 2, 0, 0));
    // With zero angles the direction is +Y. The first angle of 90 degrees then turns it about Z to
    // -X.
    EXPECT_TRUE(list.GetDirection(0) == CQD_Point(0, 1, 0));
    EXPECT_TRUE(list.GetDirection(1) == CQD_Point(-1, 0, 0));
    EXPECT_TRUE(list.GetLastPoint() == CQD_Point(4, 5, 6));
    EXPECT_THROW(list.GetPoint(2), std::invalid_argument);
    testing::internal::CaptureStdout();
    list.GetAt(1)->Display();
    // Three decimals each, with the angles in radians: pi / 2 prints as 1.571.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "4.000 5.000 6.000 1.571 0.000 0.000\n");
}

TEST(ListStripe, OwnsItsStripes)
{
    g_deleted = 0;
    {
        // The number is a size: three slots exist at once, each empty until it is filled.
        CQD_ListStripe list(3);
        EXPECT_EQ(list.GetSize(), 3u);
        EXPECT_EQ(list.GetStripe<CountedStripe>(0), nullptr);
        // GetAt gives access to the owning slot itself, so assigning to it hands the stripe over
        // to the list.
        list.GetAt(1) = std::make_unique<CountedStripe>();
        list.Add(std::make_unique<CountedStripe>());
        // Add appends behind the three slots, at index 3, and does not fill the empty ones.
        EXPECT_NE(list.GetStripe<CountedStripe>(3), nullptr);
    }
    EXPECT_EQ(g_deleted, 2);
    // The wrapper type tells a growth step from a size: a bare 16 would make sixteen slots.
    CQD_ListStripe stepped(CQD_ListStripe::GrowBy{16});
    EXPECT_EQ(stepped.GetGrowBy(), 16u);
}

namespace {
// Neither cast is checked: the element must be a CQD_Point and x must point to a double. The
// function does not test for null, so it relies on the list to stop before a null element.
int isAtX(platform::Object* o, void* x)
{
    return static_cast<CQD_Point*>(o)->x == *static_cast<double*>(x);
}
void sumX(platform::Object* o, void* sum)
{
    *static_cast<double*>(sum) += static_cast<CQD_Point*>(o)->x;
}
} // namespace

TEST(ObList, FindForEachAndRemoval)
{
    g_deleted = 0;
    CQD_ObList list;
    list.Add(std::make_unique<CountedPoint>(1, 0, 0));
    list.Add(nullptr);
    // Add returns the plain pointer while the list keeps ownership. It is used below to name the
    // element to delete.
    platform::Object* third = list.Add(std::make_unique<CountedPoint>(3, 0, 0));
    double x = 3;
    EXPECT_EQ(list.FindIf(&isAtX, &x), nullptr); // stops at the null element
    x = 1;
    EXPECT_NE(list.FindIf(&isAtX, &x), nullptr);
    double sum = 0;
    list.ForEach(&sumX, &sum);
    // ForEach stops at the null element too, so the 3 behind it is not added.
    EXPECT_EQ(sum, 1);

    // With false the element is handed back to the caller instead of being deleted. Here it is the
    // null one, so the result is null as well.
    std::unique_ptr<platform::Object> kept = list.RemoveAt(std::next(list.GetHeadPosition()), false);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(list.GetCount(), 2u);
    list.RemoveAndDelete(third);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_TRUE(list.RemoveHeadAndDelete());
    EXPECT_EQ(g_deleted, 2);
    EXPECT_THROW(list.RemoveHeadAndDelete(), std::invalid_argument);
    // The two ends differ on an empty list: the head version throws, the tail version returns
    // false. It also returns false for a null tail, so false does not prove that the list was
    // empty.
    EXPECT_FALSE(list.RemoveTailAndDelete());
    list.Add(nullptr);
    EXPECT_FALSE(list.RemoveTailAndDelete());
    list.Add(std::make_unique<CountedPoint>(5, 0, 0));
    list.DeleteAll();
    EXPECT_EQ(g_deleted, 3);
}

TEST(ObList, ArchiveFormWithClassRecordsAndReferences)
{
    CQD_ObList list;
    list.Add(std::make_unique<CQD_Point>(1, 2, 3));
    list.Add(std::make_unique<CQD_Point>(4, 5, 6));
    auto ref = std::make_unique<CQD_Reference>();
    // The name is set before the move, which leaves ref empty.
    ref->name = u"R";
    list.Add(std::move(ref));
    list.Add(nullptr);
    platform::MemoryStream stream;
    {
        // The inner scope ends the archive's life before the stream's bytes are read.
        platform::Archive ar(platform::Archive::Mode::Store, stream);
        ar.WriteObject(&list);
    }
    const Bytes& bytes = stream.bytes();
    // The list's own class record, then its count of 4, then the first point's class record.
    const Bytes head = {0xFF, 0xFF, 1, 0, 10, 0, 'C', 'Q', 'D', '_', 'O', 'b', 'L', 'i', 's', 't', 4, 0,
                        0xFF, 0xFF, 1, 0, 9, 0, 'C', 'Q', 'D', '_', 'P', 'o', 'i', 'n', 't'};
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The second point refers back to the point's class record, index 3 (the list is 1 and 2).
    const size_t second = head.size() + 26;
    // Low byte first this is 0x8003. The top bit marks a reference to a class already recorded,
    // the rest is its index.
    EXPECT_EQ(bytes[second], 0x03);
    EXPECT_EQ(bytes[second + 1], 0x80);

    platform::MemoryStream in(bytes);
    platform::Archive ar(platform::Archive::Mode::Load, in);
    std::unique_ptr<CQD_ObList> back = ar.ReadObjectOf<CQD_ObList>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetCount(), 4u);
    auto it = back->begin();
    EXPECT_TRUE(*static_cast<CQD_Point*>(it->get()) == CQD_Point(1, 2, 3));
    std::advance(it, 2);
    // The dynamic cast proves that the loader created the recorded class and not just some object.
    auto* r = dynamic_cast<CQD_Reference*>(it->get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, u"R");
    // A null element is stored as well and comes back as null, so the count of 4 and the positions
    // are kept.
    EXPECT_EQ(std::next(it)->get(), nullptr);
}
