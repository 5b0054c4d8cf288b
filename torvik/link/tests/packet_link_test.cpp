// Packet arms against armsim over the simulated USB backend and loopback TCP: commands, frames, faults, Wi-Fi.
#include "torvik/link/tests/link_fixture.h"

#include "testing/armsim/armsim_servers.h"
#include "testing/armsim/armsim_usb.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/link/wifi_profile.h"

namespace torvik {
namespace {

using test::LinkFixture;
using test::RecordingWlan;
using Bytes = std::vector<uint8_t>;

class UsbArm : public LinkFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it resets the active record, which would wipe the values set below.
        LinkFixture::SetUp();
        bus_.attach(arm_);
        bus_.install();
        ArmRecord& r = GetActiveArmRecord();
        r.connection = kConnectionPacket;
        r.busAxisCount = 6;
        r.batteryBytes = {0x11, 0x22, 0x33, 0x44, 0, 0};
        GetFactoryArmRecord() = r;
    }
    void open()
    {
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(OpenArmLink(), kLinkOk);
        // What was sent while opening is dropped, so a test sees its own commands alone.
        arm_.clearRequests();
    }
    // Declared ahead of bus_, so it is destroyed after it and the bus does not outlive the arm
    // attached to it.
    armsim::ArmSim arm_;
    armsim::UsbBus bus_;
};

TEST_F(UsbArm, OpensTheFirstArmAndReadsItsIdentity)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    EXPECT_EQ(GetArmStatus()->linkKind, kLinkUsb);
    EXPECT_EQ(GetArmLinkKind(), 1);
    EXPECT_EQ(GetArmLink().usbDeviceIndex, 0);
    EXPECT_EQ(host.lines.front(), u"> detecting the QuendaArm USB port");
    // The identity changes after opening, so the values checked below must come from a new
    // exchange and not from something kept at opening.
    arm_.update([](armsim::ArmState& s) {
        s.identity = "0815";
        s.firmwareMajor = 2;
        s.firmwareMinor = 5;
    });
    arm_.clearRequests();
    ArmIdentity identity;
    ASSERT_EQ(ReadArmFirmwareInfo(identity), kArmOk);
    EXPECT_EQ(identity.serial, "0815");
    EXPECT_EQ(identity.firmware, "2.5");
    // The two parts become one number, 2.5 giving 25. The thresholds 15 and 20 for battery and
    // probe bytes are in the same form.
    EXPECT_EQ(firmwareNumberOf(identity.firmware), 25);
    EXPECT_EQ(arm_.requests(), (std::vector<Bytes>{{0x01, 0x02}, {0x00, 0x02}}));
}

TEST_F(UsbArm, EveryCommandSendsItsBytesAndReadsItsReply)
{
    open();
    arm_.update([](armsim::ArmState& s) {
        s.capabilities = 0x04;
        s.batteryLevels = {1, 2, 3, 4};
        s.adcReferences = {0x0102, 0x0304, 0x0506};
        s.referenced = true;
    });
    EXPECT_EQ(SendArmCommand11(1, 2, 3, 4), kArmOk);
    uint8_t caps = 0;
    EXPECT_EQ(ReadArmCapabilities(caps), kArmOk);
    EXPECT_EQ(caps & kCapabilityProbeAutodetect, kCapabilityProbeAutodetect);
    EXPECT_EQ(SendArmCommand13(9), kArmOk);
    uint8_t levels[4] = {};
    EXPECT_EQ(ReadArmBatteryLevels(levels), kArmOk);
    EXPECT_EQ(Bytes(levels, levels + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(WriteArmBatteryLevels(), kArmOk);
    // Reading the simulator's state proves that the levels arrived. The first four of the record's
    // six battery bytes are sent.
    EXPECT_EQ(arm_.state().batteryLevels, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    GetActiveArmRecord().busExtraAxisCount = 1;
    GetActiveArmRecord().busChannelCount = 2;
    // Set beforehand because configuring the axes is expected to clear it.
    GetActiveArmRecord().triggeredProbe = 1;
    bool referenced = false;
    EXPECT_EQ(ConfigureArmAxes(referenced), kArmOk);
    EXPECT_TRUE(referenced);
    EXPECT_EQ(GetActiveArmRecord().triggeredProbe, 0);
    EXPECT_EQ(SetArmMode(true), kArmOk);
    EXPECT_EQ(EnableArmChannel(2), kArmOk);
    uint16_t refs[3] = {};
    EXPECT_EQ(ReadArmAdcReferences(refs), kArmOk);
    EXPECT_EQ(refs[2], 0x0506);
    uint8_t raw[10] = {};
    EXPECT_EQ(ReadRawArmFrame(raw, 10), kArmOk);
    EXPECT_EQ(raw[0], '4');
    EXPECT_EQ(SendArmCommand50(), kArmOk);
    EXPECT_EQ(SendArmCommandFF(), kArmOk);
    // The second byte of each request is its whole length, itself and the code included: 0x32 with
    // three values is 5 bytes long. Comparing the full list also fixes the order and shows that
    // nothing extra was sent.
    EXPECT_EQ(arm_.requests(), (std::vector<Bytes>{
                                   {0x11, 0x06, 1, 2, 3, 4},
                                   {0x12, 0x02},
                                   {0x13, 0x03, 9},
                                   {0x14, 0x02},
                                   {0x15, 0x06, 0x11, 0x22, 0x33, 0x44},
                                   {0x32, 0x05, 6, 1, 2},
                                   {0x33, 0x03, 2},
                                   {0x35, 0x03, 2},
                                   {0x41, 0x02},
                                   {0x34, 0x02},
                                   {0x50, 0x02},
                                   {0xFF, 0x02},
                               }));
}

TEST_F(UsbArm, FrameRequestAndLengthFollowTheFirmware)
{
    open();
    arm_.update([](armsim::ArmState& s) {
        s.axes = {1, -2, 3, -4, 5, -6};
        s.batteryLow = 0x20;
        s.batteryHigh = 0x83;
        s.probe = 200;
    });
    // With a factor of 1 the raw 200 is used as it is and falls to probe 6, which starts no higher
    // than 189 and ends before 203.
    GetArmStatus()->probeFactor = 1.0;
    // The third request byte is 50 or 51, just long enough to take in the battery bytes 48 and 49
    // and then the probe byte 50. Firmware 14 sends no length.
    struct Case {
        int firmware;
        Bytes request;
    } cases[] = {{14, {0x34, 0x02}}, {15, {0x34, 0x03, 0x32}}, {20, {0x34, 0x03, 0x33}}};
    for (const Case& c : cases) {
        arm_.clearRequests();
        // The firmware number in the status, not the simulator's, decides which request goes out.
        GetArmStatus()->firmware = c.firmware;
        ASSERT_EQ(ReadArmFrame(), kArmOk) << c.firmware;
        EXPECT_EQ(arm_.requests().at(0), c.request);
        EXPECT_EQ(GetArmStatus()->counts, (std::array<int, 8>{1, -2, 3, -4, 5, -6, 0, 0}));
        EXPECT_EQ(GetArmStatus()->batteryInfo, c.firmware >= 15 ? 1 : 0);
        EXPECT_EQ(GetArmStatus()->probeId, c.firmware >= 20 ? 6 : 0);
    }
}

TEST_F(UsbArm, ShortTransfersWrongEchoesAndUnpluggedArms)
{
    open();
    GetArmStatus()->firmware = 14;
    arm_.injectFault(armsim::Fault::ShortReply);
    EXPECT_EQ(ReadArmFrame(), kArmBadReply); // 47 of 48 bytes
    EXPECT_EQ(GetArmLinkKind(), 1) << "a frame read closes nothing";
    int length = 48;
    uint8_t reply[48];
    const uint8_t request[] = {0x34, 0x02};
    arm_.injectFault(armsim::Fault::ShortReply);
    // The length goes in as the bytes wanted and comes back as the bytes received. The exchange
    // reports the short reply as such; ReadArmFrame turned the same fault into kArmBadReply above.
    EXPECT_EQ(ArmTransaction(request, 2, reply, length, 100, 100), kExchangeShort);
    EXPECT_EQ(length, 47);

    arm_.injectFault(armsim::Fault::WrongEcho);
    uint8_t caps = 0;
    EXPECT_EQ(ReadArmCapabilities(caps), kArmBadReply);
    EXPECT_EQ(GetArmLinkKind(), -1) << "the command closes the link";
    EXPECT_FALSE(GetTabState().loaded);

    // The failed command has closed the link, so it has to be opened again.
    open();
    arm_.injectFault(armsim::Fault::WrongEcho);
    // The same wrong echo is reported differently here: the mode command returns a transport error
    // where the capabilities read returned a bad reply.
    EXPECT_EQ(SetArmMode(false), kArmTransport);
    EXPECT_EQ(GetArmLinkKind(), 1) << "the mode command closes nothing";

    // Unplugged: the pipes are invalid handles, both are closed and marked.
    bus_.unplug(0);
    EXPECT_EQ(ReadArmFrame(), kArmTransport);
    EXPECT_EQ(GetArmLink().usbWritePipe, UsbApi::kInvalidPipe);
    EXPECT_EQ(GetArmLink().usbReadPipe, UsbApi::kInvalidPipe);
    // The first read after unplugging fails in transport and marks the pipes; from then on the
    // link counts as not open.
    EXPECT_EQ(ReadArmFrame(), kArmNotOpen);
    EXPECT_EQ(ChiudePorta(), kLinkNothingOpen);
}

TEST_F(UsbArm, ClosingSendsFiftyUnlessTheArmRemembersItsReset)
{
    open();
    EXPECT_EQ(ChiudePorta(), kLinkOk);
    EXPECT_EQ(arm_.requests(), (std::vector<Bytes>{{0x50, 0x02}}));
    EXPECT_EQ(ChiudePorta(), kLinkNothingOpen);
    // The flag suppresses the closing 0x50, so the request list has to stay empty this time.
    GetActiveArmRecord().markResetMemory = 1;
    open();
    EXPECT_EQ(ChiudePorta(), kLinkOk);
    EXPECT_TRUE(arm_.requests().empty());
}

TEST_F(UsbArm, CommandsRefuseSerialArmsAndClosedLinks)
{
    uint8_t caps = 0;
    EXPECT_EQ(ReadArmCapabilities(caps), kArmNotOpen);
    uint8_t levels[4];
    EXPECT_EQ(ReadArmBatteryLevels(levels), kArmNotOpen);
    GetActiveArmRecord().connection = 0;
    EXPECT_EQ(ReadArmCapabilities(caps), kArmNotPacket);
    // The two reads check in a different order. With connection 0 and a closed link the
    // capabilities read complains about the type, the battery read about the link.
    EXPECT_EQ(ReadArmBatteryLevels(levels), kArmNotOpen);
    bool referenced;
    EXPECT_EQ(ConfigureArmAxes(referenced), kArmNotPacket);
    EXPECT_EQ(SendArmCommandFF(), kArmNotPacket);
}

TEST_F(UsbArm, LoadFailureAndNoArm)
{
    bus_.failLoad(kUsbFunctionMissing);
    EXPECT_EQ(OpenArmLink(), kLinkFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"_error loading mpusbapi.dll (-2).\n\n Run the Quenda Arm Install before connecting the arm.");
    bus_.detachAll();
    EXPECT_EQ(OpenArmLink(), kLinkFailed);
    EXPECT_EQ(host.lines.back(), u"> not found");
}

TEST_F(UsbArm, ListingStopsAtTenArmsOrAtTheCount)
{
    // Held by pointer so that the simulators stay at their addresses while the vector grows; the
    // bus was given references to them.
    std::vector<std::unique_ptr<armsim::ArmSim>> arms;
    bus_.detachAll();
    for (int i = 0; i < 12; ++i) {
        arms.push_back(std::make_unique<armsim::ArmSim>());
        // Even numbers give 1100, 1102 and so on, odd ones A101, A103. A serial number that starts
        // with a digit is listed as VANTOR, one that starts with A as Torvik.
        const std::string id = (i % 2 ? "A" : "1") + std::to_string(100 + i);
        arms.back()->update([&](armsim::ArmState& s) { s.identity = id; });
        bus_.attach(*arms.back());
    }
    EXPECT_EQ(EnumerateArmDevices(true), 0);
    ASSERT_EQ(host.usbLists.size(), 1u);
    ASSERT_EQ(host.usbLists[0].size(), 10u);
    EXPECT_EQ(host.usbLists[0][0], u"VANTOR-1100");
    EXPECT_EQ(host.usbLists[0][1], u"Torvik-A101");
    EXPECT_EQ(host.wirelessLists[0], (std::vector<std::u16string>{u"_not detected"}));
    // Two arms attached after three pulled ones: probing stops after the second arm found.
    bus_.detachAll();
    for (int i = 0; i < 5; ++i)
        bus_.attach(*arms[size_t(i)]);
    // Instances 0, 1 and 3 go, which leaves 2 and 4 with gaps before them. Choice 1 is the second
    // entry in the list and must come back as instance 4, not as 1.
    bus_.unplug(0);
    bus_.unplug(1);
    bus_.unplug(3);
    for (auto& a : arms)
        a->clearRequests();
    host.choice = 1;
    EXPECT_EQ(EnumerateArmDevices(false), 4) << "the chooser picked the second of instances 2 and 4";
    EXPECT_EQ(host.usbLists.back(), (std::vector<std::u16string>{u"VANTOR-1102", u"VANTOR-1104"}));
    host.choice = -1;
    EXPECT_EQ(EnumerateArmDevices(false), -1);
}

// Wi-Fi arms: the network joined through the recording client, then TCP to armsim on loopback.
class WifiArm : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(server_.ok());
        bus_.install(); // no USB arm attached
        ArmRecord& r = GetActiveArmRecord();
        r.connection = kConnectionPacket;
        r.wirelessType = kWirelessWifi;
        r.name = u"4711";
        GetFactoryArmRecord() = r;
        // The base SetUp sets this to 0, so it can be switched on only after it.
        GetArmLink().wlanAvailable = 1;
        GetArmLink().tcpPortOverride = server_.port();
        // Both addresses lead to loopback, so the server is reached whichever kind of network is
        // joined.
        ProfileWriteString(u"WiFi", u"AccessPointAddress", u"127.0.0.1", kArmStore);
        ProfileWriteString(u"WiFi", u"AdHocAddress", u"127.0.0.1", kArmStore);
        // A foreign network comes first in the list and has to be passed over.
        wlan.networks = {{{"Other", false, false}, {"Torvik-4711", false, false}}};
    }
    armsim::ArmSim arm_;
    armsim::TcpServer server_{arm_};
    armsim::UsbBus bus_;
};

TEST_F(WifiArm, JoinsTheNetworkAndTalksOverTcp)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    EXPECT_EQ(GetArmStatus()->linkKind, kLinkSocket);
    EXPECT_EQ(GetArmLinkKind(), 2);
    EXPECT_EQ(GetArmLink().wifiMode, 1);
    EXPECT_EQ(host.wirelessWindowsClosed, 1);
    EXPECT_EQ(wlan.calls, (std::vector<std::string>{"open", "networks 7 all", "temporary 7 infrastructure"}));
    const WifiTemporaryProfile& profile = RecordingWlan::lastProfile;
    EXPECT_EQ(profile.ssid, "Torvik-4711");
    EXPECT_FALSE(profile.adHoc);
    EXPECT_EQ(profile.settings.authentication, "open");
    EXPECT_EQ(profile.settings.sharedKey, "tamix");
    // The shared key must not turn up in any line handed to the log.
    for (const std::u16string& line : host.lines)
        EXPECT_EQ(line.find(u"tamix"), std::u16string::npos);

    // A 48-byte reply comes as 49 bytes; the filler never reaches the caller.
    arm_.update([](armsim::ArmState& s) { s.axes = {7, 8, 9, 10, 11, 12}; });
    arm_.clearRequests();
    uint8_t raw[48] = {};
    ASSERT_EQ(ReadRawArmFrame(raw, 48), kArmOk);
    const Bytes frame = arm_.frame();
    EXPECT_EQ(Bytes(raw, raw + 48), Bytes(frame.begin(), frame.begin() + 48));
    ArmIdentity identity;
    ASSERT_EQ(ReadArmFirmwareInfo(identity), kArmOk);
    EXPECT_EQ(identity.serial, "4711");
    EXPECT_EQ(SendArmCommandFF(), kArmOk);
    // TCP is a stream: had the one-byte answer to 0xFF been left unread, it would be taken as the
    // start of this reply and the echo would not match.
    EXPECT_EQ(SendArmCommand13(1), kArmOk) << "the single code byte of 0xFF was consumed";

    EXPECT_EQ(ChiudePorta(), kLinkOk);
    EXPECT_EQ(wlan.calls.back(), "close");
    EXPECT_EQ(ChiudePorta(), kLinkNothingOpen);
}

TEST_F(WifiArm, PeerClosingMidReplyFailsTheExchangeAndKeepsTheSocket)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    GetArmStatus()->firmware = 20;
    arm_.injectFault(armsim::Fault::CloseMidReply);
    EXPECT_EQ(ReadArmFrame(), kArmTransport);
    // The exchange marks the socket as failed, yet the link kind stays 2 until a command that
    // closes on errors runs.
    EXPECT_EQ(GetArmLink().socketState, 0);
    EXPECT_EQ(GetArmLinkKind(), 2);
    EXPECT_EQ(ReadArmFrame(), kArmTransport) << "the arm has gone";
    uint8_t caps;
    EXPECT_EQ(ReadArmCapabilities(caps), kArmTransport);
    EXPECT_EQ(GetArmLinkKind(), -1) << "a closing command closed it";
}

TEST_F(WifiArm, WrongEchoOverTcp)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    arm_.injectFault(armsim::Fault::WrongEcho);
    uint8_t caps = 0;
    EXPECT_EQ(ReadArmCapabilities(caps), kArmBadReply);
    EXPECT_EQ(GetArmLinkKind(), -1);
}

TEST_F(WifiArm, FailedConnectionShowsTheSocketError)
{
    GetArmLink().tcpPortOverride = 1; // nothing listens there
    EXPECT_EQ(OpenArmLink(), kLinkFailed);
    ASSERT_FALSE(boxes.empty());
    // 111 is the Linux code for a refused connection.
    EXPECT_EQ(boxes.back(), u"> Connection to Quenda arm WiFi radio failed. Error=[111]");
    EXPECT_EQ(host.wirelessWindowsClosed, 1);
    EXPECT_EQ(GetArmLink().socket, -1);
}

TEST_F(WifiArm, JoinCases)
{
    struct Case {
        const char* label;
        int wirelessType;
        std::vector<std::vector<WlanNetwork>> networks;
        std::vector<uint32_t> interfaces;
        bool opens, lists, refuse;
        int result;
        // The exact calls expected. A client that opened is closed again when the join fails, and
        // stays open when it succeeds; one that failed to open gets no close.
        std::vector<std::string> calls;
    };
    using N = WlanNetwork;
    // The two flags of a network are whether a stored profile exists and whether it is connected.
    // A name with an underscore is joined as independent, one with a hyphen as infrastructure.
    const Case cases[] = {
        {"bluetooth", kWirelessBluetooth, {{}}, {7}, true, true, false, kWifiBluetoothRecord, {}},
        {"no wireless", kWirelessNone, {{}}, {7}, true, true, false, kWifiNotFound, {}},
        {"no client", kWirelessWifi, {{}}, {7}, false, true, false, kWifiNoClient, {"open"}},
        {"no list", kWirelessWifi, {{}}, {7}, true, false, false, kWifiNoInterfaceList, {"open", "close"}},
        {"no interface", kWirelessWifi, {}, {}, true, true, false, kWifiNoInterface, {"open", "close"}},
        {"not found", kWirelessWifi, {{N{"VANTOR_0000", false, false}}}, {7}, true, true, false, kWifiNotFound,
         {"open", "networks 7 all", "close"}},
        {"ad-hoc with a profile is passed over", kWirelessWifi,
         {{N{"VANTOR_4711", true, false}}, {N{"VANTOR_4711", false, false}}}, {3, 4}, true, true, false, 0,
         {"open", "networks 3 all", "networks 4 all", "temporary 4 independent"}},
        {"already connected", kWirelessWifi, {{N{"VANTOR-4711", false, true}}}, {7}, true, true, false, 0,
         {"open", "networks 7 all"}},
        {"stored access point profile", kWirelessWifi, {{N{"VANTOR-4711", true, false}}}, {7}, true, true, false, 0,
         {"open", "networks 7 all", "profile 7 VANTOR-4711 infrastructure"}},
        {"refused", kWirelessWifi, {{N{"Torvik-4711", false, false}}}, {7}, true, true, true, kWifiConnectRefused,
         {"open", "networks 7 all", "temporary 7 infrastructure", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves the network of the row before. It comes ahead of clearing the calls, so that its
        // own disconnect and close are not counted in this row.
        JoinArmWifi(false);
        wlan.calls.clear();
        wlan.networks = c.networks;
        wlan.interfaces = c.interfaces;
        wlan.opens = c.opens;
        wlan.lists = c.lists;
        wlan.refuseConnect = c.refuse;
        GetActiveArmRecord().wirelessType = c.wirelessType;
        EXPECT_EQ(JoinArmWifi(true), c.result);
        EXPECT_EQ(wlan.calls, c.calls);
    }
    // The refused join is the last row, so its box is the last one shown.
    EXPECT_EQ(boxes.back(), u"_WlanConnect failed with error -14");
    // Leaving disconnects the joined interface.
    wlan.refuseConnect = false;
    // The last row's network is still set up; with the refusal lifted the same join now succeeds.
    ASSERT_EQ(JoinArmWifi(true), 0);
    wlan.calls.clear();
    EXPECT_EQ(JoinArmWifi(false), 0);
    EXPECT_EQ(wlan.calls, (std::vector<std::string>{"disconnect 7", "close"}));
}

} // namespace
} // namespace torvik
