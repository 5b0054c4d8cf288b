// CWQ files: a byte-exact fixture written and read, long lines across blocks, refusals, edits and revert.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_reference.h"
#include "framework/scandata/cbq_file.h"
#include "scan_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using scantest::Bytes;

namespace {

constexpr const char* magic = "CWQ_____________";

// Elements 12 to 14 hold the shift; the other elements keep the values of a default matrix.
CQD_Matrix translation(double x, double y, double z)
{
    CQD_Matrix m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Sixteen doubles make 128 bytes, the offset at which the long line test looks for the record
// count.
Bytes matrixBytes(const CQD_Matrix& m)
{
    Bytes b;
    for (double v : m.m)
        b.f64(v);
    return b;
}

// Three floats and a tag byte make 13 bytes, the factor in the block length checked by the long
// line test.
Bytes record(float x, float y, float z, uint8_t tag) { return Bytes().f32(x).f32(y).f32(z).u8(tag); }

// Two box corners, the point total, the stripe count and the marker: 24 + 4 + 4 + 4 = 36 bytes.
// The default marker is one the reader accepts; RefusedBlocks passes 0.0 to have the block
// refused.
Bytes headerPayload(float x0, float y0, float z0, float x1, float y1, float z1, int32_t total, int32_t count,
                    float marker = 45.0f)
{
    return Bytes().f32(x0).f32(y0).f32(z0).f32(x1).f32(y1).f32(z1).i32(total).i32(count).f32(marker);
}

// The length is 128 + 2 + 13 per record, so two records give 156 bytes. The count has 16 bits,
// which limits one block to 65535 records.
Bytes stripePayload(const CQD_Matrix& m, std::initializer_list<Bytes> records)
{
    Bytes b = matrixBytes(m);
    b.u16(uint16_t(records.size()));
    for (const Bytes& r : records)
        b.append(r);
    return b;
}

// GoogleTest constructs a new fixture object for each test, so no test sees the members of
// another.
class CwqFileTest : public ::testing::Test {
protected:
    // The file object is returned even when opening fails. Callers pass `ok` to find out, and must
    // do so before they use what was read.
    std::unique_ptr<CQD_CBQFile> openRead(const std::string& name, unsigned flags = 0, bool* ok = nullptr)
    {
        auto file = std::make_unique<CQD_CBQFile>(folder.file(name), nullptr);
        const bool opened = file->Open(flags);
        if (ok)
            *ok = opened;
        return file;
    }
    bool reads(const Bytes& bytes)
    {
        folder.write("t.cwq", bytes.b);
        bool ok = false;
        // The returned file is destroyed at the end of this statement, so it is gone before the
        // next case rewrites t.cwq.
        openRead("t.cwq", 0, &ok);
        return ok;
    }

    scantest::TempFolder folder;
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

// The fixture of the block tables: header, name blocks, matrix, patched header, one stripe, flag, calibration.
Bytes smallFixture()
{
    // The bytes are assembled here without the writer, so the writing and reading tests both
    // compare against an independent layout and cannot agree on a shared mistake.
    const CQD_Matrix positioning = translation(1, 2, 3);
    const CQD_Matrix stripe = translation(0, 0, 10);
    // Box, point total and stripe count in block 2 agree with the two records in block 3. The
    // coordinates are exact in 32-bit floats, which lets the reading test compare with EXPECT_EQ.
    // The name appears twice, as 8-bit text in block 1 and as 16-bit units in block 65. The -5 is
    // stored as its 16-bit two's complement, 65531.
    return Bytes()
        .header(magic, 1)
        .block(1, Bytes().text("S").u8(0))
        .block(65, Bytes().u16('S').u16(0))
        .block(12, matrixBytes(positioning))
        .block(2, headerPayload(0, 0, 0, 1.5f, 2, 3, 2, 1))
        .block(3, stripePayload(stripe, {record(0, 0, 0, 1), record(1.5f, 2, 3, 2)}))
        .block(54, Bytes().u8(1))
        .block(4, Bytes().u8(1).u16(uint16_t(-5)).u16(3).u16(0).f64(1.5).f64(0.0));
}

} // namespace

TEST_F(CwqFileTest, WriterReproducesTheFixtureByteForByte)
{
    CQD_CBQFile file(folder.file("w.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    EXPECT_TRUE(file.WriteNameBlock(u"S"));
    const CQD_Matrix positioning = translation(1, 2, 3);
    EXPECT_TRUE(file.WriteMatrixBlock(positioning.m));
    // Written before the stripe, when box and counts are not known yet. It reserves the place that
    // UpdateHeader fills in later.
    EXPECT_TRUE(file.WriteHeaderBlock());
    CQD_ListPoint points(2, true);
    points.GetBlock()[0] = CQD_CameraPoint(0, 0, 0, 1);
    points.GetBlock()[1] = CQD_CameraPoint(1.5, 2, 3, 2);
    EXPECT_TRUE(file.WriteStripe(points, translation(0, 0, 10), false));
    // Called after WriteStripe, yet the fixture has block 2 in front of block 3: the values go
    // into the existing block, and none is appended.
    EXPECT_TRUE(file.UpdateHeader(CQD_Box(CQD_Point(0, 0, 0), CQD_Point(1.5, 2, 3)), 2, 1));
    file.SetFlagByte(1);
    EXPECT_EQ(file.WriteFlagBlock(), 1);
    // One non-zero map value is enough for both doubles to be stored. With two zeros they are left
    // out, as CalibrationBlocksAndText shows.
    EXPECT_TRUE(file.WriteCalibrationBlock(-5, 3, 0, 1.5, 0.0));
    file.CloseView();
    EXPECT_EQ(folder.read("w.cwq"), smallFixture().b);
}

TEST_F(CwqFileTest, ReaderReadsTheFixtureBack)
{
    folder.write("f.cwq", smallFixture().b);
    bool ok = false;
    auto file = openRead("f.cwq", 0, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(file->GetName2(), u"S");
    // Element 13 is the y shift of the positioning matrix (1, 2, 3), not of the stripe's own
    // matrix, which is read below.
    EXPECT_EQ(file->GetMatrixPtr()[13], 2.0);
    EXPECT_EQ(file->GetFlagByte(), 1);
    EXPECT_EQ(file->GetCalibrationText(), u"CRT_CALIB:-5 3 0\nCRT_MAP:1.500000 0.000000\n");
    ASSERT_NE(file->GetBoundingBox(), nullptr);
    EXPECT_EQ(file->GetBoundingBox()->p2.x, 1.5);
    ASSERT_NE(file->GetStripeList(), nullptr);
    ASSERT_EQ(file->GetStripeList()->GetSize(), 1u);
    auto* stripe = file->GetStripeList()->GetStripe<CQD_CBQStripe>(0);
    EXPECT_EQ(stripe->GetPointCount(), 2);
    // File indexes count from 1, while positions in the stripe list count from 0.
    EXPECT_EQ(*stripe->GetFileIndexPtr(), 1);
    CQD_Matrix m;
    stripe->GetMatrix(m);
    EXPECT_EQ(m.m[14], 10.0);
    auto points = stripe->GetPoints();
    ASSERT_EQ(points->GetSize(), 2u);
    const CQD_CameraPoint& second = points->GetBlock()[1];
    EXPECT_EQ(second.x, 1.5);
    EXPECT_EQ(second.z, 3.0);
    // The stored z is 3 and the stripe's matrix shifts by 10, so the raw z is 3 - 10 = -7. Points
    // in the file are therefore already transformed, and the matrix serves to undo that.
    EXPECT_EQ(second.tag, 2);
    // Raw points are the points taken back through the stripe's matrix.
    EXPECT_EQ(stripe->GetRawPoints()->GetBlock()[1].z, -7.0);
    EXPECT_EQ(stripe->GetRecords().size(), 2u);
}

TEST_F(CwqFileTest, ReadingNeedsNoWriteAccessAndChangesNothing)
{
    folder.write("f.cwq", smallFixture().b);
    // With only the owner's read permission left, an opening that asked for write access would
    // fail for an ordinary user.
    std::filesystem::permissions(folder.native("f.cwq"), std::filesystem::perms::owner_read);
    bool ok = false;
    auto file = openRead("f.cwq", 0, &ok);
    ASSERT_TRUE(ok);
    auto* stripe = file->GetStripeList()->GetStripe<CQD_CBQStripe>(0);
    CQD_ListPoint edit(2, true);
    EXPECT_FALSE(stripe->UpdatePoints(&edit)); // a read opening refuses edits
    // The file is closed before the comparison, so that anything written on closing would show up
    // too.
    file.reset();
    EXPECT_EQ(folder.read("f.cwq"), smallFixture().b);
    // The backup name is the file name with its last character replaced by a tilde. A read opening
    // must not create one.
    EXPECT_FALSE(std::filesystem::exists(folder.native("f.cw~")));
}

TEST_F(CwqFileTest, InPlaceEditMakesTheBackupFirstAndRevertUndoesIt)
{
    folder.write("f.cwq", smallFixture().b);
    bool ok = false;
    // Read-write mode is what lets UpdatePoints succeed; the previous test gets false from an
    // opening with flags 0.
    auto file = openRead("f.cwq", platform::File::modeReadWrite, &ok);
    ASSERT_TRUE(ok);
    auto* stripe = file->GetStripeList()->GetStripe<CQD_CBQStripe>(0);
    CQD_ListPoint edit(2, true);
    // Tag 5 differs from the stored tags 1 and 2, so the check below can tell whether the edit
    // touched them.
    edit.GetBlock()[0] = CQD_CameraPoint(7, 8, 9, 5);
    edit.GetBlock()[1] = CQD_CameraPoint(4, 5, 6, 5);
    EXPECT_TRUE(stripe->UpdatePoints(&edit));
    auto points = stripe->GetPoints();
    EXPECT_EQ(points->GetBlock()[0].x, 7.0);
    EXPECT_EQ(points->GetBlock()[0].tag, 1); // tags stay
    // The backup holds the bytes from before the edit, which shows that it was made before the
    // points were overwritten.
    EXPECT_EQ(folder.read("f.cw~"), smallFixture().b);
    // Reverting restores the old bytes, removes the backup and leaves the file unmapped, so it has
    // to be opened again before further reading.
    EXPECT_TRUE(file->RevertToBackup());
    EXPECT_EQ(folder.read("f.cwq"), smallFixture().b);
    EXPECT_FALSE(std::filesystem::exists(folder.native("f.cw~")));
    EXPECT_FALSE(file->IsMapped());
}

TEST_F(CwqFileTest, RevertWithoutChangesTouchesNothing)
{
    folder.write("f.cwq", smallFixture().b);
    // A backup that this opening did not make, with different content: just a file header. If
    // reverting copied it back without checking for changes, the stripe in f.cwq would be lost and
    // the last comparison would fail.
    folder.write("f.cw~", Bytes().header(magic, 1).b);
    auto file = openRead("f.cwq");
    EXPECT_TRUE(file->RevertToBackup());
    // With nothing to undo the mapping stays, in contrast to a revert after an edit.
    EXPECT_TRUE(file->IsMapped());
    EXPECT_EQ(folder.read("f.cwq"), smallFixture().b);
}

TEST_F(CwqFileTest, LongLineSpansBlocksAndTheStoredCountMatches)
{
    CQD_CBQFile file(folder.file("long.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    EXPECT_TRUE(file.WriteHeaderBlock());
    // More than a 16-bit record count can express, so the line has to be split: 32000 + 32000 +
    // 6000.
    const size_t n = 70000;
    CQD_ListPoint points(n, true);
    for (size_t i = 0; i < n; ++i)
        points.GetBlock()[i] = CQD_CameraPoint(double(i), 1, 2, uint8_t(i & 0xFF));
    EXPECT_TRUE(file.WriteStripe(points, translation(0, 0, 1), false));
    // A caller that counts lines passes 1; the file stores the blocks it wrote.
    EXPECT_TRUE(file.UpdateHeader(CQD_Box(CQD_Point(0, 1, 2), CQD_Point(n - 1, 1, 2)), int32_t(n), 1));
    file.CloseView();

    const std::vector<uint8_t> bytes = folder.read("long.cwq");
    // header, block 2 (36), then blocks of 32000, 32000 and 6000 points
    size_t at = 20 + 6 + 36;
    // The walk starts at byte 62, behind the 20-byte file header and block 2 with its 6-byte head.
    // The first stripe block is 6 + 416130 bytes long, so the second one starts at 416198.
    for (uint32_t expected : {32000u, 32000u, 6000u}) {
        uint16_t tag, count;
        uint32_t length;
        // memcpy is used because the fields are packed without padding and need not be aligned: a
        // 2-byte tag, then a 4-byte length.
        std::memcpy(&tag, &bytes[at], 2);
        std::memcpy(&length, &bytes[at + 2], 4);
        // The count comes after the 6-byte block head and the 128-byte matrix.
        std::memcpy(&count, &bytes[at + 6 + 128], 2);
        EXPECT_EQ(tag, 3);
        EXPECT_EQ(length, 13 * expected + 130);
        EXPECT_EQ(count, expected);
        at += 6 + length;
    }
    // The last block must end exactly at the end of the file, with nothing behind it.
    EXPECT_EQ(at, bytes.size());

    bool ok = false;
    auto read = openRead("long.cwq", 0, &ok);
    ASSERT_TRUE(ok);
    // Had the header kept the caller's count of 1, the second block would be one stripe more than
    // announced, which RefusedBlocks shows to be refused.
    ASSERT_EQ(read->GetStripeList()->GetSize(), 3u);
    // Runs on across the three stripes and is not reset, so the x values prove that the blocks
    // join in the original order.
    size_t index = 0;
    for (size_t s = 0; s < 3; ++s) {
        auto* stripe = read->GetStripeList()->GetStripe<CQD_CBQStripe>(s);
        EXPECT_EQ(*stripe->GetFileIndexPtr(), int32_t(s + 1));
        auto list = stripe->GetPoints();
        for (size_t i = 0; i < list->GetSize(); ++i, ++index) {
            ASSERT_EQ(list->GetBlock()[i].x, double(index));
            ASSERT_EQ(list->GetBlock()[i].tag, uint8_t(index & 0xFF));
        }
    }
    EXPECT_EQ(index, n);
}

TEST_F(CwqFileTest, VectorsFollowTheirStripe)
{
    CQD_CBQFile file(folder.file("v.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    EXPECT_TRUE(file.WriteHeaderBlock());
    // Filled with Add instead of GetBlock, because the vectors live in the CQD_ShadedCameraPoint
    // objects.
    CQD_ListPoint points(0, false);
    points.Add(std::make_unique<CQD_ShadedCameraPoint>(1, 2, 3, 2, _S_fPoint{0, 0, 1}));
    points.Add(std::make_unique<CQD_ShadedCameraPoint>(4, 5, 6, 2, _S_fPoint{0, 1, 0}));
    // The last argument asks for the vectors to be written along with the points.
    EXPECT_TRUE(file.WriteStripe(points, CQD_Matrix(), true));
    EXPECT_TRUE(file.UpdateHeader(CQD_Box(CQD_Point(1, 2, 3), CQD_Point(4, 5, 6)), 2, 1));
    file.CloseView();

    bool ok = false;
    auto read = openRead("v.cwq", 0, &ok);
    ASSERT_TRUE(ok);
    auto* stripe = read->GetStripeList()->GetStripe<CQD_CBQStripe>(0);
    ASSERT_NE(stripe->GetOwnedList(), nullptr);
    ASSERT_EQ(stripe->GetOwnedList()->GetSize(), 2u);
    // The second vector is (0, 1, 0), so y = 1 at index 1 shows that vectors keep the order of
    // their points.
    EXPECT_EQ(stripe->GetOwnedList()->GetAt(1)->y, 1.0);
}

TEST_F(CwqFileTest, RefusedBlocks)
{
    const CQD_Matrix id;
    // Announces one point and one stripe, the amount that `oneStripe` brings.
    const Bytes good = Bytes().block(2, headerPayload(0, 0, 0, 1, 1, 1, 1, 1));
    const Bytes oneStripe = Bytes().block(3, stripePayload(id, {record(1, 1, 1, 1)}));
    // A block placed behind a faulty one. The last row shows that a refused block at the very end
    // still lets the opening succeed, so without this tail the empty stripe would not make the
    // opening fail.
    const Bytes tail = Bytes().block(54, Bytes().u8(0));
    struct Case {
        const char* what;
        Bytes bytes;
        bool result;
    };
    // Sizes are chosen next to the limit. The short header block has 35 bytes where 36 are needed.
    // The row with the count beyond the block announces 2 records, 26 bytes, and supplies 13. The
    // short vector block announces 2 vectors and supplies one.
    const Case cases[] = {
        {"valid", Bytes().header(magic, 1).append(good).append(oneStripe), true},
        {"stripe count 0", Bytes().header(magic, 1).block(2, headerPayload(0, 0, 0, 1, 1, 1, 1, 0)).append(oneStripe), false},
        {"point total 0", Bytes().header(magic, 1).block(2, headerPayload(0, 0, 0, 1, 1, 1, 0, 1)).append(oneStripe), false},
        {"marker 0.0", Bytes().header(magic, 1).block(2, headerPayload(0, 0, 0, 1, 1, 1, 1, 1, 0.0f)).append(oneStripe), false},
        {"negative count", Bytes().header(magic, 1).block(2, headerPayload(0, 0, 0, 1, 1, 1, 1, -1)).append(oneStripe), false},
        {"short header block", Bytes().header(magic, 1).block(2, Bytes().zeros(35)).append(oneStripe), false},
        {"format version 2", Bytes().header(magic, 2).append(good).append(oneStripe), false},
        {"stripe before the header", Bytes().header(magic, 1).append(oneStripe).append(good), false},
        {"more stripes than announced", Bytes().header(magic, 1).append(good).append(oneStripe).append(oneStripe), false},
        {"empty stripe", Bytes().header(magic, 1).append(good).block(3, matrixBytes(id).u16(0)).append(tail), false},
        {"count beyond the block", Bytes().header(magic, 1).append(good).block(3, matrixBytes(id).u16(2).append(record(1, 1, 1, 1))).append(tail), false},
        {"vectors before any stripe", Bytes().header(magic, 1).append(good).block(53, Bytes().u16(1).f32(0).f32(0).f32(1)).append(oneStripe), false},
        {"vectors shorter than announced", Bytes().header(magic, 1).append(good).append(oneStripe).block(53, Bytes().u16(2).f32(0).f32(0).f32(1)).append(tail), false},
        {"refused last block", Bytes().header(magic, 1).append(good).append(oneStripe).block(3, matrixBytes(id).u16(0)), true},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every failing row, named by its text.
    for (const Case& c : cases)
        EXPECT_EQ(reads(c.bytes), c.result) << c.what;
}

TEST_F(CwqFileTest, FewerStripesThanAnnouncedLeaveNoEmptyEntries)
{
    const CQD_Matrix id;
    // The header announces 5 stripes and one follows. That is accepted, whereas more than
    // announced is refused; the list must shrink to what was read, so that callers meet no null
    // entries.
    folder.write("f.cwq", Bytes()
                              .header(magic, 1)
                              .block(2, headerPayload(0, 0, 0, 1, 1, 1, 1, 5))
                              .block(3, stripePayload(id, {record(1, 1, 1, 1)}))
                              .b);
    bool ok = false;
    auto file = openRead("f.cwq", 0, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(file->GetStripeList()->GetSize(), 1u);
    EXPECT_NE(file->GetStripeList()->GetStripe(0), nullptr);
}

TEST_F(CwqFileTest, CalibrationBlocksAndText)
{
    CQD_CBQFile file(folder.file("c.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    // Both map values are zero, so the block ends after the flag byte and three 16-bit numbers: 7
    // bytes instead of 23.
    EXPECT_TRUE(file.WriteCalibrationBlock(-5, 3, 0, 0.0, 0.0));
    EXPECT_TRUE(file.WriteCalibrationText(u"CRT_MAP:1.5 2.5\n"));            // no calibration line: nothing
    EXPECT_TRUE(file.WriteCalibrationText(u"CRT_CALIB:1 2 3"));              // no line break: nothing
    // The map line may stand before the calibration line; both end up in one long block.
    EXPECT_TRUE(file.WriteCalibrationText(u"CRT_MAP:1.5 2.5\nCRT_CALIB:1 2 3\n"));
    // When a calibration line is repeated the last one counts, so 7 8 9 is stored. The map 0 0
    // gives the short form again.
    EXPECT_TRUE(file.WriteCalibrationText(u"CRT_CALIB:1 2 3\nCRT_MAP:0 0\nCRT_CALIB:7 8 9\n"));
    file.CloseView();
    // Three blocks for five calls: the two calls that wrote nothing also returned true, so true
    // does not prove that a block was added.
    const Bytes expected = Bytes()
                               .header(magic, 1)
                               .block(4, Bytes().u8(1).u16(uint16_t(-5)).u16(3).u16(0))
                               .block(4, Bytes().u8(1).u16(1).u16(2).u16(3).f64(1.5).f64(2.5))
                               .block(4, Bytes().u8(1).u16(7).u16(8).u16(9));
    EXPECT_EQ(folder.read("c.cwq"), expected.b);

    bool ok = false;
    auto read = openRead("c.cwq", 0, &ok);
    EXPECT_TRUE(ok);
    // A short block yields no CRT_MAP line when read back.
    EXPECT_EQ(read->GetCalibrationText(),
              u"CRT_CALIB:-5 3 0\nCRT_CALIB:1 2 3\nCRT_MAP:1.500000 2.500000\nCRT_CALIB:7 8 9\n");

    // A block whose header cannot be written is a failure, in the short and the long form.
    CQD_CBQFile closed(folder.file("closed.cwq"), nullptr);
    // This file was never opened, so there is nothing to write to. Both forms must report that, as
    // must the text call that relies on them.
    EXPECT_FALSE(closed.WriteCalibrationBlock(-5, 3, 0, 0.0, 0.0));
    EXPECT_FALSE(closed.WriteCalibrationBlock(-5, 3, 0, 1.5, 2.5));
    EXPECT_FALSE(closed.WriteCalibrationText(u"CRT_CALIB:1 2 3\n"));
}

TEST_F(CwqFileTest, StripeFromPointsKeepsPointsAtOrAboveZ0)
{
    CQD_CBQFile file(folder.file("p.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    CQD_ListPoint below(2, true);
    below.GetBlock()[0] = CQD_CameraPoint(1, 1, -1, 1);
    below.GetBlock()[1] = CQD_CameraPoint(1, 1, -2, 1);
    // When no point is left the call succeeds without writing a block; the expected bytes below
    // hold just the stripe of the second call.
    EXPECT_TRUE(CQD_CBQFile::WriteStripeFromPoints(file, below, nullptr));
    CQD_ListPoint mixed(2, true);
    mixed.GetBlock()[0] = CQD_CameraPoint(1, 2, 3, 9);
    // This point is below 0 both before the shift and after it, at -5 and -4, so it is dropped in
    // either case.
    mixed.GetBlock()[1] = CQD_CameraPoint(1, 1, -5, 9);
    const CQD_Matrix up = translation(0, 0, 1);
    EXPECT_TRUE(CQD_CBQFile::WriteStripeFromPoints(file, mixed, &up));
    file.CloseView();
    // The surviving point (1, 2, 3) is stored with the shift applied, z = 3 + 1 = 4. The block
    // therefore carries the identity matrix, and tag 9 becomes 0.
    const Bytes expected = Bytes().header(magic, 1).block(3, stripePayload(CQD_Matrix(), {record(1, 2, 4, 0)}));
    EXPECT_EQ(folder.read("p.cwq"), expected.b);
}

TEST_F(CwqFileTest, SharedFloatBufferAndNotification)
{
    // Static so that the lambda can use it without a capture. It outlives the test, hence the
    // clear before use.
    static std::vector<intptr_t> notified;
    notified.clear();
    CQD_CBQFile::SetStripeNotifier([](void*, uint32_t message, uintptr_t, intptr_t lParam) {
        if (message == QD_STRIPE_READ_MESSAGE)
            notified.push_back(lParam);
    });
    {
        CQD_CBQFile writer(folder.file("b.cwq"), nullptr);
        ASSERT_TRUE(writer.Open(platform::File::modeCreate));
        writer.WriteHeaderBlock();
        CQD_ListPoint big(300, true), small(10, true);
        for (size_t i = 0; i < 300; ++i)
            big.GetBlock()[i] = CQD_CameraPoint(double(i), 0, 0, 1);
        writer.WriteStripe(big, CQD_Matrix(), false);
        writer.WriteStripe(small, CQD_Matrix(), false);
        writer.UpdateHeader(CQD_Box(CQD_Point(0, 0, 0), CQD_Point(299, 0, 0)), 310, 2);
        writer.CloseView();
    }
    // Only the address is used, as a non-null owner; the notifier ignores the window it is given.
    int ownerWindow = 0;
    auto file = std::make_unique<CQD_CBQFile>(folder.file("b.cwq"), &ownerWindow);
    ASSERT_TRUE(file->Open(0));
    const _S_fPoint* first = nullptr;
    const _S_fPoint* second = nullptr;
    auto* s0 = file->GetStripeList()->GetStripe<CQD_CBQStripe>(0);
    EXPECT_EQ(s0->GetFloatPoints(&first), 300u);
    // Checked before the next stripe is asked for, because both stripes use the same buffer.
    EXPECT_EQ(first[299].x, 299.0f);
    EXPECT_EQ(CQD_CBQFile::FloatBufferCapacity(), 350u);
    EXPECT_EQ(file->GetStripeList()->GetStripe<CQD_CBQStripe>(1)->GetFloatPoints(&second), 10u);
    // Equal addresses mean that the second call reused the buffer. A caller that needs the points
    // of one stripe for longer has to copy them first.
    EXPECT_EQ(first, second);
    ASSERT_EQ(notified.size(), 2u);
    // There is one message per stripe read, and its lParam is the position of the stripe's block.
    EXPECT_EQ(notified[0], s0->GetBlockPosition());
    // Once the file is gone, the enlarged buffer is cut back from 350 to 255.
    file.reset();
    EXPECT_EQ(CQD_CBQFile::FloatBufferCapacity(), 255u);
    // The notifier is set for the class, not for one file, so leaving it in place would affect
    // later tests.
    CQD_CBQFile::SetStripeNotifier(nullptr);
}

TEST_F(CwqFileTest, ReferenceFrameMovesPointsAndHidesRecords)
{
    folder.write("f.cwq", smallFixture().b);
    auto file = openRead("f.cwq");
    CQD_Reference frame;
    frame.m[12] = 100;
    file->SetReference(&frame, nullptr, false);
    auto* stripe = file->GetStripeList()->GetStripe<CQD_CBQStripe>(0);
    // The stored x of 1.5 is shifted by 100. Passing false leaves the frame out and gives the
    // stored value.
    EXPECT_EQ(stripe->GetPoints()->GetBlock()[1].x, 101.5);
    EXPECT_EQ(stripe->GetPoints(false)->GetBlock()[1].x, 1.5);
    // The same stripe has 2 records when no frame is set, as ReaderReadsTheFixtureBack checks.
    // With a frame, the stored coordinates differ from those that GetPoints returns.
    EXPECT_TRUE(stripe->GetRecords().empty());
}

TEST_F(CwqFileTest, ArchiveLoadOpensForReadingOnly)
{
    folder.write("f.cwq", smallFixture().b);
    // Present so that loading has a backup to report through BackupFound.
    folder.write("f.cw~", smallFixture().b);
    std::filesystem::permissions(folder.native("f.cwq"), std::filesystem::perms::owner_read);
    platform::MemoryStream stream;
    {
        // Neither file is opened before storing, so the mapping checked below is made by the load
        // itself.
        CQD_CBQFile file(folder.file("f.cwq"), nullptr);
        CQD_CBQFile linked(folder.file("other.cwq"), nullptr);
        file.SetLinkedFile(&linked);
        platform::Archive out(platform::Archive::Mode::Store, stream);
        file.Serialize(out);
        // Flushed before the stream's bytes are taken, so that nothing is left in the archive's
        // buffer.
        out.Flush();
    }
    platform::MemoryStream in(stream.bytes());
    platform::Archive load(platform::Archive::Mode::Load, in);
    // Built without a name; the file to open comes from the archive.
    CQD_CBQFile copy;
    copy.Serialize(load);
    EXPECT_TRUE(copy.IsMapped());
    EXPECT_EQ(copy.BackupFound(), 1);
    EXPECT_EQ(copy.GetLinkedFileName(), folder.file("other.cwq"));
    ASSERT_NE(copy.GetStripeList(), nullptr);
    EXPECT_EQ(copy.GetStripeList()->GetSize(), 1u);
}

// A stripe that cannot be written whole is a failure, its block head as much as its records.
TEST_F(CwqFileTest, StripeThatCannotBeWrittenIsAFailure)
{
    CQD_CBQFile file(folder.file("full.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    ASSERT_TRUE(file.WriteHeaderBlock());
    CQD_ListPoint points(3, true);
    // The file may grow by 3 bytes more: not even a block head fits.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that the code can report.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The file already has 20 + 6 + 36 = 62 bytes, so the limit is 65, while a block head alone
    // needs 6 more. Only the soft limit is lowered, which lets the process raise it again
    // afterwards.
    small.rlim_cur = 20 + 6 + 36 + 3;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Results are kept in variables and checked after the limit is restored, because the limit
    // holds for the whole process and would also hit test output sent to a file.
    const bool plain = file.WriteStripe(points, translation(0, 0, 1), false);
    const bool withVectors = file.WriteStripe(points, translation(0, 0, 1), true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(withVectors);
    // Neither failed attempt may count as a written block.
    EXPECT_EQ(file.GetStripeBlocksWritten(), 0);
}
