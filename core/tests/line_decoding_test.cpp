// Tests of the image-word decoding, with words written out by hand from the formats.
#include "core/line_decoding.h"

#include <gtest/gtest.h>

#include <cstring>

using core::DecodedLine;
using core::decodeImageWords;

namespace {

void expectPoint(const _S_point_lc& p, float line, float column)
{
    EXPECT_EQ(p.line, line);
    EXPECT_EQ(p.column, column);
}

TEST(LineDecoding, PointPairFormats)
{
    DecodedLine out;
    const uint16_t f3[] = {3, 4, 5, 64, 0x0407, 96};
    ASSERT_TRUE(decodeImageWords(f3, 6, true, false, out));
    ASSERT_EQ(out.imager1.size(), 2u);
    expectPoint(out.imager1[0], 5, 2.0f);
    expectPoint(out.imager1[1], 7, 3.0f); // bits above the tenth are not the line
    const uint16_t f7[] = {7, 4, 0x0040, 0x0008, 0x0040, 0x0009};
    ASSERT_TRUE(decodeImageWords(f7, 6, true, false, out));
    ASSERT_EQ(out.imager1.size(), 2u);
    expectPoint(out.imager1[0], 1, 1.0f);
    expectPoint(out.imager1[1], 1, 1025.0f);
}

TEST(LineDecoding, RunLengthFormat)
{
    DecodedLine out;
    const uint16_t f1[] = {1, 64, 10, 0x8060, 0, 999};
    ASSERT_TRUE(decodeImageWords(f1, 6, true, false, out));
    ASSERT_EQ(out.imager1.size(), 2u);
    expectPoint(out.imager1[0], 10, 2.0f);
    expectPoint(out.imager1[1], 11, 3.0f);
}

TEST(LineDecoding, TwoImagersKeepOnlyTheCalibrationsImagers)
{
    DecodedLine out;
    const uint16_t f2[] = {2, 2, 4, 1, 32, 2, 64, 3, 96};
    ASSERT_TRUE(decodeImageWords(f2, 9, true, true, out));
    ASSERT_EQ(out.imager1.size(), 1u);
    ASSERT_EQ(out.imager2.size(), 2u);
    expectPoint(out.imager2[1], 3, 3.0f);
    // Without imager 1, imager 2's words are read from word 3.
    ASSERT_TRUE(decodeImageWords(f2, 9, false, true, out));
    EXPECT_TRUE(out.imager1.empty());
    expectPoint(out.imager2[0], 1, 1.0f);
}

// Lines of every length up to a few blocks of points, with words over their whole range: each point is
// what its two words say, also in the blocks the decoder takes several points at a time.
TEST(LineDecoding, EveryPointOfALongLineIsItsWords)
{
    uint32_t seed = 12345;
    auto word = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        const uint16_t w = static_cast<uint16_t>(seed >> 16);
        return (seed & 0x300) == 0 ? uint16_t(0xffff) : (seed & 0x300) == 0x100 ? uint16_t(0) : w;
    };
    for (const uint16_t format : {uint16_t(3), uint16_t(5), uint16_t(7), uint16_t(2)}) {
        for (size_t n = 0; n <= 13; ++n) {
            // An odd point-word count leaves its last word unread; two words follow the counted ones.
            const size_t pointWords = 2 * n + (n % 3 == 1);
            std::vector<uint16_t> words = {format, static_cast<uint16_t>(pointWords)};
            if (format == 2)
                words.push_back(0); // imager 2 has no words
            const size_t first = words.size();
            for (size_t k = 0; k < pointWords + 2; ++k)
                words.push_back(word());
            DecodedLine out;
            ASSERT_TRUE(decodeImageWords(words.data(), words.size(), true, true, out));
            ASSERT_EQ(out.imager1.size(), n) << format;
            for (size_t k = 0; k < n; ++k) {
                const uint16_t a = words[first + 2 * k], b = words[first + 2 * k + 1];
                if (format == 7) {
                    const uint32_t v = a | (uint32_t(b) << 16);
                    expectPoint(out.imager1[k], float(v >> 19), float(v & 0x7ffff) / 64.0f);
                } else {
                    expectPoint(out.imager1[k], float(a & 0x3ff), float(b) / 32.0f);
                }
            }
        }
    }
}

// One decoded line reused for every record, as the output does: nothing of a longer or other line stays.
TEST(LineDecoding, AReusedLineHoldsOnlyTheLastRecord)
{
    DecodedLine out;
    const uint16_t f3long[] = {3, 6, 5, 64, 6, 96, 7, 128};
    ASSERT_TRUE(decodeImageWords(f3long, 8, true, false, out));
    ASSERT_EQ(out.imager1.size(), 3u);
    const uint16_t f3short[] = {3, 2, 9, 320};
    ASSERT_TRUE(decodeImageWords(f3short, 4, true, false, out));
    ASSERT_EQ(out.imager1.size(), 1u);
    expectPoint(out.imager1[0], 9, 10.0f);
    const uint16_t f2[] = {2, 2, 2, 1, 32, 2, 64};
    ASSERT_TRUE(decodeImageWords(f2, 7, true, true, out));
    ASSERT_EQ(out.imager2.size(), 1u);
    ASSERT_TRUE(decodeImageWords(f2, 7, true, false, out));
    EXPECT_TRUE(out.imager2.empty());
    ASSERT_TRUE(decodeImageWords(f3short, 4, true, false, out));
    EXPECT_TRUE(out.imager2.empty());
    const uint16_t f1[] = {1, 64, 10, 0};
    ASSERT_TRUE(decodeImageWords(f1, 4, true, false, out));
    ASSERT_EQ(out.imager1.size(), 1u);
    expectPoint(out.imager1[0], 10, 2.0f);
    const uint16_t unknown[] = {9, 1, 2};
    ASSERT_TRUE(decodeImageWords(unknown, 3, true, false, out));
    EXPECT_TRUE(out.imager1.empty());
    ASSERT_TRUE(decodeImageWords(f3long, 8, true, false, out));
    ASSERT_TRUE(decodeImageWords(nullptr, 0, true, false, out));
    EXPECT_TRUE(out.imager1.empty());
}

TEST(LineDecoding, SensorPointsFormat)
{
    std::vector<uint16_t> words = {6, 0, 16};
    const float xyz[2][3] = {{1.5f, -2.25f, 300.0f}, {4.0f, 5.0f, 6.0f}};
    for (const auto& p : xyz) {
        words.push_back(0xdead);
        words.push_back(0xbeef);
        for (float v : p) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            words.push_back(static_cast<uint16_t>(bits & 0xffff));
            words.push_back(static_cast<uint16_t>(bits >> 16));
        }
    }
    DecodedLine out;
    ASSERT_TRUE(decodeImageWords(words.data(), words.size(), true, false, out));
    ASSERT_EQ(out.sensorPoints.size(), 2u);
    EXPECT_EQ(out.sensorPoints[0].x, 1.5);
    EXPECT_EQ(out.sensorPoints[0].y, -2.25);
    EXPECT_EQ(out.sensorPoints[1].z, 6.0);
}

TEST(LineDecoding, CountsBeyondTheRecordAreRefused)
{
    struct Case {
        std::vector<uint16_t> words;
    };
    const Case cases[] = {
        {{3, 6, 5, 64}},             // six point words announced, two present
        {{7, 3}},                    // odd count beyond the end
        {{2, 10, 0, 1, 2}},          // imager 1 longer than the record
        {{2, 0}},                    // no room for the second count
        {{6, 0, 8, 1, 2, 3}},        // one group announced, none present
        {{6, 1, 0}},                 // 65536 words announced
        {{1, 64}},                   // a two-word entry cut short
    };
    for (const Case& c : cases) {
        DecodedLine out;
        EXPECT_FALSE(decodeImageWords(c.words.data(), c.words.size(), true, true, out)) << c.words[0];
        EXPECT_TRUE(out.imager1.empty());
    }
}

TEST(LineDecoding, UnknownFormatAndEmptyRecords)
{
    DecodedLine out;
    const uint16_t f9[] = {9, 2, 1, 2};
    ASSERT_TRUE(decodeImageWords(f9, 4, true, false, out));
    EXPECT_FALSE(out.knownFormat);
    EXPECT_TRUE(decodeImageWords(nullptr, 0, true, false, out));
    EXPECT_TRUE(out.imager1.empty());
}

} // namespace
