// CQDCorvelApp driven as the core drives it, on the simulated head: capabilities, sensor start, presets, pacing, priority.
#include "scanner/corvel/corvel_app.h"

#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/clock.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "platform/udp_socket.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/simulated_setup/simulated_setup_suite.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// "Cv.cal" is a CV120 over the whole image, "Other.cal" a calibration of another line (model 7).
class TestCorvelApp : public CQDCorvelApp {
protected:
    // Builds the calibrations in memory, so the tests need no calibration files. An unknown name
    // fails and leaves the calibration untouched.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Cv.cal" && name != u"Other.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 760, 0, 479}, u"Corvel CV120");
        calibration.Copy(*made);
        calibration.m_ModelNumber = name == u"Cv.cal" ? 6 : 7;
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 120;
        // Laser 2 and threshold 30 differ from the 3 and 40 the tests read back later, so a return
        // to the defaults can be told from a setting that was kept.
        calibration.m_VideoDefaults.DefaultLaserPower = 2;
        calibration.m_VideoDefaults.DefaultLUTThreshold = 30;
        calibration.m_VideoDefaults.StripeWidth = 0.4;
        // A wide exposure tolerance: every point of the simulated line passes.
        calibration.m_VideoDefaults.DefaultMINExposureTolerance = 12;
        // DecodeFrame's factor for 12 is 2 to the power 11, or 2048, which around a target of 120
        // accepts 0 to 245760.
        calibration.m_VideoDefaults.DefaultMAXExposureTolerance = 12;
        return true;
    }
};

// Globals, because the acquisition callback is a plain function without a context argument.
std::vector<uint32_t> g_requestTimes;
std::vector<uint32_t> g_points;
CQD_Ecu* g_ecu = nullptr;

// Notes the point count only when there is a line, but the request time on every call once g_ecu
// is set, so the two lists can differ in length.
void OnLine(LaserLineProfile* line)
{
    if (line)
        g_points.push_back(line->pointCount);
    if (g_ecu)
        g_requestTimes.push_back(g_ecu->RequestTime());
}

class CorvelApp : public simulated::SimulatedSetupSuite {
protected:
    void SetUp() override
    {
        head.setLaserLine(true);
        // The ports are picked at run time and given to both the simulated head and the
        // environment, so the two sides agree. This has to happen before a test connects.
        const uint16_t strip = devicesim::freeUdpPort(), frame = devicesim::freeUdpPort();
        head.setDataPorts(strip, frame);
        setenv("QUENDA_CORVEL_ADDRESS", "127.0.0.1", 1);
        setenv("QUENDA_CORVEL_DEVICE_PORT", std::to_string(head.commandPort()).c_str(), 1);
        setenv("QUENDA_CORVEL_STRIP_PORT", std::to_string(strip).c_str(), 1);
        setenv("QUENDA_CORVEL_FRAME_PORT", std::to_string(frame).c_str(), 1);
        setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Cv.cal")));
        ASSERT_TRUE(app.Install(&host));
        // The lists outlive a fixture, so results of an earlier test must be cleared.
        g_requestTimes.clear();
        g_points.clear();
    }
    void TearDown() override
    {
        // Cleared before the sensor ends, so that a late callback does not use the pointer while
        // the app is being taken down.
        g_ecu = nullptr;
        app.EndSensor();
        app.Uninstall(true);
    }

    corvelsim::CorvelSim head;
    QWidget host;
    TestCorvelApp app;
};

} // namespace

// Capabilities are asked before any sensor has started, which is also why the maximum frequency is
// 0. The second half switches to a calibration of another line and expects a refusal.
TEST_F(CorvelApp, AnswersItsCapabilitiesAndRefusesOtherLines)
{
    for (const char* yes : {"CSYNAcquisition", "VideoSettingsAQC", "SetAcquisitionDelay", "PropertiesWindow"})
        EXPECT_TRUE(app.IsSupported(yes)) << yes;
    for (const char* no : {"HasCounter", "HasOutput", "TimeStamp", "Whatever"})
        EXPECT_FALSE(app.IsSupported(no)) << no;
    // Compared with the configuration, not with a fixed answer, because this capability follows a
    // setting.
    EXPECT_EQ(app.IsSupported("AsynchronousAcquisition"), QD_GetSensorConfigContinuousModeAvailable());
    EXPECT_EQ(app.MaximumAuthorizedFrequency(), 0); // no sensor yet

    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Other.cal")));
    // BeginSensor reports success as 1; other results are refusals.
    EXPECT_NE(app.BeginSensor(), 1);
    SensorParameters p{};
    EXPECT_FALSE(app.GetSensorParameters(&p));
    EXPECT_EQ(head.state().initialisations, 0u); // the device was left alone
}

TEST_F(CorvelApp, ConnectsRestoresPresetsAndReadsSettingsBack)
{
    // Stored before connecting, so that the "<Default>" found afterwards can only come from the
    // connection.
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>")));
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");
    SensorParameters p{};
    ASSERT_TRUE(app.GetSensorParameters(&p));
    EXPECT_STREQ(p.modelName, "Corvel CV120");
    EXPECT_DOUBLE_EQ(app.GetWidthStripe(), 0.4);

    app.SetVideoSettings2(7, 40, 7, 40, 3);
    int32_t threshold = 0, laser = 0, integration = 0;
    EXPECT_EQ(app.GetVideoSettings(&threshold, &laser, &integration), 1);
    EXPECT_EQ(integration, 3);
    EXPECT_EQ(threshold, 40);
    EXPECT_EQ(laser, 3);
    // 1.429 ms is the exposure of index 7: 1000 / 3.449 is 289.9, so 289 is expected.
    EXPECT_EQ(app.MaximumAuthorizedFrequency(), 1000 / (1.429 + 2.02) > 0 ? int32_t(1000 / (1.429 + 2.02)) : 0);

    // No encoder board: the counter slots refuse rather than pretend.
    double values[6] = {};
    EXPECT_FALSE(app.COUNTER_PRESET(nullptr, values));
    EXPECT_FALSE(app.COUNTER_CURRENT_READ(values));
    // Starts at 7, so the 0 checked below must have been written by the call.
    int32_t done = 7;
    EXPECT_TRUE(app.COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_EQ(done, 0);
}

TEST_F(CorvelApp, PacesTriggeredLinesAtTheFrequencyAndRestoresThePriority)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    // A frequency of 0 would divide the pacing by zero: refused.
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 1, 0, 1));
    // Taken before the accepted acquisition starts, as the value that must be back once it has
    // ended.
    const uint32_t base = platform::processPriorityClass();
    // From here on OnLine records request times; the pointer exists only after the sensor has
    // started.
    g_ecu = app.Ecu();
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 1, 30, 1));
    const uint32_t start = platform::tickCount();
    // Messages are pumped during the wait, which ends after six callbacks or 20 seconds. The
    // unsigned difference stays right when the tick count wraps.
    while (g_requestTimes.size() < 6 && platform::tickCount() - start < 20000)
        platform::pumpMessagesFor(5);
    // Stopped before the ASSERT below, which would leave the test with the acquisition still
    // running.
    EXPECT_TRUE(app.EndAcquisition(nullptr));
    ASSERT_GE(g_requestTimes.size(), 6u);
    // Each request follows the one before by at least 1000 / 30 ms.
    for (size_t i = 1; i < g_requestTimes.size(); ++i) {
        // Two callbacks can see the same request time; such a pair says nothing about the gap
        // between requests.
        if (g_requestTimes[i] != g_requestTimes[i - 1]) {
            // 1000 / 30 is 33.3, and whole milliseconds allow 33.
            EXPECT_GE(g_requestTimes[i] - g_requestTimes[i - 1], 33u) << i;
        }
    }
    for (uint32_t points : g_points)
        EXPECT_GT(points, 0u);
    EXPECT_EQ(app.CurrentPriorityClass(), app.SavedPriorityClass());
    EXPECT_EQ(app.SavedPriorityClass(), base);
    EXPECT_FALSE(app.RequestAcquisition()); // the loop has ended
}

TEST_F(CorvelApp, SwitchingTheSensorOffKeepsTheConnectionAndOnReconnectsWithTheStoredSettings)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    // The LED and the threshold are first brought to values other than those expected later;
    // otherwise the checks for 0 and 30 would pass without any change.
    app.SetBlueLED(1);
    ASSERT_EQ(head.state().led, 1);
    app.SetVideoSettings2(7, 40, 7, 40, 3);
    // The low byte holds the first of the two thresholds.
    ASSERT_EQ(head.state().thresholds & 0xFF, 40);

    EXPECT_TRUE(app.SetSensorState(false));
    EXPECT_TRUE(app.SensorSwitchOffByUser());
    EXPECT_EQ(app.GetSensorState(), 0);
    EXPECT_EQ(head.state().led, 0) << "the LED goes out with the sensor";
    EXPECT_EQ(head.state().laserOn, 0);
    // Noted while the sensor is off, so that a higher count afterwards proves a new connection,
    // however many initialisations one takes.
    const uint32_t initialisations = head.state().initialisations;

    EXPECT_TRUE(app.SetSensorState(true));
    EXPECT_FALSE(app.SensorSwitchOffByUser());
    EXPECT_EQ(app.GetSensorState(), 1);
    EXPECT_GT(head.state().initialisations, initialisations) << "connected again";
    // The connection's settings: the model's threshold, then the stored preset (<Default>).
    EXPECT_EQ(head.state().thresholds & 0xFF, 30);
    EXPECT_TRUE(app.IsConnected());

    // Switched off, a new connection leaves the sensor off.
    EXPECT_TRUE(app.SetSensorState(false));
    // The sensor is ended and begun again without being switched on in between, so the user's
    // choice has to outlast the connection.
    ASSERT_TRUE(app.EndSensor());
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_EQ(app.GetSensorState(), 0);
    EXPECT_TRUE(app.SensorSwitchOffByUser());
}
