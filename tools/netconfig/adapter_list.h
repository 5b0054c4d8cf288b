// The PC's physical Ethernet adapters as the configurators list them, and where their settings live.
#pragma once

#include <string>
#include <vector>

namespace netconfig {

class SettingsTree;

// Key paths below the machine hive.
std::string adapterClassKeyPath(unsigned number); // number 0..9999
std::string connectionKeyPath(const std::string& netCfgInstanceId);
std::string deviceInterfaceKeyPath(const std::string& pnpInstanceId, const std::string& netCfgInstanceId);
std::string tcpipKeyPath(const std::string& netCfgInstanceId);
inline constexpr char kFirewallKeyPath[] =
    "SYSTEM\\CurrentControlSet\\services\\SharedAccess\\Parameters\\FirewallPolicy\\PublicProfile";

struct AdapterEntry {
    unsigned number = 0;
    std::string text; // "%04u - %s (%s)": number, driver description, connection name or "<NoName>"
    std::string connectionName; // empty when there is none
    std::string netCfgInstanceId;
};

constexpr unsigned kAdapterNumberLimit = 10000;

// Adapters 0..9999 whose class key opens, with Characteristics exactly 132 and either *IfType 6 or a
// nonzero Linked, in number order.
std::vector<AdapterEntry> listAdapters(SettingsTree& tree);

// The adapter number an entry text starts with (its first four characters); false when they are not digits.
bool adapterNumberOf(const std::string& entryText, unsigned& number);

} // namespace netconfig
