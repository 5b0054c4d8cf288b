// The drivers in process against armsim: the 64-bit read's rules and console, the 32-bit worker's steps and queue.
#include "torvik/driver/tests/driver_fixture.h"

#include "platform/archive.h"
#include "platform/paths.h"
#include "testing/armsim/armsim_usb.h"
#include "torvik/driver/arm32_driver.h"
#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_variant.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tab_loader.h"
#include "platform/message_box.h"
#include "torvik/link/torvik_settings.h"

#include <future>
#include <thread>

namespace torvik {
namespace {

// Plays timed button, joint and link states to the driver and checks what a host would see. The
// DriverFixture tests cover the 64-bit read, its console and the gates of the probe management.
// The Arm32 tests make points with hand-run polling steps and take them from the queue; the last
// one starts the real worker instead. Event checks depend on the times between reads, so changing
// a time can change the expected result.
TEST_F(DriverFixture, StoreIsNamedAfterTheLibrarysFolder)
{
    // Slashes become ">" and a missing last one is added, so both spellings of the folder give the
    // same store.
    EXPECT_EQ(driverStoreName(u"/opt/quenda/bin"), u"QuendaArm\\DLLprofiles\\>opt>quenda>bin>");
    EXPECT_EQ(driverStoreName(u"/opt/quenda/bin/"), u"QuendaArm\\DLLprofiles\\>opt>quenda>bin>");
    start(true);
    const std::u16string store = GetArmStatus()->settingsStore;
    EXPECT_EQ(store, driverStoreName(platform::fromNativePath(folder_.string())));
    EXPECT_EQ(ProfileReadString(u"Settings", u"Path", u"", store), platform::fromNativePath(folder_.string()) + u"/");
    EXPECT_TRUE(isDriverBuild());
}

TEST_F(DriverFixture, ButtonTwoOfATwoButtonProbeByTheLengthOfItsPress)
{
    start(true);
    ArmRecord r = tabRecord();
    // This flag makes the length of the press decide the event; without it button 2 is reported as
    // soon as it is pressed, as the next test shows.
    r.twoButtonProbe = 1;
    connect(r);
    struct Step {
        uint32_t at;
        uint8_t buttons;
        // The second press starts at 201000. At 202000 it has lasted 1000 ms and still gives 0; at
        // 202200 it has lasted 1200 ms and gives 4. The release at 202500 then adds nothing. The
        // third press is first read again at its release, 1050 ms after it began, so the 4 comes
        // there.
        int event;
    };
    // 500 ms: 2 at the release. 1500 ms: 4 once while held (a beep), nothing at the release.
    // 1050 ms: 4 at the release.
    const Step steps[] = {{200000, 0xFD, 0}, {200300, 0xFD, 0}, {200500, 0xFF, 2}, {200600, 0xFF, 0},
                          {201000, 0xFD, 0}, {202000, 0xFD, 0}, {202200, 0xFD, 4}, {202400, 0xFD, 0},
                          {202500, 0xFF, 0}, {203000, 0xFD, 0}, {204050, 0xFF, 4}};
    for (const Step& s : steps)
        EXPECT_EQ(readAt(s.at, s.buttons), s.event) << s.at;
    // Of the two long presses, only the one recognised while still held beeps.
    EXPECT_EQ(driverApp().beeps(), 1);
}

TEST_F(DriverFixture, ButtonTwoIsReportedOnceAPress)
{
    start(true);
    connect(tabRecord());
    // Ten reads 100 ms apart with button 2 held throughout: the first gives the event and the
    // other nine give 0.
    std::vector<int> events;
    for (int i = 0; i < 10; ++i)
        events.push_back(readAt(200000 + 100 * i, 0xFD));
    EXPECT_EQ(events, (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The release itself gives no event, but it makes the next press count as a new one.
    EXPECT_EQ(readAt(201100, 0xFF), 0);
    EXPECT_EQ(readAt(201200, 0xFD), 2);
}

TEST_F(DriverFixture, AJointBeyondItsLimitsGives512AndKeepsTheLastPose)
{
    start(true);
    ArmRecord r = tabRecord();
    // The limits are in degrees: joint 0 may turn from -10 to 10.
    r.jointLimits[0] = {-10, 10};
    connect(r);
    GetArmStatus()->limitsDefined = 1;
    GetArmStatus()->limitsAudio = 1;
    EXPECT_EQ(readAt(200000, 0xFE), 1);
    // Copied after one good read, so the loop below can show that reads beyond the limit leave the
    // last event and pose alone.
    const DriverState before = GetDriverState();
    // 9000 * 4 is 36000 counts a turn, or 100 a degree, so 20 degrees is 2000 counts, twice the
    // upper limit.
    const double perDegree = 9000 * 4 / 360.0;
    arm_.update([&](armsim::ArmState& s) { s.axes[0] = int32_t(20 * perDegree); });
    for (uint32_t t : {200100u, 200200u, 201300u}) {
        // Button 1 is held here too, yet the event is exactly kEventLimits: the button is not
        // added while a joint is out of range.
        EXPECT_EQ(readAt(t, 0xFE), kEventLimits) << t;
        EXPECT_EQ(GetDriverState().lastEvent, before.lastEvent);
        EXPECT_EQ(GetDriverState().lastPose[3], before.lastPose[3]);
    }
    EXPECT_EQ(GetArmStatus()->limitsActive, 1);
    EXPECT_TRUE(driverApp().console()->limitsWindowVisible());
    EXPECT_EQ(driverApp().console()->limitIcons(), 1);
    // The alarm is asked for at every read and sounds at most once a second.
    EXPECT_EQ(driverApp().alarmsPlayed(), 1);
    arm_.update([&](armsim::ArmState& s) { s.axes[0] = 0; });
    // Button 1 has been held all along and is reported again once the joint is back in range.
    EXPECT_EQ(readAt(201400, 0xFE), 1);
    EXPECT_EQ(GetArmStatus()->limitsActive, 0);
    EXPECT_FALSE(driverApp().console()->limitsWindowVisible());
}

TEST_F(DriverFixture, ConsoleShowsAHostThatStoppedReadingAsDisconnected)
{
    wlan.interfaces.clear(); // no Wi-Fi: the plain icons
    start(true);
    DriverConsole& console = *driverApp().console();
    EXPECT_EQ(console.iconId(), kIconNotConnected);
    // A tick looks for reads made since the tick before. None has been made yet, so the icon must
    // not change.
    console.onTimer();
    EXPECT_EQ(console.iconId(), kIconNotConnected) << "never read: never connected";
    connect(tabRecord());
    readAt(200000, 0xFF);
    // The read just above falls between two ticks, so this one shows the arm as connected.
    console.onTimer();
    EXPECT_EQ(console.iconId(), kIconConnected);
    EXPECT_NE(console.tip().find(u"QuendaArm 4711"), std::u16string::npos);
    // Both fields are set to the opposite of what the next tick should leave, so the checks below
    // prove that going to disconnected resets them.
    GetArmStatus()->onBattery = 1;
    GetArmStatus()->probeCheckPending = 0;
    console.onTimer(); // no read since the last tick
    EXPECT_EQ(console.iconId(), kIconNotConnected);
    EXPECT_EQ(GetArmStatus()->onBattery, 0);
    EXPECT_EQ(GetArmStatus()->probeCheckPending, 1);
    EXPECT_FALSE(console.limitsWindowVisible());

    // An arm without a battery: the Battery command says so and changes nothing.
    EXPECT_FALSE(console.commandBattery());
    EXPECT_EQ(boxes.back(), u"Battery not available.");
    EXPECT_FALSE(console.batteryRequested());
    // The battery type comes from the factory record, and setting it to 1 is enough for the same
    // command to be accepted.
    GetFactoryArmRecord().batteryType = 1;
    EXPECT_TRUE(console.commandBattery());
    EXPECT_TRUE(console.batteryRequested());
}

TEST_F(DriverFixture, ProbeManagementGatesAndTheOldLayoutNotice)
{
    start(true);
    // The gates are met in order: no port gives -1, a port without an accepted TAB gives -2, and
    // both without a reset give -4.
    EXPECT_EQ(standardGestioneTastatori(), -1);
    torvik::AprePorta("USB");
    EXPECT_EQ(standardGestioneTastatori(), -2);
    ArmRecord r = tabRecord();
    r.setTag("t42");
    const std::filesystem::path path = folder_ / "arm.tab";
    {
        platform::FileStream file(path.string(), true);
        platform::Archive archive(platform::Archive::Mode::Store, file);
        ASSERT_EQ(WriteTabFile(archive, r), kTabOk);
    }
    // Cleared so that the size check counts only boxes shown by the load itself.
    boxes.clear();
    // The older tag brings up a notice, but the file still loads.
    EXPECT_EQ(standardLeggeParametri2(platform::fromNativePath(path.string())), kTabLoaded);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"old layout"), std::u16string::npos);
    EXPECT_NE(boxes[0].find(u"\n\n"), std::u16string::npos);
    EXPECT_EQ(standardGestioneTastatori(), -4);
}

TEST_F(Arm32, PressesAreQueuedAndTakenOldestFirst)
{
    std::vector<double> xs;
    for (int press = 0; press < 3; ++press) {
        moveTo(5000 * press);
        step(200000 + 400 * press, 0xFE);
        // Keeps the X of the pose that this press measured, to compare with the point taken later.
        // Each press is made with joint 0 at another count: 0, 5000 and 10000.
        xs.push_back(GetDriverState().lastPose[3]);
        step(200200 + 400 * press, 0xFF);
    }
    EXPECT_EQ(arm32::pointQueue().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto [event, x] = take();
        EXPECT_EQ(event, kPointButton1) << i;
        EXPECT_DOUBLE_EQ(x, xs[size_t(i)]) << "first in, first out";
        // Elements 3 and 15 would hold the X translation and a 1 in a 4 x 4 matrix; a queued point
        // leaves them 0.
        EXPECT_EQ(pose[3], 0);
        EXPECT_EQ(pose[15], 0);
    }
    const auto [event, x] = take();
    EXPECT_EQ(event, 0) << "an empty queue gives the current position";
    // The arm has not moved since the third press, so the current position equals the last queued
    // X.
    EXPECT_DOUBLE_EQ(x, xs[2]);
    double diameter = 0;
    int e = 0;
    arm32::LeggeQuota2(pose, &e, &diameter);
    // The diameter is twice the record's probe radius of 1.5.
    EXPECT_EQ(diameter, 3.0);
}

TEST_F(Arm32, HeldButtonOneQueuesOnePointAndButtonTwoClicksQueueCodeTwo)
{
    // Eight polls over 1050 ms with button 1 down make one point; the release and new press below
    // make the second.
    for (int i = 0; i < 8; ++i)
        step(200000 + 150 * i, 0xFE);
    EXPECT_EQ(arm32::pointQueue().size(), 1u);
    step(202000, 0xFF);
    step(202200, 0xFE);
    EXPECT_EQ(arm32::pointQueue().size(), 2u);
    arm32::pointQueue().clear();

    // Button 2 is held for 800 ms, short enough to count as a click.
    step(203000, 0xFD);
    step(203500, 0xFD);
    step(203800, 0xFF);
    EXPECT_EQ(arm32::pointQueue().size(), 1u);
    EXPECT_EQ(take().first, kPointButton2);

    // Held 3 s: the approach dialog, nothing queued.
    int dialogs = 0;
    // Only the open-port handler is set here, so the approach request arrives through it with
    // choose false.
    setOpenPortDialog([&](OpenPortChoice& c, bool choose) {
        ++dialogs;
        EXPECT_FALSE(choose);
        c.approach = kApproachDirection;
        return true;
    });
    step(204000, 0xFD);
    step(205000, 0xFD);
    // 3100 ms after the press at 204000, the hold is long enough to open the dialog, and the
    // release that follows queues no point.
    step(207100, 0xFD);
    step(207300, 0xFF);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(arm32::pointQueue().size(), 0u);
    EXPECT_EQ(arm32::approachChoice(), kApproachDirection);
}

TEST_F(Arm32, AFullQueueDropsAndReportsOnce)
{
    // Fills the queue to its 500 points with X from 0 to 499, so the oldest can be told apart by
    // its 0.
    for (size_t i = 0; i < kPointQueueCapacity; ++i)
        ASSERT_TRUE(arm32::pointQueue().push({double(i)}));
    // A box of the worker's step is shown once the driver's lock is free again: the thread that
    // shows boxes may be waiting for the lock (another thread tries it while the box is up).
    std::vector<bool> lockFree;
    const platform::MessageBoxHandler previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        // The lock is tried from a second thread, since a try from the thread that may hold it
        // would prove nothing. Calling get makes the handler wait for the answer before the box
        // returns.
        lockFree.push_back(std::async(std::launch::async, [] {
                               std::unique_lock lock(driverLock(), std::try_to_lock);
                               return lock.owns_lock();
                           }).get());
        return platform::IDOK;
    });
    boxes.clear();
    step(200000, 0xFE);
    step(200200, 0xFF);
    // The second press is refused as well, so dropped reaches 2 while only one box is shown.
    step(200400, 0xFE);
    // The handler refers to locals of this test, so it must be replaced before they go out of
    // scope.
    platform::setMessageBoxHandler(previous);
    EXPECT_EQ(arm32::pointQueue().size(), kPointQueueCapacity);
    EXPECT_EQ(arm32::pointQueue().dropped(), 2u);
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"_point queue full: measured points are being lost"});
    EXPECT_EQ(lockFree, std::vector<bool>{true});
    EXPECT_EQ(take().second, 0) << "the oldest point is still the first";
}

TEST(Arm32Dialog, CancellingTheOpenPortDialogLeavesThePortUnchosen)
{
    setOpenPortDialog([](OpenPortChoice&, bool) { return false; });
    // This test has no fixture, so it sets the flag it checks and removes its dialog handler
    // itself.
    GetArmStatus()->portChosen = 0;
    EXPECT_EQ(arm32::AprePorta("COM1"), -1);
    EXPECT_EQ(GetArmStatus()->portChosen, 0);
    setOpenPortDialog(nullptr);
}

TEST_F(Arm32, WorkerPollsUntilThePortCloses)
{
    setArmClock(nullptr); // the worker's own pace
    // Closes the link that SetUp opened, so that ResetEncoder starts from a closed port. The
    // loaded flag and the port name are then set again for it.
    ChiudePorta();
    GetTabState().loaded = true;
    torvik::AprePorta("USB");
    ASSERT_EQ(arm32::ResetEncoder(), kDriverOk);
    ASSERT_TRUE(arm32::pollingActive());
    buttons(0xFE);
    // Waits in steps of 10 ms for at most 30 s and stops at the first point, since the worker now
    // runs in real time.
    for (int i = 0; i < 3000 && arm32::pointQueue().size() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The button is still down, yet the held press has made just one point.
    EXPECT_EQ(arm32::pointQueue().size(), 1u);
    boxes.clear();
    arm32::ChiudePorta();
    EXPECT_FALSE(arm32::pollingActive());
    EXPECT_TRUE(boxes.empty()) << "closing stops the worker without a message";
}

} // namespace
} // namespace torvik
