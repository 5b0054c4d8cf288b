// The settings tree over this machine's live network state: each Ethernet link shows up as the
// adapter, connection and TCP/IP keys the configurators read, and writing a key changes the link.
#pragma once

#include "platform/dbus/network_manager.h"
#include "platform/net_link.h"
#include "tools/netconfig/settings_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace netconfig {

struct LinuxTreeOptions {
    // Also list the virtual Ethernet links (veth, dummy, bridges...), as containers and tests need.
    bool virtualAdapters = false;
    // Ask NetworkManager (on the system bus) whether it manages a link, and change a managed link's
    // addresses through its connection profile, so that they last and NetworkManager keeps them.
    bool networkManager = true;
};

// Key paths map onto the links as follows (any other path does not open):
// - the adapter class key of number N: the link of interface index N. `*IfType` 6 for an Ethernet
//   link (71 for a wireless one), `Characteristics` 132 for a link with a bus device of its own (or
//   any Ethernet link with `virtualAdapters`), `NetCfgInstanceId` the link's name, `DriverDesc` its
//   driver and bus address; `*SpeedDuplex`, `ITR` and the three checksum offloads read and write the
//   driver's link mode, interrupt coalescing and checksum offloads (absent when the driver does not
//   offer them); `VlanID` is the VLAN of a vlan link, absent otherwise;
// - the connection key of that name: `Name` the link's name, `PnpInstanceID` its bus device;
// - the TCP/IP key of that name: `IPAddress` and `SubnetMask` the link's IPv4 addresses, `EnableDHCP`
//   1 while one of them is a lease (it expires). Writing `EnableDHCP` 0 makes the leases permanent;
//   written address and mask lists replace the link's addresses on `commit`. For a link that
//   NetworkManager manages, `EnableDHCP` is its profile's IPv4 method ("auto": 1), and `commit` writes
//   the method and the addresses into the profile (a new one when the link has none) and activates it;
//   `EnableDHCP` 1 written back gives the profile DHCP without static addresses (those a backup holds
//   for a DHCP link were its lease's).
// - the firewall key: `EnableFirewall` 1 when an nftables input chain drops by default or holds
//   rules; it opens for reading only, and only where the rules can be read (with CAP_NET_ADMIN).
// Keys open for writing only with CAP_NET_ADMIN.
class LinuxSettingsTree : public SettingsTree {
public:
    explicit LinuxSettingsTree(LinuxTreeOptions options);
    ~LinuxSettingsTree() override;

    std::unique_ptr<SettingsKey> open(const std::string& path, KeyAccess access) override;
    // Reads the list of links again (it is read once, on the first key opened); addresses and driver
    // settings are read afresh on every value read.
    void refresh();

    // What the system refused since the last call, one line each, for the user to read.
    std::vector<std::string> takeProblems();
    void addProblem(std::string problem) { problems_.push_back(std::move(problem)); }

    // NetworkManager's device for a link it manages; false when it does not manage it (or is absent).
    // The client is null when NetworkManager is not used.
    bool managedDevice(const std::string& ifName, platform::NmDevice& device);
    platform::NetworkManager* networkManager();

private:
    LinuxTreeOptions options_;
    bool loaded_ = false;
    std::vector<platform::NetLink> links_;
    std::vector<std::string> problems_;
    bool networkManagerAsked_ = false;
    std::unique_ptr<platform::NetworkManager> networkManager_;
};

// What the tools print or show when changes need rights the process does not have.
inline constexpr char kNeedsNetworkAdminText[] =
    "Changing the network settings needs root or the CAP_NET_ADMIN capability (for example: sudo).";

} // namespace netconfig
