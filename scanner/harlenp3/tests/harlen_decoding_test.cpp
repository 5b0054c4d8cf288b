// The frame decoding as a table of frames, the window from a calibration, and the device tables.
#include "scanner/harlenp3/harlen_line_decoder.h"
#include "scanner/harlenp3/harlen_tables.h"

#include "framework/calibration/calibration_types.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/harlenp3_sim/harlen_stripe_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using harlen_p3::DecodeError;
using harlen_p3::DecodeSettings;
using harlen_p3::ImageWindow;
using harlensim::AppendWord;
using harlensim::Bytes;
using harlensim::ColumnWord;

// Lines come from AllocateLaserLineProfile and must go back through its counterpart, not through
// delete.
struct LineDeleter {
    void operator()(LaserLineProfile* l) const { FreeLaserLineProfile(l); }
};
using Line = std::unique_ptr<LaserLineProfile, LineDeleter>;

// An allocated line as the decoder expects it: two leading words are already in use, so the points
// are appended from word 2 on.
Line NewLine()
{
    Line line(AllocateLaserLineProfile(4098, 2048));
    line->words[0] = 7;
    line->wordCount = 2;
    return line;
}

// A frame of the 8-column window at column 100, row 50, height 100, with the given column words.
constexpr ImageWindow kWindow{100, 50, 8, 100};
// Builds a whole frame in memory: the header with window, kind and trailer, then the column words
// in order. Passing another window or kind gives a frame whose header disagrees with the settings.
Bytes Frame(const std::vector<uint32_t>& words, ImageWindow w = kWindow, uint32_t kind = 0, uint32_t trailer = 0)
{
    Bytes frame;
    harlensim::PutFrameHeader(frame, uint16_t(w.column), uint16_t(w.row), uint16_t(w.width), uint16_t(w.height), kind,
                              trailer);
    for (uint32_t word : words)
        AppendWord(frame, word);
    return frame;
}

DecodeSettings Settings()
{
    DecodeSettings s;
    s.window = kWindow;
    // With production set, points are kept without a mask; the mask test turns it off.
    s.production = true;
    s.intensityBits = 4; // g = 8: intensities 43 .. 2800 around a target of 350
    s.target = 350;
    return s;
}

// The defaults make a point that passes all the checks: width 6 and intensity 22 << (3 + 1) = 352,
// close to the target of 350. The fixed 16 is the row's fraction in 64ths, a quarter of a row.
uint32_t Point(int row, int width = 6, int mantissa = 22, int shift = 3, bool flagged = false)
{
    return ColumnWord(row, 16, width, mantissa, shift, flagged);
}

// The frame's 32-bit points, low word first.
std::vector<uint32_t> Points(const LaserLineProfile& line)
{
    std::vector<uint32_t> v;
    // Starts behind the two leading words and takes them in pairs; k + 1 keeps an odd last word
    // from being read as half a point.
    for (uint32_t k = 2; k + 1 < line.wordCount; k += 2)
        v.push_back(uint32_t(line.words[k]) | uint32_t(line.words[k + 1]) << 16);
    return v;
}

// Packs a point as the decoder does, with column and row counted from 1: column 100, row 60 and
// fraction 16 give 101 << 19 | 61 << 6 | 16. The fraction fills the low six bits.
uint32_t Expected(int column, int row, int fraction = 16) { return uint32_t(column + 1) << 19 | uint32_t(row + 1) << 6 | uint32_t(fraction); }

} // namespace

TEST(HarlenDecoding, FramesAsATable)
{
    const uint32_t E = harlensim::ColumnWord(0, 0, 0, 0, 0) | 0x2000; // empty column
    // The words must cover the 8 columns exactly. In the second row E takes column 100, the point
    // 101, the word 2 skips 102 to 104, and the points at 105 and 106 are kept while the one at
    // 107 is dropped. Points refused for their intensity (1 << 1 = 2, 31 << 8 = 7936) do not add
    // to the rejected count.
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        bool autoSettings;
        DecodeError error;
        std::vector<uint32_t> points;
        uint32_t rejected;
    } cases[] = {
        {"one point a column, the last column never kept",
         {Point(60), Point(61), Point(62), Point(63), Point(64), Point(65), Point(66), Point(67)}, false,
         DecodeError::None,
         {Expected(100, 60), Expected(101, 61), Expected(102, 62), Expected(103, 63), Expected(104, 64),
          Expected(105, 65), Expected(106, 66)},
         0},
        {"0x2000 skips one column, width 0 with low byte k skips k + 1",
         {E, Point(70), 2, Point(71), Point(72), Point(73)}, false, DecodeError::None,
         {Expected(101, 70), Expected(105, 71), Expected(106, 72)}, 0},
        {"width 1 always rejected, width 25 rejected at limit 20", {Point(60, 1), Point(60, 25), 5}, false,
         DecodeError::None, {}, 2},
        {"width 25 kept at the automatic limit 30, 30 rejected", {Point(60, 25), Point(60, 30), 5}, true,
         DecodeError::None, {Expected(100, 60)}, 1},
        {"bit 13 and a row outside the window rejected", {Point(60, 6, 22, 3, true), Point(49), Point(150), 4},
         false, DecodeError::None, {}, 3},
        {"intensity outside target / g .. target x g not kept", {Point(60, 6, 1, 0), Point(61, 6, 31, 7), 5}, false,
         DecodeError::None, {}, 0},
        {"a skip past the window's end", {Point(60), 9}, false, DecodeError::ColumnCount, {}, 0},
        {"words end before the window does", {Point(60), Point(61)}, false, DecodeError::ColumnOverrun, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeSettings s = Settings();
        s.autoSettings = c.autoSettings;
        // New for each row, since the decoder takes it by reference and a previous frame could
        // otherwise influence the result.
        harlen_p3::ContrastState contrast;
        contrast.Reset();
        Line line = NewLine();
        const Bytes frame = Frame(c.words);
        ASSERT_EQ(harlen_p3::DecodeFrame(frame.data(), frame.size(), s, contrast, *line), c.error);
        // After an error the line's contents are not defined by this test, so the comparison stops
        // here.
        if (c.error != DecodeError::None)
            continue;
        EXPECT_EQ(Points(*line), c.points);
        EXPECT_EQ(line->pointCount, c.points.size());
        EXPECT_EQ(line->rejectedCount, c.rejected);
    }
}

TEST(HarlenDecoding, HeaderMismatchesAreRejected)
{
    const DecodeSettings s = Settings();
    harlen_p3::ContrastState contrast;
    contrast.Reset();
    // Each window differs from the expected one in a single field, so all four fields have to be
    // compared for the test to pass.
    for (const ImageWindow other : {ImageWindow{101, 50, 8, 100}, ImageWindow{100, 51, 8, 100}, ImageWindow{100, 50, 7, 100},
                                    ImageWindow{100, 50, 8, 99}}) {
        Line line = NewLine();
        // The word 7 skips 7 + 1 = 8 columns, the full window width, which leaves the header as
        // the cause of the error.
        const Bytes frame = Frame({8 - 1}, other);
        EXPECT_EQ(harlen_p3::DecodeFrame(frame.data(), frame.size(), s, contrast, *line), DecodeError::HeaderWindow);
    }
    // Kind and trailer length belong together: 0 with 0, 1 with 24, 2 with 128. A known kind with
    // another length is refused just like an unknown kind.
    struct Kind {
        uint32_t kind, trailer;
        DecodeError error;
    } kinds[] = {{0, 0, DecodeError::None}, {1, 24, DecodeError::None}, {2, 128, DecodeError::None},
                 {0, 24, DecodeError::HeaderKind}, {1, 0, DecodeError::HeaderKind}, {3, 0, DecodeError::HeaderKind}};
    for (const Kind& k : kinds) {
        Line line = NewLine();
        line->encoderCounts[2] = 77;
        const Bytes frame = Frame({7}, kWindow, k.kind, k.trailer);
        EXPECT_EQ(harlen_p3::DecodeFrame(frame.data(), frame.size(), s, contrast, *line), k.error) << k.kind;
        if (k.error == DecodeError::None) {
            EXPECT_EQ(line->encoderCounts[2], k.trailer ? 0 : 77) << "a trailer's frame carries no counts";
        }
    }
    Line line = NewLine();
    // Its zeros would not match the window either, so ShortFrame shows that the length is checked
    // before the header is read.
    const Bytes shortFrame(11, 0);
    EXPECT_EQ(harlen_p3::DecodeFrame(shortFrame.data(), shortFrame.size(), s, contrast, *line), DecodeError::ShortFrame);
}

TEST(HarlenDecoding, MaskColoursAndMeans)
{
    // A mask over columns 100..107 and rows 50..149 that allows only column 102.
    Imageur mask;
    // LMin and LMax bound the columns, CMin and CMax the rows. The map has 8 entries per row, so
    // column c and row r are found at (r - 50) * 8 + (c - 100).
    mask.LMin = 100, mask.LMax = 107, mask.CMin = 50, mask.CMax = 149, mask.NbLines = 8;
    std::vector<uint8_t> map(8 * 100, 0);
    for (int row = 0; row < 100; ++row)
        map[size_t(row) * 8 + 2] = 1;
    // The mask keeps a plain pointer: the vector must outlive it and must not be resized, and
    // entries changed later take effect in the next decoding.
    mask.mIndexTr = map.data();
    DecodeSettings s = Settings();
    s.production = false;
    harlen_p3::ContrastState contrast;
    contrast.Reset();
    {
        Line line = NewLine();
        const Bytes frame = Frame({Point(60), Point(61), Point(62), 4});
        ASSERT_EQ(harlen_p3::DecodeFrame(frame.data(), frame.size(), s, contrast, *line), DecodeError::None);
        EXPECT_EQ(line->pointCount, 0u) << "no mask: no point";
    }
    s.mask.imager = &mask;
    // Intensities 4 << 1 = 8 (below 43: refused), 22 << 4 = 352, 30 << 5 = 960 in three allowed columns.
    for (int row = 0; row < 100; ++row)
        map[size_t(row) * 8 + 3] = map[size_t(row) * 8 + 4] = 1;
    Line line = NewLine();
    // Columns 100 and 101 are masked out, 102 and 103 are kept, 104 fails on intensity, and the
    // word 2 skips the remaining 105 to 107.
    const Bytes frame = Frame({Point(60), Point(61), Point(62, 6, 22, 3), Point(63, 4, 30, 4), Point(64, 8, 4, 0), 2});
    ASSERT_EQ(harlen_p3::DecodeFrame(frame.data(), frame.size(), s, contrast, *line), DecodeError::None);
    EXPECT_EQ(Points(*line), (std::vector<uint32_t>{Expected(102, 62), Expected(103, 63)}));
    EXPECT_EQ(line->validPointCount, 2u);
    const uint8_t colours[6] = {0, 128, 255, 255, 255, 255};
    EXPECT_EQ(std::vector<uint8_t>(line->colours, line->colours + 6), std::vector<uint8_t>(colours, colours + 6));
    EXPECT_DOUBLE_EQ(line->meanIntensity, (352.0 + 960.0) / 2);
    EXPECT_DOUBLE_EQ(line->meanWidth, (6 + 6 + 6 + 4 + 8) / 5.0) << "every line column counts for the width";
    // Positions use the row counted from 1 plus the fraction: rows 62 and 63 give 63.25 and 64.25,
    // with a mean of 63.75. Only the two kept points count here, as for the intensity.
    EXPECT_DOUBLE_EQ(line->meanPosition, ((63 + 16 / 64.0) + (64 + 16 / 64.0)) / 2);
    EXPECT_EQ(line->reserved200, -1.0);
}

TEST(HarlenDecoding, WindowFromACalibration)
{
    const ImageWindow w = harlen_p3::WindowFromCalibration(10, 2047, 10, 1080);
    EXPECT_EQ(w, (ImageWindow{9, 0, 2039, 1088}));
    // Without clipping, the window adds one column and 35 rows on either side: columns 99 to 1100,
    // rows 165 to 635. In the case above the margins are cut to columns up to 2047 and rows 0 to
    // 1087.
    EXPECT_EQ(harlen_p3::WindowFromCalibration(100, 1099, 200, 600), (ImageWindow{99, 165, 1002, 471}));
}

TEST(HarlenTables, IntegrationIndexParametersAndFrequency)
{
    // The index falls as the exposure grows: 0 is the longest time, and 1000 us is the default
    // index 8.
    EXPECT_EQ(harlen_p3::FindIntegrationTimeIndex(1000), 8);
    EXPECT_EQ(harlen_p3::FindIntegrationTimeIndex(100000), 0);
    EXPECT_EQ(harlen_p3::FindIntegrationTimeIndex(100), 14);
    // The first two rows agree with ti / 2 + 20 - delay: 500 + 20 - 100 = 420, while a delay of
    // 600 gives -80, which becomes ri 80 with rpos held at 1. For an early head 16666 us comes out
    // as ti 4000.
    struct Case {
        double us;
        bool early;
        int armMode, armWait;
        uint16_t delay;
        uint16_t ti, ri, rpos;
    } cases[] = {
        {1000, false, -1, -1, 100, 1000, 0, 420},
        {1000, false, -1, -1, 600, 1000, 80, 1},
        {16666, true, -1, -1, 0, 4000, 0, 2020},
        {1000, false, 1, 0, 100, 1000, 0, 620}, // an arm-side event without wait: the delay goes to Rpos
    };
    for (const Case& c : cases) {
        const auto p = harlen_p3::ComputeIntegration(c.us, c.early, c.armMode, c.armWait, c.delay);
        EXPECT_EQ(p.ti, c.ti) << c.us;
        EXPECT_EQ(p.ri, c.ri) << c.delay;
        EXPECT_EQ(p.rpos, c.rpos) << c.delay;
    }
    // Both arguments count: 15 with "103" is early, "104" no longer is, and 16 is not early even
    // with the low number "12".
    EXPECT_TRUE(harlen_p3::IsEarlyHead(15, u"103"));
    EXPECT_FALSE(harlen_p3::IsEarlyHead(15, u"104"));
    EXPECT_FALSE(harlen_p3::IsEarlyHead(16, u"12"));
    EXPECT_EQ(harlen_p3::LaserPowerByte(3, false), 130);
    // The flag adds 32 to the byte for the same power: 130 becomes 162.
    EXPECT_EQ(harlen_p3::LaserPowerByte(3, true), 162);
    // int(1000 / (exposure ms + 2.02)) per index.
    const int expected[17] = {53, 76, 99, 131, 166, 205, 248, 289, 331, 365, 396, 420, 440, 454, 466, 474, 480};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(harlen_p3::MaximumAuthorizedFrequency(i), expected[i]) << i;
    harlen_p3::HardwareFilter f{};
    // The text is an index, a colon and ten coefficients; a list that breaks off after two is
    // refused.
    EXPECT_TRUE(harlen_p3::ParseUserHardwareFilter("3: 27900 14000 4818 0 0 0 0 0 0 0", f));
    EXPECT_EQ(f.indexByte, 3);
    EXPECT_EQ(f.coefficients[2], 4818);
    EXPECT_FALSE(harlen_p3::ParseUserHardwareFilter("3: 27900 14000", f));
}
