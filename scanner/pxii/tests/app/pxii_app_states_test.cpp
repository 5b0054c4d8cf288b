// CQDPXIIApp on the simulated unit: the sensor switched off and on, an arm driver warned before each trigger.
#include "scanner/pxii/tests/app/pxii_app_rig.h"

#include "platform/named_event.h"

using namespace pxii::test;

namespace {
constexpr uint16_t kSensorPowerBit = 2; // control word, ECU register 2
}

TEST_F(PellixApp, SwitchingTheSensorOffAndOnPowersItAndSendsItsSettingsAgain)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.SetSensorState(true));
    ASSERT_EQ(app.GetSensorState(), 1);
    EXPECT_TRUE(app.SetSensorState(false));
    EXPECT_TRUE(app.SensorSwitchOffByUser());
    EXPECT_EQ(app.GetSensorState(), 0);
    {
        std::lock_guard lock(unit.lock());
        EXPECT_EQ(unit.ecu[2] & kSensorPowerBit, 0);
        unit.writes.clear();
    }
    EXPECT_TRUE(app.SetSensorState(true));
    EXPECT_FALSE(app.SensorSwitchOffByUser());
    EXPECT_EQ(app.GetSensorState(), 1);
    std::lock_guard lock(unit.lock());
    EXPECT_EQ(unit.ecu[2] & kSensorPowerBit, kSensorPowerBit);
    size_t headWrites = 0;
    for (const auto& [key, bytes] : unit.writes)
        headWrites += key < 0x10000u;
    EXPECT_GT(headWrites, 0u) << "the threshold and the video settings sent again";
}

TEST_F(PellixApp, AnArmDriverIsWarnedBeforeEachExternallyTriggeredLine)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    std::unique_ptr<platform::Event> trigger =
        platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false);
    struct Case {
        const char* what;
        const char16_t* armEvent; // null: no arm driver
        int32_t mode;             // 4: one shot on the external trigger, 3: on the unit's own
        bool warned;
    } cases[] = {
        {"instant", u"QDEventArmNeedsToWaitForTheTriggerInstant", 4, true},
        {"fast", u"QDEventArmNeedsToWaitForTheTriggerFast", 4, true},
        {"slow", u"QDEventArmNeedsToWaitForTheTriggerSlow", 4, true},
        {"the unit's own launches", u"QDEventArmNeedsToWaitForTheTriggerFast", 3, false},
        {"no arm driver", nullptr, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<platform::Event> arm;
        if (c.armEvent)
            arm = platform::Event::create(c.armEvent, platform::EventReset::Manual, false);
        trigger->reset();
        g_lines.clear();
        ASSERT_TRUE(app.BeginAcquisition(OnLine, c.mode, 0, 1));
        EXPECT_EQ(trigger->wait(0) == platform::WaitStatus::Signaled, c.warned) << "before the first line";
        waitForLines(1);
        trigger->reset();
        app.RequestAcquisition();
        EXPECT_EQ(trigger->wait(0) == platform::WaitStatus::Signaled, c.warned) << "and before each one after";
        waitForLines(2);
        EXPECT_TRUE(app.EndAcquisition(nullptr));
    }
}
