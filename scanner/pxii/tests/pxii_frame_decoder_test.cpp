// PellixII decoding as a table of frames and records, written out from the unit's word layout.
#include "scanner/pxii/pxii_frame_decoder.h"
#include "scanner/pxii/tests/pxii_frame_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;
using pxii::test::Frame;
using pxii::test::lineWord;

// Owns the buffers that the record r only points into. The vectors must keep their size, and a
// copied Record would still point at the first one's buffers.
struct Record {
    std::vector<uint16_t> words = std::vector<uint16_t>(pxii::kWordCapacity);
    std::vector<uint8_t> colours = std::vector<uint8_t>(3 * pxii::kColourCapacity);
    LaserLineProfile r{};
    Record()
    {
        r.words = words.data();
        r.wordCapacity = words.size();
        r.colours = colours.data();
        // Counted in points: the buffer behind it has three bytes for each.
        r.colourCapacity = pxii::kColourCapacity;
    }
    // Only the words the decoder says it wrote; the rest of the buffer is left out of the
    // comparison.
    Words used() const { return Words(words.begin(), words.begin() + r.wordCount); }
    std::vector<uint8_t> colour(int point) const
    {
        return std::vector<uint8_t>(colours.begin() + 3 * point, colours.begin() + 3 * point + 3);
    }
};

// Production mode keeps points whatever their column, so the tests that use it see the decoding
// alone.
pxii::DecodeSettings production()
{
    pxii::DecodeSettings s;
    s.production = true;
    s.log = false;
    return s;
}

TEST(PellixIIDecoding, FramesAndTheirRecords)
{
    struct Case {
        const char* what;
        void (*edit)(Frame&);
        bool ok;
        Words words;
    };
    // A record starts with 5 and the number of words that follow, then a line number and a
    // position for each point. Positions are in 1/32 of a column: 100 * 32 + 7 = 3,207 and 900 *
    // 32 + 7 = 28,807.
    const Case cases[] = {
        {"two points", [](Frame&) {}, true, {5, 4, 10, 100 * 32 + 7, 20, 900 * 32 + 7}},
        {"error frame", [](Frame& f) { f.w[0] = f.w[1024] = pxii::kFrameNotRead; }, false, {}},
        {"one wrong code word is tolerated", [](Frame& f) { f.w[500] = 0x1234; }, true, {5, 4, 10, 3207, 20, 28807}},
        {"a second one fails", [](Frame& f) { f.w[500] = f.w[501] = 0x1234; }, false, {}},
        {"sensor identity bit",
         [](Frame& f) {
             // Bit 24 lies between the 16-bit position and the kind. Two lines are changed
             // because, as the case above shows, a single wrong word can be let through.
             f.w[300] |= 1u << 24;
             f.w[301] |= 1u << 24;
         },
         false,
         {}},
        {"fewer useful lines than counted",
         [](Frame& f) {
             f.w[1024] = (0b110u << 29) | (1u << 26) | (700u << 14);
             f.w[1025] |= 700;
         },
         false,
         {}},
        {"trailer sub-type 0", [](Frame& f) { f.w[1026] = 0b110u << 29; }, false, {}},
        {"lines 1 and 1,024 give nothing",
         [](Frame& f) {
             f.w[0] = lineWord(1, 3200, 8, 4) | (1u << 28);
             f.w[1023] = lineWord(1, 3200, 8, 4);
         },
         true,
         {5, 4, 10, 3207, 20, 28807}},
    };
    for (const Case& c : cases) {
        Frame f;
        // The points are put in before the edit, so a case can overwrite them.
        f.point(10, 100, 8, 2).point(20, 900, 8, 7);
        c.edit(f);
        Record rec;
        const bool ok = pxii::ConvertBuffer(rec.r, f.w.data(), production());
        EXPECT_EQ(ok, c.ok) << c.what;
        // After a refusal nothing is asked of the record's contents.
        if (!ok)
            continue;
        EXPECT_EQ(rec.used(), c.words) << c.what;
        EXPECT_EQ(rec.r.encoderCounts[0], 0);
        EXPECT_EQ(pxii::RecordFields::inputs(rec.r), 9);
        EXPECT_EQ(pxii::RecordFields::endOfFrame(rec.r), 0x5Au);
        EXPECT_EQ(pxii::RecordFields::pointCount(rec.r), 1024u); // N 0 with points stored
        // The trailer's count of 0 stands for 1,024 here, so the sum 200 gives a mean of about
        // 0.195.
        EXPECT_DOUBLE_EQ(pxii::RecordFields::trailerMean(rec.r), 200.0 / 1024);
    }
}

TEST(PellixIIDecoding, ColoursByAreaAndModel)
{
    Frame f;
    // The area is the mantissa shifted left by the exponent: 7 << 4 = 112 and 13 << 6 = 832.
    f.point(10, 100, 7, 4); // 112
    f.point(11, 100, 15, 3); // 120
    f.point(12, 100, 13, 6); // 832
    f.point(13, 100, 15, 6); // 960
    // 120 and 832 share a colour while 112 and 960 have their own, so the steps lie between 112
    // and 120 and between 832 and 960 on both models.
    const std::vector<std::vector<uint8_t>> p120{{150, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 255, 255}};
    const std::vector<std::vector<uint8_t>> p80{{0, 32, 255}, {0, 128, 255}, {0, 128, 255}, {255, 255, 255}};
    for (auto [model, expected] : {std::pair{pxii::Model::P2_120, p120}, std::pair{pxii::Model::P2_80, p80}}) {
        pxii::DecodeSettings s = production();
        s.model = model;
        Record rec;
        ASSERT_TRUE(pxii::ConvertBuffer(rec.r, f.w.data(), s));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rec.colour(i), expected[size_t(i)]) << i;
        // 2,024 over four points, a mean area of 506.
        EXPECT_DOUBLE_EQ(pxii::RecordFields::meanArea(rec.r), (112 + 120 + 832 + 960) / 4.0);
    }
}

TEST(PellixIIDecoding, EncoderWordExtremes)
{
    const std::pair<uint32_t, int64_t> cases[] = {
        {0x03FFFFFF, -1}, {0x02000000, -0x2000000}, {0x01FFFFFF, 0x1FFFFFF}, {0, 0}};
    for (const auto& [bits, count] : cases) {
        Frame f;
        // The upper bits of each encoder word hold the encoder's number. Replacing the whole word
        // works for this one because its number is 0.
        f.w[1027] = bits;
        Record rec;
        ASSERT_TRUE(pxii::ConvertBuffer(rec.r, f.w.data(), production()));
        EXPECT_EQ(rec.r.encoderCounts[0], count) << bits;
    }
}

TEST(PellixIIDecoding, ColumnsOutsideTheSensorOrTheMapAreDroppedOutsideProduction)
{
    // The map holds the same byte throughout, so the points differ by their column alone.
    std::vector<uint8_t> map(2 * 1024, 1);
    pxii::DecodeSettings s;
    s.log = false;
    s.map = {map.data(), int64_t(map.size()), 1, 100, 1024};
    Frame f;
    f.point(10, 0, 8, 4); // column 0
    f.point(11, 1281, 8, 4); // past the sensor
    f.point(12, 100, 8, 4); // inside the map
    f.point(13, 1200, 8, 4); // on the sensor, past the map's extent
    Record rec;
    ASSERT_TRUE(pxii::ConvertBuffer(rec.r, f.w.data(), s));
    EXPECT_EQ(rec.used(), (Words{5, 2, 12, 100 * 32 + 7}));
    // The same frame in production mode keeps all four points, columns 0 and 1281 included: four
    // pairs make 8 words.
    ASSERT_TRUE(pxii::ConvertBuffer(rec.r, f.w.data(), production()));
    EXPECT_EQ(rec.r.words[1], 8);
}

TEST(PellixIIDecoding, RejectedPeaksAndTheEmptyRecord)
{
    Frame f;
    // Kinds 2 and 3 and a point with the rejected flag count as one rejected peak each, three in
    // all, and none gives a point.
    f.w[30] = lineWord(2, 0, 0, 0);
    f.w[31] = lineWord(3, 0, 0, 0);
    f.w[32] = lineWord(1, 3200, 8, 4, true);
    Record rec;
    ASSERT_TRUE(pxii::ConvertBuffer(rec.r, f.w.data(), production()));
    EXPECT_EQ(pxii::RecordFields::rejected(rec.r), 3u);
    // With no point to average, the mean position is -1, which no column can be.
    EXPECT_EQ(rec.r.meanPosition, -1.0);
    // Emptying a record that was already used must also clear the count left by the frame before.
    pxii::EmptyRecord(rec.r);
    EXPECT_EQ(rec.used(), (Words{5, 0}));
    EXPECT_EQ(pxii::RecordFields::rejected(rec.r), 0u);
}

} // namespace
