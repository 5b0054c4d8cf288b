// Corvel frame decoding as tables: the worked row word, empty and refused frames, colours, means, tolerance, high contrast.
#include "scanner/corvel/frame_decoding.h"

#include "framework/calibration/calibration_types.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/corvel_sim/corvel_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace corvel_plugin;
using corvelsim::RowPeak;

namespace {

// Checks how a raw Corvel frame becomes a laser line record. Most tests build a frame, either from
// empty rows with single words overwritten or from a list of row peaks, decode it into a newly
// allocated record and compare points, means and error. A frame holds one 32-bit word for each
// row, followed by an area word and a count word. The settings' window height has to equal the
// number of rows in the frame. High contrast also carries deviations from one frame to the next in
// a HighContrastState.
struct RecordDeleter {
    void operator()(LaserLineProfile* r) const { FreeLaserLineProfile(r); }
};
using Record = std::unique_ptr<LaserLineProfile, RecordDeleter>;

// The 962 words are two header words plus a column and line pair for each of 480 rows. Starting
// with wordCount at 2 places the first point at words[2] and words[3].
Record newRecord()
{
    Record r(AllocateLaserLineProfile(962, 480));
    r->words[0] = 3;
    r->wordCount = 2;
    return r;
}

// Words are stored with the most significant byte first. The index counts words, not bytes, so
// word 5 occupies bytes 20 to 23.
void putWord(std::vector<uint8_t>& f, size_t i, uint32_t w)
{
    f[4 * i] = uint8_t(w >> 24);
    f[4 * i + 1] = uint8_t(w >> 16);
    f[4 * i + 2] = uint8_t(w >> 8);
    f[4 * i + 3] = uint8_t(w);
}

// A frame of `rows` empty rows with its trailer.
std::vector<uint8_t> frameOf(uint32_t rows) { return corvelsim::emptyFrame(rows); }

FrameDecoding settingsFor(uint32_t rows)
{
    FrameDecoding s;
    s.windowHeight = rows;
    s.exposureTarget = 100;
    return s;
}

} // namespace

TEST(CorvelFrameDecoding, TheWorkedRowWordGivesItsPairColourAndMeans)
{
    std::vector<uint8_t> f = frameOf(10);
    // Bits 23 to 8 hold 0x29A8, which is 10664 = 333 * 32 + 8: the line in 1/32 steps. The low
    // byte 0xF3 gives mantissa 15 and exponent 3, an intensity of 120.
    putWord(f, 5, 0xA229A8F3); // peak code 1, line 333, fraction 8, intensity 15 x 2^3
    // Rows take words 0 to 9 in a frame of ten, so word 10 is the area word. Its low digits ABC
    // are 2748.
    putWord(f, 10, 0xC4000ABC);  // laser area 2748
    Record r = newRecord();
    HighContrastState hc;
    ASSERT_EQ(DecodeFrame(settingsFor(10), hc, f.data(), *r).error, DecodeError::None);
    ASSERT_EQ(r->pointCount, 1u);
    EXPECT_EQ(r->wordCount, 4u);
    // The column is the row index plus one: row 5 gives column 6.
    EXPECT_EQ(r->words[2], 6);
    EXPECT_EQ(r->words[3], 10664);
    EXPECT_EQ((std::vector<uint8_t>(r->colours, r->colours + 3)), (std::vector<uint8_t>{150, 0, 0}));
    EXPECT_EQ(r->validPointCount, 1u);
    EXPECT_DOUBLE_EQ(r->meanIntensity, 120.0);
    // The mean width is the area divided by the number of valid rows, here 2748 / 1.
    EXPECT_DOUBLE_EQ(r->meanWidth, 2748.0);
    EXPECT_DOUBLE_EQ(r->meanPosition, 10664 / 32.0);
    EXPECT_DOUBLE_EQ(r->reserved200, -1.0);

    // Offsets shift the column and the line.
    FrameDecoding s = settingsFor(10);
    s.lineOffset = 100;
    s.columnOffset = 20;
    // The record is used a second time without being cleared. The new pair lands in words[2] and
    // words[3] again, so decoding starts over behind the header instead of appending.
    ASSERT_EQ(DecodeFrame(s, hc, f.data(), *r).error, DecodeError::None);
    EXPECT_EQ(r->words[2], 26);
    EXPECT_EQ(r->words[3], (333 + 100) * 32 + 8);
}

TEST(CorvelFrameDecoding, MalformedFramesNameTheirFault)
{
    struct Case {
        const char* what;
        size_t word;
        uint32_t value;
        DecodeError error;
    };
    // In a frame of eight rows, words 0 to 7 are the rows, word 8 is the area and word 9 the
    // count. The last case reports 7 rows where the window has 8.
    const std::vector<Case> cases = {
        {"first word without its flag", 0, 0xA0000000, DecodeError::FirstWord},
        {"a later word with the flag", 3, 0xB0000000, DecodeError::FirstWord},
        {"marker", 2, 0x80000000, DecodeError::Marker},
        {"bit 24 with a peak", 4, 0xA3000000 | (1u << 25), DecodeError::ReservedBit},
        {"area marker", 8, 0xC5000000, DecodeError::AreaMarker},
        {"count marker", 9, 0xC9000008, DecodeError::CountMarker},
        {"row count 479 of 480", 9, 0xC8000000 | 7, DecodeError::RowCount},
    };
    for (const Case& c : cases) {
        // A fresh, well-formed frame for each case with one word spoiled, so the error can come
        // from that word alone.
        std::vector<uint8_t> f = frameOf(8);
        putWord(f, c.word, c.value);
        Record r = newRecord();
        HighContrastState hc;
        EXPECT_EQ(DecodeFrame(settingsFor(8), hc, f.data(), *r).error, c.error) << c.what;
    }
    // B0 00 00 00 as word 0 is an empty first row.
    std::vector<uint8_t> f = frameOf(8);
    Record r = newRecord();
    HighContrastState hc;
    EXPECT_EQ(DecodeFrame(settingsFor(8), hc, f.data(), *r).error, DecodeError::None);
    EXPECT_EQ(r->pointCount, 0u);
    EXPECT_DOUBLE_EQ(r->meanWidth, 0.0);
    EXPECT_DOUBLE_EQ(r->meanIntensity, 0.0);
    EXPECT_DOUBLE_EQ(r->meanPosition, -1.0);
}

TEST(CorvelFrameDecoding, UnusablePeaksCountAsBadAndRowsZeroAndOneGiveNoPoint)
{
    // The fields of a RowPeak are peak code, overflow flag, line, fraction, mantissa and exponent.
    // Rows left at their defaults have no peak and count neither as points nor as rejected.
    std::vector<RowPeak> rows(8);
    rows[0] = {1, false, 50, 0, 4, 2};  // valid but row 0
    rows[1] = {2, false, 50, 0, 4, 2};  // unusable
    rows[3] = {3, false, 50, 0, 4, 2};  // unusable
    rows[4] = {1, true, 50, 0, 4, 2};   // overflow
    rows[6] = {1, false, 50, 0, 4, 2};  // the one point
    std::vector<uint8_t> f = corvelsim::processedFrame(rows, 10);
    Record r = newRecord();
    HighContrastState hc;
    ASSERT_EQ(DecodeFrame(settingsFor(8), hc, f.data(), *r).error, DecodeError::None);
    // Rows 1, 3 and 4 are rejected. Row 0 has a usable peak, so it is not rejected, but its
    // position keeps it from becoming a point.
    EXPECT_EQ(r->rejectedCount, 3u);
    EXPECT_EQ(r->pointCount, 1u);
    // The area of 10 is divided by one row. Had row 0 counted as valid, the mean would be 5.
    EXPECT_DOUBLE_EQ(r->meanWidth, 10.0); // one valid row
}

TEST(CorvelFrameDecoding, ColoursFollowTheIntensityBands)
{
    struct Case {
        uint32_t intensity;
        std::vector<uint8_t> red, blue;
    };
    // Each border is tested from both sides: 149 and 150, then 719 and 720. The top band is white
    // for both laser colours.
    const std::vector<Case> cases = {
        {149, {150, 0, 0}, {0, 32, 255}},
        {150, {255, 0, 0}, {0, 128, 255}},
        {719, {255, 0, 0}, {0, 128, 255}},
        {720, {255, 255, 255}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        uint8_t red[3], blue[3];
        PointColour(c.intensity, false, red);
        PointColour(c.intensity, true, blue);
        EXPECT_EQ(std::vector<uint8_t>(red, red + 3), c.red) << c.intensity;
        EXPECT_EQ(std::vector<uint8_t>(blue, blue + 3), c.blue) << c.intensity;
    }
}

TEST(CorvelFrameDecoding, ExposureToleranceKeepsIntensitiesWithinItsBand)
{
    // Tolerance 2 is a factor 2 either way; T = 96 gives the band 48 to 192, ends included.
    struct Case {
        uint8_t mantissa, exponent; // intensity mantissa x 2^exponent
        bool kept;
    };
    // The intensities are 40, 48, 56, 192 and 208, so the three in the middle are kept.
    const std::vector<Case> cases = {{5, 3, false}, {12, 2, true}, {7, 3, true}, {12, 4, true}, {13, 4, false}};
    // Two empty rows come first because rows 0 and 1 give no point whatever their intensity.
    std::vector<RowPeak> rows(2 + cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        rows[2 + i] = {1, false, 10, 0, cases[i].mantissa, cases[i].exponent};
    std::vector<uint8_t> f = corvelsim::processedFrame(rows, 0);
    // Seven rows here, two empty and five cases. The height is taken from the list so that a new
    // case does not trip the row count check.
    FrameDecoding s = settingsFor(uint32_t(rows.size()));
    s.exposureTarget = 96;
    s.exposureToleranceOn = true;
    s.exposureTolerance = 2;
    Record r = newRecord();
    HighContrastState hc;
    ASSERT_EQ(DecodeFrame(s, hc, f.data(), *r).error, DecodeError::None);
    std::vector<uint16_t> columns;
    for (uint32_t p = 0; p < r->pointCount; ++p)
        columns.push_back(r->words[2 + 2 * p]);
    std::vector<uint16_t> expected;
    // A kept case i sits in row 2 + i, and its column is one more, so the expected columns are 4,
    // 5 and 6.
    for (size_t i = 0; i < cases.size(); ++i)
        if (cases[i].kept)
            expected.push_back(uint16_t(2 + i + 1));
    EXPECT_EQ(columns, expected);
}

TEST(CorvelFrameDecoding, HighContrastCountsOnlyPointsCloserThanTheOtherParity)
{
    std::vector<RowPeak> rows(6);
    rows[2] = {1, false, 100, 0, 15, 3}; // 120: 20 from the target
    rows[3] = {1, false, 200, 0, 10, 4}; // 160: 60 from the target
    std::vector<uint8_t> f = corvelsim::processedFrame(rows, 0);
    FrameDecoding s = settingsFor(6);
    s.autoSettings = s.highContrast = true;
    HighContrastState hc;
    hc.Reset(); // parity 1: this frame writes half 0 and compares with half 1
    hc.deviation[1][2] = 30;  // the previous frame of the other parity did better on row 3 only
    hc.deviation[1][3] = 50;
    Record r = newRecord();
    ASSERT_EQ(DecodeFrame(s, hc, f.data(), *r).error, DecodeError::None);
    // Both rows are delivered as points, but only row 2 counts towards the means: 20 is closer
    // than the other half's 30, whereas 60 is not closer than 50. Averaging both intensities would
    // give 140 instead of 120.
    EXPECT_EQ(r->pointCount, 2u);
    EXPECT_EQ(r->validPointCount, 1u);
    EXPECT_DOUBLE_EQ(r->meanIntensity, 120.0);
    // The mean position is over the delivered points, not over the counted one.
    EXPECT_DOUBLE_EQ(r->meanPosition, (100.0 + 200.0) / 2);
    EXPECT_EQ(hc.deviation[0][2], 20);
    EXPECT_EQ(hc.deviation[0][3], 60);
    // The large value makes a row without a point lose the comparison: a later point of the other
    // parity that is 60 off the target still counts as closer.
    EXPECT_EQ(hc.deviation[0][0], 1000000); // rows without a point
}

TEST(CorvelFrameDecoding, ThePixelMapDropsPointsOutsideItAndChecksItsIndex)
{
    std::vector<RowPeak> rows(6);
    rows[2] = {1, false, 10, 0, 8, 3};
    rows[3] = {1, false, 2047, 31, 8, 3}; // the largest line an 11-bit field gives
    rows[4] = {1, false, 12, 0, 8, 3};
    std::vector<uint8_t> f = corvelsim::processedFrame(rows, 0);
    Imageur map;
    map.LMin = 0;
    map.LMax = 760;
    map.CMin = 0;
    map.CMax = 479;
    // The number of lines is also the stride of the cell table: the cell of a pixel is row * 761 +
    // line.
    map.NbLines = 761;
    std::vector<uint8_t> cells(size_t(761) * 480, 1);
    // Index 4 * 761 + 12 = 3056. The map is addressed by the row index 4, not by the column 5 that
    // the record would hold.
    cells[size_t(4) * 761 + 12] = 0; // pixel (12, 4) has no cell
    map.mIndexTr = cells.data();
    FrameDecoding s = settingsFor(6);
    s.pixelMap = &map;
    Record r = newRecord();
    HighContrastState hc;
    ASSERT_EQ(DecodeFrame(s, hc, f.data(), *r).error, DecodeError::None);
    EXPECT_EQ(r->pointCount, 1u); // row 2 only: row 3 lies beyond the map, row 4 has no cell
    s.production = true;
    // In production the map is not applied, so the same frame now delivers the points of rows 2, 3
    // and 4.
    ASSERT_EQ(DecodeFrame(s, hc, f.data(), *r).error, DecodeError::None);
    EXPECT_EQ(r->pointCount, 3u);
    // The map only borrows the vector's buffer. The vector is declared later and so destroyed
    // first, which would leave the map with a dangling pointer at its own destruction.
    map.mIndexTr = nullptr;
}

// The identifier is the first argument plus half the second: 1000 + 500 = 1500, and 1000 + 62.5 is
// rounded up to 1063.
TEST(CorvelFrameDecoding, TriggerIdentifiersRoundHalvesUp)
{
    EXPECT_EQ(TriggerIdentifier(1000, 1000.0), 1500);
    EXPECT_EQ(TriggerIdentifier(1000, 125.0), 1063);  // 62.5 up
    EXPECT_EQ(TriggerIdentifier(1000, 124.0), 1062);
    Record r = newRecord();
    MakeEmptyLine(*r);
    EXPECT_EQ(r->wordCount, 2u);
    EXPECT_DOUBLE_EQ(r->meanPosition, -1.0);
}
