// RWQ files: blocks 50, 51 and 52 written out from their tables, lazy stripe reads, old versions and export.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/geometry/qd_reference.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/rwq_stripe.h"
#include "scan_test_support.h"

#include <gtest/gtest.h>

using scantest::Bytes;

namespace {

// The tag is 16 characters long. With the four-byte version that header() adds, the file header
// takes 20 bytes, which is the 20 in the offsets checked below.
constexpr const char* magic = "RWQ_____________";

// One camera record takes 16 bytes, four floats. These are the values a camera keeps when no point
// has been recorded for it.
Bytes defaultRecord() { return Bytes().f32(127).f32(31).f32(840).f32(605); }

// Builds the payload of block 50. With c cameras and a axes it is 3 bytes of counts, 16 c of
// records, 8 of totals, 24 of box and a + c - 2 zeros, so 17 c + a + 33 in all. The records are
// appended as passed, so the caller must supply as many as the layout needs.
Bytes block50(uint8_t cameras, uint8_t axes, uint32_t stripes, uint32_t points, const Bytes& records,
              const Bytes& box = Bytes().zeros(24))
{
    Bytes b = Bytes().u8(cameras).u8(axes).u8(1).append(records).u32(stripes).u32(points).append(box);
    // A camera count of 0 is laid out like 2 cameras, so its tail is just the axes. The sum is
    // unsigned, so axes plus cameras must be at least 2.
    return b.zeros(size_t(axes) + (cameras ? cameras : 2) - 2);
}

Bytes identityBytes() { return Bytes().identity(); }

Bytes matrixOf(const CQD_Matrix& m)
{
    Bytes b;
    for (double v : m.m)
        b.f64(v);
    return b;
}

// A version-6 stripe block payload with `axes` zero axis values.
Bytes block52(size_t axes, double temperature, std::initializer_list<Bytes> points, std::initializer_list<uint16_t> words)
{
    // The fixed part is 128 bytes of matrix, the stripe byte, 8 bytes of temperature and 4 of
    // point count, 141 together. The point count is taken from the list, so a block built here
    // always agrees with itself; tests of broken counts write their bytes by hand.
    Bytes b = identityBytes().zeros(4 * axes).u8(1).f64(temperature).u32(uint32_t(points.size()));
    for (const Bytes& p : points)
        b.append(p);
    for (uint16_t w : words)
        b.u16(w);
    return b;
}

// A stored point is 13 bytes: three floats and one flag byte, with no padding.
Bytes point(float x, float y, float z, uint8_t flag) { return Bytes().f32(x).f32(y).f32(z).u8(flag); }

class RwqFileTest : public ::testing::Test {
protected:
    // Writes the bytes to a new file and opens it for reading. The file object is returned even
    // when Open fails, so that a test can check what a refused file leaves behind; the result goes
    // to ok. The calibration is set before Open because opening can already load calibration data
    // from block 51.
    std::unique_ptr<CQD_RWQFile> open(const Bytes& bytes, bool* ok, bool withCalibration = true)
    {
        // Each opening holds its file exclusively: every case gets its own file.
        const std::string name = "case" + std::to_string(++cases) + ".rwq";
        folder.write(name, bytes.b);
        auto file = std::make_unique<CQD_RWQFile>(folder.file(name), nullptr);
        if (withCalibration)
            file->SetCalibration(&calibration);
        *ok = file->Open(0);
        return file;
    }

    scantest::TempFolder folder;
    scantest::TestCalibration calibration;
    // Counts within one test only, since each test gets a fresh fixture.
    int cases = 0;
    // Answers message boxes for as long as the fixture lives.
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

} // namespace

TEST_F(RwqFileTest, RecordingWritesTheBlocksOfTheTablesAndPatchesTheHeaderOnce)
{
    CQD_RWQFile file(folder.file("rec.rwq"), nullptr);
    file.SetCalibration(&calibration);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    // Creating the file writes only the 20 header bytes; the blocks follow with WriteHeaderBlocks.
    EXPECT_EQ(folder.read("rec.rwq"), Bytes().header(magic, 6).b);
    ASSERT_TRUE(file.WriteHeaderBlocks());
    // No name was set before, so the calibration identity becomes the whole name, without
    // brackets.
    EXPECT_EQ(file.GetName2(), u"A-12");

    CQD_Matrix matrix;
    // Element 14 is the z translation. It separates points in sensor coordinates from the header
    // box, which has the matrix applied.
    matrix.m[14] = 5;
    const double position[6] = {1, 2, 3, 4, 5, 6};
    const uint16_t words[] = {3, 4, 10, 32, 11, 64};
    auto stripe = std::make_unique<CQD_RWQStripe>(&file, 6, words, matrix.m, position, 25.0);
    // The stripe takes the current end of the file as its block position, so it must be made after
    // the header blocks are written and checked before its own block is added.
    EXPECT_EQ(stripe->GetBlockPosition(), int32_t(folder.read("rec.rwq").size()));
    EXPECT_EQ(calibration.lastTemperature, 25.0);
    EXPECT_TRUE(calibration.lastFlags[0] && calibration.lastFlags[1]);
    // The list takes over the stripe here, and the local pointer is empty afterwards.
    EXPECT_TRUE(file.AddStripeAndWrite(std::move(stripe)));
    EXPECT_TRUE(file.UpdateHeader());
    EXPECT_TRUE(file.UpdateHeader()); // a second call writes the same counts
    EXPECT_EQ(file.GetStripeCount(), 1u);
    EXPECT_EQ(file.GetPointTotal(), 2u);
    file.CloseView();

    // The first camera's record now starts with 1 and 10, the column and line of the first point,
    // in place of 127 and 31. The second camera saw no points and keeps the default.
    const Bytes records = Bytes().f32(1).f32(10).f32(840).f32(605).append(defaultRecord());
    // The z values are 101 + 5 = 106: the box is in moved coordinates, while the points in block
    // 52 keep z 101.
    const Bytes box = Bytes().f32(1).f32(10).f32(106).f32(2).f32(11).f32(106);
    Bytes stripeBlock = Bytes().append(Bytes(matrixOf(matrix)));
    // The block order is part of the check: 50, 51, 1, 65, then the stripe. In block 51 the text
    // lengths count bytes, not characters, so "A" has 2 and "12" has 4. The name is stored twice,
    // as 8-bit text in block 1 and as 16-bit text in block 65, both closed by a zero.
    const Bytes expected =
        Bytes()
            .header(magic, 6)
            .block(50, block50(2, 6, 1, 2, records, box))
            .block(51, Bytes().u32(3).u32(4).u32(2021).u32(2).u16('A').u32(4).u16('1').u16('2'))
            .block(1, Bytes().text("A-12").u8(0))
            .block(65, Bytes().u16('A').u16('-').u16('1').u16('2').u16(0))
            .block(52, Bytes()
                           .append(stripeBlock)
                           .f32(1).f32(2).f32(3).f32(4).f32(5).f32(6)
                           .u8(1)
                           .f64(25.0)
                           .u32(2)
                           .append(point(1, 10, 101, 1))
                           .append(point(2, 11, 101, 1))
                           .u16(3).u16(4).u16(10).u16(32).u16(11).u16(64));
    const std::vector<uint8_t> written = folder.read("rec.rwq");
    EXPECT_EQ(written, expected.b);
    // Comparing whole vectors gives an unreadable message, so the loop reports the first differing
    // offset, which can be matched to a field of the tables.
    for (size_t i = 0; i < std::min(written.size(), expected.size()); ++i)
        if (written[i] != expected.b[i]) {
            ADD_FAILURE() << "first difference at " << i << " of " << written.size() << "/" << expected.size();
            break;
        }
    // block 50 payload a + 17 c + 33 = 73 bytes; block 52 payload 141 + 4 a + 13 n + 2 w
    uint32_t length50, length52;
    // A block starts with a two-byte number and a four-byte length. Block 50 follows the 20 header
    // bytes, so its length is at 22.
    std::memcpy(&length50, &written[22], 4);
    // The stripe block is last in the file, so its length sits 4 bytes before its payload of 141 +
    // 24 + 26 + 12 = 203 bytes.
    std::memcpy(&length52, &written[written.size() - 203 - 4], 4);
    EXPECT_EQ(length50, 73u);
    EXPECT_EQ(length52, 141u + 24 + 26 + 12);
}

TEST_F(RwqFileTest, FreshHeaderBlocksHoldAZeroBox)
{
    CQD_RWQFile file(folder.file("h.rwq"), nullptr);
    file.SetCalibration(&calibration);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    ASSERT_TRUE(file.WriteHeaderBlocks());
    EXPECT_TRUE(file.UpdateHeader()); // no stripes: nothing written
    file.CloseView();
    const std::vector<uint8_t> bytes = folder.read("h.rwq");
    // Only the start of the file is compared, because the calibration and name blocks come after
    // it.
    const Bytes head = Bytes().header(magic, 6).block(50, block50(2, 6, 0, 0, Bytes(defaultRecord()).append(defaultRecord())));
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.b.begin(), head.b.end(), bytes.begin()));
}

// A name that is already set is kept and gets the identity in brackets. With sensor type 0 the
// name stays as it is.
TEST_F(RwqFileTest, CalibrationIdentityExtendsTheDisplayName)
{
    CQD_RWQFile file(folder.file("n.rwq"), nullptr);
    file.SetCalibration(&calibration);
    file.SetName2(u"scan");
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    EXPECT_TRUE(file.WriteCalibrationBlock());
    EXPECT_EQ(file.GetName2(), u"scan (A-12)");
    calibration.sensorType = 0;
    file.SetName2(u"plain");
    EXPECT_TRUE(file.WriteCalibrationBlock());
    EXPECT_EQ(file.GetName2(), u"plain");
}

TEST_F(RwqFileTest, StripesReadLazilyFromTheirBlocks)
{
    CQD_Matrix shifted;
    // Element 12 is the x translation, so a stored point with x 4 must come back as 104.
    shifted.m[12] = 100;
    Bytes stripe = Bytes();
    for (double v : shifted.m)
        stripe.f64(v);
    stripe.f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).u8(1).f64(22.5).u32(2)
        .append(point(1, 2, 3, 1)).append(point(4, 5, 6, 2)).u16(1).u16(0x0020).u16(100).u16(0);
    const Bytes bytes = Bytes()
                            .header(magic, 6)
                            .block(50, block50(2, 6, 1, 2, Bytes(defaultRecord()).append(defaultRecord()),
                                               Bytes().f32(101).f32(2).f32(3).f32(104).f32(5).f32(6)))
                            .block(51, Bytes().u32(1).u32(1).u32(2020).u32(0).u32(0))
                            .block(52, stripe);
    bool ok = false;
    auto file = open(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(calibration.currentLoads, 1); // the identity form loads the current calibration
    ASSERT_NE(file->GetBoundingBox(), nullptr);
    EXPECT_EQ(file->GetBoundingBox()->p2.x, 104.0);
    ASSERT_EQ(file->GetStripeList()->GetSize(), 1u);
    auto* s = file->GetStripeList()->GetStripe<CQD_RWQStripe>(0);
    // Header 20, block 50 with 6 + 73 and block 51 with 6 + 20 give 125, the start of the block's
    // own six-byte head, not of its payload.
    EXPECT_EQ(s->GetBlockPosition(), int32_t(20 + 6 + 73 + 6 + 20));
    EXPECT_EQ(s->ReadTemperature(), 22.5);
    ASSERT_NE(s->GetPosition(), nullptr);
    EXPECT_EQ(s->GetPosition()[5], 6.0f);
    auto points = s->GetPoints();
    // The block stores two points but its words describe only one, so this size shows that
    // GetPoints takes the stored points and does not rebuild them from the words.
    ASSERT_EQ(points->GetSize(), 2u);
    EXPECT_EQ(points->GetAt(1)->x, 104.0);
    EXPECT_TRUE(s->HasImagePoints());
    auto lc = s->GetListLC(1);
    ASSERT_EQ(lc->GetSize(), 1u);
    EXPECT_EQ(lc->GetAt(0).line, 100.0f);
    EXPECT_TRUE(s->ContainsPoints());
    EXPECT_TRUE(s->GetWords().empty()); // read words are not kept
}

TEST_F(RwqFileTest, OlderVersionsAndTheirLayouts)
{
    // Version 5: matrix, axes, stripe byte, words; temperature 30 and no stored points.
    const Bytes v5 = Bytes()
                         .header(magic, 5)
                         .block(50, block50(2, 2, 0, 0, Bytes(defaultRecord()).append(defaultRecord())))
                         .block(52, identityBytes().zeros(8).u8(1).u16(3).u16(2).u16(7).u16(64));
    bool ok = false;
    // The header announces 2 axes, so the stripe carries 8 bytes of axis values. A reader that
    // assumed 6 axes would take the words from the wrong place.
    auto file = open(v5, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(file->GetBoundingBox(), nullptr); // stripe count 0 leaves no box
    auto* s = file->GetStripeList()->GetStripe<CQD_RWQStripe>(0);
    EXPECT_EQ(s->ReadTemperature(), 30.0);
    EXPECT_FALSE(s->ContainsPoints());
    auto lc = s->GetListLC(1);
    ASSERT_EQ(lc->GetSize(), 1u);
    // The words 7, 64 give column 64 / 32 = 2.
    EXPECT_EQ(lc->GetAt(0).column, 2.0f);
    EXPECT_FALSE(s->HasImagePoints()); // format 3

    // Version 1: no axis values in the stripe, no position.
    const Bytes v1 = Bytes().header(magic, 1).block(52, identityBytes().u8(1).u16(3).u16(2).u16(7).u16(32));
    // There is no block 50 here at all, and the file still opens.
    auto old = open(v1, &ok);
    ASSERT_TRUE(ok);
    auto* s1 = old->GetStripeList()->GetStripe<CQD_RWQStripe>(0);
    EXPECT_EQ(s1->GetPosition(), nullptr);
    EXPECT_EQ(s1->GetListLC(1)->GetAt(0).column, 1.0f);
}

TEST_F(RwqFileTest, Version7StopsAtTheScanHeader)
{
    const Bytes v7 = Bytes()
                         .header(magic, 7)
                         .block(50, block50(2, 6, 0, 0, Bytes(defaultRecord()).append(defaultRecord())))
                         .block(52, block52(6, 30, {}, {3, 0}));
    // Starts as true, so that the check below proves that open has set it.
    bool ok = true;
    auto file = open(v7, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(file->GetStripeList(), nullptr);
}

// The first file stays open while the second is read, so a camera count shared between file
// objects would show up as 0 in both.
TEST_F(RwqFileTest, CameraCountBelongsToEachFile)
{
    bool ok = false;
    const Bytes one = Bytes().header(magic, 6).block(50, block50(1, 6, 0, 0, defaultRecord()));
    auto a = open(one, &ok);
    ASSERT_TRUE(ok);
    folder.write("zero.rwq", Bytes().header(magic, 6).block(50, block50(0, 6, 0, 0, Bytes(defaultRecord()).append(defaultRecord()))).b);
    CQD_RWQFile b(folder.file("zero.rwq"), nullptr);
    ASSERT_TRUE(b.Open(0));
    EXPECT_EQ(a->GetCameraCount(), 1);
    EXPECT_EQ(b.GetCameraCount(), 0);

    // Headers too short for their camera records, or announcing more than two, are refused.
    for (const Bytes& bad : {Bytes().header(magic, 6).block(50, Bytes().u8(2).u8(6).u8(1).zeros(40)).block(52, block52(6, 30, {}, {3, 0})),
                             Bytes().header(magic, 6).block(50, block50(3, 6, 0, 0, Bytes(defaultRecord()).append(defaultRecord()).append(defaultRecord()))).block(52, block52(6, 30, {}, {3, 0}))}) {
        // The first header has 43 payload bytes where two cameras and six axes need 73. The second
        // is complete with 90 bytes, so only its count of 3 can refuse it. Both go on with a valid
        // stripe block, which must not rescue them.
        auto file = open(bad, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST_F(RwqFileTest, OldCalibrationTablesAreHandedToTheCalibration)
{
    // bounds 1..3 = 2, 1, 2 with bound 0 = 0: t = (2 - 1 + 1) * (2 - 0 + 1) = 6 bytes; one record.
    Bytes old = Bytes().u32(0).i32(2).i32(1).i32(2).u32(1).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6);
    for (int i = 0; i < 16; ++i)
        old.f64(i);
    bool ok = false;
    auto file = open(Bytes().header(magic, 3).block(51, old), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(calibration.lookup, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // The record in the file is 16 doubles, but 12 are handed over; the last of them is 11, the
    // twelfth value of the file.
    ASSERT_EQ(calibration.oldRecords.size(), 12u);
    EXPECT_EQ(calibration.oldRecords[11], 11.0);
    EXPECT_TRUE(calibration.cleared);
    // A table or record count beyond the block is refused.
    Bytes tooMany = Bytes().u32(0).i32(2).i32(1).i32(2).u32(5).zeros(6);
    auto refused = open(Bytes().header(magic, 4).block(51, tooMany).block(52, identityBytes().zeros(24).u8(1)), &ok);
    // Five records of 128 bytes need 640 bytes after the 6-byte table, and the block ends right
    // after the table.
    EXPECT_FALSE(ok);
    // The refused table must not make the file fall back to the current calibration.
    EXPECT_EQ(calibration.currentLoads, 0);
}

TEST_F(RwqFileTest, TruncatedStripeBlocksGiveDefaults)
{
    // A stripe whose point count runs past its block: an empty list, never a read past the block.
    const Bytes bytes = Bytes().header(magic, 6).block(52, identityBytes().zeros(24).u8(1).f64(20).u32(1000).u16(3));
    bool ok = false;
    auto file = open(bytes, &ok);
    // 1000 points would need 13000 bytes and only 2 are left. Opening still succeeds because the
    // stripe contents are read on demand. The temperature lies before the bad count and stays
    // readable.
    ASSERT_TRUE(ok);
    auto* s = file->GetStripeList()->GetStripe<CQD_RWQStripe>(0);
    EXPECT_EQ(s->ReadTemperature(), 20.0);
    EXPECT_FALSE(s->ContainsPoints());
    EXPECT_EQ(s->GetListLC(1), nullptr);
}

TEST_F(RwqFileTest, BoxEstimateAndWindowBoxUseTheSameComposition)
{
    // The path is never opened: stripes built in memory need the file object only for its
    // calibration and reference.
    CQD_RWQFile file(u"/nonexistent/scan.rwq", nullptr);
    file.SetCalibration(&calibration);
    // Four points: the box encloses the first, the last and the point at index 0.
    const uint16_t four[] = {3, 8, 0, 0, 1, 32, 2, 64, 3, 96};
    auto s4 = std::make_unique<CQD_RWQStripe>(&file, 10, four, 30.0);
    const CQD_Box* box = s4->GetBoundingBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->p1.x, 0.0);
    EXPECT_EQ(box->p2.x, 3.0);

    // No points: the measuring window moved by the stripe matrix times the reference.
    CQD_Reference frame;
    // A rotation by 90 degrees and a shift by 1000 do not commute, so multiplying in the wrong
    // order moves the window and fails the checks.
    frame.SetRotationZ(90);
    file.SetReference(&frame, nullptr, false);
    CQD_Matrix m;
    m.m[12] = 1000;
    const uint16_t none[] = {9};
    CQD_RWQStripe empty(&file, 1, none, m.m, nullptr, 30.0);
    const CQD_Box* window = empty.GetBoundingBox();
    ASSERT_NE(window, nullptr);
    CQD_Matrix product = m;
    product *= frame;
    CQD_Point corners[4];
    calibration.GetLaserPlaneCorners(corners, false);
    // Starting from the first corner on both sides keeps the origin out of the box.
    CQD_Box expected(product * corners[0], product * corners[0]);
    for (int i = 1; i < 4; ++i)
        expected.Include(product * corners[i]);
    EXPECT_NEAR(window->p1.x, expected.p1.x, 1e-9);
    EXPECT_NEAR(window->p2.y, expected.p2.y, 1e-9);
    EXPECT_NEAR(window->p2.z, expected.p2.z, 1e-9);
}

// GetFloatPoints fills one buffer shared by all stripes. It grows for 300 points and is used again
// for the next stripe, so a pointer from an earlier call then shows the later stripe's points.
TEST_F(RwqFileTest, SharedFloatBufferGrowsOnce)
{
    CQD_RWQFile file(u"/nonexistent/scan.rwq", nullptr);
    file.SetCalibration(&calibration);
    std::vector<uint16_t> words = {3, 600};
    for (int i = 0; i < 300; ++i) {
        words.push_back(uint16_t(i));
        words.push_back(32);
    }
    CQD_RWQStripe big(&file, words.size(), words.data(), 30.0);
    const _S_fPoint* first = nullptr;
    EXPECT_EQ(big.GetFloatPoints(&first), 300u);
    EXPECT_EQ(CQD_RWQStripe::FloatBufferCapacity(), 350u);
    const uint16_t small[] = {3, 2, 5, 32};
    CQD_RWQStripe little(&file, 4, small, 30.0);
    const _S_fPoint* second = nullptr;
    EXPECT_EQ(little.GetFloatPoints(&second), 1u);
    EXPECT_EQ(first, second);
    // Returns the buffer to its starting capacity of 255, so that later tests do not inherit the
    // grown one.
    CQD_RWQStripe::ReleaseFloatBuffer();
    EXPECT_EQ(CQD_RWQStripe::FloatBufferCapacity(), 255u);
}

TEST_F(RwqFileTest, ExportToCwqWritesMachinePoints)
{
    CQD_RWQFile file(u"/nonexistent/scan.rwq", nullptr);
    file.SetCalibration(&calibration);
    file.SetName2(u"raw");
    CQD_Matrix m;
    m.m[13] = 7;
    const uint16_t words[] = {3, 4, 10, 32, 11, 64};
    file.AddStripe(std::make_unique<CQD_RWQStripe>(&file, 6, words, m.m, nullptr, 30.0), true);
    const uint16_t empty[] = {3, 0};
    file.AddStripe(std::make_unique<CQD_RWQStripe>(&file, 2, empty, m.m, nullptr, 30.0), true);
    ASSERT_TRUE(file.SaveAsCWQ(folder.file("out.cwq")));

    CQD_CBQFile cwq(folder.file("out.cwq"), nullptr);
    ASSERT_TRUE(cwq.Open(0));
    EXPECT_EQ(cwq.GetName2(), u"raw");
    EXPECT_EQ(cwq.GetPointTotal(), 2);
    // Two stripes were added, but the one without points is left out of the export.
    ASSERT_EQ(cwq.GetStripeList()->GetSize(), 1u);
    auto points = cwq.GetStripeList()->GetStripe<CQD_CBQStripe>(0)->GetPoints();
    ASSERT_EQ(points->GetSize(), 2u);
    EXPECT_EQ(points->GetAt(0)->y, 17.0);

    // An existing RWQ file at the target is not overwritten.
    folder.write("r.rwq", Bytes().header(magic, 6).b);
    EXPECT_FALSE(file.SaveAsCWQ(folder.file("r.rwq")));
    // Still just the 20 header bytes, so the refusal came before anything was written.
    EXPECT_EQ(folder.read("r.rwq").size(), 20u);
}

TEST_F(RwqFileTest, ArchiveLoadOpensTheStoredPathForReading)
{
    const Bytes bytes = Bytes().header(magic, 6).block(52, block52(6, 30, {point(1, 1, 1, 1)}, {3, 0}));
    folder.write("a.rwq", bytes.b);
    platform::MemoryStream stream;
    {
        CQD_RWQFile file(folder.file("a.rwq"), nullptr);
        platform::Archive out(platform::Archive::Mode::Store, stream);
        file.Serialize(out);
        // The buffered data must reach the stream before its bytes are read below.
        out.Flush();
    }
    platform::MemoryStream in(stream.bytes());
    platform::Archive load(platform::Archive::Mode::Load, in);
    CQD_RWQFile copy;
    copy.Serialize(load);
    // Loading both restores the path and opens the file, so the stripe list exists without a call
    // to Open.
    ASSERT_NE(copy.GetStripeList(), nullptr);
    EXPECT_EQ(copy.GetStripeList()->GetSize(), 1u);
    // The file is unchanged, so loading opened it without creating or rewriting it.
    EXPECT_EQ(folder.read("a.rwq"), bytes.b);
}

TEST_F(RwqFileTest, LinesAbove65535PointsKeepEveryPoint)
{
    // Format 6 holds up to 721920 points: counts are never cut to 16 bits.
    CQD_RWQFile file(u"/nonexistent/scan.rwq", nullptr);
    file.SetCalibration(&calibration);
    const size_t points = 70000;
    // Format 6 splits its word count over two words, low half first. 70000 points of 4 words are
    // 280000, stored as 17856 and 4. Reading only the low half would give 4464 points.
    std::vector<uint16_t> words = {6, uint16_t((points * 4) & 0xFFFF), uint16_t((points * 4) >> 16)};
    // Points come in pairs that share four floats, so one pass adds two points and eight words.
    for (size_t i = 0; i < points / 2; ++i) {
        float values[4] = {float(i % 1000), 2.0f, 3.0f, 4.0f}; // second column, first line, first column, second line
        for (float v : values) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            words.push_back(uint16_t(bits));
            words.push_back(uint16_t(bits >> 16));
        }
    }
    CQD_RWQStripe stripe(&file, words.size(), words.data(), 30.0);
    ASSERT_NE(stripe.GetSensorPoints(), nullptr);
    EXPECT_EQ(stripe.GetSensorPoints()->GetSize(), points);
    const _S_fPoint* buffer = nullptr;
    EXPECT_EQ(stripe.GetFloatPoints(&buffer), points);
    // The last point is the second of pair 34999, and its column is the first float of that pair:
    // 34999 % 1000 = 999. Swapped columns would give 3.
    EXPECT_EQ(buffer[points - 1].x, float((points / 2 - 1) % 1000));
    CQD_RWQStripe::ReleaseFloatBuffer();
}
