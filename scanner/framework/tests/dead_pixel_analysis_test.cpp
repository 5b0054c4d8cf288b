// The dead-pixel analysis on images written here byte by byte: suspects, neighbour blocks, borders, conclusions.
#include "scanner/framework/windows/dead_pixel_analysis.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

namespace {

using namespace deadpixels;

// An 8-bit BMP of the imager's size: 1078 bytes of headers and palette (left zero: the test does
// not read them), then the rows bottom first.
void WriteImage(const std::filesystem::path& path, const std::vector<std::pair<int, int>>& lit, uint8_t value = 200)
{
    // The header bytes are zeroed along with the pixels, so every pixel not in `lit` is 0 and a
    // neighbour mean of 0 is expected around an isolated lit pixel.
    std::vector<uint8_t> bytes(kPixelOffset + size_t(kWidth) * kHeight, 0);
    bytes[0] = 'B', bytes[1] = 'M';
    // Coordinates are given from the top while rows are stored from the bottom: y = 0 goes into
    // the last row of the file and y = kHeight - 1 into the first, directly after the headers.
    for (auto [x, y] : lit)
        bytes[kPixelOffset + size_t(kHeight - 1 - y) * kWidth + x] = value;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(DeadPixelTest, NeighbourBlockStartsAndEnds)
{
    std::vector<uint8_t> image(size_t(kWidth) * kHeight, 0);
    // Marks the columns the block of column 3 must cover (2..12) and the one just outside.
    for (int x = 2; x <= 13; ++x)
        image[size_t(100) * kWidth + x] = x == 13 ? 250 : 12;
    // Near the left border the block is shifted, not shortened. Ten neighbours of 12 sum to 120,
    // and divided by the 120 neighbours of an 11 by 11 block this gives 1. Taking in column 13 as
    // well would give 370 / 120 = 3.
    EXPECT_EQ(ComputeNeighbourMean(image.data(), kWidth, kHeight, 3, 100), (12u * 10) / 120);
    image.assign(image.size(), 0);
    // The bright columns on both sides catch a block that is one column off: the right answer is
    // 1200 / 120 = 10, a neighbour of 250 would raise it, and counting the pixel itself would give
    // 11.
    for (int x = 2034; x <= 2047; ++x)
        image[size_t(100) * kWidth + x] = (x < 2035 || x > 2045) ? 250 : 120;
    // Column 2044: the block spans 2035..2045, the pixel itself left out.
    EXPECT_EQ(ComputeNeighbourMean(image.data(), kWidth, kHeight, 2044, 100), (120u * 10) / 120);
    EXPECT_EQ(ComputeNeighbourMean(image.data(), kWidth, kHeight, 2044, 1080), 0u) << "rows clipped the same way";
}

TEST(DeadPixelTest, ReportCountsAndConclusions)
{
    const auto folder = std::filesystem::temp_directory_path() / ("dpx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // One counter for each pixel, passed to every AnalyseImage call so that the suspicions of
    // successive images add up.
    std::vector<uint8_t> counts(size_t(kWidth) * kHeight, 0);
    std::string report;
    // (100, 200) lit in all five images; (300, 400) in two; the borders never count.
    const std::vector<std::pair<int, int>> always = {{100, 200}, {0, 500}, {1, 500},    {2046, 500}, {2047, 500},
                                                     {500, 0},   {500, 1}, {500, 1086}, {500, 1087}};
    for (int k = 0; k < 5; ++k) {
        auto lit = always;
        if (k < 2)
            lit.push_back({300, 400});
        const auto path = folder / ("image" + std::to_string(k) + ".bmp");
        WriteImage(path, lit);
        AnalyseImage(path.string(), counts, report);
    }
    // An image that can't be opened adds an error to the report but leaves the counters alone, so
    // the counts below are still 5 and 2.
    AnalyseImage((folder / "missing.bmp").string(), counts, report);
    EXPECT_EQ(counts[size_t(200) * kWidth + 100], 5);
    EXPECT_EQ(counts[size_t(400) * kWidth + 300], 2);
    EXPECT_NE(report.find("--- " + (folder / "image0.bmp").string() + " ---\n"), std::string::npos);
    EXPECT_NE(report.find("Pixel suspect d\u00e9tect\u00e9 en x=100 y=200 : valeur = 200, moyenne du bloc = 0\n"),
              std::string::npos);
    EXPECT_NE(report.find("Erreur : impossible d'ouvrir le fichier\n"), std::string::npos);
    // The space after the number makes the search match the whole coordinate.
    EXPECT_EQ(report.find("x=0 "), std::string::npos);
    EXPECT_EQ(report.find("y=1087 "), std::string::npos);

    std::string conclusions;
    const std::vector<DeadPixel> dead = Conclude(counts, conclusions);
    EXPECT_EQ(conclusions, "Le point 100 200 est mort (suspect 5 fois)\nLe point 300 400 est mort (suspect 2 fois)\n");
    ASSERT_EQ(dead.size(), 2u);
    EXPECT_EQ(DeadPixelFileText(dead), "2\n100 200\n300 400\n");
    std::filesystem::remove_all(folder);
}

TEST(DeadPixelTest, OnlyTheFirst512ReachTheList)
{
    std::vector<uint8_t> counts(size_t(kWidth) * kHeight, 0);
    // Fills rows 10 to 15 with 100 pixels each, in columns 10 to 109. Pixel number 512 in row
    // order has i = 511 and lies in row 15; a walk by columns would end in another row.
    for (int i = 0; i < 600; ++i)
        counts[size_t(10 + i / 100) * kWidth + 10 + i % 100] = 1;
    std::string report;
    const std::vector<DeadPixel> dead = Conclude(counts, report);
    EXPECT_EQ(dead.size(), 512u);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 600) << "the report lists all";
    EXPECT_EQ(dead.back().row, 15);
}

TEST(DeadPixelTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    for (const char16_t* bad : {u"", u"..", u"a/b", u"a\\b", u"..x", u"x\ty", u"x\ny", u".", u"c:x"})
        EXPECT_FALSE(IsSafeNameComponent(bad)) << std::u16string(bad).size();
    // Spaces, hyphens and a dot inside the name stay allowed.
    for (const char16_t* good : {u"1234", u"Fictor SIM", u"SN-0042.a"})
        EXPECT_TRUE(IsSafeNameComponent(good));
}

} // namespace
