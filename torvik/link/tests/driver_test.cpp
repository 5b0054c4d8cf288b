// The driver core end to end against armsim: the reset sequences, the pose read, events, limits, the TAB exchange.
#include "torvik/link/tests/link_fixture.h"

#include "torvik/link/tests/driver_support.h"

#include "platform/archive.h"
#include "platform/paths.h"
#include "testing/armsim/armsim_servers.h"
#include "testing/armsim/armsim_usb.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tab_loader.h"
#include "torvik/link/torvik_settings.h"

namespace torvik {
namespace {

using Bytes = std::vector<uint8_t>;

using test::FakeClock;

// Stands in for the user: it answers the temperature question and the file chooser with values set
// by the test, and counts or records how often it was asked.
class DriverHost : public test::RecordingHost {
public:
    std::optional<int> askTemperature(int value, int) override
    {
        temperaturesAsked.push_back(value);
        // Time spent in the dialog moves the clock without entering its list of sleeps, so a test
        // can tell waiting done by the driver from time the user took.
        clock->now += dialogMs;
        return answerTemperature;
    }
    std::optional<std::u16string> chooseTabFile(std::u16string_view) override
    {
        ++choosers;
        // Plays a host that calls back into the driver while the chooser is still open; the result
        // is kept for the test to check.
        if (reenter) {
            double pose[16];
            int event = 0;
            reentered = LeggeQuota(pose, &event);
        }
        return chosen;
    }
    FakeClock* clock = nullptr;
    uint32_t dialogMs = 0;
    std::optional<int> answerTemperature = 23;
    std::vector<int> temperaturesAsked;
    std::optional<std::u16string> chosen;
    int choosers = 0;
    bool reenter = false;
    int reentered = 0;
};

// armsim's arm with offsets, inverted axes and the thermal correction.
ArmRecord tabRecord()
{
    // The fixed seed gives the same kinematics in each call, so two records from here differ only
    // in what a test changes.
    ArmRecord r = test::packetArmTab(31);
    r.name = u"4711 test arm";
    r.zeroOffsets = {10, -20, 30, -40, 50, -60, 0, 0};
    r.axisInverted = {0, 1, 0, 0, 1, 0, 0, 0};
    r.temperatureCompensation = 1;
    r.probeRadius = 2.0f;
    return r;
}

// Joins the simulated arm, its USB, TCP and serial ends, the fake clock and the scripted host. A
// test picks a link with useUsb or useWifi, calls loadTab, then AprePorta, then ResetEncoder.
class Driver : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        setArmClock(&clock);
        // askTemperature uses this pointer unchecked, so it is set before the host is handed to
        // the driver.
        driverHost.clock = &clock;
        setArmHost(&driverHost);
        GetDriverState() = DriverState{};
        GetArmStatus()->settingsStore = std::u16string(kWizardSettingsStore);
        ProfileWriteInt(u"Options", u"Autodetect", 0, kWizardSettingsStore);
        ASSERT_TRUE(server_.ok());
    }
    void TearDown() override
    {
        // Driver state and probe profiles belong to the process, not to the fixture, and would
        // otherwise carry over into the next test. The clock is a member of the fixture, so the
        // driver has to let go of it as well.
        GetDriverState() = DriverState{};
        for (int i = 0; i < kMaxProbeProfiles; ++i)
            *GetProbeProfileRecord(i) = ArmRecord{};
        LinkFixture::TearDown();
        setArmClock(nullptr);
    }
    // The TAB as LeggeParametri2 leaves it, without a file.
    void loadTab(const ArmRecord& r)
    {
        // ApplyTabParameters works on the active record, so the record goes in first. The flags
        // are set by hand because LeggeParametri2 does not run; for the same reason limitsDefined
        // is not derived here.
        GetActiveArmRecord() = r;
        ApplyTabParameters();
        GetTabState().loaded = GetTabState().accepted = true;
        GetArmStatus()->tabAccepted = 1;
        GetArmStatus()->tabVersion = 44;
    }
    void useUsb()
    {
        bus_.attach(arm_);
        bus_.install();
    }
    void useWifi()
    {
        bus_.install(); // no USB arm: the link goes on to Wi-Fi
        GetArmLink().wlanAvailable = 1;
        GetArmLink().tcpPortOverride = server_.port();
        ProfileWriteString(u"WiFi", u"AccessPointAddress", u"127.0.0.1", kArmStore);
        wlan.networks = {{{"Torvik-4711", false, false}}};
    }
    // Reset, then the requests armsim received since.
    std::vector<Bytes> requestsOfReset(int& result)
    {
        // Drops whatever was sent before, so the list holds just what ResetEncoder caused,
        // including its own close and re-open.
        arm_.clearRequests();
        result = ResetEncoder();
        return arm_.requests();
    }
    static std::vector<uint8_t> codes(const std::vector<Bytes>& requests)
    {
        std::vector<uint8_t> out;
        for (const Bytes& r : requests)
            out.push_back(r.at(0));
        return out;
    }

    FakeClock clock;
    DriverHost driverHost;
    armsim::ArmSim arm_;
    armsim::UsbBus bus_;
    armsim::TcpServer server_{arm_};
    armsim::PtyServer pty_{arm_};
};

// The packet reset: identity, firmware, battery levels, ADC references, axes, references, mode;
// then the close, the settling wait, and the same again after the re-open.
const std::vector<uint8_t> kPacketReset = {0x01, 0x00, 0x14, 0x15, 0x41, 0x32, 0x41, 0x33};

TEST_F(Driver, FullResetOverUsbSendsTheSequenceAndReopensAfterSixSeconds)
{
    useUsb();
    ArmRecord r = tabRecord();
    // Levels that differ from the arm's make the first reset write them with 0x15. The repeat
    // reads them with 0x14, finds them equal and sends no second 0x15.
    r.batteryBytes = {1, 2, 3, 4, 0, 0};
    loadTab(r);
    AprePorta("USB");
    int result = 1;
    const std::vector<Bytes> requests = requestsOfReset(result);
    ASSERT_EQ(result, kDriverOk);
    // Opening a USB arm reads its identity and firmware first; after the re-open the repeat
    // reset finds the battery levels agreeing.
    std::vector<uint8_t> expected = {0x01, 0x00};
    expected.insert(expected.end(), kPacketReset.begin(), kPacketReset.end());
    expected.insert(expected.end(), {0x01, 0x00, 0x01, 0x00, 0x14, 0x41, 0x32, 0x41, 0x33});
    EXPECT_EQ(codes(requests), expected);
    // Positions count from the two opening requests: 0 and 1 are the opening, 2 to 9 the packet
    // reset, so 5 is the battery write and 7 the first 0x32.
    EXPECT_EQ(requests.at(5), (Bytes{0x15, 6, 1, 2, 3, 4}));
    EXPECT_EQ(requests.at(7), (Bytes{0x32, 5, 6, 0, 0}));
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{6000});
    // The question was put with 21 and the host answered 23; the lines below check that the
    // answer, not the proposal, reaches the record and the settings.
    EXPECT_EQ(driverHost.temperaturesAsked, std::vector<int>{21});
    EXPECT_EQ(GetActiveArmRecord().ambientTemperature, 23);
    EXPECT_EQ(ProfileReadInt(u"Temperature", u"Value", 0, kArmStore), 23);
    EXPECT_EQ(ProfileReadInt(u"Encoder_offset", u"Value", 0, kArmStore), 5000);
    EXPECT_EQ(GetArmStatus()->resetDone, 1);
    EXPECT_TRUE(GetTabState().loaded) << "kept across the reset's own close";
    EXPECT_EQ(GetArmStatus()->firmware, 25);
    EXPECT_EQ(GetArmStatus()->linkKind, kLinkUsb);
}

TEST_F(Driver, TheSettlingWaitCountsFromTheAxisConfiguration)
{
    useUsb();
    loadTab(tabRecord());
    AprePorta("USB");
    struct Case {
        uint32_t dialogMs;
        // The wait is what remains of 6000 ms after the dialog: 2000 ms leaves 4000, 7000 leaves
        // nothing and so no sleep call at all, 0 leaves the full 6000.
        std::vector<uint32_t> sleeps;
    } cases[] = {{2000, {4000}}, {7000, {}}, {0, {6000}}};
    for (const Case& c : cases) {
        driverHost.dialogMs = c.dialogMs;
        clock.sleeps.clear();
        ASSERT_EQ(ResetEncoder(), kDriverOk) << c.dialogMs;
        EXPECT_EQ(clock.sleeps, c.sleeps) << c.dialogMs;
        ChiudePorta();
        // Set again after the close so that the next round's reset starts with a loaded TAB, as
        // the first one did.
        GetTabState().loaded = true;
    }
}

TEST_F(Driver, FullResetOverTcpAndOverTheSerialPort)
{
    useWifi();
    ArmRecord r = tabRecord();
    r.wirelessType = kWirelessWifi;
    r.name = u"4711"; // the network is named after it
    loadTab(r);
    AprePorta("WIFI");
    int result = 1;
    std::vector<Bytes> requests = requestsOfReset(result);
    ASSERT_EQ(result, kDriverOk);
    // No extra identity and firmware pair for the opening, as there is over USB, and no 0x15,
    // since this record sets no battery levels. Both passes are therefore the same seven codes.
    std::vector<uint8_t> expected = {0x01, 0x00, 0x14, 0x41, 0x32, 0x41, 0x33};
    std::vector<uint8_t> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(codes(requests), twice);
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{6000});
    EXPECT_EQ(GetArmStatus()->linkKind, kLinkSocket);
    ChiudePorta();

    // Serial: 04 00, then again after the re-open, without a settling wait.
    ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty_.slavePath()), kArmStore);
    ArmRecord s = tabRecord();
    s.connection = 0;
    s.serialSpeed = 2;
    s.temperatureCompensation = 0;
    loadTab(s);
    AprePorta("COM1");
    clock.sleeps.clear();
    ASSERT_EQ(ResetEncoder(), kDriverOk);
    const Bytes serial = arm_.serialBytes();
    const Bytes reset = {0x04, 0x00};
    EXPECT_EQ(Bytes(serial.begin(), serial.begin() + 2), reset);
    // The search starts behind the first two bytes, so the opening 04 00 cannot be counted as its
    // own repeat.
    EXPECT_EQ(std::search(serial.begin() + 2, serial.end(), reset.begin(), reset.end()) != serial.end(), true);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(GetArmStatus()->linkKind, kLinkSerial);
}

TEST_F(Driver, ATabOfAnotherArmIsRefused)
{
    useUsb();
    // The arm now answers 0815 while the TAB is named "4711 test arm"; the message expected below
    // shows only the part of the name before the space.
    arm_.update([](armsim::ArmState& s) { s.identity = "0815"; });
    loadTab(tabRecord());
    AprePorta("USB");
    EXPECT_EQ(ResetEncoder(), kResetOtherArm);
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"TAB file (4711) is not the calibration of arm 0815"});
    EXPECT_EQ(GetArmStatus()->resetDone, 0);
    EXPECT_FALSE(IsArmLinkOpen());
}

// Base of the pose tests: a USB arm that already reports itself referenced, and a reset that must
// succeed before the first read.
class Reading : public Driver {
protected:
    void SetUp() override
    {
        Driver::SetUp();
        useUsb();
        arm_.update([](armsim::ArmState& s) { s.referenced = true; });
    }
    void reset(const ArmRecord& r)
    {
        loadTab(r);
        GetFactoryArmRecord() = r;
        AprePorta("USB");
        ASSERT_EQ(ResetEncoder(), kDriverOk);
        // Discards the lines logged during the reset, so a test sees only those of its own reads.
        driverHost.lines.clear();
    }
    int read(int& event) { return LeggeQuota(pose, &event); }
    void buttons(uint8_t first)
    {
        arm_.update([&](armsim::ArmState& s) { s.buttons = first; });
    }
    double pose[16] = {};
};

TEST_F(Reading, PoseIsTheChainOnTheArmsCounts)
{
    reset(tabRecord());
    const std::array<int32_t, 6> counts = {12000, -34000, 5600, 78000, -9000, 25000};
    arm_.update([&](armsim::ArmState& s) { s.axes = counts; });
    int event = -1;
    ASSERT_EQ(read(event), kDriverOk);
    EXPECT_EQ(event, 0);
    const ArmRecord& r = GetActiveArmRecord();
    double joints[kJointValues] = {};
    // The offset is added before the sign is applied. Axis 2 counts -34000 with offset -20 and is
    // inverted, so its joint value is 34020; axis 1 gives 12000 + 10 = 12010.
    for (size_t i = 0; i < 6; ++i)
        joints[i] = double(counts[i] + r.zeroOffsets[i]) * (r.axisInverted[i] ? -1 : 1);
    auto k = r.kinematics;
    double expected[16];
    const double t = r.ambientTemperature;
    // The record does not use the arm's own temperatures, so the ambient value the host answered
    // at the reset stands for all three sensors.
    ArmForwardKinematics(r, k.data(), joints, {t, t, t}, expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pose[i], expected[i], 1e-9) << i;

    double diameter = 0;
    ASSERT_EQ(LeggeQuota2(pose, &event, &diameter), kDriverOk);
    EXPECT_EQ(diameter, 4.0);
}

TEST_F(Reading, ButtonEvents)
{
    ArmRecord r = tabRecord();
    r.button3 = 1; // the third button's byte is read
    reset(r);
    struct Case {
        uint8_t buttons; // frame byte 19, 0 = pressed
        int event;
    } cases[] = {{0xFF, 0}, {0xFE, 1}, {0xFD, 2}, {0xFC, 3}, {0xFB, 4}, {0xF8, 7}};
    // The event is the sum of the pressed buttons' bits, which read 0 when pressed: 0xFC has bits
    // 0 and 1 low and gives 1 + 2 = 3, 0xF8 gives 1 + 2 + 4 = 7.
    for (const Case& c : cases) {
        buttons(c.buttons);
        int event = -1;
        ASSERT_EQ(read(event), kDriverOk);
        EXPECT_EQ(event, c.event) << int(c.buttons);
    }
    // A scanner-trigger probe adds 255 to button 1.
    GetActiveArmRecord().scannerTriggerProbe = 1;
    buttons(0xFE);
    int event = 0;
    ASSERT_EQ(read(event), kDriverOk);
    EXPECT_EQ(event, 256);
}

TEST_F(Reading, FiveSocketFailuresGiveTheLastPoseAndTheSixthClosesTheLink)
{
    // The base SetUp attached a USB arm, which would be found first; without it the link goes on
    // to Wi-Fi.
    bus_.detachAll();
    useWifi();
    ArmRecord r = tabRecord();
    r.wirelessType = kWirelessWifi;
    r.name = u"4711";
    loadTab(r);
    GetFactoryArmRecord() = r;
    AprePorta("WIFI");
    arm_.update([](armsim::ArmState& s) { s.referenced = true; });
    ASSERT_EQ(ResetEncoder(), kDriverOk);
    buttons(0xFE);
    int event = 0;
    ASSERT_EQ(read(event), kDriverOk);
    double last[16];
    std::copy(pose, pose + 16, last);
    driverHost.lines.clear();
    // The arm moves after the remembered pose, so a repeated pose cannot be mistaken for a fresh
    // one that happens to be equal.
    arm_.update([](armsim::ArmState& s) { s.axes = {1000, 2000, 3000, 4000, 5000, 6000}; });

    arm_.injectFault(armsim::Fault::WrongEcho, 3);
    for (int i = 0; i < 3; ++i) {
        // Pose and event are overwritten before each read to prove that a failed read fills them
        // in again rather than leaving them untouched.
        std::fill(pose, pose + 16, 0.0);
        event = -1;
        ASSERT_EQ(read(event), kDriverOk);
        EXPECT_EQ(event, 1) << "the event of the last pose";
        EXPECT_EQ(std::vector<double>(pose, pose + 16), std::vector<double>(last, last + 16));
    }
    EXPECT_EQ(driverHost.lines, std::vector<std::u16string>(3, u"_wireless timeout error"));
    // One good read must set the failure count back: three failures before it and five after it
    // make eight, which would otherwise pass the limit of five.
    ASSERT_EQ(read(event), kDriverOk) << "a good read in between";
    EXPECT_NE(pose[3], last[3]);
    arm_.injectFault(armsim::Fault::WrongEcho, 6);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(read(event), kDriverOk) << i;
    EXPECT_EQ(read(event), kReadSocketClosed);
    EXPECT_FALSE(IsArmLinkOpen());
}

TEST_F(Reading, UsbFailureClosesTheLinkAndAsksForAReset)
{
    reset(tabRecord());
    // Over USB there is no allowance for failures as on a socket; the first failed read closes the
    // link and withdraws the reset.
    bus_.unplug(0);
    int event = 0;
    EXPECT_LT(read(event), 0);
    EXPECT_FALSE(IsArmLinkOpen());
    EXPECT_EQ(GetArmStatus()->resetDone, 0);
}

TEST_F(Reading, JointLimitsSetTheirBitsOnly)
{
    ArmRecord r = tabRecord();
    r.jointLimits[0] = {-10, 10};
    r.jointLimits[2] = {0, 0}; // no limit
    r.jointLimits[3] = {-1000, 1000};
    reset(r);
    // loadTab does not derive this flag from the joint limits, so it is set here.
    GetArmStatus()->limitsDefined = 1;
    // Joint 1 at 20 degrees, joint 3 far out (it has no limit), joint 4 inside.
    const double perDegree = 9000 * 4 / 360.0;
    // At 100 counts per degree joint 1 reads 1990 + 10 = 2000 counts, or 20 degrees against a
    // limit of 10, which sets bit 0. Joint 3 stands near 3000 degrees, but its pair 0, 0 means no
    // limit. Joint 4 is at 20 - 40 = -20 counts, or -0.2 degrees.
    arm_.update([&](armsim::ArmState& s) { s.axes = {int32_t(20 * perDegree) - 10, 0, 300000, 20, 0, 0}; });
    int event = 0;
    ASSERT_EQ(read(event), kDriverOk);
    EXPECT_EQ(GetArmStatus()->limitsMask, 1);
    GetArmStatus()->limitsOption = 0;
    ASSERT_EQ(read(event), kDriverOk);
    EXPECT_EQ(GetArmStatus()->limitsMask, 0);
}

TEST_F(Reading, FrozenReadsGiveTheLastPose)
{
    reset(tabRecord());
    int event = 0;
    ASSERT_EQ(read(event), kDriverOk);
    double last[16];
    std::copy(pose, pose + 16, last);
    // The axis has moved, so only a read that skips the arm's new counts can still give the old
    // pose. The single 10 ms sleep checked below is the pause of a frozen read.
    arm_.update([](armsim::ArmState& s) { s.axes[0] = 5000; });
    GetArmStatus()->frozen = 1;
    clock.sleeps.clear();
    ASSERT_EQ(read(event), kDriverOk);
    EXPECT_EQ(std::vector<double>(pose, pose + 16), std::vector<double>(last, last + 16));
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{10});
}

class TabExchange : public Reading {
protected:
    void SetUp() override
    {
        Reading::SetUp();
        ArmRecord r = tabRecord();
        // With this option at 1 a press of button 2 is held back: ButtonEvents gets event 2 at
        // once for 0xFD, whereas these tests get 0 until the release.
        r.option7 = 1;
        reset(r);
    }
    // Each call overwrites the same file. Archive and stream end with the function, so the file is
    // finished before the chooser offers it.
    std::u16string writeTab(const ArmRecord& r)
    {
        const std::filesystem::path path = folder_ / "replacement.tab";
        platform::FileStream file(path.string(), true);
        platform::Archive archive(platform::Archive::Mode::Store, file);
        ArmRecord copy = r;
        EXPECT_EQ(WriteTabFile(archive, copy), kTabOk);
        return platform::fromNativePath(path.string());
    }
    int readAt(uint32_t ms, uint8_t first)
    {
        // The time is absolute, so the length of a hold is the difference between the times passed
        // to successive calls.
        clock.now = ms;
        buttons(first);
        int event = -1;
        EXPECT_EQ(read(event), kDriverOk);
        return event;
    }
};

TEST_F(TabExchange, ShortClickOfButtonTwoIsReportedAtItsRelease)
{
    EXPECT_EQ(readAt(200000, 0xFD), 0);
    EXPECT_EQ(readAt(200500, 0xFD), 0);
    EXPECT_EQ(readAt(201000, 0xFD), 0);
    // The release is seen 1100 ms after the press, still a short click. The event comes with this
    // read alone; the next one is 0 again.
    EXPECT_EQ(readAt(201100, 0xFF), kEventButton2);
    EXPECT_EQ(readAt(201200, 0xFF), 0);
    EXPECT_EQ(driverHost.choosers, 0);
}

TEST_F(TabExchange, LongHoldOpensTheChooserAndOnlyACompatibleTabIsTaken)
{
    ArmRecord other = tabRecord();
    other.kinematics[3] = 999;
    other.zeroOffsets[6] = 7; // the offset after the last axis counts too
    driverHost.chosen = writeTab(other);
    const auto before = GetActiveArmRecord().kinematics;
    readAt(200000, 0xFD);
    // A hold of 2600 ms opens the chooser inside this read. The button is not released before the
    // next readAt, so a new hold has to be counted from after the chooser for the total to end at
    // two.
    readAt(202600, 0xFD);
    EXPECT_EQ(driverHost.choosers, 1);
    EXPECT_EQ(boxes.back(), u"_The TAB file isn't compatible");
    EXPECT_EQ(GetActiveArmRecord().kinematics, before);

    // Only the extra offset is put back; the changed kinematic value stays. This shows that
    // kinematics may differ in a compatible TAB while the offsets may not.
    other.zeroOffsets[6] = 0;
    driverHost.chosen = writeTab(other);
    readAt(203000, 0xFD);
    readAt(205500, 0xFD);
    EXPECT_EQ(driverHost.choosers, 2);
    EXPECT_EQ(GetActiveArmRecord().kinematics[3], 999);
    EXPECT_EQ(ProfileReadString(u"DIR", u"path", u"", kWizardSettingsStore), *driverHost.chosen);
}

TEST_F(TabExchange, HostCodeEnteringTheCoreDuringTheChooserIsRefused)
{
    driverHost.reenter = true;
    readAt(200000, 0xFD);
    readAt(202600, 0xFD);
    EXPECT_EQ(driverHost.choosers, 1);
    EXPECT_EQ(driverHost.reentered, kDriverBusy);
    // The inner call was refused while the outer read was still running; this read shows that the
    // busy state ends with the outer one.
    int event = 0;
    EXPECT_EQ(read(event), kDriverOk) << "free again afterwards";
}

} // namespace
} // namespace torvik
