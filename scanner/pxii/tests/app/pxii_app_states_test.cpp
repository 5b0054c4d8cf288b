// CQDPXIIApp on the simulated unit: the sensor switched off and on, an arm driver warned before each trigger.
#include "scanner/pxii/tests/app/pxii_app_rig.h"

#include "testing/arm_trigger_events/arm_trigger_events.h"
#include "testing/brisel_unit_sim/sensor_switching.h"

using namespace pxii::test;

// Takes the application on the simulated unit through sensor switching and externally triggered
// lines. Both tests connect first and leave the detailed checks to shared helpers. The second
// hands its helper a table of arm drivers and modes with three callbacks, which start an
// acquisition, request one more line and end it.
TEST_F(PellixApp, SwitchingTheSensorOffAndOnPowersItAndSendsItsSettingsAgain)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.SetSensorState(true));
    ASSERT_EQ(app.GetSensorState(), 1);
    briselsim::CheckSwitchingOffAndOn(app, unit);
}

TEST_F(PellixApp, AnArmDriverIsWarnedBeforeEachExternallyTriggeredLine)
{
    using namespace armevents;
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    // Modes: 4 one shot on the external trigger, 3 on the unit's own.
    CheckTriggerWarnings({{"instant", {kInstant}, 4, true},
                          {"fast", {kFast}, 4, true},
                          {"slow", {kSlow}, 4, true},
                          {"the unit's own launches", {kFast}, 3, false},
                          {"no arm driver", {}, 4, false}},
                         [&](int mode) {
                             // Emptied for each row, so that the wait for one line sees this row's
                             // first line and the later wait for two sees the requested one.
                             g_lines.clear();
                             const bool started = app.BeginAcquisition(OnLine, mode, 0, 1);
                             waitForLines(1);
                             return started;
                         },
                         [&] {
                             app.RequestAcquisition();
                             waitForLines(2);
                         },
                         [&] { EXPECT_TRUE(app.EndAcquisition(nullptr)); });
}
