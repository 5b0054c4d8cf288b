// Tests of the indexing head: head files in both layouts, their clamps and defaults, and the conversion.
#include "core/index_machine_head.h"

#include <cmath>

#include "core/tests/machine_test_support.h"
#include "framework/config/config_settings.h"

using core_test::Bytes;

namespace {

// The translation sits in elements 12 to 14, here (10, 20, 30). The rotation part is a quarter
// turn about X that carries Y to Z.
const double kPositioning[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 10, 20, 30, 1};

// Builds a head file in the current layout. The defaults are valid values, so a test passes just
// the fields it wants to spoil, and the result doubles as the expected bytes of a save.
Bytes headFile(int32_t count, int32_t current, int32_t first = 1, int32_t second = 3, int32_t valid = 1,
               uint16_t version = 2)
{
    Bytes b;
    // The order is the file format: version in bytes 0-1, count in 2-5, head setting in 6-9,
    // current index in 10-13. Tests below patch or inspect bytes by these offsets, so a change
    // here must be carried over to them.
    b.u16(version).i32(count).i32(7).i32(current).i32(first).i32(second).i32(valid).f64(1.5).f64(-2.5).f64(300);
    const double head[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 55, 1};
    b.matrix(head);
    // Entries differ by name, first angle and flag: entry 2 is "Index C" with 15.0 and flag 0,
    // entry 1 has 7.5 and flag 1. A reader that mixes up entries is therefore noticed.
    for (int32_t i = 0; i < count; ++i)
        b.str(u"Index " + std::u16string(1, char16_t(u'A' + i))).f64(i * 7.5).f64(-90).f64(0).i32(i % 2).matrix(
            kPositioning);
    b.i32(1);
    return b;
}

class HeadFile : public core_test::MachineFolderTest {};

} // namespace

TEST_F(HeadFile, ReadsAndSavesTheSameBytes)
{
    const Bytes file = headFile(3, 1);
    writeFile("PH10.HDR", file.data);
    CQD_IndexMachineHead head;
    ASSERT_TRUE(head.ReadHeadFile(u"PH10.HDR"));
    ASSERT_EQ(head.GetCount(), 3);
    EXPECT_EQ(head.indices[2].name, u"Index C");
    EXPECT_EQ(head.indices[2].a, 15.0);
    EXPECT_TRUE(head.indices[1].PositioningDone);
    EXPECT_EQ(head.indices[0].positioning.m[14], 30.0);
    EXPECT_EQ(head.currentIndex, 1);
    EXPECT_EQ(head.headSetting, 7);
    EXPECT_EQ(head.firstOrientation, 1);
    EXPECT_EQ(head.secondOrientation, 3);
    EXPECT_EQ(head.porteOutil.z, 300.0);
    EXPECT_EQ(head.headMatrix.m[14], 55.0);
    EXPECT_TRUE(head.trailingFlag);
    ASSERT_TRUE(head.SaveHeadFile(u"copy.HDR"));
    // Comparing whole files also covers the fields that have no check of their own above.
    EXPECT_EQ(readFile("copy.HDR"), file.data);
}

TEST_F(HeadFile, CurrentIndexIsClamped)
{
    // With three entries the valid indices are 0 to 2: 7 falls to 2, -4 rises to 0, and 2 is kept
    // as the upper edge.
    const std::pair<int32_t, int32_t> cases[] = {{7, 2}, {-4, 0}, {2, 2}};
    for (const auto& [stored, expected] : cases) {
        writeFile("h.HDR", headFile(3, stored).data);
        CQD_IndexMachineHead head;
        ASSERT_TRUE(head.ReadHeadFile(u"h.HDR"));
        EXPECT_EQ(head.currentIndex, expected) << stored;
    }
}

TEST_F(HeadFile, OutOfRangeCodesAndAnInvalidOffsetReadAsDefaults)
{
    // Orientation codes 9 and 6 are out of range, and the offset is marked invalid although the
    // file still stores (1.5, -2.5, 300).
    writeFile("h.HDR", headFile(1, 0, 9, 6, 0).data);
    CQD_IndexMachineHead head;
    ASSERT_TRUE(head.ReadHeadFile(u"h.HDR"));
    // The two codes have different defaults, 0 for the first and 2 for the second.
    EXPECT_EQ(head.firstOrientation, 0);
    EXPECT_EQ(head.secondOrientation, 2);
    EXPECT_FALSE(head.porteOutilValid);
    EXPECT_EQ(head.porteOutil.x, 0.0);
    EXPECT_EQ(head.porteOutil.z, 0.0);
    writeFile("n.HDR", headFile(1, 0, -1, -3).data);
    ASSERT_TRUE(head.ReadHeadFile(u"n.HDR"));
    EXPECT_EQ(head.firstOrientation, 0);
    EXPECT_EQ(head.secondOrientation, 2);
}

TEST_F(HeadFile, EmptyHeadSavesCountAndCurrentIndexZero)
{
    CQD_IndexMachineHead head;
    ASSERT_TRUE(head.SaveHeadFile(u"empty.HDR"));
    const std::vector<uint8_t> bytes = readFile("empty.HDR");
    // 14 bytes reach to the end of the current index, so the slices below stay inside the file.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.begin() + 6), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Bytes 6 to 9, the head setting, are skipped because this test makes no demand on them.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 14), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(HeadFile, UnknownVersionIsAnEmptyHead)
{
    writeFile("v3.HDR", headFile(2, 0, 1, 3, 1, 3).data);
    CQD_IndexMachineHead head;
    // An unknown version counts as a successful read with no entries, unlike a missing or
    // truncated file, which returns false.
    EXPECT_TRUE(head.ReadHeadFile(u"v3.HDR"));
    EXPECT_EQ(head.GetCount(), 0);
}

TEST_F(HeadFile, OlderLayoutIsReadWhenTheCurrentOneDoesNotFit)
{
    Bytes old;
    // The older header stops after the current index. It has no orientations, offset or head
    // matrix, and its angles are 32-bit floats; 12.5 and -45.25 are exact in that format, so they
    // can be compared for equality.
    old.u16(1).i32(2).i32(4).i32(5);
    for (int i = 0; i < 2; ++i)
        old.str(u"Old").f32(12.5f).f32(-45.25f).f32(0).i32(1).matrix(kPositioning);
    writeFile("old.HDR", old.data);
    CQD_IndexMachineHead head;
    // Values set before the read show what it does with fields the older layout lacks: the first
    // orientation and the offset survive, while the trailing flag is cleared.
    head.firstOrientation = 4;
    head.porteOutil = CQD_Point(1, 2, 3);
    head.porteOutilValid = true;
    head.trailingFlag = true;
    ASSERT_TRUE(head.ReadHeadFile(u"old.HDR"));
    ASSERT_EQ(head.GetCount(), 2);
    EXPECT_EQ(head.indices[1].b, -45.25);
    // The stored 5 is clamped to the last of the two entries.
    EXPECT_EQ(head.currentIndex, 1);
    EXPECT_EQ(head.headSetting, 4);
    EXPECT_FALSE(head.trailingFlag);
    EXPECT_EQ(head.secondOrientation, 2);
    EXPECT_EQ(head.firstOrientation, 4);
    EXPECT_EQ(head.porteOutil.y, 2.0);
    EXPECT_TRUE(head.headMatrix.IsIdentity());
}

TEST_F(HeadFile, VersionOneInTheCurrentLayoutReadsAsIt)
{
    // The version says 1 but the body has the current layout, so the version number alone cannot
    // decide how the file is read.
    const Bytes file = headFile(2, 1, 4, 5, 1, 1);
    writeFile("v1.HDR", file.data);
    CQD_IndexMachineHead head;
    ASSERT_TRUE(head.ReadHeadFile(u"v1.HDR"));
    ASSERT_EQ(head.GetCount(), 2);
    EXPECT_EQ(head.indices[1].a, 7.5);
    EXPECT_EQ(head.secondOrientation, 5);
    EXPECT_TRUE(head.trailingFlag);
}

TEST_F(HeadFile, UnreadableFilesFail)
{
    CQD_IndexMachineHead head;
    EXPECT_FALSE(head.ReadHeadFile(u"missing.HDR"));
    writeFile("empty.HDR", {});
    EXPECT_FALSE(head.ReadHeadFile(u"empty.HDR"));
    Bytes cut = headFile(3, 0);
    // Removes the trailing flag and the end of the last entry, so the first two entries are still
    // complete in the file.
    cut.data.erase(cut.data.end() - 40, cut.data.end());
    writeFile("cut.HDR", cut.data);
    EXPECT_FALSE(head.ReadHeadFile(u"cut.HDR"));
    // A failed read leaves no partial list behind, even though complete entries came before the
    // cut.
    EXPECT_EQ(head.GetCount(), 0);
    // A count far beyond the file's content ends at its end.
    Bytes huge = headFile(0, 0);
    // Bytes 2 to 5 hold the count, lowest byte first, so this patch makes it 0x7FFFFFFF, the
    // largest positive 32-bit value. The reader has to fail at the end of the data.
    huge.data[2] = huge.data[3] = huge.data[4] = 0xFF;
    huge.data[5] = 0x7F;
    writeFile("huge.HDR", huge.data);
    EXPECT_FALSE(head.ReadHeadFile(u"huge.HDR"));
}

TEST_F(HeadFile, CurrentHeadSettingNamesTheDefaultFile)
{
    writeFile("PH10.HDR", headFile(1, 0).data);
    CQD_IndexMachineHead head;
    std::u16string name;
    ASSERT_TRUE(head.GetCurrentHeadName(name));
    EXPECT_EQ(name, u"PH10.HDR");
    ASSERT_TRUE(head.ReadHeadFile(u""));
    EXPECT_EQ(head.GetCount(), 1);
    head.fileName = u"Other.HDR";
    ASSERT_TRUE(head.MakeCurrent());
    // Reads the setting through the configuration function, so the name must have left the head
    // object.
    EXPECT_EQ(std::u16string(QD_GetConfigCurrentHead()), u"Other.HDR");
}

TEST_F(HeadFile, DeleteRemovesTheFileAndEmptiesTheHead)
{
    writeFile("gone.HDR", headFile(2, 0).data);
    CQD_IndexMachineHead head;
    ASSERT_TRUE(head.ReadHeadFile(u"gone.HDR"));
    ASSERT_TRUE(head.DeleteHeadFile(u""));
    EXPECT_FALSE(exists("gone.HDR"));
    EXPECT_EQ(head.GetCount(), 0);
    // The file is already gone, so deleting it a second time by name reports failure.
    EXPECT_FALSE(head.DeleteHeadFile(u"gone.HDR"));
    CQD_IndexMachineHead fresh;
    EXPECT_FALSE(fresh.DeleteHeadFile(u""));
}

TEST(HeadConversion, QuarterTurnAboutZIsNegated)
{
    CQD_IndexMachineHead head;
    head.firstOrientation = 0;
    head.secondOrientation = 0;
    CQD_Point out;
    // The conversion prints its inputs and the offset, and that text is checked to the character,
    // double spaces included. Capture has to begin before the call.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(head.PositionConversion(0, 90, CQD_Point(1, 0, 0), out));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CQD_IndexMachineHead::PositionConversion A=0.0 B=90.0 X=1.0 Y=0.0 Z=0.0\n"
              "PorteOutil : X=0.0  Y=0.0  Z=0.0\n");
    // The turn carries (1, 0, 0) to (0, 1, 0); the final negation makes it (0, -1, 0).
    EXPECT_NEAR(out.x, 0, 1e-15);
    EXPECT_NEAR(out.y, -1, 1e-15);
    EXPECT_NEAR(out.z, 0, 1e-15);
}

TEST(HeadConversion, OffsetOrientationAndHeadMatrixCompose)
{
    // T O Rz(B) Ry(A) H with O = Ry(pi/2) (codes 2 and 0), A = 90, B = 0, H a translation along Z.
    CQD_IndexMachineHead head;
    // The order of the steps matters: if H were applied after the A turn instead of before it, the
    // result would be (-15, 0, 1) and not (-10, 0, 6).
    head.firstOrientation = 2;
    head.secondOrientation = 0;
    head.porteOutil = CQD_Point(10, 0, 0);
    head.headMatrix.m[14] = 5;
    CQD_Point out;
    ASSERT_TRUE(head.PositionConversion(90, 0, CQD_Point(0, 0, 1), out));
    // H: (0,0,6); Ry(90): (6,0,0); O = Ry(90): (0,0,-6); T: (10,0,-6); negated.
    EXPECT_NEAR(out.x, -10, 1e-12);
    EXPECT_NEAR(out.y, 0, 1e-12);
    EXPECT_NEAR(out.z, 6, 1e-12);
}

TEST(HeadConversion, OrientationTableEntries)
{
    // Each entry carries the X axis where its product of quarter turns does.
    struct Case {
        int first, second;
        double x, y, z; // the image of (1, 0, 0)
    };
    // The two arguments are not interchangeable: 2,0 sends X to -Z while 0,2 sends it to +Z, and
    // 3,4 gives -X where 4,3 gives +X. Codes 6 and 7 leave X where it is.
    const Case cases[] = {
        {0, 0, 1, 0, 0},  {0, 4, 0, -1, 0}, {0, 5, 0, 1, 0},  {2, 0, 0, 0, -1}, {2, 5, -1, 0, 0},
        {3, 4, -1, 0, 0}, {0, 2, 0, 0, 1},  {4, 3, 1, 0, 0},  {6, 0, 1, 0, 0},  {0, 7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Calls the table directly, without the range check that reading a file applies, so it
        // must cope with such codes itself.
        const CQD_Point image = HeadOrientation(c.first, c.second) * CQD_Point(1, 0, 0);
        EXPECT_NEAR(image.x, c.x, 1e-12) << c.first << "," << c.second;
        EXPECT_NEAR(image.y, c.y, 1e-12) << c.first << "," << c.second;
        EXPECT_NEAR(image.z, c.z, 1e-12) << c.first << "," << c.second;
    }
}
