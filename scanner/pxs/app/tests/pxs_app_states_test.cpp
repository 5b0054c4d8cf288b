// The first-generation Pellix application against the simulated unit: the touch probe, the sensor
// switched off and on, an arm driver warned before each trigger.
#include "scanner/pxs/app/pxs_app.h"

#include "testing/arm_trigger_events/arm_trigger_events.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/pxs/app/tests/pxs_app_fixture.h"
#include "scanner/pxs/ecu_codes.h"
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace pxs_test;
using testing_sim::PxsUnitSim;

// The probe events the host's callback got: the six positions each carried.
std::vector<std::vector<double>> g_probeEvents;
void OnProbe(LaserLineProfile* record)
{
    if (!record)
        return;
    // The six positions lie in the record's encoderCounts as doubles, so they are copied out as
    // bytes. The event gets its own vector and does not depend on the record after the callback
    // returns.
    double positions[6];
    std::memcpy(positions, record->encoderCounts, sizeof positions);
    g_probeEvents.emplace_back(positions, positions + 6);
}

// One entry for each line received; only whether the list is empty matters.
std::vector<int> g_lines;
void OnLine(LaserLineProfile* line)
{
    if (line)
        g_lines.push_back(1);
}

using PxsStates = PxsAppFixture;

} // namespace

TEST_F(PxsStates, TheTouchProbeModeHandsEachProbeEventToTheCallbackUntilItEnds)
{
    // The list is global and outlives a single test, so it is emptied before events are counted.
    g_probeEvents.clear();
    EXPECT_FALSE(app->IsSupported("HasTouchProbe")) << "the core never binds the probe slots";
    // The mode needs the link, so the same call is refused here and accepted after BeginSensor.
    EXPECT_FALSE(app->BeginTouchProbe(reinterpret_cast<void*>(&OnProbe))) << "no unit link yet";
    ASSERT_EQ(app->BeginSensor(), 1);

    ASSERT_TRUE(app->BeginTouchProbe(reinterpret_cast<void*>(&OnProbe)));
    EXPECT_TRUE(sim.state().touchProbeRunning);
    EXPECT_EQ(sim.state().touchProbeMode, 0);
    const double touch[6] = {1.5, -2.25, 3.0, 0.0, 45.0, -90.0};
    sim.sendRaw(testing_sim::PxsTouchProbeMessage(0, touch));
    const double none[6] = {};
    sim.sendRaw(testing_sim::PxsTouchProbeMessage(1, none)); // an event without a position
    // The callback runs while messages are pumped, so the test pumps until both events are in, for
    // at most 10 seconds.
    EXPECT_TRUE(platform::pumpMessagesUntil([] { return g_probeEvents.size() >= 2; }, 10000));
    // Stops the test when an event is missing, before the elements are read by index.
    ASSERT_EQ(g_probeEvents.size(), 2u);
    // Exact comparison is sound because each value, such as -2.25, has an exact binary form.
    EXPECT_EQ(g_probeEvents[0], std::vector<double>(touch, touch + 6));
    EXPECT_EQ(g_probeEvents[1], std::vector<double>(6, 0.0));

    ASSERT_TRUE(app->EndTouchProbe());
    EXPECT_FALSE(sim.state().touchProbeRunning);
    sim.sendRaw(testing_sim::PxsTouchProbeMessage(0, touch));
    // There is no event to wait for, so the pump runs for a fixed 300 ms to give a wrongly
    // delivered third one time to show up.
    platform::pumpMessagesFor(300);
    EXPECT_EQ(g_probeEvents.size(), 2u) << "the callback is forgotten at the end";
    // The link still answers after the probe mode.
    EXPECT_TRUE(app->IsConnected());
}

// Checks each switch on three sides: the application's flag for a switch-off by the user, the
// state the simulated unit holds and the state the application reports.
TEST_F(PxsStates, SwitchingTheSensorOffAndOnTellsTheUnitAndSendsTheSettingsAgain)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_EQ(sim.state().sensorState, 1);
    EXPECT_TRUE(app->SetSensorState(false));
    EXPECT_TRUE(app->SensorSwitchOffByUser());
    EXPECT_EQ(sim.state().sensorState, 0);
    EXPECT_EQ(app->GetSensorState(), 0);
    // Empties the frame log, so that the counts below see only what switching on sends and not
    // frames from the connection.
    sim.clearFrames();

    EXPECT_TRUE(app->SetSensorState(true));
    EXPECT_FALSE(app->SensorSwitchOffByUser());
    EXPECT_EQ(sim.state().sensorState, 1);
    EXPECT_EQ(app->GetSensorState(), 1);
    // At least one frame is required, not an exact number, so sending a setting more than once
    // also passes.
    EXPECT_GE(framesWithCode(pxs::code::kSetDeadPixels), 1u) << "the calibration's dead pixels";
    EXPECT_GE(framesWithCode(pxs::code::kTuning), 1u) << "the video settings";
}

// Runs a table of arm drivers in mode 4. Fast and slow arms expect a warning; an instant arm and
// no arm at all expect none. The three callbacks start an acquisition, request a line and end the
// acquisition.
TEST_F(PxsStates, AnArmDriverIsWarnedBeforeEachTriggeredLine)
{
    using namespace armevents;
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    // Mode 4: one shot on the external trigger.
    CheckTriggerWarnings({{"fast", {kFast}, 4, true},
                          {"slow", {kSlow}, 4, true},
                          {"an instant arm is not one this unit waits for", {kInstant}, 4, false},
                          {"no arm driver", {}, 4, false}},
                         [&](int mode) {
                             // Emptied at each start, so a line left from an earlier case cannot
                             // end the wait below.
                             g_lines.clear();
                             const bool started = app->BeginAcquisition(OnLine, mode, 20, 1);
                             // Pumps messages until a line has come or 10 seconds have passed; the
                             // value returned tells only whether the acquisition started.
                             platform::pumpMessagesUntil([] { return !g_lines.empty(); }, 10000);
                             return started;
                         },
                         [&] { app->RequestAcquisition(); },
                         [&] { EXPECT_TRUE(app->EndAcquisition(nullptr)); });
}
