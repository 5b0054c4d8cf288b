// Presets and crashes: a writer killed at any moment leaves each preset as it was or as written, whole.
#include "scanner/framework/video_parameters.h"

#include "platform/paths.h"
#include "platform/profile_ini.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two records that differ in every key the section holds (version 0 and version 1).
VideoParameters record(int v)
{
    // Gives the first value for version 0 and the second for version 1, narrowed to a byte:
    // LaserPower becomes 1 or 5.
    auto pick = [v](int first, int second) { return uint8_t(v ? second : first); };
    VideoParameters p{};
    p.LaserPower = pick(1, 5);
    p.IntegrationTime = pick(2, 6);
    p.IntegrationTimeB = pick(3, 7);
    p.LUTThreshold = pick(40, 200);
    p.LUTThresholdB = pick(41, 201);
    p.HardwareFilter = pick(1, 3);
    p.SoftwareFilter = v ? 0.75 : 0.25;
    p.CleanEdges = pick(2, 4);
    // The flags run the other way, 1 in version 0 and 0 in version 1, so they differ between the
    // records too.
    p.AutoSettings = p.HighContrast = p.AdvancedAQC = pick(1, 0);
    p.HCBlackOrWhite = pick(1, 2);
    p.HCIntegrationTimeBlack = pick(4, 9);
    p.HCIntegrationTimeWhite = pick(5, 10);
    // These two go past 255, so they are cast to 16 bits here; pick would cut 3000 down to 184.
    p.HCLaserAreaCeiling = uint16_t(v ? 3000 : 1000);
    p.HCLaserAreaThreshold = uint16_t(v ? 300 : 100);
    p.AQC = pick(3, 8);
    p.DepthOfFieldOn = p.WidthOfFieldOn = p.MaximumInclinationOn = pick(1, 0);
    p.IsolatedPointsRemovalOn = p.ExposureToleranceOn = pick(1, 0);
    p.DepthOfField = pick(30, 60);
    p.WidthOfField = pick(31, 61);
    p.MaximumInclination = pick(32, 62);
    p.IsolatedPointsRemoval = pick(33, 63);
    p.ExposureTolerance = pick(34, 64);
    return p;
}

// The order fixes each value's place in the vectors compared below, and a key left out of this
// list would not be checked at all.
const char16_t* const kKeys[] = {
    u"LaserPower", u"IntegrationTime", u"IntegrationTime_B", u"LUT_Threshold", u"LUT_Threshold_B",
    u"HardwareFilter", u"SoftwareFilter", u"CleanEdges", u"bAutoSettings", u"bHighContrast",
    u"HC_BlackOrWhite", u"HC_IntegrationTime_Black", u"HC_IntegrationTime_White", u"HC_LaserAreaCeiling",
    u"HC_LaserAreaThreshold", u"AQC", u"bAdvancedAQC", u"bDepthOfField", u"DepthOfField", u"bWidthOfField",
    u"WidthOfField", u"bMaximumInclination", u"MaximumInclination", u"bIsolatedPointsRemoval",
    u"IsolatedPointsRemoval", u"bExposureTolerance", u"ExposureTolerance"};

// The section's values as the file holds them, key by key ("?" for a missing key).
std::vector<std::u16string> sectionValues(const std::string& path, const std::u16string& section)
{
    // Parses the raw bytes from disk, so the answer does not depend on anything the profile
    // functions may hold in memory.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::ProfileDocument doc = platform::ProfileDocument::fromBytes(bytes);
    std::vector<std::u16string> values;
    // A lost key yields "?" in its place, so a cut-off section equals neither reference.
    for (const char16_t* key : kKeys)
        values.push_back(doc.get(section, key).value_or(u"?"));
    return values;
}

class VideoPresetKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("quenda-preset-kill-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(VideoPresetKill, AKilledWriterLeavesTheOldPresetOrTheNewOneWhole)
{
    // What each record looks like in the file, written in peace.
    const std::string reference = path("reference.ini");
    // The references go through the same writer, so the comparison does not depend on how numbers
    // are formatted.
    ASSERT_TRUE(WriteVideoParameterSection(platform::fromNativePath(reference), u"A", record(0)));
    ASSERT_TRUE(WriteVideoParameterSection(platform::fromNativePath(reference), u"B", record(1)));
    const std::vector<std::u16string> valuesA = sectionValues(reference, u"A");
    const std::vector<std::u16string> valuesB = sectionValues(reference, u"B");
    ASSERT_NE(valuesA, valuesB);

    const std::string file = path("VideoSettings.ini");
    const std::u16string wide = platform::fromNativePath(file);
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(61);
    int mixed = 0;
    for (int round = 0; round < 40; ++round) {
        // Each round starts from a known file: "Other" at version 1 and "Shiny" at version 0.
        ASSERT_TRUE(WriteVideoParameterSection(wide, u"Other", record(1)));
        ASSERT_TRUE(WriteVideoParameterSection(wide, u"Shiny", record(0)));
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        // The child never leaves this loop, so it cannot return into the test framework and run
        // checks or TearDown a second time. Its first save is version 1, a change from what the
        // parent wrote.
        if (writer == 0) {
            // The writer saves the preset again and again, alternating the two versions.
            for (bool b = true;; b = !b)
                WriteVideoParameterSection(wide, u"Shiny", record(b ? 1 : 0));
        }
        // Waits 0.5 to 40 ms, so kills fall at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 40000)(random)));
        ::kill(writer, SIGKILL);
        // Waiting reaps the child and makes sure it is gone before the file is read.
        int status = 0;
        ::waitpid(writer, &status, 0);

        const std::vector<std::u16string> seen = sectionValues(file, u"Shiny");
        // Counts instead of failing, so all 40 rounds run and the final message can give the
        // total.
        if (seen != valuesA && seen != valuesB)
            ++mixed;
        // "Other" shares the file with "Shiny", so each save of "Shiny" has to carry it over
        // intact.
        EXPECT_EQ(sectionValues(file, u"Other"), valuesB) << "round " << round << ": a preset nobody wrote changed";
    }
    EXPECT_EQ(mixed, 0) << mixed << " of 40 kills left a preset mixing two versions";
}

} // namespace
