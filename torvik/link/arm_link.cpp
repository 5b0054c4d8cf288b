// The Torvik arm link: transport choice, USB and Wi-Fi discovery, the TCP connection, the serial port, closing.
#include "torvik/link/arm_link.h"
#include "platform/ui_text.h"
#include "platform/log.h"

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "torvik/link/arm_host.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/serial_port.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/link/wifi_profile.h"
#include "torvik/link/wlan_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace torvik {
namespace {

constexpr const char16_t* kCaption = u"QuendaArm DLL";
// Instance numbers are tried up to this bound because the arms found need not occupy consecutive
// numbers.
constexpr int kMaxUsbInstances = 127;
// Applies to the USB list and to the wireless list separately, so the chooser can receive up to
// ten of each.
constexpr size_t kMaxListedArms = 10;
constexpr uint32_t kOpenPauseMs = 100;
constexpr uint32_t kJoinWaitMs = 1000;
// In force on a new socket until openPacketLink raises it to kLinkReceiveTimeoutMs after the
// connection succeeds.
constexpr int kProbeReceiveTimeoutMs = 100;
constexpr int kLinkReceiveTimeoutMs = 5000;

std::u16string text(const std::string& s)
{
    return platform::fromUtf8(s);
}

void showBox(const std::u16string& message, const char16_t* caption = kCaption)
{
    platform::messageBox(nullptr, message, caption, platform::MB_OK | platform::MB_ICONERROR);
}

void setReceiveTimeout(int socket, int milliseconds)
{
    // Splits milliseconds into seconds and microseconds: 100 becomes 0 s and 100000 us, 5000
    // becomes 5 s and 0 us.
    timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// May be called again on closed pipes, since closed handles hold kInvalidPipe and are skipped.
// Without a loaded library the handles are simply forgotten.
void closePipes(ArmLink& link)
{
    if (link.usb) {
        if (link.usbWritePipe != UsbApi::kInvalidPipe)
            link.usb->close(link.usbWritePipe);
        if (link.usbReadPipe != UsbApi::kInvalidPipe)
            link.usb->close(link.usbReadPipe);
    }
    link.usbWritePipe = UsbApi::kInvalidPipe;
    link.usbReadPipe = UsbApi::kInvalidPipe;
    link.usbDeviceIndex = -1;
}

// Gives both pipes or neither: when one fails to open, closePipes closes the other and resets the
// device index. link.usb must be loaded, as it is used without a check.
bool openPipes(ArmLink& link, uint32_t instance)
{
    link.usbWritePipe = link.usb->open(instance, kArmUsbDevice, kArmUsbEndpoint, kUsbWritePipe, 0);
    link.usbReadPipe = link.usb->open(instance, kArmUsbDevice, kArmUsbEndpoint, kUsbReadPipe, 0);
    if (link.usbWritePipe != UsbApi::kInvalidPipe && link.usbReadPipe != UsbApi::kInvalidPipe) {
        link.usbDeviceIndex = int(instance);
        return true;
    }
    closePipes(link);
    return false;
}

// Drops the WLAN client. The network itself is left only when `disconnect` is set, and that
// request has to come before close because it goes through the open client.
void releaseWlan(ArmLink& link, bool disconnect)
{
    if (link.wlan) {
        if (disconnect && link.wlanInterface >= 0)
            link.wlan->disconnect(uint32_t(link.wlanInterface));
        link.wlan->close();
        link.wlan.reset();
    }
    link.wlanInterface = -1;
    link.wlanJoined = false;
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// The factory record's name serves as the serial number that JoinArmWifi appends to a prefix to
// recognise this arm's network.
std::string armSerialNumber()
{
    return platform::toUtf8(GetFactoryArmRecord().name);
}

// Tries USB first and turns to Wi-Fi only when the enumeration finds no arm. An arm that is found
// but whose pipes do not open ends the attempt with kLinkFailed, without trying Wi-Fi.
int openPacketLink(ArmLink& link, ArmStatus& status)
{
    const ArmRecord& record = GetActiveArmRecord();
    // A negative state means the library is not loaded yet. LoadUsbApi stores its result in
    // usbLibraryState, so the message below shows the fresh code.
    if (link.usbLibraryState < 0 && LoadUsbApi() != kUsbLoaded) {
        showBox(platform::withArgument(
            platform::trText("TorvikLink", "_error loading mpusbapi.dll (%1).\n\n Run the Quenda Arm Install before connecting the arm."),
            text(std::to_string(link.usbLibraryState))));
        return kLinkFailed;
    }
    PostArmStatusText(u"> detecting the QuendaArm USB port");
    const int instance = EnumerateArmDevices(false);
    if (instance >= 0) {
        if (!openPipes(link, uint32_t(instance)))
            return kLinkFailed;
        status.linkKind = kLinkUsb;
        return kLinkOk;
    }
    PostArmStatusText(u"> not found");
    // A Bluetooth record passes this test and is turned away by JoinArmWifi with its own code.
    if (record.wirelessType == kWirelessNone || !link.wlanAvailable)
        return kLinkFailed;
    PostArmStatusText(u"> detecting the QuendaArm WiFi network");
    const int joined = JoinArmWifi(true);
    if (joined < 0) {
        PostArmStatusText(u"> WiFi network error (" + text(std::to_string(joined)) + u")");
        PostArmStatusText(u"> not found");
        return joined;
    }
    link.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (link.socket < 0) {
        PostArmStatusText(u"Socket() call failed. WSAGetLastError = [" + text(std::to_string(errno)) + u"]");
        return kLinkFailed;
    }
    setReceiveTimeout(link.socket, kProbeReceiveTimeoutMs);
    platform::sleepMs(kOpenPauseMs);
    // A failed attempt may replace link.socket with a new descriptor, so the code after this must
    // read it from the link and not from a copy taken earlier.
    const bool connected = armHost().runWifiProgress([] { return ConnectArmSocket(); });
    armHost().closeWirelessWindow();
    if (!connected) {
        const std::u16string message = u"> Connection to Quenda arm WiFi radio failed. Error=[" +
                                       text(std::to_string(link.lastSocketError)) + u"]";
        PostArmStatusText(message);
        showBox(message);
        if (link.socket >= 0)
            ::close(link.socket);
        link.socket = -1;
        return kLinkFailed;
    }
    setReceiveTimeout(link.socket, kLinkReceiveTimeoutMs);
    platform::sleepMs(kOpenPauseMs);
    status.linkKind = kLinkSocket;
    // Zero marks a connected socket for GetArmLinkKind and ChiudePorta, so it is set only once the
    // connection stands.
    link.socketState = 0;
    return kLinkOk;
}

// Works on a local port until everything is configured. An early return therefore closes the new
// port through its unique_ptr and leaves link.com and linkKind as they were.
int openSerialLink(ArmLink& link, ArmStatus& status)
{
    const ArmRecord& record = GetActiveArmRecord();
    if (link.portName[0] == 0)
        return kLinkFailed;
    SerialPort::OpenResult opened{};
    std::unique_ptr<SerialPort> port = SerialPort::open(serialDeviceOf(link.portName), opened);
    if (!port)
        return kLinkFailed;
    // Speed code 1 gives 19200 and 2 gives 38400; any other value, such as 0 or 3, falls back to
    // 9600.
    const uint32_t baud = record.serialSpeed == 1 ? 19200 : record.serialSpeed == 2 ? 38400 : 9600;
    bool readFailed = false;
    if (!port->configure(baud, readFailed))
        return readFailed ? kLinkSerialSettingsUnreadable : kLinkSerialSettingsRefused;
    // The host's own time-out settings; absent ones are written back with their defaults.
    const std::u16string store = GetArmStatus()->settingsStore.empty() ? std::u16string(kArmStore)
                                                                        : GetArmStatus()->settingsStore;
    SerialTimeouts timeouts;
    auto readTimeout = [&](std::u16string_view key, uint32_t fallback) {
        constexpr int kAbsent = -1;
        // -1 stands for a missing key, so a stored -1 is also replaced by the default. Another
        // negative value, say -5, stays in the store but is used as 0.
        int value = ProfileReadInt(u"TIMEOUT", key, kAbsent, store);
        if (value == kAbsent) {
            ProfileWriteInt(u"TIMEOUT", key, int(fallback), store);
            value = int(fallback);
        }
        return uint32_t(value < 0 ? 0 : value);
    };
    timeouts.interval = readTimeout(u"ReadInterval", 0);
    timeouts.totalMultiplier = readTimeout(u"ReadTotalMultiplier", 20);
    timeouts.totalConstant = readTimeout(u"ReadTotalConstant", 1000);
    port->setTimeouts(timeouts);
    link.com = std::move(port);
    status.linkKind = kLinkSerial;
    return kLinkOk;
}

} // namespace

// The single link that all functions here share, built on the first call. Callers get a reference,
// so a change made through it is seen by the others.
ArmLink& GetArmLink()
{
    static ArmLink link;
    return link;
}

// Maps a COM name to a device path that serves as the default: "COM3" gives /dev/ttyS2, while
// "COM", "COM0", null or another name gives /dev/ttyS0. An entry for the name under "Serial port"
// in the store overrides it.
std::string serialDeviceOf(const char* portName)
{
    const std::string name = portName ? portName : "";
    std::string fallback = "/dev/ttyS0";
    if (name.size() > 3 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "com") == 0)) {
        const int number = std::atoi(name.c_str() + 3);
        if (number > 0)
            fallback = "/dev/ttyS" + std::to_string(number - 1);
    }
    return platform::toUtf8(ProfileReadString(u"Serial port", text(name), text(fallback), kArmStore));
}

// Only records the choice; the port is opened later by OpenArmLink. The old name is cleared first,
// so null or a name of more than four characters leaves it empty, and openSerialLink then answers
// kLinkFailed.
int AprePorta(const char* portName)
{
    ArmLink& link = GetArmLink();
    std::memset(link.portName, 0, sizeof link.portName);
    if (portName && std::strlen(portName) <= 4)
        std::strcpy(link.portName, portName);
    link.portChosen = 1;
    GetArmStatus()->portChosen = 1;
    return 0;
}

int OpenArmLink()
{
    ArmLink& link = GetArmLink();
    ArmStatus& status = *GetArmStatus();
    // Cleared before trying, because the two openers set the kind only on success; a failed open
    // thus leaves kLinkNone.
    status.linkKind = kLinkNone;
    if (GetActiveArmRecord().connection == kConnectionPacket)
        return openPacketLink(link, status);
    return openSerialLink(link, status);
}

// Closes whichever transport the active record names, so that record must still have the
// connection type the link was opened with. The tab, limits and link-kind state is reset even when
// nothing turns out to be open.
int ChiudePorta()
{
    ArmLink& link = GetArmLink();
    const ArmRecord& record = GetActiveArmRecord();
    GetTabState().loaded = false;
    GetArmReading().limitsArmed = 0;
    GetArmStatus()->linkKind = kLinkNone;
    if (record.connection != kConnectionPacket) {
        if (!link.com)
            return kLinkFailed;
        link.com.reset();
        return kLinkOk;
    }
    const bool usbOpen = link.usbWritePipe != UsbApi::kInvalidPipe && link.usbReadPipe != UsbApi::kInvalidPipe;
    const bool socketOpen = link.socketState == 0;
    // The command needs a working link, so it goes out before the pipes and the socket are closed.
    // It is skipped when nothing is open or the record sets markResetMemory.
    if (!record.markResetMemory && (usbOpen || socketOpen))
        SendArmCommand50();
    // Taken from the flags read above, since closePipes wipes the handles they were computed from.
    int result = usbOpen || socketOpen ? kLinkOk : kLinkNothingOpen;
    closePipes(link);
    // Tests the descriptor and not socketState, because a socket exists before it is connected. If
    // close fails, the code is reported but the descriptor is still forgotten.
    if (link.socket >= 0) {
        if (::close(link.socket) != 0)
            result = kLinkSocketCloseFailed;
        link.socket = -1;
    }
    link.socketState = -1;
    // Only the client is released; the computer is not asked to leave the arm's network.
    releaseWlan(link, false);
    return result;
}

int LoadUsbApi()
{
    ArmLink& link = GetArmLink();
    // The pipes belong to the library object about to be destroyed, so they are closed while it
    // still exists.
    closePipes(link);
    link.usb.reset();
    int result = kUsbLibraryMissing;
    link.usb = currentUsbApiLoader()(result);
    // A loader that reports success but returns no object counts as missing, so kUsbLoaded is
    // stored only together with a non-null link.usb.
    if (!link.usb && result == kUsbLoaded)
        result = kUsbLibraryMissing;
    link.usbLibraryState = result;
    return result;
}

void UnloadUsbApi()
{
    // Must come before the library is released: closing may still send a command over USB, and the
    // pipes are closed through link.usb.
    ChiudePorta();
    ArmLink& link = GetArmLink();
    link.usb.reset();
    link.usbLibraryState = kUsbLibraryMissing;
}

// Serves two callers' needs. Not interactive, it skips the wireless scan and answers the instance
// number to open, or a negative value. Interactive, it shows the USB and wireless lists and
// answers 0, or a negative code when a library or WLAN step fails.
int EnumerateArmDevices(bool interactive)
{
    ArmLink& link = GetArmLink();
    const ArmRecord& record = GetActiveArmRecord();
    std::vector<std::u16string> wireless;
    if (interactive && record.wirelessType != kWirelessBluetooth) {
        std::unique_ptr<WlanClient> client = makeWlanClient();
        std::vector<uint32_t> interfaces;
        if (!client || !client->open())
            return kLinkWlanUnavailable;
        if (!client->interfaces(interfaces)) {
            client->close();
            return kLinkWlanUnavailable;
        }
        for (uint32_t index : interfaces) {
            platform::log("  Interface Index[%u]:\t %lu\n", index, static_cast<unsigned long>(index));
            std::vector<WlanNetwork> networks;
            if (!client->availableNetworks(index, false, networks))
                continue;
            for (const WlanNetwork& n : networks) {
                // Leaves only this interface's loop; for the next interface the same test stops at
                // its first network, so the limit holds across all of them.
                if (wireless.size() >= kMaxListedArms)
                    break;
                if (startsWith(n.ssid, "VANTOR_"))
                    wireless.push_back(text(n.ssid + (n.hasProfile ? "" : " (ad-hoc)")));
                else if ((startsWith(n.ssid, "VANTOR-") || startsWith(n.ssid, "Torvik-")) && !n.hasProfile)
                    wireless.push_back(text(n.ssid + " (SoftAP)"));
            }
        }
        std::fflush(stdout);
        client->close();
        // The placeholder keeps the list from being empty, so after a wireless scan the chooser is
        // shown even without arms. The "no arm" box below is left for records that skip the scan,
        // the Bluetooth ones.
        if (wireless.empty())
            wireless.push_back(u"_not detected");
    }
    if (link.usbLibraryState < 0 && LoadUsbApi() != kUsbLoaded) {
        showBox(platform::withArgument(platform::trText("TorvikLink", "_error loading mpusbapi.dll (%1)"), text(std::to_string(link.usbLibraryState))));
        return kLinkFailed;
    }
    const uint32_t count = link.usb->getDeviceCount(kArmUsbDevice);
    std::vector<std::u16string> usbArms;
    std::vector<int> instances;
    // Instances that do not open are passed over without counting. With a device count of 2 and
    // arms at 0 and 5, the loop tries 0 to 5 and then stops.
    for (int instance = 0; instance < kMaxUsbInstances && instances.size() < count &&
                           instances.size() < kMaxListedArms;
         ++instance) {
        if (!openPipes(link, uint32_t(instance)))
            continue;
        instances.push_back(instance);
        ArmIdentity identity;
        // Runs while this instance's pipes are open in the shared link; they are closed again
        // below so the next instance can use the same two handles.
        queryArmIdentity(identity);
        const std::string id = identity.serial;
        // The first character picks the prefix: a serial starting with a digit sorts below 'A' and
        // gets "VANTOR-", one starting with a letter gets "Torvik-". An empty serial leaves
        // "Torvik-" alone.
        usbArms.push_back(text((!id.empty() && id[0] < 'A' ? "VANTOR-" : "Torvik-") + id));
        closePipes(link);
    }
    if (interactive) {
        if (usbArms.empty() && wireless.empty())
            showBox(u"USB / wireless " + LoadLangString(kTextNoArmFound));
        else
            armHost().chooseArm(usbArms, wireless, false);
        return 0;
    }
    if (instances.size() > 1) {
        const int chosen = armHost().chooseArm(usbArms, wireless, true);
        // usbArms and instances grow together, so the chosen position maps straight to an instance
        // number. The range check covers a host that answers an index outside the list.
        return chosen >= 0 && size_t(chosen) < instances.size() ? instances[size_t(chosen)] : -1;
    }
    return instances.empty() ? -1 : instances[0];
}

// With `join` false it disconnects and releases the client. Otherwise it looks for the network
// named after this arm's serial, joins it if needed and keeps the client in the link; the TCP
// connection is left to ConnectArmSocket.
int JoinArmWifi(bool join)
{
    ArmLink& link = GetArmLink();
    if (!join) {
        releaseWlan(link, true);
        return 0;
    }
    const ArmRecord& record = GetActiveArmRecord();
    if (record.wirelessType == kWirelessBluetooth)
        return kWifiBluetoothRecord;
    if (record.wirelessType != kWirelessWifi)
        return kWifiNotFound;
    // Drops the earlier client without disconnecting, so a network that is already joined can be
    // recognised as connected below.
    releaseWlan(link, false);
    std::unique_ptr<WlanClient> client = makeWlanClient();
    if (!client || !client->open())
        return kWifiNoClient;
    std::vector<uint32_t> interfaces;
    if (!client->interfaces(interfaces)) {
        client->close();
        return kWifiNoInterfaceList;
    }
    if (interfaces.empty()) {
        client->close();
        return kWifiNoInterface;
    }
    const std::string serial = armSerialNumber();
    const ArmWifiSettings settings = readArmWifiSettings();
    // A connect request was made (or the arm's network is already joined): keep the client.
    auto joined = [&](uint32_t index, bool waited) {
        // A wait follows only a new connect request, to give the network time to come up; an
        // existing connection is used at once.
        if (waited)
            platform::sleepMs(kJoinWaitMs);
        // Empties the local client, so the loops must return right after calling this lambda, as
        // each call does.
        link.wlan = std::move(client);
        link.wlanInterface = int(index);
        link.wlanJoined = true;
        return 0;
    };
    auto refused = [&] {
        showBox(platform::trText("TorvikLink", "_WlanConnect failed with error -14"), u"Quenda arm");
        client->close();
        return kWifiConnectRefused;
    };
    for (uint32_t index : interfaces) {
        std::vector<WlanNetwork> networks;
        // A failed listing on one interface ends the whole join, whereas EnumerateArmDevices moves
        // on to the next interface.
        if (!client->availableNetworks(index, true, networks)) {
            client->close();
            return kWifiNotFound;
        }
        for (const WlanNetwork& n : networks) {
            if (startsWith(n.ssid, "VANTOR_")) {
                // Set for each arm network seen, even another arm's. On a match the last value
                // written belongs to the matching network, and ConnectArmSocket uses it to choose
                // between the ad-hoc and the access-point address.
                link.wifiMode = 0;
                // An ad-hoc network must carry the exact serial and have no stored profile; it is
                // joined through a temporary one.
                if (n.ssid != "VANTOR_" + serial || n.hasProfile)
                    continue;
                if (n.connected)
                    return joined(index, false);
                if (!client->connectWithTemporaryProfile(index, {n.ssid, true, settings}, WlanBssType::Independent))
                    return refused();
                return joined(index, true);
            }
            const char* prefix = startsWith(n.ssid, "VANTOR-") ? "VANTOR-" : startsWith(n.ssid, "Torvik-") ? "Torvik-" : nullptr;
            if (!prefix)
                continue;
            link.wifiMode = 1;
            // Compares the whole name, so for serial 123 "VANTOR-123" matches and "VANTOR-1234"
            // does not.
            if (n.ssid != prefix + serial)
                continue;
            if (n.connected)
                return joined(index, false);
            // A stored profile is used when the network has one; otherwise a temporary profile is
            // built from the Wi-Fi settings.
            const bool requested =
                n.hasProfile ? client->connectWithProfile(index, n.ssid, WlanBssType::Infrastructure)
                             : client->connectWithTemporaryProfile(index, {n.ssid, false, settings},
                                                                   WlanBssType::Infrastructure);
            if (!requested)
                return refused();
            return joined(index, true);
        }
    }
    client->close();
    return kWifiNotFound;
}

// One connection attempt, called repeatedly by runWifiProgress. It answers 0 or an errno value and
// keeps the same value in lastSocketError for the failure message. JoinArmWifi must have run
// first, since it sets wifiMode.
int ConnectArmSocket()
{
    ArmLink& link = GetArmLink();
    if (link.socket < 0)
        return link.lastSocketError = EBADF;
    const ArmWifiSettings settings = readArmWifiSettings();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(link.tcpPortOverride ? link.tcpPortOverride : kArmTcpPort);
    const std::string& host = link.wifiMode == 1 ? settings.accessPointAddress : settings.adHocAddress;
    // Accepts only a dotted IPv4 address; a host name is not resolved and gives EINVAL.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return link.lastSocketError = EINVAL;
    if (::connect(link.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return link.lastSocketError = 0;
    // Saved at once, because the socket calls below may overwrite errno.
    link.lastSocketError = errno;
    // A socket whose connect failed cannot be tried again: the next attempt gets a fresh one.
    const int fresh = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The old descriptor is closed only when a replacement exists, so link.socket stays valid for
    // the caller to close even if no new socket can be made.
    if (fresh >= 0) {
        setReceiveTimeout(fresh, kProbeReceiveTimeoutMs);
        ::close(link.socket);
        link.socket = fresh;
    }
    return link.lastSocketError;
}

// Answers 0 for a record that is not packet-based, whether or not its port is open, 1 for USB, 2
// for the socket and -1 when neither is open. USB wins if both are.
int GetArmLinkKind()
{
    const ArmLink& link = GetArmLink();
    if (GetActiveArmRecord().connection != kConnectionPacket)
        return 0;
    if (link.usbWritePipe != UsbApi::kInvalidPipe && link.usbReadPipe != UsbApi::kInvalidPipe)
        return 1;
    if (link.socketState == 0)
        return 2;
    return -1;
}

bool IsArmLinkOpen()
{
    // Kind 0 says nothing about the serial port being open, so the serial case looks at link.com
    // instead.
    if (GetActiveArmRecord().connection == kConnectionPacket)
        return GetArmLinkKind() > 0;
    return GetArmLink().com != nullptr;
}

// An invalid handle means the pipes are gone, so they are dropped and GetArmLinkKind stops
// reporting USB. Other errors are only logged and the pipes stay open. A missing library is
// treated like an invalid handle.
void HandleUsbPipeError()
{
    ArmLink& link = GetArmLink();
    const uint32_t error = link.usb ? link.usb->lastError() : kUsbErrorInvalidHandle;
    if (error == kUsbErrorInvalidHandle) {
        closePipes(link);
        return;
    }
    platform::log("Error Code %u\r\n", error);
    std::fflush(stdout);
}

// Counts WLAN as available only if a client opens and lists at least one interface. openPacketLink
// reads the stored flag before trying Wi-Fi, so without this call it works with whatever value the
// link already holds.
int DetectWlanAvailable()
{
    ArmLink& link = GetArmLink();
    link.wlanAvailable = 0;
    if (std::unique_ptr<WlanClient> client = makeWlanClient(); client && client->open()) {
        std::vector<uint32_t> interfaces;
        link.wlanAvailable = client->interfaces(interfaces) && !interfaces.empty() ? 1 : 0;
        client->close();
    }
    GetArmStatus()->wlanAvailable = link.wlanAvailable;
    return link.wlanAvailable;
}

} // namespace torvik
