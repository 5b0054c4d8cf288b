// The driver tests' set-up: the driver's application object in process, armsim's USB arm, a fake clock.
#pragma once

#include "torvik/link/tests/link_fixture.h"

#include "torvik/link/tests/driver_support.h"

#include "platform/paths.h"
#include "testing/armsim/armsim_usb.h"
#include "torvik/driver/arm32_driver.h"
#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_variant.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/tab_loader.h"

namespace torvik {

using namespace torvik::driver;

using test::FakeClock;

// Runs the driver inside the test process against a simulated USB arm, with time that moves only
// when a test sets the clock. DriverFixture supplies the start, a TAB record placed straight in
// memory, and timed reads. Arm32 adds an open link and runs the worker's polling step by hand, on
// the test's thread. The driver's state is global, so TearDown has to put it back for the next
// test.
inline ArmRecord tabRecord()
{
    ArmRecord r = test::packetArmTab(41);
    r.probeRadius = 1.5f;
    return r;
}

class DriverFixture : public test::LinkFixture {
protected:
    void start(bool console)
    {
        // The clock and the simulated bus are in place before InitInstance, so the driver never
        // starts against real ones.
        setArmClock(&clock);
        bus_.attach(arm_);
        bus_.install();
        arm_.update([](armsim::ArmState& s) { s.referenced = true; });
        ASSERT_TRUE(driverApp().InitInstance(platform::fromNativePath(folder_.string()), console, false));
        GetDriverState() = DriverState{};
    }
    void TearDown() override
    {
        // The worker is stopped first, because it uses the application object, the queue and the
        // clock that are taken away below.
        arm32::stopPolling();
        driverApp().ExitInstance();
        setDriverBuild(false);
        setProbeAutodetectAvailable(true);
        setOpenPortDialog(nullptr);
        setApproachDialog(nullptr);
        arm32::pointQueue().clear();
        GetDriverState() = DriverState{};
        // The clock is a member of the fixture, so the driver must drop its pointer before the
        // fixture is destroyed.
        setArmClock(nullptr);
        LinkFixture::TearDown();
    }
    void loadTab(const ArmRecord& r)
    {
        // Fills both the active and the factory record and sets the accepted flags by hand, so no
        // TAB file is needed.
        GetActiveArmRecord() = r;
        GetFactoryArmRecord() = r;
        ApplyTabParameters();
        GetTabState().loaded = GetTabState().accepted = true;
        GetArmStatus()->tabAccepted = 1;
        GetArmStatus()->tabVersion = 44;
    }
    void connect(const ArmRecord& r)
    {
        loadTab(r);
        torvik::AprePorta("USB");
        ASSERT_EQ(torvik::ResetEncoder(), kDriverOk);
    }
    void buttons(uint8_t first)
    {
        // A pressed button is a cleared bit: 0xFF is none, 0xFE button 1, 0xFD button 2.
        arm_.update([&](armsim::ArmState& s) { s.buttons = first; });
    }
    int readAt(uint32_t ms, uint8_t first)
    {
        clock.now = ms;
        buttons(first);
        // Starts at -1 so that a read that leaves the event unwritten cannot pass for event 0.
        int event = -1;
        EXPECT_EQ(torvik::LeggeQuota(pose, &event), kDriverOk);
        return event;
    }
    FakeClock clock;
    armsim::ArmSim arm_;
    armsim::UsbBus bus_;
    double pose[16] = {};
};


// The 32-bit driver: the polling step's points, oldest first.
class Arm32 : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        start(false);
        loadTab(tabRecord());
        ASSERT_EQ(OpenArmLink(), kLinkOk);
    }
    void step(uint32_t at, uint8_t first, uint8_t accessory = 0xFF)
    {
        clock.now = at;
        arm_.update([&](armsim::ArmState& s) {
            s.buttons = first;
            s.accessoryButtons = accessory;
        });
        // One step of the worker, run here directly; SetUp does not call arm32::ResetEncoder, so
        // no thread polls beside it.
        ASSERT_EQ(arm32::PollArmForHost(), kDriverOk);
    }
    std::pair<int, double> take()
    {
        int event = -1;
        double diameter = 0;
        EXPECT_EQ(arm32::LeggeQuota2(pose, &event, &diameter), 0);
        // Element 0 is X in the 32-bit driver's point layout, not a matrix element.
        return {event, pose[0]};
    }
    void moveTo(int32_t count)
    {
        arm_.update([&](armsim::ArmState& s) { s.axes[0] = count; });
    }
};

} // namespace torvik
