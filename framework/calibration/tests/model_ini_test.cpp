// The per-model INI file: accepted ranges, the active filters from DefaultAQC, and the fusion section.
#include "framework/calibration/calibration.h"
#include "framework/calibration/model_ini.h"
#include "framework/config/hardware_path.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace {

// An INI file held in memory as one map, each entry keyed by section, slash and key name, so a
// test lists just the keys it wants to set.
class FakeIni : public ModelIniReader {
public:
    FakeIni(std::initializer_list<std::pair<std::u16string, std::u16string>> keys)
    {
        // A name listed twice keeps its last value, since the assignment overwrites the earlier
        // one.
        for (const auto& [name, value] : keys)
            keys_[name] = value;
    }
    CQD_String ReadText(const char16_t* section, const char16_t* key) const override
    {
        const auto it = keys_.find(std::u16string(section) + u"/" + key);
        // A key that was not listed comes back as a default-constructed string, which is how an
        // empty FakeIni stands in for a missing file.
        return it == keys_.end() ? CQD_String() : CQD_String(it->second);
    }

private:
    std::map<std::u16string, std::u16string> keys_;
};

// A fresh calibration of a model with an INI file, read through `ini` (log line swallowed).
CQD_Calibration& Read(CQD_Calibration& c, const ModelIniReader& ini, int model = 10)
{
    // Must be set before the call below, because the defaults depend on the model: 10 has built-in
    // ones, while 5 keeps the limits already held.
    c.m_ModelNumber = model;
    testing::internal::CaptureStdout();
    // EXPECT lets a failure run on to the next line, which ends the capture; googletest refuses a
    // second stdout capture while one is open.
    EXPECT_TRUE(VideoSetupDefaults(c, ini));
    testing::internal::GetCapturedStdout();
    return c;
}

} // namespace

TEST(ModelIni, WithoutAFileEverythingKeepsItsBuiltInValue)
{
    CQD_Calibration c;
    c.m_ModelNumber = 10;
    // This value and the next differ from the expected 1 and 15, so the checks below prove that
    // both fields were overwritten.
    c.m_FusionOn = 0;
    c.m_StripeFilter = 3;
    testing::internal::CaptureStdout();
    VideoSetupDefaults(c, FakeIni{});
    const std::string log = testing::internal::GetCapturedStdout();
    // The whole line is compared, so a change to the order, names or six-decimal format of the log
    // fails here.
    EXPECT_EQ(log, "FUSION_ON=1 STRIPE_FILTER=15 POINT_FILTER=50 DEPTH_MAX=0.125000 WIDTH_MAX=0.010000 "
                   "DIST_MIN=0.000400 SOURCE_LASER_U=0.000000 SOURCE_LASER_V=-100.000000 Q_FACTOR_MAX=100\n");
    const ModelVideoDefaults& d = c.m_VideoDefaults;
    EXPECT_EQ(d.DefaultLUTThreshold, 15);
    EXPECT_EQ(d.DefaultMINWidthOfField, 60);
    EXPECT_DOUBLE_EQ(d.StripeWidth, 65);
    EXPECT_EQ(c.m_FusionOn, 1);
    EXPECT_EQ(c.m_StripeFilter, 15);
    EXPECT_EQ(c.m_PointFilter, 50);
    EXPECT_EQ(c.m_QFactorMax, 100);
    EXPECT_DOUBLE_EQ(c.m_DepthMaxSq, 0.125);
    EXPECT_DOUBLE_EQ(c.m_WidthMaxSq, 0.01);
    EXPECT_DOUBLE_EQ(c.m_DistMinSq, 0.0004);
    // DefaultAQC 10: every filter on at its MAX value.
    EXPECT_TRUE(d.DepthOfFieldOn);
    EXPECT_EQ(d.DepthOfField, 100);
    EXPECT_EQ(d.WidthOfField, 100);
    EXPECT_EQ(d.MaximumInclination, 90);
    EXPECT_EQ(d.IsolatedPointsRemoval, 2000);
    EXPECT_EQ(d.ExposureTolerance, 12);
    EXPECT_GE(c.m_LearnCounter, 1);
    EXPECT_LE(c.m_LearnCounter, 15);
}

TEST(ModelIni, AcceptedRanges)
{
    struct Case {
        const char16_t* value;
        int expected;
    };
    // An odd value inside the range drops to the even one below, so 3 gives 2, while 5 and -1 fall
    // outside and give 0.
    const Case cleanEdges[] = {{u"3", 2}, {u"4", 4}, {u"1", 0}, {u"5", 0}, {u"-1", 0}};
    for (const Case& k : cleanEdges) {
        // A fresh object for each case, so that no result can be a leftover from the case before.
        CQD_Calibration c;
        EXPECT_EQ(Read(c, FakeIni{{u"VIDEOSETUP/DefaultCleanEdges", k.value}}).m_VideoDefaults.DefaultCleanEdges,
                  k.expected)
            << platform::toUtf8(k.value);
    }
    // Both 1 and 7 end as 6 although 0 is accepted, and "4abc" counts as 4 because the leading
    // number is used.
    const Case laserPower[] = {{u"1", 6}, {u"0", 0}, {u"6", 6}, {u"2", 2}, {u"7", 6}, {u"4abc", 4}};
    for (const Case& k : laserPower) {
        CQD_Calibration c;
        EXPECT_EQ(Read(c, FakeIni{{u"VIDEOSETUP/DefaultLaserPower", k.value}}).m_VideoDefaults.DefaultLaserPower,
                  k.expected)
            << platform::toUtf8(k.value);
    }
    CQD_Calibration c;
    Read(c, FakeIni{{u"VIDEOSETUP/DefaultSoftwareFilter", u"1.5"},
                    {u"VIDEOSETUP/AutomaticVideoSetupDelta", u"0.25"},
                    {u"VIDEOSETUP/DefaultMAXIsolatedPointsRemoval", u"70000"},
                    {u"MISC/StripeWidth", u"1"},
                    {u"MISC/SourceLaserV", u"not a number"},
                    {u"MISC/SourceLaserU", u"12.5mm"}});
    EXPECT_DOUBLE_EQ(c.m_VideoDefaults.DefaultSoftwareFilter, 0.8);
    EXPECT_DOUBLE_EQ(c.m_VideoDefaults.AutomaticVideoSetupDelta, 0.25);
    // Only the low 16 bits survive: 70000 - 65536 = 4464.
    EXPECT_EQ(c.m_VideoDefaults.DefaultMAXIsolatedPointsRemoval, 70000 & 0xFFFF);
    EXPECT_DOUBLE_EQ(c.m_VideoDefaults.StripeWidth, 1);
    // Text with no leading number leaves the built-in -100, whereas "12.5mm" below still yields
    // 12.5.
    EXPECT_DOUBLE_EQ(c.m_SourceLaserV, -100);
    EXPECT_DOUBLE_EQ(c.m_SourceLaserU, 12.5);
}

TEST(ModelIni, ActiveFiltersFromTheBuiltInLimitsAndDefaultAQC)
{
    // A model without built-in defaults keeps the limits it holds: 40 and 81 at AQC 5 give 60.5, so 61.
    CQD_Calibration c;
    c.m_VideoDefaults.DefaultMINDepthOfField = 40;
    c.m_VideoDefaults.DefaultMAXDepthOfField = 81;
    Read(c, FakeIni{{u"VIDEOSETUP/DefaultAQC", u"5"}, {u"VIDEOSETUP/DefaultMAXDepthOfField", u"50"}}, 5);
    // Had the file's maximum of 50 been read before the blend, the halfway point would be (40 +
    // 50) / 2 = 45.
    EXPECT_EQ(c.m_VideoDefaults.DepthOfField, 61);
    EXPECT_EQ(c.m_VideoDefaults.DefaultMAXDepthOfField, 50);  // read after the blend
}

TEST(ModelIni, FusionSection)
{
    CQD_Calibration c;
    Read(c, FakeIni{{u"FUSION/DepthMax", u"0.4"},
                    {u"FUSION/WidthMax", u"150"},
                    {u"FUSION/DistMin", u"0"},
                    {u"FUSION/StripeFilter", u"0"},
                    {u"FUSION/PointFilter", u"7"},
                    {u"FUSION/QFactorMax", u"70000"},
                    {u"FUSION/FusionON", u"0"}});
    // The field holds half the square of the file's value: 0.4 * 0.4 / 2 = 0.08.
    EXPECT_DOUBLE_EQ(c.m_DepthMaxSq, 0.08);
    // 150 is refused, as is the 0 for DistMin, so both fields show their built-in values.
    EXPECT_DOUBLE_EQ(c.m_WidthMaxSq, 0.01);
    EXPECT_DOUBLE_EQ(c.m_DistMinSq, 0.0004);
    EXPECT_EQ(c.m_StripeFilter, 15);  // 0 refused: the value the field held
    EXPECT_EQ(c.m_PointFilter, 7);
    EXPECT_EQ(c.m_QFactorMax, 4464);
    // Unlike StripeFilter, this key accepts 0, which replaces the built-in 1.
    EXPECT_EQ(c.m_FusionOn, 0);
}

TEST(ModelIni, ReadsTheModelsFileInTheDataFolder)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/quenda-model-ini-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::filesystem::create_directories(folder / "v20.2.0");
    ASSERT_TRUE(QD_SetHardwarePath(CQD_String::FromUtf8(folder.string())));
    {
        // The inner scope closes the stream, so the text is on disk before the calibration reads
        // it.
        std::ofstream file(folder / "v20.2.0" / "Fictor.ini");
        file << "[VIDEOSETUP]\nDefaultLUTThreshold=99\n[FUSION]\nPointFilter=9\n";
    }
    CQD_Calibration c;
    c.m_ModelNumber = 10;
    testing::internal::CaptureStdout();
    // Without a reader argument the call finds the file itself, from the stored data folder and
    // the model number.
    EXPECT_TRUE(VideoSetupDefaults(c));
    testing::internal::GetCapturedStdout();
    // 99 here and 9 below differ from the built-in 15 and 50, so they can only come from the file.
    EXPECT_EQ(c.m_VideoDefaults.DefaultLUTThreshold, 99);
    EXPECT_EQ(c.m_PointFilter, 9);
    std::filesystem::remove_all(folder);
}
