// The Brisel production test's analysis: block-mean suspects, three images out of five, the borders never tested.
#include "scanner/bxs/bxs_production_test.h"

#include "scanner/framework/gray_bitmap.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>

namespace {

namespace fs = std::filesystem;
// Runs the dead-pixel analysis on bitmaps written to a temporary folder and checks its counts, its
// verdicts and the text of its report. The first test places chosen pixels on a flat background to
// fix the vote over several images and the limits of the tested area. The second takes each
// suspect reported on a noise image and recomputes its block mean with the framework's function.
// In both, the counts and the report are passed by the test from call to call, and start empty.
constexpr int kW = 1280, kH = 1024;

class BriselDeadPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time from deleting each other's
        // images.
        folder = fs::temp_directory_path() / ("brisel-dpx-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // An image of `background` with the given pixels (column, row, value), rows top-down.
    std::string write(int k, uint8_t background, std::initializer_list<std::array<int, 3>> pixels)
    {
        std::vector<uint8_t> image(size_t(kW) * kH, background);
        for (const auto& p : pixels)
            image[size_t(p[1]) * kW + size_t(p[0])] = uint8_t(p[2]);
        const fs::path path = folder / ("image" + std::to_string(k) + ".bmp");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(SaveGrayBitmap(image.data(), platform::fromUtf8(path.string()), kW, kH));
        return path.string();
    }
    fs::path folder;
};

} // namespace

TEST_F(BriselDeadPixels, ASuspectInThreeOfFiveImagesIsDeadInTwoItIsNot)
{
    using deadpixels::DeadPixel;
    // Shared by all the AnalyseImage calls below, since Conclude judges the votes gathered over
    // the whole series.
    std::vector<uint8_t> counts;
    std::string report;
    for (int k = 1; k <= 5; ++k) {
        // Outside its lit images a pixel takes the background value 50, so it gathers no vote
        // there.
        const int lit = k <= 3 ? 200 : 50; // three images
        const int twice = k <= 2 ? 200 : 50; // two images
        const std::string image = write(k, 50,
                                        {{100, 200, lit},
                                         {300, 400, twice},
                                         {600, 500, 81}, // 31 above its mean in every image
                                         {601, 500, 50},
                                         {9, 2, lit}, // the first tested pixel: its block shifted inward
                                         {1277, 1021, lit}, // the last one
                                         {8, 300, 255}, // never tested: columns 0-8, 1,278-1,279,
                                         {1278, 300, 255}, //   rows 0, 1, 1,022, 1,023
                                         {500, 1, 255},
                                         {500, 1022, 255}});
        deadpixels::AnalyseImage(image, counts, report, BriselTestImager(2));
    }
    // An image that cannot be opened must add an error to the report and leave the votes alone:
    // the verdicts expected below are those of the five images.
    deadpixels::AnalyseImage((folder / "missing.bmp").string(), counts, report, BriselTestImager(2));
    EXPECT_NE(report.find("Erreur : impossible d'ouvrir le fichier"), std::string::npos);
    const std::vector<DeadPixel> dead = deadpixels::Conclude(counts, report, BriselTestImager(2));
    std::vector<std::pair<int, int>> got;
    for (const DeadPixel& p : dead)
        got.emplace_back(p.column, p.row);
    // Comparing the whole list also fixes its order and rules out any extra point, such as the
    // bright pixels on the borders.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{9, 2}, {100, 200}, {600, 500}, {1277, 1021}}));
    EXPECT_NE(report.find("Le point 100 200 de la camera B est mort (suspect 3 fois)"), std::string::npos);
    // Searches for the verdict's wording, because a suspect's line for a single image is written
    // differently, as x= and y=.
    EXPECT_EQ(report.find("Le point 300 400"), std::string::npos);
    // Stronger than being absent from the verdicts: an untested pixel must not receive even one
    // vote.
    EXPECT_EQ(counts[size_t(300) * kW + 8], 0);
    EXPECT_EQ(counts[size_t(1) * kW + 500], 0);
}

TEST_F(BriselDeadPixels, TheBlockMeanOfEverySuspectIsTheFrameworksOwn)
{
    // Noise 0..80: many pixels differ from their mean by more than 30, near the borders too.
    std::vector<uint8_t> image(size_t(kW) * kH);
    // The fixed seed gives the same noise on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (uint8_t& v : image)
        v = uint8_t(random() % 81);
    const fs::path path = folder / "noise.bmp";
    ASSERT_TRUE(SaveGrayBitmap(image.data(), platform::fromUtf8(path.string()), kW, kH));
    std::vector<uint8_t> counts;
    std::string report;
    deadpixels::AnalyseImage(path.string(), counts, report, BriselTestImager(1));
    // The four groups are column, row, pixel value and block mean. The regex is a named object
    // because the iterator keeps a pointer to it.
    const std::regex line("x=(\\d+) y=(\\d+) : valeur = (\\d+), moyenne du bloc = (\\d+)");
    size_t checked = 0, borders = 0;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), line); it != std::sregex_iterator(); ++it) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
        const unsigned value = unsigned(std::stoi((*it)[3])), mean = unsigned(std::stoi((*it)[4]));
        ASSERT_EQ(value, image[size_t(y) * kW + size_t(x)]);
        ASSERT_EQ(mean, deadpixels::ComputeNeighbourMean(image.data(), kW, kH, x, y, 9)) << x << "," << y;
        // The limit is strict: a difference of exactly 30 is no suspect. Converting to int keeps a
        // pixel darker than its mean from wrapping round in unsigned arithmetic.
        ASSERT_GT(std::abs(int(value) - int(mean)), 30);
        ++checked;
        // Adds 1 for a suspect close to an edge, where the block has to be shifted inward to stay
        // in the image.
        borders += x < 14 || x > 1272 || y < 7 || y > 1016;
    }
    // Without these minimums the test would pass on a report with no matching line. Around a mean
    // of 40, the values 0 to 9 and 71 to 80 are suspects, about a quarter of the pixels.
    EXPECT_GT(checked, 10000u);
    EXPECT_GT(borders, 100u);
}
