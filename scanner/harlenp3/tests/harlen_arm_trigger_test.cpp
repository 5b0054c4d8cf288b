// The Harlen/P3 device layer and an arm driver that must hear of each trigger first: the arm-side events.
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "platform/named_event.h"

using harlentest::DeviceRig;

TEST_F(DeviceRig, AnArmDriverIsWarnedBeforeEachTriggeredLaunch)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    std::unique_ptr<platform::Event> trigger = platform::Event::open(u"QDEventTrigger");
    ASSERT_NE(trigger, nullptr) << "the device layer's trigger event";
    struct Case {
        const char* what;
        std::vector<const char16_t*> armEvents;
        int mode;
        int32_t waitMs;
        bool warned;
    } cases[] = {
        {"instant", {u"QDEventArmNeedsToWaitForTheTriggerInstant"}, harlen_p3::kTriggerInternal, 0, true},
        {"fast", {u"QDEventArmNeedsToWaitForTheTriggerFast"}, harlen_p3::kTriggerExternal, 5, true},
        {"slow", {u"QDEventArmNeedsToWaitForTheTriggerSlow"}, harlen_p3::kTriggerInternal, 10, true},
        {"the first one found wins",
         {u"QDEventArmNeedsToWaitForTheTriggerSlow", u"QDEventArmNeedsToWaitForTheTriggerInstant"},
         harlen_p3::kTriggerInternal, 0, true},
        {"video frames are not triggers", {u"QDEventArmNeedsToWaitForTheTriggerFast"}, harlen_p3::kTriggerVideo, 5,
         false},
        {"no arm driver", {}, harlen_p3::kTriggerInternal, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<platform::Event>> arm;
        for (const char16_t* name : c.armEvents)
            arm.push_back(platform::Event::create(name, platform::EventReset::Manual, false));
        trigger->reset();
        ASSERT_TRUE(e.StartAcquisition(c.mode, 1));
        EXPECT_EQ(e.ArmWaitMs(), c.waitMs);
        EXPECT_EQ(trigger->wait(0) == platform::WaitStatus::Signaled, c.warned) << "before the first launch";
        LaserLineProfile* line = nullptr;
        ASSERT_TRUE(host.Take(line));
        FreeLaserLineProfile(line);
        trigger->reset();
        ASSERT_TRUE(e.RequestAcquisition());
        EXPECT_EQ(trigger->wait(0) == platform::WaitStatus::Signaled, c.warned) << "and before each one after";
        ASSERT_TRUE(host.Take(line));
        FreeLaserLineProfile(line);
        e.StopAcquisition(false);
    }
}
