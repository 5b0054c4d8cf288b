// The simulator's application object driven as the core drives it: sensor start, modes, pacing, trigger events.
#include "scanner/fictor/ecu.h"
#include "scanner/fictor/fictor_app.h"
#include "scanner/fictor/trigger_handshake.h"

#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/geometry/qd_list_lc.h"
#include "platform/text.h"
#include "platform/clock.h"
#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/video_presets.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Calibrations by name, from memory: "Sim.cal" is the simulator's model over the whole image (its
// lines along the stripe, its columns across it), "Other.cal" another model.
class TestFictorApp : public CQDFictorApp {
public:
    int reads = 0;

protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        ++reads;
        if (name != u"Sim.cal" && name != u"Other.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 760, 0, 479});
        calibration.Copy(*made);
        calibration.m_ModelNumber = name == u"Sim.cal" ? 10 : 3;
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 400;
        calibration.m_VideoDefaults.StripeWidth = 0.5;
        // As the model INI does at every read: every filter on. The limits' minimums stay 0, so
        // the defaults at level 0 are the zero values.
        ModelVideoDefaults& v = calibration.m_VideoDefaults;
        v.DefaultMAXDepthOfField = v.DefaultMAXWidthOfField = 100;
        v.DefaultMAXMaximumInclination = 90;
        v.DefaultMAXIsolatedPointsRemoval = 5000;
        v.DefaultMAXExposureTolerance = 12;
        v.DepthOfFieldOn = v.WidthOfFieldOn = v.MaximumInclinationOn = true;
        v.IsolatedPointsRemovalOn = v.ExposureToleranceOn = true;
        v.DepthOfField = v.WidthOfField = 70;
        v.MaximumInclination = 50;
        v.IsolatedPointsRemoval = 1500;
        v.ExposureTolerance = 7;
        calibration.ComputeLaserPlaneCorners();
        return true;
    }
};

struct Received {
    std::vector<int32_t> triggers;
    std::vector<uint32_t> points;
    std::vector<bool> triggerWasSet;
};
Received g_received;
platform::Event* g_trigger = nullptr; // the arm side's handle of "QDEventTrigger"

void OnLine(LaserLineProfile* line)
{
    if (!line)
        return;
    g_received.triggers.push_back(line->triggerId);
    g_received.points.push_back(line->pointCount);
    if (g_trigger) {
        // As an arm driver: see the trigger, then re-arm it.
        g_received.triggerWasSet.push_back(g_trigger->wait(0) == platform::WaitStatus::Signaled);
        g_trigger->reset();
    }
}

bool ArmWaitRequested()
{
    return platform::Event::exists(u"QDEventArmNeedsToWaitForTheTriggerFast") ||
           platform::Event::exists(u"QDEventArmNeedsToWaitForTheTriggerSlow");
}

void PumpUntil(size_t lines, uint32_t maxMs)
{
    const uint32_t start = platform::tickCount();
    while (g_received.triggers.size() < lines && platform::tickCount() - start < maxMs)
        platform::pumpMessagesFor(5);
}

class FictorAcquisition : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("fictor-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Sim.cal")));
        g_received = Received{};
        g_trigger = nullptr;
        app = std::make_unique<TestFictorApp>();
        ASSERT_TRUE(app->Install(&host));
    }
    void TearDown() override
    {
        app->EndAcquisition(nullptr);
        app->EndSensor();
        app->Uninstall(true);
        app.reset();
        std::filesystem::remove_all(folder);
    }
    // The sensor started with plain lines: no automatic exposure, no software filter, 1 ms exposure.
    void StartSensor()
    {
        ASSERT_EQ(app->BeginSensor(), 1);
        VideoParameters video{};
        app->GetVideoSettingsAQC(&video);
        video.AutoSettings = 0;
        video.HighContrast = 0;
        video.ExposureToleranceOn = 0;
        video.SoftwareFilter = 1.0;
        video.IntegrationTime = 8;
        app->SetVideoSettingsAQC(&video);
    }

    void FiftyHertzGivesALineEveryTwentyMilliseconds();
    void TriggerEventBeforeEachLineForASlowArm();

    std::filesystem::path folder;
    QWidget host;
    std::unique_ptr<TestFictorApp> app;
};

TEST_F(FictorAcquisition, RefusalsBeforeDigitizationAndForNoFrequency)
{
    EXPECT_FALSE(app->RequestAcquisition()) << "no sensor yet";
    StartSensor();
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 3, 50, 1)) << "before BeginDigitization";
    EXPECT_FALSE(app->RequestAcquisition());
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 1, 0, 1)) << "a frequency of 0 has no line period";
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 2, -5, 1));
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 5, 5, 1)) << "machine positions are not simulated";
    EXPECT_TRUE(app->BeginAcquisition(OnLine, 7, 50, 1)) << "an unknown mode only keeps the callback";
    PumpUntil(1, 100);
    EXPECT_TRUE(g_received.triggers.empty());
    EXPECT_EQ(app->MaximumAuthorizedFrequency(), 331);
}

TEST_F(FictorAcquisition, OneLinePerRequestInTheRequestModes)
{
    StartSensor();
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    for (int mode : {3, 4}) {
        g_received = Received{};
        ASSERT_TRUE(app->BeginAcquisition(OnLine, mode, 50, 1)) << mode;
        EXPECT_TRUE(app->SensorScanning());
        PumpUntil(1, 20000);
        platform::pumpMessagesFor(60);
        ASSERT_EQ(g_received.triggers.size(), 1u) << "the start asks for the first line, mode " << mode;
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(app->RequestAcquisition());
        PumpUntil(4, 20000);
        platform::pumpMessagesFor(60);
        EXPECT_EQ(g_received.triggers.size(), 4u) << "mode " << mode;
        for (uint32_t points : g_received.points)
            EXPECT_EQ(points, 752u);
        EXPECT_TRUE(app->EndAcquisition(nullptr));
        EXPECT_FALSE(app->SensorScanning());
        EXPECT_FALSE(app->RequestAcquisition()) << "after EndAcquisition";
    }
}

// A second one-shot start over a running one ends the first generator (a leaked joinable
// thread would end the process when its handle is replaced); the first start's line is handled
// while its acquisition stops, so it reaches no callback.
TEST_F(FictorAcquisition, SecondStartReplacesTheGenerator)
{
    StartSensor();
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 3, 50, 1));
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 3, 50, 1));
    PumpUntil(1, 20000);
    platform::pumpMessagesFor(60);
    EXPECT_EQ(g_received.triggers.size(), 1u);
    ASSERT_TRUE(app->RequestAcquisition());
    PumpUntil(2, 20000);
    platform::pumpMessagesFor(60);
    EXPECT_EQ(g_received.triggers.size(), 2u);
}

// CSYN continuous (mode 0, a counter machine's continuous scan): lines without trigger, paced at
// the frequency, until the end; no frequency is refused.
TEST_F(FictorAcquisition, CsynContinuousPacesLinesUntilTheEnd)
{
    StartSensor();
    ASSERT_TRUE(app->SetSensorState(true)) << "a sensor switched off refuses CSYN";
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 0, 0, 1));
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 0, 100, 1));
    EXPECT_TRUE(app->SensorScanning());
    PumpUntil(10, 20000);
    EXPECT_TRUE(app->EndAcquisition(nullptr));
    ASSERT_GE(g_received.triggers.size(), 10u);
    // 100 Hz: a 10 ms period; generous bounds for a loaded machine.
    const double mean = double(g_received.triggers[9] - g_received.triggers[1]) / 8.0;
    EXPECT_GE(mean, 9.0);
    EXPECT_LE(mean, 40.0);
    const size_t lines = g_received.triggers.size();
    platform::pumpMessagesFor(60);
    EXPECT_EQ(g_received.triggers.size(), lines) << "no line after the end";
}

void FictorAcquisition::FiftyHertzGivesALineEveryTwentyMilliseconds()
{
    g_received = Received{};
    const uint32_t saved = platform::processPriorityClass();
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 1, 50, 1));
    EXPECT_EQ(app->Ecu()->Handshake().State(), -1) << "no arm-wait event: no handshake";
    EXPECT_TRUE(app->Ecu()->Handshake().HasTriggerEvent());
    EXPECT_EQ(app->CurrentPriorityClass(), 128u) << "recorded even when the system refuses it";
    PumpUntil(26, 20000);
    EXPECT_TRUE(app->EndAcquisition(nullptr));
    EXPECT_EQ(app->CurrentPriorityClass(), saved);
    ASSERT_GE(g_received.triggers.size(), 26u);
    // The trigger identifiers are the request times (+ half the 1 ms exposure). Tolerance: the
    // mean period within 3 ms of 20 ms, no single period below 19 ms or above 60 ms.
    std::vector<int32_t> periods;
    for (size_t i = 6; i < 26; ++i)
        periods.push_back(g_received.triggers[i] - g_received.triggers[i - 1]);
    const double mean = std::accumulate(periods.begin(), periods.end(), 0.0) / double(periods.size());
    EXPECT_NEAR(mean, 20.0, 3.0);
    EXPECT_GE(*std::min_element(periods.begin(), periods.end()), 19);
    EXPECT_LE(*std::max_element(periods.begin(), periods.end()), 60);
}

// Another process holds the slow arm-wait event: the trigger event is set before every line,
// the first request waits 20 ms and every later one 10 ms more than the line period.
void FictorAcquisition::TriggerEventBeforeEachLineForASlowArm()
{
    g_received = Received{};
    // The arm side: a child process that holds the event until the parent releases it, or the
    // parent goes, or 30 s pass; the child keeps no end of the pipes that the parent holds.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        auto slow = platform::Event::create(u"QDEventArmNeedsToWaitForTheTriggerSlow", platform::EventReset::Manual,
                                            false);
        char c = slow ? 1 : 0;
        (void)!::write(ready[1], &c, 1);
        pollfd wait{release[0], POLLIN, 0};
        ::poll(&wait, 1, 30000);
        slow.reset();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    struct ReleaseChild {
        int fd;
        pid_t pid;
        ~ReleaseChild()
        {
            ::close(fd); // the child's poll ends
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    } releaseChild{release[1], child};
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 1);

    auto trigger = platform::Event::open(u"QDEventTrigger");
    ASSERT_TRUE(trigger);
    trigger->reset();
    g_trigger = trigger.get();
    const uint32_t before = platform::tickCount();
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 1, 20, 1));
    const uint32_t startMs = platform::tickCount() - before;
    EXPECT_EQ(app->Ecu()->Handshake().State(), 2);
    EXPECT_TRUE(app->Ecu()->Handshake().ArmWaitsSlowly());
    PumpUntil(8, 20000);
    app->EndAcquisition(nullptr);
    g_trigger = nullptr;


    EXPECT_GE(startMs, 20u) << "the first triggered request waits 20 ms for the arm";
    ASSERT_GE(g_received.triggers.size(), 8u);
    for (size_t i = 0; i < g_received.triggerWasSet.size(); ++i)
        EXPECT_TRUE(g_received.triggerWasSet[i]) << "line " << i;
    // 20 Hz is a 50 ms period; the slow arm's 10 ms come after it. Tolerance: each within 58 to 80 ms.
    for (size_t i = 2; i < 8; ++i) {
        const int32_t period = g_received.triggers[i] - g_received.triggers[i - 1];
        EXPECT_GE(period, 58) << i;
        EXPECT_LE(period, 80) << i;
    }
}

// One test, so that no other test of this program sees the arm-wait event that the second half
// makes another process hold.
TEST_F(FictorAcquisition, PacingWithoutAndTriggerHandshakeWithAnArmWaitEvent)
{
    StartSensor();
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    const bool pacingMeasurable = !ArmWaitRequested();
    if (pacingMeasurable)
        FiftyHertzGivesALineEveryTwentyMilliseconds();
    if (platform::Event::exists(u"QDEventArmNeedsToWaitForTheTriggerFast")) {
        GTEST_SKIP() << "an arm-side driver of another process holds the fast arm-wait event";
    }
    TriggerEventBeforeEachLineForASlowArm();
    if (!pacingMeasurable) {
        GTEST_SKIP() << "pacing not measured: another process asks for the trigger handshake";
    }
}

TEST_F(FictorAcquisition, SensorParametersCachedAndNeverStale)
{
    SensorParameters p{};
    ASSERT_TRUE(app->GetSensorParameters(&p));
    EXPECT_STREQ(p.modelName, "Fictor SIM");
    EXPECT_EQ(p.present, 1);
    EXPECT_LE(p.usedColumnMin, p.usedColumnMax);
    EXPECT_LE(p.usedLineMin, p.usedLineMax);
    const int reads = app->reads;
    ASSERT_TRUE(app->GetSensorParameters(&p));
    EXPECT_EQ(app->reads, reads) << "an unchanged CurrentSensor reads the file once";

    // Another model: refused, and refused again on the next call (no cache of the old sensor).
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Other.cal")));
    EXPECT_FALSE(app->GetSensorParameters(&p));
    EXPECT_FALSE(app->GetSensorParameters(&p));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Missing.cal")));
    EXPECT_FALSE(app->GetSensorParameters(&p));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Sim.cal")));
    EXPECT_TRUE(app->GetSensorParameters(&p));
}

TEST_F(FictorAcquisition, DeviceSettingsAndCounters)
{
    StartSensor();
    CQD_Ecu& ecu = *app->Ecu();
    ecu.SetTriggerDuration(200);
    EXPECT_EQ(ecu.GetTriggerDuration(), 500);
    ecu.SetTriggerDuration(0);
    EXPECT_EQ(ecu.GetTriggerDuration(), 0);
    ecu.SetTriggerDuration(700);
    EXPECT_EQ(ecu.GetTriggerDuration(), 700);

    app->SetVideoSettings(10, 2, 3, 0);
    int32_t threshold = 0, power = 0, integration = 0;
    EXPECT_EQ(app->GetVideoSettings(&threshold, &power, &integration), 1);
    EXPECT_EQ(ecu.GetIntegrationTimeIndex(), 6);
    EXPECT_EQ(integration, 3);
    EXPECT_EQ(threshold, 10);
    // The tuning leaves the laser power to its own command: the device keeps the calibration's.
    EXPECT_EQ(power, app->Calibration().m_VideoDefaults.DefaultLaserPower);
    EXPECT_EQ(app->CurrentVideoParameters().LaserPower, 2);

    int32_t done = 0;
    EXPECT_TRUE(app->COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(app->COUNTER_DUMMY("Other", nullptr, &done));
    EXPECT_TRUE(app->IsSupported("CSYNAcquisition"));
    EXPECT_FALSE(app->IsSupported("SetAcquisitionDelay"));
    EXPECT_FALSE(app->IsSupported("synchronousacquisition"));
    EXPECT_FALSE(app->IsSupported("AsynchronousAcquisition")) << "ContinuousModeAvailable defaults to false";
    EXPECT_FALSE(app->IsSupported(nullptr));
}

TEST_F(FictorAcquisition, NoSensorWithoutACalibration)
{
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Missing.cal")));
    EXPECT_EQ(app->BeginSensor(), 0);
    EXPECT_FALSE(app->IsConnected());
    EXPECT_EQ(app->Ecu(), nullptr);
}

// A preset by name: its section becomes the current record and reaches the device; "<Custom>"
// keeps what is set; a name the file does not hold changes nothing and is refused.
TEST_F(FictorAcquisition, VideoSettingByName)
{
    ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
    StartSensor();
    std::filesystem::create_directories(std::filesystem::path(platform::toUtf8(VideoSettingsPath())).parent_path());
    VideoParameters bright{};
    app->GetVideoSettingsAQC(&bright);
    bright.LaserPower = 3;
    bright.IntegrationTime = 5;
    bright.LUTThreshold = 40;
    ASSERT_TRUE(WriteVideoParameterSection(VideoSettingsPath(), u"Bright", bright));

    EXPECT_EQ(app->SetVideoSetting("bright"), 0) << "section names compare without case";
    VideoParameters now{};
    app->GetVideoSettingsAQC(&now);
    EXPECT_EQ(now.LaserPower, 3);
    EXPECT_EQ(now.IntegrationTime, 5);
    EXPECT_EQ(now.LUTThreshold, 40);
    EXPECT_EQ(app->Ecu()->GetIntegrationTimeIndex(), 5);
    EXPECT_EQ(app->Ecu()->GetThreshold(), 40);
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"bright");

    EXPECT_EQ(app->SetVideoSetting("<Custom>"), 0);
    app->GetVideoSettingsAQC(&now);
    EXPECT_EQ(now.IntegrationTime, 5) << "<Custom> keeps the record";
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Custom>");

    EXPECT_NE(app->SetVideoSetting("Missing"), 0);
    EXPECT_NE(app->SetVideoSetting(nullptr), 0);
    app->GetVideoSettingsAQC(&now);
    EXPECT_EQ(now.IntegrationTime, 5);
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Custom>");

    EXPECT_EQ(app->SetVideoSetting("<Default>"), 0);
    app->GetVideoSettingsAQC(&now);
    EXPECT_EQ(now.IntegrationTime, app->GetCalibration()->m_VideoDefaults.DefaultIntegrationTime);
}

namespace {

// The filter settings of a record and of the calibration's active filters, side by side.
std::vector<int> FiltersOf(const VideoParameters& p)
{
    return {p.DepthOfFieldOn, p.DepthOfField, p.MaximumInclinationOn, p.MaximumInclination,
            p.IsolatedPointsRemovalOn, p.IsolatedPointsRemoval, p.ExposureToleranceOn, int16_t(p.ExposureTolerance),
            p.WidthOfFieldOn, p.WidthOfField};
}

std::vector<int> FiltersOf(const CQD_Calibration& c)
{
    const ModelVideoDefaults& v = c.m_VideoDefaults;
    return {v.DepthOfFieldOn, v.DepthOfField, v.MaximumInclinationOn, v.MaximumInclination,
            v.IsolatedPointsRemovalOn, v.IsolatedPointsRemoval, v.ExposureToleranceOn, v.ExposureTolerance,
            v.WidthOfFieldOn, v.WidthOfField};
}

} // namespace

// Every way the simulator changes its record reaches the filters its calibration converts lines
// with: the preset at start, a restart's fresh calibration read, one parameter, the AQC record and
// the model defaults (AQC level 10: every filter off).
TEST_F(FictorAcquisition, VideoSettingsDriveTheCalibrationsFilters)
{
    ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
    std::filesystem::create_directories(std::filesystem::path(platform::toUtf8(VideoSettingsPath())).parent_path());
    VideoParameters loose{};
    loose.LUTThreshold = 30;
    loose.SoftwareFilter = 1.0;
    loose.AQC = 3;
    loose.DepthOfFieldOn = 1;
    loose.DepthOfField = 90;
    loose.MaximumInclination = 40;
    loose.IsolatedPointsRemoval = 800;
    loose.ExposureTolerance = 5;
    loose.WidthOfField = 95;
    ASSERT_TRUE(WriteVideoParameterSection(VideoSettingsPath(), u"Loose", loose));
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"Loose")));

    // U = C, V = L: one point 4 mm from its neighbours.
    const std::vector<_S_point_lc> isolated = {{300, 100}, {300, 101}, {300, 105}, {300, 110}, {300, 111}};
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    auto kept = [&] {
        CQD_ConvertedLine line;
        app->Calibration().ConvertLaserLine(isolated.data(), isolated.size(), nullptr, nullptr, 0, nullptr, 20, true,
                                            true, line);
        return line.points.size();
    };

    for (int start = 0; start < 2; ++start) {
        ASSERT_EQ(app->BeginSensor(), 1) << start;
        VideoParameters now{};
        app->GetVideoSettingsAQC(&now);
        ASSERT_EQ(now.IsolatedPointsRemoval, 800) << "the preset is the record";
        EXPECT_EQ(FiltersOf(app->Calibration()), FiltersOf(now)) << "start " << start;
        EXPECT_EQ(kept(), isolated.size()) << "the preset's isolated-points removal is off";
        app->EndSensor();
    }

    ASSERT_EQ(app->BeginSensor(), 1);
    VideoParameters p{};
    app->GetVideoSettingsAQC(&p);
    p.IsolatedPointsRemovalOn = 1;
    p.IsolatedPointsRemoval = 3000;
    EXPECT_TRUE(app->SetVideoSettingsParameters(21, &p));
    EXPECT_TRUE(app->SetVideoSettingsParameters(22, &p));
    EXPECT_EQ(app->Calibration().m_VideoDefaults.IsolatedPointsRemoval, 3000);
    EXPECT_EQ(kept(), isolated.size() - 1) << "3 mm: the point 4 mm away goes";

    p.IsolatedPointsRemoval = 5000;
    p.WidthOfFieldOn = 1;
    app->SetVideoSettingsAQC(&p);
    EXPECT_EQ(FiltersOf(app->Calibration()), FiltersOf(p));
    EXPECT_EQ(kept(), isolated.size());

    app->Calibration().m_VideoDefaults.DefaultAQC = 10;
    EXPECT_EQ(app->SetVideoSetting("<Default>"), 0);
    app->GetVideoSettingsAQC(&p);
    EXPECT_EQ(p.AQC, 10);
    const std::vector<int> off = FiltersOf(app->Calibration());
    EXPECT_EQ(off, FiltersOf(p));
    EXPECT_EQ(off[0] + off[2] + off[4] + off[6] + off[8], 0) << "all five off";
}

} // namespace
