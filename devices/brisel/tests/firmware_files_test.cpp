// The bitstream's synchronisation search and the update files' size rules, as tables.
#include "devices/brisel/firmware_files.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds zeros, a run of 0xFF, the pattern 0xAA 0x99 0x55 0x66 and two bytes of data behind it.
Bytes withPattern(size_t zerosBefore, size_t padding)
{
    Bytes b(zerosBefore, 0x00);
    b.insert(b.end(), padding, 0xFF);
    b.insert(b.end(), {0xAA, 0x99, 0x55, 0x66, 0x30, 0x01});
    return b;
}

TEST(FirmwareFiles, SynchronisationPatternSearch)
{
    struct Case {
        const char* what;
        Bytes data;
        std::optional<size_t> start;
    };
    Bytes broken = withPattern(10, 4);
    // Index 15 is the second pattern byte, after 10 zeros, 4 padding bytes and 0xAA.
    broken[10 + 5] = 0x98;
    Bytes twice = withPattern(0, 4);
    const Bytes again = withPattern(0, 4);
    twice.insert(twice.end(), again.begin(), again.end());
    // The 0xFF that breaks off the first match is itself the first of the four padding bytes
    // before the real pattern. A search that dropped it would count only three.
    Bytes restart{0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
    // The expected start is the number of bytes up to the pattern's end minus 3: 92 + 4 + 4 = 100
    // gives 97, the place of 0xAA counted from one. The pattern must end within the first 2,049
    // bytes to be found.
    const Case cases[] = {
        {"ends at byte 100", withPattern(92, 4), 97},
        {"at the start", withPattern(0, 4), 5},
        {"behind a long 0xFF padding", withPattern(3, 32), 3 + 32 + 4 - 3},
        {"a broken pattern", broken, std::nullopt},
        {"the first of two", twice, 5},
        {"0xFF after a partial match", restart, 10},
        {"ends at byte 2,049", withPattern(2041, 4), 2046},
        {"ends at byte 2,050", withPattern(2042, 4), std::nullopt},
        {"empty", {}, std::nullopt},
        {"only padding", Bytes(100, 0xFF), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brisel::findBitstreamStart(c.data.data(), c.data.size()), c.start) << c.what;
}

TEST(FirmwareFiles, SizeRulesAndPages)
{
    EXPECT_FALSE(brisel::ecuFirmwareAcceptable(0));
    EXPECT_TRUE(brisel::ecuFirmwareAcceptable(0x10000));
    EXPECT_FALSE(brisel::ecuFirmwareAcceptable(0x10001));
    EXPECT_TRUE(brisel::ecuFpgaAcceptable(0x200000));
    EXPECT_FALSE(brisel::ecuFpgaAcceptable(0x200001));
    // The update programs size / 264 + 1 pages.
    EXPECT_EQ(brisel::ecuFpgaPages(0), 1u);
    EXPECT_EQ(brisel::ecuFpgaPages(1), 1u);
    EXPECT_EQ(brisel::ecuFpgaPages(263), 1u);
    EXPECT_EQ(brisel::ecuFpgaPages(264), 2u);
    EXPECT_EQ(brisel::ecuFpgaPages(265), 2u);
    // An empty file would still count as one page, so the size rule has to refuse it.
    EXPECT_FALSE(brisel::ecuFpgaAcceptable(0));

    const Bytes data{1, 2, 3, 4, 5};
    // Starting at offset 1 leaves four bytes for pages of three; the last page is filled up with
    // 0xFF.
    const auto pages = brisel::pagesOf(data.data(), data.size(), 1, 3);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (Bytes{2, 3, 4}));
    EXPECT_EQ(pages[1], (Bytes{5, 0xFF, 0xFF}));
    // An offset at the end of the data gives no page, not one made of filler.
    EXPECT_TRUE(brisel::pagesOf(data.data(), data.size(), 5, 3).empty());
}

} // namespace
