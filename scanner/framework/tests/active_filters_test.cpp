// The calibration's active filters following the plug-in's current video parameters, seen on converted lines.
#include "testing/test_scanner_plugin/test_scanner.h"

#include "framework/calibration/model_ini.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_list_lc.h"
#include "platform/text.h"
#include "scanner/framework/active_filters.h"
#include "testing/private_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace calibration_test;

namespace {

// A model INI file holding only its default AQC level.
class ModelIni : public ModelIniReader {
public:
    explicit ModelIni(int aqc) : m_Aqc(platform::fromUtf8(std::to_string(aqc))) {}
    CQD_String ReadText(const char16_t* section, const char16_t* key) const override
    {
        const bool asked = std::u16string(section) == u"VIDEOSETUP" && std::u16string(key) == u"DefaultAQC";
        return asked ? CQD_String(m_Aqc) : CQD_String();
    }

private:
    std::u16string m_Aqc;
};

using ActiveFilters = std::tuple<bool, int, bool, int, bool, int, bool, int, bool, int>;

ActiveFilters ActiveOf(const CQD_Calibration& c)
{
    const ModelVideoDefaults& v = c.m_VideoDefaults;
    return {v.DepthOfFieldOn,          v.DepthOfField,          v.MaximumInclinationOn, v.MaximumInclination,
            v.IsolatedPointsRemovalOn, v.IsolatedPointsRemoval, v.ExposureToleranceOn,  v.ExposureTolerance,
            v.WidthOfFieldOn,          v.WidthOfField};
}

std::vector<_S_point_lc> AlongLine(float L, std::initializer_list<float> columns)
{
    std::vector<_S_point_lc> points;
    for (float C : columns)
        points.push_back({L, C});
    return points;
}

// On the identity cell (U = C, V = L) over U 0..200, V 0..100, field-restriction weight 20: depth
// 80 % keeps V 2..90, 95 % keeps V 0.5..97.5; width 90 % keeps U 10..190.
const std::vector<_S_point_lc> kIsolated = AlongLine(50, {100, 101, 105, 110, 111.25f, 120});
const std::vector<_S_point_lc> kNear = AlongLine(1, {100, 101, 102});
const std::vector<_S_point_lc> kFar = AlongLine(95, {100, 101, 102});
const std::vector<_S_point_lc> kSide = AlongLine(50, {5, 6, 7});
const std::vector<_S_point_lc> kLone = AlongLine(50, {100});

class ActiveFiltersTest : public ::testing::Test {
protected:
    testing_support::PrivateRegistry registry; // "PositioningRunning" is this test's own
    void SetUp() override { ASSERT_TRUE(QD_SetConfigPositioningRunning(false)); }

    // What the plug-in's calibration read does: the data, then the model INI switches every filter on
    // at the model's AQC level, then the corners and field limits; then the plug-in's own step.
    void Load(int modelAqc)
    {
        CQD_Calibration& c = scanner.Calibration();
        c.Copy(*MakeSingleCell(IdentityMap(), {0, 100, 0, 200}));
        VideoSetupDefaults(c, ModelIni(modelAqc));
        c.ComputeUsedArea();
        c.ComputeLaserPlaneCorners();
        scanner.calibrationLoaded();
    }
    size_t Kept(const std::vector<_S_point_lc>& points)
    {
        scanner.Calibration().ConvertLaserLine(points.data(), points.size(), nullptr, nullptr, 0, nullptr, 20, true,
                                               true, line);
        return line.points.size();
    }
    VideoParameters Defaults()
    {
        VideoParameters p{};
        scanner.SetDefaultVideoParameterSettings(&p);
        return p;
    }

    TestScanner scanner;
    CQD_ConvertedLine line;
};

TEST(ActiveFilterRecord, ZeroBytesAreTheUnfilledRecord)
{
    VideoParameters p{};
    EXPECT_FALSE(IsFilledVideoRecord(p));
    for (size_t at : {size_t(0), size_t(28), size_t(47)}) {
        VideoParameters q{};
        reinterpret_cast<uint8_t*>(&q)[at] = 1;
        EXPECT_TRUE(IsFilledVideoRecord(q)) << at;
    }
}

// Before the plug-in fills the record, nothing written to it (one field, or a whole record of
// zeros) switches off what the model's INI switched on.
TEST_F(ActiveFiltersTest, TheRecordsZeroStateLeavesTheModelsFilters)
{
    Load(5);
    const ActiveFilters fromIni = ActiveOf(scanner.Calibration());
    EXPECT_EQ(fromIni, ActiveFilters(true, 70, true, 53, true, 1100, true, 7, true, 80)) << "level 5 of the model";
    const size_t isolatedKept = Kept(kIsolated);
    EXPECT_LT(isolatedKept, kIsolated.size());

    VideoParameters field{};
    field.LaserPower = 4;
    EXPECT_TRUE(scanner.SetVideoSettingsParameters(2, &field));
    EXPECT_FALSE(scanner.SetVideoSettingsParameters(21, &field)) << "the zero flag equals the zero record's";
    field.LaserPower = 0;
    EXPECT_TRUE(scanner.SetVideoSettingsParameters(kVideoParameterWholeRecord, &field));
    scanner.calibrationLoaded();
    EXPECT_EQ(ActiveOf(scanner.Calibration()), fromIni);
    EXPECT_EQ(Kept(kIsolated), isolatedKept);
}

// Once filled, every write of the record reaches the calibration: a limit switched off stops
// filtering, one switched on filters with the record's value, a changed value moves the field.
TEST_F(ActiveFiltersTest, EachLimitFollowsTheRecord)
{
    Load(5);
    VideoParameters p = Defaults();
    p.DepthOfFieldOn = p.WidthOfFieldOn = p.MaximumInclinationOn = p.IsolatedPointsRemovalOn = 0;
    p.ExposureToleranceOn = 0;
    ASSERT_TRUE(scanner.SetVideoSettingsParameters(kVideoParameterWholeRecord, &p));
    for (const auto* points : {&kIsolated, &kNear, &kFar, &kSide, &kLone})
        EXPECT_EQ(Kept(*points), points->size()) << "every filter off";

    struct Step {
        const char* what;
        int index;
        std::function<void(VideoParameters&)> change;
        const std::vector<_S_point_lc>& points;
        size_t kept;
    };
    // An index stores its own field only: a flag switched on filters with the value already in the record.
    using R = VideoParameters&;
    const Step steps[] = {
        {"isolated on at the record's 1.1 mm", 21, [](R r) { r.IsolatedPointsRemovalOn = 1; }, kIsolated, 2},
        {"isolated at 1.5 mm", 22, [](R r) { r.IsolatedPointsRemoval = 1500; }, kIsolated, 4},
        {"isolated at 5 mm", 22, [](R r) { r.IsolatedPointsRemoval = 5000; }, kIsolated, 5},
        {"isolated off", 21, [](R r) { r.IsolatedPointsRemovalOn = 0; }, kIsolated, 6},
        {"depth on at the record's 70 %", 17, [](R r) { r.DepthOfFieldOn = 1; }, kNear, 0},
        {"depth at 80 %", 18, [](R r) { r.DepthOfField = 80; }, kFar, 0},
        {"depth at 95 %", 18, [](R r) { r.DepthOfField = 95; }, kFar, 3},
        {"depth off", 17, [](R r) { r.DepthOfFieldOn = 0; }, kNear, 3},
        {"width on at the record's 80 %", 25, [](R r) { r.WidthOfFieldOn = 1; }, kSide, 0},
        {"width at 100 %", 26, [](R r) { r.WidthOfField = 100; }, kSide, 3},
        {"inclination on", 19, [](R r) { r.MaximumInclinationOn = 1; }, kLone, 0},
        {"inclination at 91 degrees", 20, [](R r) { r.MaximumInclination = 91; }, kLone, 1},
        {"inclination on at 90 degrees, whole record", kVideoParameterWholeRecord,
         [](R r) { r.MaximumInclination = 90; }, kLone, 0},
        {"inclination off, whole record", kVideoParameterWholeRecord,
         [](R r) { r.MaximumInclinationOn = 0, r.MaximumInclination = 10; }, kLone, 1},
    };
    for (const Step& step : steps) {
        step.change(p);
        scanner.SetVideoSettingsParameters(step.index, &p);
        EXPECT_EQ(Kept(step.points), step.kept) << step.what;
    }

    // The exposure tolerance keeps its 16 bits in the calibration's signed field.
    p.ExposureToleranceOn = 1;
    p.ExposureTolerance = 0xFFFF;
    EXPECT_TRUE(scanner.SetVideoSettingsParameters(24, &p));
    EXPECT_FALSE(scanner.Calibration().m_VideoDefaults.ExposureToleranceOn) << "index 24 stores the value only";
    EXPECT_EQ(scanner.Calibration().m_VideoDefaults.ExposureTolerance, -1);
    EXPECT_TRUE(scanner.SetVideoSettingsParameters(23, &p));
    EXPECT_TRUE(scanner.Calibration().m_VideoDefaults.ExposureToleranceOn);
    VideoParameters stored{};
    scanner.GetVideoSettingsParameters(&stored);
    EXPECT_EQ(ActiveOf(scanner.Calibration()),
              ActiveFilters(false, 95, false, 10, false, 5000, true, -1, true, 100))
        << "the whole record as stored";
    EXPECT_EQ(stored.ExposureTolerance, 0xFFFF);
}

// A model whose default AQC level is 10: its defaults switch all five limits off, so a line keeps
// the points the model INI's filters removed.
TEST_F(ActiveFiltersTest, AqcLevelTenDefaultsSwitchEveryFilterOff)
{
    Load(10);
    EXPECT_EQ(ActiveOf(scanner.Calibration()), ActiveFilters(true, 100, true, 90, true, 2000, true, 12, true, 100));
    EXPECT_EQ(Kept(kIsolated), 4u);
    EXPECT_EQ(Kept(kLone), 0u);
    const VideoParameters p = Defaults();
    ASSERT_EQ(p.AQC, 10);
    EXPECT_TRUE(scanner.SetVideoSettingsParameters(kVideoParameterWholeRecord, &p));
    EXPECT_EQ(ActiveOf(scanner.Calibration()),
              ActiveFilters(false, 100, false, 90, false, 2000, false, 12, false, 100));
    EXPECT_EQ(Kept(kIsolated), 6u);
    EXPECT_EQ(Kept(kLone), 1u);
}

// Reading the calibration again switches the model's filters on; the filled record's settings
// come back at once, field limits included.
TEST_F(ActiveFiltersTest, AReloadKeepsTheRecordsSettings)
{
    Load(5);
    VideoParameters p = Defaults();
    p.IsolatedPointsRemovalOn = 0;
    p.MaximumInclinationOn = 0;
    p.DepthOfField = 95;
    p.WidthOfFieldOn = 0;
    ASSERT_TRUE(scanner.SetVideoSettingsParameters(kVideoParameterWholeRecord, &p));
    const ActiveFilters fromRecord = ActiveOf(scanner.Calibration());
    EXPECT_EQ(Kept(kFar), 3u);

    Load(5);
    EXPECT_EQ(ActiveOf(scanner.Calibration()), fromRecord);
    EXPECT_EQ(Kept(kFar), 3u) << "the field limits are the record's depth of 95 %, not the model's 70 %";
    EXPECT_EQ(Kept(kIsolated), kIsolated.size());

    // A copy of the plug-in's calibration keeps its own active settings, as Copy documents.
    CQD_Calibration copy;
    const ActiveFilters before = ActiveOf(copy);
    copy.Copy(scanner.Calibration());
    EXPECT_EQ(ActiveOf(copy), before);
}

} // namespace
