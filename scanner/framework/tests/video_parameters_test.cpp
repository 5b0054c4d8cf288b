// Tests of the video parameters: model defaults, indexed changes, INI sections and the presets file.
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/video_presets.h"

#include "framework/calibration/model_video_defaults.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Checks how video parameters are derived from a model's defaults, copied one field at a time by
// index, and stored as sections of an INI file. The helper here supplies the model defaults for
// the derivation and file tests; only the AQC level varies. The file tests share a fixture that
// gives them a temporary folder, and they write through the section writer or as raw text before
// reading back. Whole structures are compared byte by byte, so a single field that differs fails
// the test.
ModelVideoDefaults model(uint8_t aqc)
{
    ModelVideoDefaults d{};
    d.DefaultLUTThreshold = 40;
    d.DefaultLaserPower = 4;
    d.DefaultIntegrationTime = 6;
    d.DefaultHardwareFilter = 2;
    d.DefaultSoftwareFilter = 0.5;
    d.DefaultCleanEdges = 2;
    d.AutomaticVideoSetupContrastAreaCeiling = 3000;
    d.AutomaticVideoSetupContrastAreaThreshold = 200;
    d.DefaultAQC = aqc;
    d.DefaultMINDepthOfField = 10;
    d.DefaultMAXDepthOfField = 90;
    d.DefaultMINWidthOfField = 0;
    d.DefaultMAXWidthOfField = 5;
    d.DefaultMINMaximumInclination = 20;
    d.DefaultMAXMaximumInclination = 80;
    d.DefaultMINIsolatedPointsRemoval = 100;
    d.DefaultMAXIsolatedPointsRemoval = 1100;
    d.DefaultMINExposureTolerance = 3;
    d.DefaultMAXExposureTolerance = 8;
    return d;
}

TEST(VideoParametersDefaults, FromTheModel)
{
    const ModelVideoDefaults d = model(5);
    const VideoParameters p = DefaultVideoParameters({d, 14});
    EXPECT_EQ(p.LUTThreshold, 40);
    EXPECT_EQ(p.LUTThresholdB, 40);
    EXPECT_EQ(p.LaserPower, 4);
    EXPECT_EQ(p.IntegrationTime, 6);
    EXPECT_EQ(p.IntegrationTimeB, 6);
    EXPECT_EQ(p.HardwareFilter, 2);
    EXPECT_DOUBLE_EQ(p.SoftwareFilter, 0.5);
    EXPECT_EQ(p.CleanEdges, 2);
    EXPECT_EQ(p.AutoSettings, 0);
    EXPECT_EQ(p.HighContrast, 0);
    EXPECT_EQ(p.HCBlackOrWhite, 2);
    EXPECT_EQ(p.HCIntegrationTimeBlack, 0);
    EXPECT_EQ(p.HCIntegrationTimeWhite, 12);
    EXPECT_EQ(p.HCLaserAreaCeiling, 3000);
    EXPECT_EQ(p.HCLaserAreaThreshold, 200);
    EXPECT_EQ(p.AQC, 5);
    EXPECT_EQ(p.DepthOfFieldOn, 1);
    EXPECT_EQ(p.DepthOfField, 50);            // 10 + 80 x 0.5
    EXPECT_EQ(p.WidthOfField, 3);             // 2.5: an exact half rounds up
    // Level 5 lies halfway between the model's minimum and maximum: 20 + 60 x 0.5 = 50 here, and
    // 100 + 1000 x 0.5 = 600 for the next value.
    EXPECT_EQ(p.MaximumInclination, 50);
    EXPECT_EQ(p.IsolatedPointsRemoval, 600);
    EXPECT_EQ(p.ExposureTolerance, 6);        // 5.5 rounds up
}

TEST(VideoParametersDefaults, LevelTenSwitchesTheLimitsOffAtTheirMaxima)
{
    const ModelVideoDefaults d = model(10);
    const VideoParameters p = DefaultVideoParameters({d, 14});
    // The five switches are 0 or 1, so their sum is 0 just when all of them are off.
    EXPECT_EQ(p.DepthOfFieldOn + p.WidthOfFieldOn + p.MaximumInclinationOn + p.IsolatedPointsRemovalOn +
                  p.ExposureToleranceOn,
              0);
    EXPECT_EQ(p.DepthOfField, 90);
    EXPECT_EQ(p.WidthOfField, 5);
    EXPECT_EQ(p.MaximumInclination, 80);
    EXPECT_EQ(p.IsolatedPointsRemoval, 1100);
    EXPECT_EQ(p.ExposureTolerance, 8);
}

TEST(VideoParametersSet, OneFieldByIndex)
{
    // Both start zeroed, so only the fields set in the source below can count as a change.
    VideoParameters current{};
    VideoParameters source{};
    source.LaserPower = 3;
    source.HCLaserAreaCeiling = 77;
    source.WidthOfField = 9;
    EXPECT_TRUE(SetVideoParameter(current, 2, source));
    EXPECT_FALSE(SetVideoParameter(current, 2, source)) << "equal: no change";
    EXPECT_TRUE(SetVideoParameter(current, 13, source));
    EXPECT_EQ(current.HCLaserAreaCeiling, 77);
    EXPECT_TRUE(SetVideoParameter(current, 26, source));
    EXPECT_EQ(current.WidthOfField, 9);
    EXPECT_EQ(current.LUTThreshold, 0) << "other fields untouched";

    // NaN compares unequal even to itself, so the second identical call still reports a change,
    // unlike the repeated laser power above.
    source.SoftwareFilter = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(SetVideoParameter(current, 6, source));
    EXPECT_TRUE(SetVideoParameter(current, 6, source)) << "NaN always counts as a change";

    VideoParameters before = current;
    source.AQC = 4;
    // AQC differs between the two at this point, so false here means the index was refused, not
    // that the values were equal.
    EXPECT_FALSE(SetVideoParameter(current, 28, source));
    EXPECT_FALSE(SetVideoParameter(current, -1, source));
    EXPECT_EQ(std::memcmp(&before, &current, sizeof current), 0);
    EXPECT_TRUE(SetVideoParameter(current, 27, source));
    // AQC was the last field that still differed, so after index 27 the structures must match
    // completely. The bytes are compared because SoftwareFilter is NaN in both, and a comparison
    // by value would fail.
    EXPECT_EQ(std::memcmp(&source, &current, sizeof current), 0);
}

// Gives each test a fresh folder and a path inside it. The file itself does not exist until the
// test writes it, and the folder is removed with its contents afterwards.
class VideoIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quenda-video-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = platform::fromNativePath(folder_ + "/Video Settings.ini");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reader opens the file. The bytes go out as given, without a byte order mark, so these tests
    // also cover plain 8-bit input.
    void writeFile(const std::string& text) { std::ofstream(platform::nativePath(path_)) << text; }

    // Must stay declared before the model, whose initializer uses it: members are initialized in
    // order of declaration.
    ModelVideoDefaults defaults_ = model(5);
    VideoModel model_{defaults_, 10};
    std::string folder_;
    std::u16string path_;
};

TEST_F(VideoIniTest, SectionRoundTripsThroughAUtf16File)
{
    VideoParameters p = DefaultVideoParameters(model_);
    p.LaserPower = 6;
    p.IntegrationTime = 9;
    p.IntegrationTimeB = 1;
    p.LUTThreshold = 2;
    p.LUTThresholdB = 255;
    p.HardwareFilter = 4;
    p.SoftwareFilter = 0.25;
    p.CleanEdges = 4;
    // Automatic settings have to be on for the high contrast values below to survive the round
    // trip, since the reader ignores those keys otherwise.
    p.AutoSettings = 1;
    p.HighContrast = 1;
    p.HCBlackOrWhite = 1;
    p.HCIntegrationTimeBlack = 14;
    p.HCIntegrationTimeWhite = 3;
    p.HCLaserAreaCeiling = 4000;
    p.HCLaserAreaThreshold = 500;
    p.AQC = 10;
    p.AdvancedAQC = 1;
    p.DepthOfFieldOn = 0;
    p.DepthOfField = 90;
    p.WidthOfFieldOn = 0;
    p.WidthOfField = 0;
    p.MaximumInclinationOn = 1;
    p.MaximumInclination = 20;
    p.IsolatedPointsRemovalOn = 0;
    p.IsolatedPointsRemoval = 1100;
    p.ExposureToleranceOn = 0;
    p.ExposureTolerance = 3;
    ASSERT_TRUE(WriteVideoParameterSection(path_, u"Shiny métal", p));
    // Adding a second section must leave the first one intact; both are checked below.
    ASSERT_TRUE(WriteVideoParameterSection(path_, u"Dark", DefaultVideoParameters(model_)));

    std::ifstream in(platform::nativePath(path_), std::ios::binary);
    char bom[2] = {};
    in.read(bom, 2);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_EQ(uint8_t(bom[0]), 0xFF);
    EXPECT_EQ(uint8_t(bom[1]), 0xFE);

    const VideoParameters back = ReadVideoParameterSection(path_, u"Shiny métal", model_);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
    EXPECT_EQ(CountVideoSettings(path_), 2);
    // The caller supplies the title buffers, one for each of the two sections just counted.
    char a[64], b[64];
    char* titles[] = {a, b};
    ASSERT_TRUE(ReadVideoSettingTitles(path_, titles));
    EXPECT_STREQ(a, "Shiny m\xE9tal"); // the 8-bit code page
    EXPECT_STREQ(b, "Dark");
}

TEST_F(VideoIniTest, NamesThatWouldBreakTheFileAreRefused)
{
    const VideoParameters p = DefaultVideoParameters(model_);
    // A bracket would end the section header early, a line break would split it, and an equals
    // sign is refused as well. The count of 0 afterwards shows that a refused write adds no
    // section.
    for (const char16_t* name : {u"a]b", u"a=b", u"a\nb", u"a\rb", u""})
        EXPECT_FALSE(WriteVideoParameterSection(path_, name, p));
    EXPECT_EQ(CountVideoSettings(path_), 0);
    EXPECT_TRUE(IsValidPresetName(u"Normal [fast]") == false);
    EXPECT_TRUE(IsValidPresetName(u"Normal (fast)"));
}

TEST_F(VideoIniTest, OutOfRangeAndMissingValuesKeepTheDefaults)
{
    // Several values in S lie one step outside their range: the round trip above accepts
    // LaserPower 6, HardwareFilter 4, CleanEdges 4 and AQC 10, while 7, 5, 5 and 11 are rejected
    // here. DepthOfField and IsolatedPointsRemoval are checked against the model's own limits, 10
    // to 90 and 100 to 1100.
    writeFile("[S]\nLaserPower=7\nIntegrationTime=11\nLUT_Threshold=1\nHardwareFilter=5\nSoftwareFilter=1.5\n"
              "CleanEdges=5\nAQC=11\nDepthOfField=95\nIsolatedPointsRemoval=99\n"
              "HC_BlackOrWhite=0\nHC_IntegrationTime_Black=5\nbHighContrast=1\n"
              "[T]\nCleanEdges=3\nSoftwareFilter=0\nbAutoSettings=1\nHC_BlackOrWhite=3\nHC_IntegrationTime_White=4\n"
              "bMaximumInclination=1\nbDepthOfField=0\n");
    VideoParameters defaults = DefaultVideoParameters(model_);
    defaults.MaximumInclinationOn = 0; // its key's fallback is 0, whatever the model default
    const VideoParameters s = ReadVideoParameterSection(path_, u"S", model_);
    EXPECT_EQ(std::memcmp(&s, &defaults, sizeof s), 0)
        << "every value out of range, and high contrast ignored without automatic settings";

    const VideoParameters t = ReadVideoParameterSection(path_, u"T", model_);
    EXPECT_EQ(t.CleanEdges, 2) << "3 reads as 2";
    // The stored 0 is out of range, so the model's 0.5 stays.
    EXPECT_DOUBLE_EQ(t.SoftwareFilter, 0.5);
    EXPECT_EQ(t.AutoSettings, 1);
    // A stored 3 is rejected even with automatic settings on, while the valid white integration
    // time beside it is taken: each value is judged by itself.
    EXPECT_EQ(t.HCBlackOrWhite, 2);
    EXPECT_EQ(t.HCIntegrationTimeWhite, 4);
    // The fallback for this switch is 0 and the default for the next is 1, so both results can
    // only come from the file.
    EXPECT_EQ(t.MaximumInclinationOn, 1);
    EXPECT_EQ(t.DepthOfFieldOn, 0);

    // A file that does not exist reads like a section without keys, including the 0 fallback of
    // the inclination switch.
    const VideoParameters missing = ReadVideoParameterSection(path_ + u"x", u"S", model_);
    EXPECT_EQ(std::memcmp(&missing, &defaults, sizeof s), 0);
    EXPECT_EQ(CountVideoSettings(path_ + u"x"), 0);
}

TEST_F(VideoIniTest, SectionNamesOnceEachInFileOrder)
{
    // The spaces around and inside the first header are trimmed, FIRST repeats First in another
    // case and is dropped in favour of the earlier spelling, and the last header counts although
    // no line break follows it.
    writeFile("; comment\n  [ First ]\nk=v\n[second]\n[FIRST]\nnot a section\n[Third]");
    const auto names = ReadSectionNames(path_);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], u"First");
    EXPECT_EQ(names[1], u"second");
    EXPECT_EQ(names[2], u"Third");
    EXPECT_TRUE(HasVideoSetting(path_, u"THIRD")) << "without case";
    EXPECT_FALSE(HasVideoSetting(path_, u"Fourth"));
    EXPECT_FALSE(HasVideoSetting(path_ + u"x", u"First")) << "no file";
}

} // namespace
