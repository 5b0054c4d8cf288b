// CQDPXIIApp driven as the core drives it, on the simulated unit: capabilities, connection and its checks, modes, pacing, switch-off at close.
#include "scanner/pxii/pxii_app.h"

#include "devices/brisel/brisel_link.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/pxii/tests/pxii_frame_builder.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// "P2-120.cal" and "P2-80.cal" are the two models over the whole imager; "Other.cal" is another line's.
class TestPellixApp : public CQDPXIIApp {
public:
    int64_t now = 100000;
    std::vector<int> slept;

protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"P2-120.cal" && name != u"P2-80.cal" && name != u"Other.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {1, 1024, 1, 1280},
                                                     name == u"P2-80.cal" ? u"PellixII P2-80" : u"PellixII P2-120");
        calibration.Copy(*made);
        calibration.m_ModelNumber = name == u"P2-120.cal" ? 8 : name == u"P2-80.cal" ? 11 : 6;
        calibration.m_VideoDefaults.DefaultLaserPower = 2;
        calibration.m_VideoDefaults.DefaultLUTThreshold = 30;
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 128;
        // A wide exposure tolerance: every point of the simulated frames passes.
        calibration.m_VideoDefaults.DefaultMINExposureTolerance = 4;
        calibration.m_VideoDefaults.DefaultMAXExposureTolerance = 4;
        return true;
    }
    std::unique_ptr<pxii::CQD_Ecu> MakeEcu() override
    {
        auto ecu = CQDPXIIApp::MakeEcu();
        ecu->sleepMs = [this](int ms) {
            slept.push_back(ms);
            now += ms;
        };
        ecu->nowMs = [this] { return now; };
        return ecu;
    }
};

// The lines the host got, with their words (the record itself is freed after the call).
struct Line {
    LaserLineProfile record;
    std::vector<uint16_t> words;
};
std::vector<Line> g_lines;
std::function<void()> g_onLine;

void OnLine(LaserLineProfile* line)
{
    if (line)
        g_lines.push_back({*line, std::vector<uint16_t>(line->words, line->words + line->wordCount)});
    if (g_onLine)
        g_onLine();
}

class PellixApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setup = new simulated::SimulatedSetup; }
    static void TearDownTestSuite()
    {
        delete setup;
        setup = nullptr;
    }
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        unit.onTrigger = [this](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
            ++launches;
            pxii::test::Frame f;
            f.point(100, 640, 8, 4);
            u.fifos[0].push_back(pxii::test::bytesOf(f));
            ++u.pendingEvents;
        };
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"P2-120.cal")));
        ASSERT_TRUE(app.Install(&host));
        g_lines.clear();
        g_onLine = nullptr;
    }
    void TearDown() override
    {
        g_onLine = nullptr;
        app.EndSensor();
        app.Uninstall(true);
        brisel::installDevice(nullptr);
    }
    // Pumps the host's loop until `n` lines came (or a generous time passed).
    void waitForLines(size_t n)
    {
        platform::pumpMessagesUntil([&] { return g_lines.size() >= n; }, 20000);
    }

    static simulated::SimulatedSetup* setup;
    briselsim::BriselUnit unit;
    std::atomic<int> launches{0};
    QWidget host;
    TestPellixApp app;
};
simulated::SimulatedSetup* PellixApp::setup = nullptr;

} // namespace

TEST_F(PellixApp, AnswersItsCapabilitiesAndRefusesOtherLines)
{
    for (const char* yes : {"HasOutput", "HasCounter", "SetAcquisitionDelay", "CSYNAcquisition", "VideoSettingsAQC",
                            "PropertiesWindow", "LaserPermanent"})
        EXPECT_TRUE(app.IsSupported(yes)) << yes;
    for (const char* no : {"TimeStamp", "HasTouchProbe", "Busy", "Whatever"})
        EXPECT_FALSE(app.IsSupported(no)) << no;
    EXPECT_EQ(app.IsSupported("AsynchronousAcquisition"), QD_GetSensorConfigContinuousModeAvailable());
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Other.cal")));
    EXPECT_EQ(app.BeginSensor(), 0);
    SensorParameters p{};
    EXPECT_FALSE(app.GetSensorParameters(&p));
    EXPECT_FALSE(unit.open) << "the device was left alone";
}

TEST_F(PellixApp, ConnectsWithTheDefaultsAndACustomPresetBecomesDefault)
{
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>")));
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");
    SensorParameters p{};
    ASSERT_TRUE(app.GetSensorParameters(&p));
    EXPECT_STREQ(p.modelName, "PellixII P2-120");
    EXPECT_EQ(unit.head[1][112], app.CurrentVideoParameters().LUTThreshold);
    // Both indexes of the old three-value call are the doubled integration.
    EXPECT_EQ(app.SetVideoSettings(40, 3, 4, 0), 0);
    EXPECT_EQ(app.CurrentVideoParameters().IntegrationTime, 8);
    EXPECT_EQ(app.CurrentVideoParameters().IntegrationTimeB, 8);
    EXPECT_EQ(unit.head[1][40], 114);
}

TEST_F(PellixApp, ASensorWhoseDeadPixelsDifferFromTheCalibrationIsRefused)
{
    int32_t stored[BRISEL_DEAD_PIXEL_ENTRIES] = {};
    stored[0] = (5 << 16) | 100;
    ASSERT_EQ(PellixII_OpenBoard(0), 0);
    ASSERT_EQ(PellixII_StoreDeadPixels(0, 1, stored), BRISEL_OK);
    PellixII_CloseBoard(0);
    CQD_ScannerBase::SetHostIsScanningApplication(true);
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    EXPECT_EQ(app.BeginSensor(), 0);
    CQD_ScannerBase::SetHostIsScanningApplication(false);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_EQ(app.Ecu(), nullptr);
    EXPECT_EQ(boxes.lastText(), u"The sensor does not match the calibration file! Please check the calibration file.");
}

TEST_F(PellixApp, ModesBeforeDigitizationAndAboveFiveStartNothing)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 3, 0, 1)) << "before BeginDigitization";
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    EXPECT_TRUE(app.BeginAcquisition(OnLine, 7, 0, 1));
    EXPECT_FALSE(app.Ecu()->IsAcquiring());
    EXPECT_EQ(launches, 0);
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 1, 0, 1)) << "a continuous mode without a frequency";
    EXPECT_TRUE(app.EndAcquisition(nullptr));
}

TEST_F(PellixApp, OneShotLinesReachTheHostWithTheirAxisValues)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    CounterAxisConfig config{};
    config.m_Enabled[0] = 1;
    config.m_PlugNumber[0] = 1;
    config.m_CSYNResolution[0] = 1000;
    ASSERT_TRUE(app.COUNTER_INITIALISE(&config));
    double preset[6] = {1.5, 0, 0, 0, 0, 0};
    ASSERT_TRUE(app.COUNTER_PRESET(&config, preset));
    int32_t done = 0;
    EXPECT_TRUE(app.COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_EQ(done, 1);
    double read[6] = {};
    ASSERT_TRUE(app.COUNTER_CURRENT_READ(read));
    EXPECT_DOUBLE_EQ(read[0], 1.5);

    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 3, 0, 1));
    waitForLines(1);
    ASSERT_GE(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].words, (std::vector<uint16_t>{5, 2, 100, 640 * 32 + 7}));
    EXPECT_DOUBLE_EQ(g_lines[0].record.axisValues[0], 0.0) << "the frame's encoder 0 counts 0";
    EXPECT_TRUE(app.EndAcquisition(nullptr));
    EXPECT_FALSE(app.Ecu()->IsAcquiring());
}

TEST_F(PellixApp, ContinuousPacingWaitsOutTheFrequencyAndALateRecordRestoresThePriority)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    const uint32_t base = platform::processPriorityClass();
    // 20 Hz: each record is handled 30 ms after its launch, then 60 ms.
    int handled = 0;
    g_onLine = [&] {
        app.now = app.Ecu()->TriggerTime() + (handled++ == 0 ? 30 : 60);
        app.slept.clear();
    };
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 1, 20, 1));
    EXPECT_EQ(app.CurrentPriorityClass(), platform::PriorityClass::High);
    waitForLines(1);
    ASSERT_EQ(app.slept.size(), 1u);
    EXPECT_EQ(app.slept[0], 20) << "50 ms a launch, 30 gone";
    waitForLines(2);
    EXPECT_TRUE(app.slept.empty()) << "a late record launches the next at once";
    EXPECT_EQ(app.CurrentPriorityClass(), app.SavedPriorityClass());
    g_onLine = nullptr;
    EXPECT_TRUE(app.EndAcquisition(nullptr));
    EXPECT_EQ(app.CurrentPriorityClass(), base);
    EXPECT_GE(g_lines.back().record.lineCounter, 2u);
}

TEST_F(PellixApp, EndingWithSwitchOffLeavesTheHeadOff)
{
    for (bool switchOff : {true, false}) {
        ASSERT_EQ(app.BeginSensor(), 1);
        unit.ecu[2] |= 2; // powered
        app.SetSensorStateWhenClose(switchOff);
        EXPECT_TRUE(app.EndSensor());
        uint8_t on = 0;
        ASSERT_EQ(PellixII_OpenBoard(0), 0);
        ASSERT_EQ(PellixII_GetSensorPowerState(0, &on), BRISEL_OK);
        PellixII_CloseBoard(0);
        EXPECT_EQ(on != 0, !switchOff) << switchOff;
    }
}

TEST_F(PellixApp, LaserPermanentOnUsesTheHighestIdleIndex)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    app.SetLaserPermanent(1);
    EXPECT_EQ(app.Ecu()->GetIdleLaserPower(), 3);
    EXPECT_EQ(unit.head[1][40], 160);
    app.SetLaserPermanent(0);
    EXPECT_EQ(app.Ecu()->GetIdleLaserPower(), QD_GetConfigIdleLaserPower());
}
