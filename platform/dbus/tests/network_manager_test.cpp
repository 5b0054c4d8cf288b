// The NetworkManager client against the stand-in on a private bus: devices, access points, profiles added, activated,
// checked, removed, and a wired device's IPv4 and driver settings written into its profile.
#include "platform/dbus/network_manager.h"

#include "testing/network_manager_sim/network_manager_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using platform::NetworkManager;

// The two ways connect can fail must give different reasons: no bus to reach, and a bus on which
// nobody owns NetworkManager's name. The address is read from the environment at connect, so it is
// set before each attempt and unset afterwards.
TEST(NetworkManagerClient, WithoutNetworkManagerThereIsNoClientAndItSaysWhy)
{
    std::string reason;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quenda-no-bus", 1);
    EXPECT_EQ(NetworkManager::connect(&reason, 2000), nullptr);
    EXPECT_NE(reason.find("no system bus"), std::string::npos) << reason;
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");

    // A bus, but nobody serving NetworkManager on it.
    FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    // The daemon forks into the background, so closing the pipe does not end it. Its process id is
    // needed to stop it at the end of the test.
    ASSERT_NE(daemon, nullptr);
    char line[512] = {}, pid[32] = {};
    // The daemon prints the address on the first line and its process id on the second, so the
    // order of these two reads matters.
    ASSERT_NE(std::fgets(line, sizeof line, daemon), nullptr);
    ASSERT_NE(std::fgets(pid, sizeof pid, daemon), nullptr);
    ::pclose(daemon);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", std::string(line, std::strcspn(line, "\n")).c_str(), 1);
    // Cleared so that the text checked below can come only from the second attempt.
    reason.clear();
    EXPECT_EQ(NetworkManager::connect(&reason, 2000), nullptr);
    EXPECT_NE(reason.find("NetworkManager does not answer"), std::string::npos) << reason;
    ::kill(std::atoi(pid), SIGTERM);
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

// Follows one temporary profile through its whole life: find the device and access point, add,
// list, activate, deactivate, delete. Paths from earlier answers feed later calls, so the steps
// cannot be reordered, and ASSERT stops the test where a later step would use a missing value.
TEST(NetworkManagerClient, ATemporaryProfileIsAddedActivatedCheckedAndRemoved)
{
    // One infrastructure network and one ad-hoc network, so that both values of adHoc are seen.
    testing_nm::NetworkManagerSim nm({"--wifi", "wlp2s0", "--ap", "Office", "--adhoc", "VANTOR_4711"});
    ASSERT_TRUE(nm.ok());
    std::string reason;
    std::unique_ptr<NetworkManager> client = NetworkManager::connect(&reason);
    ASSERT_NE(client, nullptr) << reason;

    std::vector<platform::NmDevice> devices;
    ASSERT_TRUE(client->devices(devices));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].interfaceName, "wlp2s0");
    EXPECT_EQ(devices[0].type, platform::kNmDeviceWifi);
    EXPECT_EQ(devices[0].interfaceIndex, 3u);
    EXPECT_TRUE(devices[0].managed);
    std::vector<platform::NmAccessPoint> aps;
    // Asks for a scan first. The list is checked at once, without waiting for the scan's result.
    ASSERT_TRUE(client->accessPoints(devices[0].path, aps, true));
    ASSERT_EQ(aps.size(), 2u);
    EXPECT_EQ(aps[0].ssid, "Office");
    EXPECT_FALSE(aps[0].adHoc);
    EXPECT_EQ(aps[1].ssid, "VANTOR_4711");
    EXPECT_TRUE(aps[1].adHoc);
    // Nothing is joined yet. The same question after activation must give the ad-hoc access
    // point's path.
    EXPECT_EQ(client->activeAccessPoint(devices[0].path), "");

    const std::vector<uint8_t> ssid(aps[1].ssid.begin(), aps[1].ssid.end());
    platform::NmProfileSettings settings;
    // Spelled out as std::string because a bare literal is a pointer, which may convert to the
    // variant's bool instead of its text.
    settings["connection"]["id"] = std::string("VANTOR_4711");
    settings["connection"]["type"] = std::string("802-11-wireless");
    settings["connection"]["autoconnect"] = false;
    settings["802-11-wireless"]["ssid"] = ssid;
    settings["802-11-wireless"]["mode"] = std::string("adhoc");
    settings["802-11-wireless-security"]["wep-key0"] = std::string("k3y");
    // The C++ type picks the type on the bus: a plain 1 would select the signed alternative of the
    // variant.
    settings["802-11-wireless-security"]["wep-key-type"] = uint32_t(1);
    settings["ipv4"]["address-data"] = std::vector<platform::NmRecord>{{{"address", std::string("169.254.1.2")}, {"prefix", uint32_t(16)}}};
    settings["ipv4"]["dns-search"] = std::vector<std::string>{"arm.local"};
    const std::string profile = client->addProfile(settings, true);
    ASSERT_FALSE(profile.empty()) << client->lastError();
    const std::string log = nm.log();
    // AddConnectionUnsaved is the call that keeps a profile in memory, so its name in the log
    // shows that `temporary` was honoured.
    EXPECT_NE(log.find("AddConnectionUnsaved"), std::string::npos) << log;
    // Between them these cover text, bytes, a number, a boolean, a list of texts and a list of
    // records, so a value sent with the wrong type would show here.
    for (const char* sent : {"802-11-wireless.ssid=bytes:VANTOR_4711", "802-11-wireless.mode=adhoc",
                             "802-11-wireless-security.wep-key0=k3y", "802-11-wireless-security.wep-key-type=1",
                             "connection.autoconnect=false", "ipv4.address-data=[169.254.1.2/16]", "ipv4.dns-search=arm.local"})
        EXPECT_NE(log.find(sent), std::string::npos) << sent << "\n" << log;

    std::vector<platform::NmProfile> profiles;
    ASSERT_TRUE(client->profiles(profiles));
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].path, profile);
    EXPECT_EQ(profiles[0].id, "VANTOR_4711");
    // The SSID went out as bytes and must come back as the same text.
    EXPECT_EQ(profiles[0].ssid, "VANTOR_4711");

    // The access point is passed as the specific object, so the activation is for this network and
    // not just any that fits the profile.
    const std::string active = client->activate(profile, devices[0].path, aps[1].path);
    ASSERT_FALSE(active.empty()) << client->lastError();
    EXPECT_TRUE(client->waitActivated(active, 5000));
    EXPECT_EQ(client->activeAccessPoint(devices[0].path), aps[1].path);
    EXPECT_TRUE(client->deactivate(active));
    EXPECT_TRUE(client->deleteProfile(profile));
    // The vector still holds the profile from the earlier listing, so finding it empty also shows
    // that profiles() replaces its output and does not append to it.
    ASSERT_TRUE(client->profiles(profiles));
    EXPECT_TRUE(profiles.empty());
    // Deleting twice is an error and not a quiet success, and lastError carries NetworkManager's
    // own error name.
    EXPECT_FALSE(client->deleteProfile(profile)) << "gone";
    EXPECT_NE(client->lastError().find("UnknownConnection"), std::string::npos) << client->lastError();
}

// A path from activate means only that the request was accepted. The join itself can still fail
// later, so callers must look at waitActivated as well.
TEST(NetworkManagerClient, AFailedActivationIsNotTakenForAJoin)
{
    testing_nm::NetworkManagerSim nm({"--wifi", "wlp2s0", "--ap", "Office", "--fail-activation"});
    ASSERT_TRUE(nm.ok());
    std::unique_ptr<NetworkManager> client = NetworkManager::connect();
    ASSERT_NE(client, nullptr);
    platform::NmProfileSettings settings;
    settings["connection"]["id"] = std::string("Office");
    const std::string profile = client->addProfile(settings, true);
    ASSERT_FALSE(profile.empty());
    // Empty device and access point paths are accepted here and still give an active connection to
    // watch.
    const std::string active = client->activate(profile, "", "");
    ASSERT_FALSE(active.empty());
    EXPECT_FALSE(client->waitActivated(active, 5000));
    // The connection ended as Deactivated, so the false above comes from a failed activation and
    // not from the 5000 ms running out.
    EXPECT_EQ(client->activeState(active), platform::NmActiveState::Deactivated);
}

// The stand-in's last log line that starts with `start`, with a space after it.
std::string lastCall(const testing_nm::NetworkManagerSim& nm, const std::string& start)
{
    // Reads the whole log and keeps overwriting `last`, so the newest matching call wins and the
    // result is empty when there is none. The added space lets callers search for " key=value "
    // even at the end of a line: " 802-3-ethernet.speed=100 " does not match a speed of 1000.
    std::istringstream log(nm.log());
    std::string last;
    for (std::string line; std::getline(log, line);)
        if (line.rfind(start, 0) == 0)
            last = line + " ";
    return last;
}

// No link of that name here: the stand-in keeps the profile and leaves the links alone.
TEST(NetworkManagerClient, AWiredProfileTakesIpv4AndDriverSettingsAndKeepsTheRest)
{
    testing_nm::NetworkManagerSim nm({"--ethernet", "quenda-nm0"});
    ASSERT_TRUE(nm.ok());
    std::unique_ptr<NetworkManager> client = NetworkManager::connect();
    ASSERT_NE(client, nullptr);

    platform::NmDevice device;
    // An unknown interface is a failure with an error name, unlike a known device without a
    // profile, which succeeds with an empty connectionPath.
    EXPECT_FALSE(client->device("quenda-nm9", device));
    EXPECT_NE(client->lastError().find("UnknownDevice"), std::string::npos) << client->lastError();
    ASSERT_TRUE(client->device("quenda-nm0", device)) << client->lastError();
    EXPECT_TRUE(device.managed);
    ASSERT_FALSE(device.connectionPath.empty());
    platform::NmIpv4 ipv4;
    ASSERT_TRUE(client->ipv4(device.connectionPath, ipv4)) << client->lastError();
    // The starting point is DHCP without addresses, so the manual method and the two addresses
    // seen later can come only from setIpv4.
    EXPECT_EQ(ipv4.method, "auto");
    EXPECT_TRUE(ipv4.addresses.empty());

    // Two addresses with different prefix lengths: 8 differs from the struct's default of 24, so a
    // prefix lost on the way would be noticed.
    ASSERT_TRUE(client->setIpv4(device.connectionPath, device.path,
                                {"manual", {{"192.168.100.1", 24}, {"10.1.2.3", 8}}}))
        << client->lastError();
    const std::string update = lastCall(nm, "Update ");
    // The id and type were not part of the change. Finding them in the Update shows that the whole
    // profile was sent back and not just its IPv4 part.
    for (const char* sent : {" ipv4.method=manual ", " ipv4.address-data=[192.168.100.1/24,10.1.2.3/8] ",
                             " connection.id=Wired connection 1 ", " connection.type=802-3-ethernet "})
        EXPECT_NE(update.find(sent), std::string::npos) << sent << "\n" << nm.log();
    // Profile, device, then "/" for no specific object. This activation is what makes the new
    // addresses take effect.
    EXPECT_NE(lastCall(nm, "ActivateConnection ").find(" " + device.connectionPath + " " + device.path + " / "),
              std::string::npos)
        << nm.log();

    // Driver settings go in beside the addresses, which come back as they went.
    platform::NmDriverSettings driver;
    // Negotiation off brings speed and duplex with it. The checksum and adaptive options stay
    // unset, so that their absence can be checked below.
    driver.autoNegotiate = false;
    driver.speedMbps = 100;
    driver.fullDuplex = false;
    driver.rxMicroseconds = 50;
    ASSERT_TRUE(client->setDriverSettings(device.connectionPath, driver)) << client->lastError();
    // The newest Update is now the one from setDriverSettings. It must still carry the addresses
    // written by the earlier one.
    const std::string driven = lastCall(nm, "Update ");
    for (const char* sent : {" 802-3-ethernet.auto-negotiate=false ", " 802-3-ethernet.speed=100 ",
                             " 802-3-ethernet.duplex=half ", " ethtool.coalesce-rx-usecs=50 ",
                             " ipv4.address-data=[192.168.100.1/24,10.1.2.3/8] "})
        EXPECT_NE(driven.find(sent), std::string::npos) << sent << "\n" << nm.log();
    EXPECT_EQ(driven.find("ethtool.feature-"), std::string::npos) << "only the settings given are written";
    ASSERT_TRUE(client->ipv4(device.connectionPath, ipv4));
    // The size is asserted before the second entry is read, as indexing past the end would be
    // undefined.
    ASSERT_EQ(ipv4.addresses.size(), 2u);
    EXPECT_EQ(ipv4.addresses[1].address, "10.1.2.3");
    EXPECT_EQ(ipv4.addresses[1].prefixLength, 8);

    // With no addresses the list is still sent, logged as [], and the interface name serves as
    // both id and interface-name.
    ASSERT_TRUE(client->addWiredProfile("quenda-nm0", device.path, {"auto", {}})) << client->lastError();
    const std::string added = lastCall(nm, "AddAndActivateConnection ");
    for (const char* sent : {" connection.id=quenda-nm0 ", " connection.interface-name=quenda-nm0 ",
                             " ipv4.method=auto ", " ipv4.address-data=[] "})
        EXPECT_NE(added.find(sent), std::string::npos) << sent << "\n" << nm.log();
    // No profile has this path, so the call must fail and leave NetworkManager's error name in
    // lastError.
    EXPECT_FALSE(client->setIpv4("/org/freedesktop/NetworkManager/Settings/99", device.path, {"auto", {}}));
    EXPECT_NE(client->lastError().find("UnknownConnection"), std::string::npos) << client->lastError();
}

} // namespace
