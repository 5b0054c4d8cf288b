// Listing the adapters from the class, connection and device-interface keys.
#include "tools/netconfig/adapter_list.h"

#include "tools/netconfig/settings_tree.h"

#include <cstdio>

namespace netconfig {
namespace {

// Builds registry key paths for network adapters and walks the numbered class keys to find the
// ones worth offering. For each number, listAdapters opens the class key, follows its
// NetCfgInstanceId to the connection key, and follows that key's PnpInstanceID to the
// device-interface key that holds Linked. Entries that pass the filter get a text starting with
// the four-digit number, which adapterNumberOf reads back. The two therefore depend on the same
// fixed-width format.
constexpr char kNetClassGuid[] = "{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr char kInterfaceGuid[] = "{ad498944-762f-11d0-8dcb-00c04fc3358c}";
constexpr uint32_t kPhysicalWithUi = 132; // NCF_PHYSICAL | NCF_HAS_UI
constexpr uint32_t kEthernetIfType = 6;

} // namespace

std::string adapterClassKeyPath(unsigned number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04u", number);
    return std::string("SYSTEM\\CurrentControlSet\\Control\\Class\\") + kNetClassGuid + "\\" + digits;
}

std::string connectionKeyPath(const std::string& netCfgInstanceId)
{
    return std::string("SYSTEM\\CurrentControlSet\\Control\\Network\\") + kNetClassGuid + "\\" + netCfgInstanceId +
        "\\Connection";
}

std::string deviceInterfaceKeyPath(const std::string& pnpInstanceId, const std::string& netCfgInstanceId)
{
    std::string link = "##?#";
    // A backslash separates registry key levels, so each one in the instance id becomes '#' to
    // keep the link a single key name: PCI\A\3 becomes ##?#PCI#A#3# followed by the interface
    // GUID.
    for (char c : pnpInstanceId)
        link += c == '\\' ? '#' : c;
    link += std::string("#") + kInterfaceGuid;
    return std::string("SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\") + kInterfaceGuid + "\\" + link + "\\#" +
        netCfgInstanceId + "\\Control";
}

std::string tcpipKeyPath(const std::string& netCfgInstanceId)
{
    return "SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters\\Interfaces\\" + netCfgInstanceId;
}

std::vector<AdapterEntry> listAdapters(SettingsTree& tree)
{
    std::vector<AdapterEntry> entries;
    for (unsigned number = 0; number < kAdapterNumberLimit; ++number) {
        auto key = tree.open(adapterClassKeyPath(number), KeyAccess::Read);
        if (!key)
            continue;
        const uint32_t ifType = key->readDword("*IfType").value_or(0);
        const uint32_t characteristics = key->readDword("Characteristics").value_or(0);
        AdapterEntry entry;
        entry.number = number;
        entry.netCfgInstanceId = key->readString("NetCfgInstanceId").value_or("");
        // Stays 0 when the id is empty or either key does not open, so such an adapter can pass
        // the filter through *IfType 6 alone.
        uint32_t linked = 0;
        if (!entry.netCfgInstanceId.empty()) {
            if (auto connection = tree.open(connectionKeyPath(entry.netCfgInstanceId), KeyAccess::Read)) {
                entry.connectionName = connection->readString("Name").value_or("");
                const std::string pnp = connection->readString("PnpInstanceID").value_or("");
                if (auto control = tree.open(deviceInterfaceKeyPath(pnp, entry.netCfgInstanceId), KeyAccess::Read))
                    linked = control->readDword("Linked").value_or(0);
            }
        }
        // Characteristics is compared whole, not as a mask: 132 passes, while 140, which has one
        // more bit set, is skipped. A missing value was read as 0 and is skipped too.
        if (characteristics != kPhysicalWithUi || (ifType != kEthernetIfType && linked == 0))
            continue;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04u", number);
        entry.text = std::string(digits) + " - " + key->readString("DriverDesc").value_or("") + " (" +
            (entry.connectionName.empty() ? std::string("<NoName>") : entry.connectionName) + ")";
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool adapterNumberOf(const std::string& entryText, unsigned& number)
{
    if (entryText.size() < 4)
        return false;
    number = 0;
    // Four digits are read whatever follows them, so "0012 - Card (eth0)" gives 12. On failure
    // number may already hold part of the value.
    for (int i = 0; i < 4; ++i) {
        const char c = entryText[i];
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + unsigned(c - '0');
    }
    return true;
}

} // namespace netconfig
