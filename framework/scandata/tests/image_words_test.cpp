// Image-word decoding: each format from words written out by hand, and the bounds of the arrays.
#include "framework/scandata/image_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using scandata::DecodeImageWords;
using scandata::HasImageWordPoints;

namespace {

struct Decoded {
    std::vector<_S_point_lc> points;
};

Decoded decode(const std::vector<uint16_t>& words, int camera, size_t capacity = 4096)
{
    Decoded d;
    d.points.resize(capacity);
    d.points.resize(DecodeImageWords(words.data(), words.size(), camera, d.points.data(), capacity));
    return d;
}

void expectPoints(const Decoded& d, const std::vector<std::pair<float, float>>& lineColumn)
{
    ASSERT_EQ(d.points.size(), lineColumn.size());
    for (size_t i = 0; i < lineColumn.size(); ++i) {
        EXPECT_FLOAT_EQ(d.points[i].line, lineColumn[i].first) << "point " << i;
        EXPECT_FLOAT_EQ(d.points[i].column, lineColumn[i].second) << "point " << i;
    }
}

std::pair<uint16_t, uint16_t> halves(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {uint16_t(bits & 0xFFFF), uint16_t(bits >> 16)};
}

} // namespace

TEST(ImageWords, Format1EntriesWithAndWithoutLineWords)
{
    const std::vector<uint16_t> words = {1, 0x0020, 100, 0x8040, 0};
    expectPoints(decode(words, 1), {{100, 1.0f}, {101, 2.0f}});
    EXPECT_TRUE(decode(words, 2).points.empty());
    // Without the closing zero the run stops at the end; an entry missing its line word is dropped.
    expectPoints(decode({1, 0x0020, 100, 0x8040}, 1), {{100, 1.0f}, {101, 2.0f}});
    expectPoints(decode({1, 0x0020, 100, 0x0040}, 1), {{100, 1.0f}});
    // The top bit starts from line 0 at the first entry.
    expectPoints(decode({1, 0x8000 | 96, 0}, 1), {{1, 3.0f}});
}

TEST(ImageWords, Format2TwoCamerasBySeparateCounts)
{
    const std::vector<uint16_t> words = {2, 4, 2, 0x0405, 64, 7, 96, 9, 320};
    expectPoints(decode(words, 1), {{5, 2.0f}, {7, 3.0f}}); // 0x405 & 0x3FF = 5
    expectPoints(decode(words, 2), {{9, 10.0f}});
    // Counts beyond the array stop at its end.
    expectPoints(decode({2, 4, 60000, 1, 32, 2}, 1), {{1, 1.0f}});
    EXPECT_TRUE(decode({2, 4, 60000, 1, 32, 2}, 2).points.empty());
}

TEST(ImageWords, Formats3To5DecodeTheSamePairsForBothCameras)
{
    for (uint16_t code : {3, 4, 5}) {
        const std::vector<uint16_t> words = {code, 4, 10, 32, 11, 48};
        expectPoints(decode(words, 1), {{10, 1.0f}, {11, 1.5f}});
        expectPoints(decode(words, 2), {{10, 1.0f}, {11, 1.5f}});
    }
}

TEST(ImageWords, Format6FloatGroups)
{
    const auto l1 = halves(12.5f), c1 = halves(300.25f), l2 = halves(13.5f), c2 = halves(301.75f);
    const std::vector<uint16_t> words = {6, 8, 0, c2.first, c2.second, l1.first, l1.second,
                                         c1.first, c1.second, l2.first, l2.second};
    expectPoints(decode(words, 1), {{12.5f, 300.25f}, {13.5f, 301.75f}});
    // A 32-bit count larger than the array decodes only the whole groups held.
    std::vector<uint16_t> claimed = words;
    claimed[2] = 0x7FFF;
    expectPoints(decode(claimed, 1), {{12.5f, 300.25f}, {13.5f, 301.75f}});
}

TEST(ImageWords, Format7NineteenBitColumns)
{
    // line = o >> 3, column = ((o & 7) << 16 | m) / 64
    const std::vector<uint16_t> words = {7, 4, 0x0040, (200 << 3) | 1, 128, 5 << 3};
    expectPoints(decode(words, 1), {{200, float((1 << 16) | 0x40) / 64.0f}, {5, 2.0f}});
}

TEST(ImageWords, UnknownFormatsAndCapacities)
{
    EXPECT_TRUE(decode({9, 2, 1, 32}, 1).points.empty());
    EXPECT_TRUE(decode({0}, 1).points.empty());
    EXPECT_TRUE(decode({}, 1).points.empty());
    EXPECT_EQ(scandata::ImageWordCapacity(1), 480u);
    EXPECT_EQ(scandata::ImageWordCapacity(2), 1024u);
    EXPECT_EQ(scandata::ImageWordCapacity(4), 752u);
    EXPECT_EQ(scandata::ImageWordCapacity(6), 721920u);
    EXPECT_EQ(scandata::ImageWordCapacity(7), 2048u);
    EXPECT_EQ(scandata::ImageWordCapacity(9), 0u);

    // A format-3 line claiming 600 points is cut at its capacity of 480; a smaller buffer is never overrun.
    std::vector<uint16_t> words = {3, 1200};
    for (int i = 0; i < 600; ++i) {
        words.push_back(uint16_t(i & 0x3FF));
        words.push_back(32);
    }
    EXPECT_EQ(decode(words, 1).points.size(), 480u);
    EXPECT_EQ(decode(words, 1, 10).points.size(), 10u);
}

TEST(ImageWords, HasPointsOnlyForFormats1And2)
{
    EXPECT_TRUE(HasImageWordPoints(std::vector<uint16_t>{1, 0x20, 1, 0}.data(), 4));
    EXPECT_FALSE(HasImageWordPoints(std::vector<uint16_t>{1, 0}.data(), 2));
    EXPECT_TRUE(HasImageWordPoints(std::vector<uint16_t>{2, 0, 2, 1, 1}.data(), 5));
    EXPECT_FALSE(HasImageWordPoints(std::vector<uint16_t>{2, 0, 0}.data(), 3));
    EXPECT_FALSE(HasImageWordPoints(std::vector<uint16_t>{3, 2, 1, 32}.data(), 4));
    EXPECT_FALSE(HasImageWordPoints(nullptr, 0));
}
