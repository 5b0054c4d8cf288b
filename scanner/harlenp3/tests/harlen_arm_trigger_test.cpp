// The Harlen/P3 device layer and an arm driver that must hear of each trigger first: the arm-side events.
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "testing/arm_trigger_events/arm_trigger_events.h"

using harlentest::DeviceRig;

TEST_F(DeviceRig, AnArmDriverIsWarnedBeforeEachTriggeredLaunch)
{
    using namespace armevents;
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    // Each row pairs the installed arm drivers with the wait the device layer must report: -1
    // without a driver, and 0 for {kSlow, kInstant}, so the order in the list does not decide. A
    // video start still reports the driver's 5 ms although no warning is expected.
    const struct {
        Case c;
        int32_t waitMs;
    } cases[] = {
        {{"instant", {kInstant}, harlen_p3::kTriggerInternal, true}, 0},
        {{"fast", {kFast}, harlen_p3::kTriggerExternal, true}, 5},
        {{"slow", {kSlow}, harlen_p3::kTriggerInternal, true}, 10},
        {{"the first one found wins", {kSlow, kInstant}, harlen_p3::kTriggerInternal, true}, 0},
        {{"video frames are not triggers", {kFast}, harlen_p3::kTriggerVideo, false}, 5},
        {{"no arm driver", {}, harlen_p3::kTriggerInternal, false}, -1},
    };
    for (const auto& k : cases) {
        LaserLineProfile* line = nullptr;
        CheckTriggerWarnings(
            {k.c},
            [&](int mode) {
                const bool started = e.StartAcquisition(mode, 1);
                EXPECT_EQ(e.ArmWaitMs(), k.waitMs) << k.c.what;
                // The start delivers a line of its own. Taking and freeing it here leaves the host
                // empty, so the Take after RequestAcquisition gets the requested line.
                EXPECT_TRUE(host.Take(line));
                FreeLaserLineProfile(line);
                return started;
            },
            [&] {
                EXPECT_TRUE(e.RequestAcquisition());
                EXPECT_TRUE(host.Take(line));
                FreeLaserLineProfile(line);
            },
            [&] { e.StopAcquisition(false); });
    }
}
