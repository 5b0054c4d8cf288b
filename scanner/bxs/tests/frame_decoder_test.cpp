// Two-imager decoding: frames written from the word table give the record words, statistics and failures the unit's format implies.
#include "scanner/bxs/frame_decoder.h"
#include "scanner/bxs/tests/frame_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace bxs;
using namespace bxs::test;
using Words = std::vector<uint16_t>;

DecodeSettings production()
{
    DecodeSettings s;
    s.production = true;
    s.log = false;
    return s;
}

TEST(BriselDecoding, FramesAAndBGiveTheirPointsInTheRecordWords)
{
    Frame a(0), b(1);
    a.point(2, 0, 100 * 32 + 5).point(500, 0, 7).point(1023, 0, 33); // line 1,023 is word 1,022: still a point
    b.point(10, 1, 2000);
    a.point(1, 0, 9);      // word 0 never gives a point
    b.point(1024, 1, 9);   // nor word 1,023
    Record rec;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), production()));
    EXPECT_EQ(rec.used(), (Words{2, 6, 2, 2, 100 * 32 + 5, 500, 7, 1023, 33, 10, 2000}));
    EXPECT_EQ(rec.r.pointCount, 3u);
    EXPECT_EQ(rec.r.pointCount2, 1u);
    EXPECT_EQ(ImagerFields::usefulLines(rec.r, 0), 1024u); // 0 with points kept: all lines
    EXPECT_DOUBLE_EQ(ImagerFields::meanLaserIntensity(rec.r, 0), (100 << 2) / 1024.0);
    EXPECT_DOUBLE_EQ(ImagerFields::meanPosition(rec.r, 0), (100 * 32 + 5 + 7 + 33) / 32.0 / 3);
    EXPECT_DOUBLE_EQ(ImagerFields::aqcIntensity(rec.r, 1), 8 << 4);
    EXPECT_EQ(ImagerFields::inputs(rec.r), 5);
    EXPECT_EQ(ImagerFields::endOfFrame(rec.r), 0xA7u);
    EXPECT_EQ(rec.r.colours, nullptr);
}

TEST(BriselDecoding, FailedFramesAsATable)
{
    struct Case {
        const char* what;
        bool aFails, bFails;
        Words words;
    };
    const Case cases[] = {
        {"both good", false, false, {2, 2, 2, 5, 64, 6, 96}},
        {"A not read, B good: nothing of B alone", true, false, {2, 0, 0}},
        {"B with the CRC flag", false, true, {2, 2, 0, 5, 64}},
        {"both fail", true, true, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        Frame a(0), b(1);
        a.point(5, 0, 64);
        b.point(6, 1, 96);
        if (c.aFails)
            a.words[0] = a.words[kTrailerWord] = kFrameNotRead;
        if (c.bFails)
            b.words[kTrailerWord + 2] = crcWord(1, true, 0xBEEF);
        Record rec;
        EXPECT_EQ(BuildTwoImagerRecord(rec.r, a.data(), b.data(), production()), !c.aFails && !c.bFails) << c.what;
        EXPECT_EQ(rec.used(), c.words) << c.what;
        EXPECT_EQ(rec.r.pointCount, c.aFails ? 0u : 1u) << c.what;
        EXPECT_EQ(rec.r.pointCount2, (c.aFails || c.bFails) ? 0u : 1u) << c.what;
    }
}

TEST(BriselDecoding, EncoderCountsOfTheTwoFrames)
{
    struct Case {
        int32_t a, b;
        bool accepted;
    };
    const Case cases[] = {
        {1000, 151000, true},              // 150,000 apart, bits 22 and 23 the same
        {0x3FFFFF, 0x3FFFFF + 100001, false}, // bit 22 differs, 100,001 apart
        {0x3FFFFF, 0x400000, true},        // bit 22 differs, 1 apart
        {-5, -5, true},                    // signed 26-bit counts
        {0, 0xC00000, false},              // bits 22 and 23, far apart
    };
    for (const Case& c : cases) {
        Frame a(0), b(1);
        a.encoders({c.a, 1, 2, 3, 4, -0x2000000});
        b.encoders({c.b, 1, 2, 3, 4, -0x2000000});
        Record rec;
        EXPECT_EQ(BuildTwoImagerRecord(rec.r, a.data(), b.data(), production()), c.accepted) << c.a << " " << c.b;
        EXPECT_EQ(rec.r.encoderCounts[0], c.a);
        EXPECT_EQ(rec.r.encoderCounts[5], -0x2000000);
    }
}

TEST(BriselDecoding, MalformedWordsUpToTwoAreTolerated)
{
    for (int malformed : {1, 2, 3}) {
        Frame a(0), b(1);
        a.point(100, 0, 320);
        for (int k = 0; k < malformed; ++k)
            a.words[size_t(200 + k)] = 0x02345678; // not an image word (and no start bit)
        Record rec;
        EXPECT_EQ(BuildTwoImagerRecord(rec.r, a.data(), b.data(), production()), malformed <= 2) << malformed;
    }
    Frame a(0), b(1);
    a.words[300] = imageWord(1, 0, 32, 8, 4, false, true); // start of image amid the frame
    a.words[301] = imageWord(1, 0, 32, 8, 4, false, true);
    a.words[302] = imageWord(1, 0, 32, 8, 4, false, true);
    Record rec;
    EXPECT_FALSE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), production()));
    // An unknown trailer sub-code fails the frame; a non-zero line count only warns.
    Frame c(0), d(1);
    c.words[kTrailerWord + 1] = countWord(0, 1000);
    d.words[kTrailerWord + 1] = (0b110u << 29) | (1u << 24);
    EXPECT_FALSE(BuildTwoImagerRecord(rec.r, c.data(), d.data(), production()));
    EXPECT_EQ(rec.r.words[1], 0);
}

TEST(BriselDecoding, RejectedPointsAndTheExposureTolerance)
{
    Frame a(0), b(1);
    a.words[10] = imageWord(2, 0, 50);
    a.words[11] = imageWord(3, 0, 50);
    a.words[12] = imageWord(1, 0, 50, 8, 4, true); // the rejection flag
    a.point(20, 0, 64, 8, 4);                      // intensity 128
    a.point(21, 0, 64, 4, 4);                      // 64
    a.point(22, 0, 64, 8, 5);                      // 256
    DecodeSettings s = production();
    s.exposureTolerance = true;
    s.tolerance = 1; // only the target itself
    s.aqcTarget = 128.7;
    Record rec;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.used(), (Words{2, 2, 0, 20, 64}));
    EXPECT_EQ(ImagerFields::rejected(rec.r, 0), 3u);
    EXPECT_DOUBLE_EQ(ImagerFields::aqcIntensity(rec.r, 0), (128 + 64 + 256) / 3.0); // counted before the tolerance
    s.tolerance = 2; // 64 .. 257
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.r.pointCount, 3u);
}

TEST(BriselDecoding, HighContrastCountsOnlyPointsOfItsFrameKind)
{
    Frame a(0), b(1);
    a.point(20, 0, 64, 8, 4); // 128
    a.point(21, 0, 64, 8, 6); // 512
    DecodeSettings s = production();
    s.autoSettings = s.highContrast = true;
    s.hcLaserAreaCeiling = 200;
    s.hcLaserAreaThreshold = 300;
    Record rec;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.used(), (Words{2, 2, 0, 20, 64})); // black frame: above the ceiling dropped
    s.whiteFrame = true;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.used(), (Words{2, 2, 0, 21, 64})); // white frame: below the threshold dropped
}

TEST(BriselDecoding, PixelMapDropsPointsAndDeviceIndexesOutsideIt)
{
    // Map: positions 100..101, lines 1..1,024 (row length 1,024); zero at (100, 30).
    std::vector<uint8_t> map(2 * 1024, 1);
    DecodeSettings s;
    s.log = false;
    auto at = [](uint32_t position, int l) { return (int64_t(position) - 100 + 1) * 1024 - 1 + l; };
    for (int imager : {0, 1})
        s.maps[imager] = {map.data(), int64_t(map.size()), 1, 100, 1024};
    map[size_t(at(100, 30))] = 0;
    Frame a(0), b(1);
    a.point(30, 0, 100 * 32);  // zero byte: dropped
    a.point(31, 0, 100 * 32);  // kept
    a.point(32, 0, 99 * 32);   // index below the map: kept only if inside; here inside (column before)
    a.point(33, 0, 2047 * 32 + 31); // far outside: dropped, not read
    a.point(34, 0, 0);         // negative index: dropped
    Record rec;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.used(), (Words{2, 4, 0, 31, 100 * 32, 32, 99 * 32}));
    s.maps[1].map = nullptr; // no map: every point of that imager dropped
    b.point(40, 1, 100 * 32);
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.r.pointCount2, 0u);
}

TEST(BriselDecoding, TriggerIdentifierAddsHalfTheExposureInMilliseconds)
{
    Frame a(0), b(1);
    DecodeSettings s = production();
    s.triggerTimeMs = 100000;
    s.longestIntegrationUs = 16667;
    Record rec;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.r.triggerId, 100008); // 8.33 ms
    s.longestIntegrationUs = 1000;
    ASSERT_TRUE(BuildTwoImagerRecord(rec.r, a.data(), b.data(), s));
    EXPECT_EQ(rec.r.triggerId, 100001); // 0.5 ms rounds up
    // A stop before frame A: the record keeps -1.
    BuildTwoImagerRecord(rec.r, nullptr, nullptr, s);
    EXPECT_EQ(rec.r.triggerId, -1);
    EXPECT_EQ(rec.r.wordCount, 3u);
}

} // namespace
