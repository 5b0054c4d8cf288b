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

// Two records that differ in every key the section holds.
VideoParameters recordA()
{
    VideoParameters p{};
    p.LaserPower = 1;
    p.IntegrationTime = 2;
    p.IntegrationTimeB = 3;
    p.LUTThreshold = 40;
    p.LUTThresholdB = 41;
    p.HardwareFilter = 1;
    p.SoftwareFilter = 0.25;
    p.CleanEdges = 2;
    p.AutoSettings = 1;
    p.HighContrast = 1;
    p.HCBlackOrWhite = 1;
    p.HCIntegrationTimeBlack = 4;
    p.HCIntegrationTimeWhite = 5;
    p.HCLaserAreaCeiling = 1000;
    p.HCLaserAreaThreshold = 100;
    p.AQC = 3;
    p.AdvancedAQC = 1;
    p.DepthOfFieldOn = 1;
    p.DepthOfField = 30;
    p.WidthOfFieldOn = 1;
    p.WidthOfField = 31;
    p.MaximumInclinationOn = 1;
    p.MaximumInclination = 32;
    p.IsolatedPointsRemovalOn = 1;
    p.IsolatedPointsRemoval = 33;
    p.ExposureToleranceOn = 1;
    p.ExposureTolerance = 34;
    return p;
}

VideoParameters recordB()
{
    VideoParameters p{};
    p.LaserPower = 5;
    p.IntegrationTime = 6;
    p.IntegrationTimeB = 7;
    p.LUTThreshold = 200;
    p.LUTThresholdB = 201;
    p.HardwareFilter = 3;
    p.SoftwareFilter = 0.75;
    p.CleanEdges = 4;
    p.AutoSettings = 0;
    p.HighContrast = 0;
    p.HCBlackOrWhite = 2;
    p.HCIntegrationTimeBlack = 9;
    p.HCIntegrationTimeWhite = 10;
    p.HCLaserAreaCeiling = 3000;
    p.HCLaserAreaThreshold = 300;
    p.AQC = 8;
    p.AdvancedAQC = 0;
    p.DepthOfFieldOn = 0;
    p.DepthOfField = 60;
    p.WidthOfFieldOn = 0;
    p.WidthOfField = 61;
    p.MaximumInclinationOn = 0;
    p.MaximumInclination = 62;
    p.IsolatedPointsRemovalOn = 0;
    p.IsolatedPointsRemoval = 63;
    p.ExposureToleranceOn = 0;
    p.ExposureTolerance = 64;
    return p;
}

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
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::ProfileDocument doc = platform::ProfileDocument::fromBytes(bytes);
    std::vector<std::u16string> values;
    for (const char16_t* key : kKeys)
        values.push_back(doc.get(section, key).value_or(u"?"));
    return values;
}

class VideoPresetKill : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    ASSERT_TRUE(WriteVideoParameterSection(platform::fromNativePath(reference), u"A", recordA()));
    ASSERT_TRUE(WriteVideoParameterSection(platform::fromNativePath(reference), u"B", recordB()));
    const std::vector<std::u16string> valuesA = sectionValues(reference, u"A");
    const std::vector<std::u16string> valuesB = sectionValues(reference, u"B");
    ASSERT_NE(valuesA, valuesB);

    const std::string file = path("VideoSettings.ini");
    const std::u16string wide = platform::fromNativePath(file);
    std::mt19937 random(61);
    int mixed = 0;
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(WriteVideoParameterSection(wide, u"Other", recordB()));
        ASSERT_TRUE(WriteVideoParameterSection(wide, u"Shiny", recordA()));
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The writer saves the preset again and again, alternating the two versions.
            for (bool b = true;; b = !b)
                WriteVideoParameterSection(wide, u"Shiny", b ? recordB() : recordA());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 40000)(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);

        const std::vector<std::u16string> seen = sectionValues(file, u"Shiny");
        if (seen != valuesA && seen != valuesB)
            ++mixed;
        EXPECT_EQ(sectionValues(file, u"Other"), valuesB) << "round " << round << ": a preset nobody wrote changed";
    }
    EXPECT_EQ(mixed, 0) << mixed << " of 40 kills left a preset mixing two versions";
}

} // namespace
