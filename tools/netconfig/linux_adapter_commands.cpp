// The neighbour entry and the address changes on the named link.
#include "tools/netconfig/linux_adapter_commands.h"

#include "platform/net_link.h"
#include "platform/net_neighbour.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/linux_settings_tree.h"
#include "tools/netconfig/tool_profile.h"

namespace netconfig {
namespace {

// The device's link-layer address "02-04-00-00-00-00".
constexpr platform::HardwareAddress kDeviceHardwareAddress = {0x02, 0x04, 0x00, 0x00, 0x00, 0x00};

} // namespace

void LinuxAdapterCommands::addNeighbourEntry(const std::string& connectionName, const std::string& deviceAddress)
{
    platform::NetLink link;
    uint32_t address = 0;
    std::string error;
    if (!platform::findNetLink(connectionName, link, error) || !platform::parseIpv4(deviceAddress, address)) {
        tree_.addProblem(error.empty() ? "not an IPv4 address: " + deviceAddress : error);
        return;
    }
    auto table = platform::openNeighbourTable();
    if (!table->setStatic(link.index, address, kDeviceHardwareAddress))
        tree_.addProblem(connectionName + ": " + table->lastError());
}

void LinuxAdapterCommands::deleteAddress(const std::string& connectionName, const std::string& address)
{
    // Through the TCP/IP key, so that a managed link loses the address from its profile too.
    auto key = tree_.open(tcpipKeyPath(connectionName), KeyAccess::Full);
    if (!key) {
        tree_.addProblem(connectionName + ": the adapter's addresses cannot be changed");
        return;
    }
    auto addresses = key->readMultiString("IPAddress").value_or(std::vector<std::string>{});
    auto masks = key->readMultiString("SubnetMask").value_or(std::vector<std::string>{});
    for (size_t i = addresses.size(); i-- > 0;)
        if (addresses[i] == address) {
            addresses.erase(addresses.begin() + long(i));
            if (i < masks.size())
                masks.erase(masks.begin() + long(i));
        }
    key->setMultiString("IPAddress", addresses);
    key->setMultiString("SubnetMask", masks);
    key->commit();
}

void LinuxAdapterCommands::setStaticAddress(const std::string& connectionName, const std::string& address)
{
    // The TCP/IP key's address list does the replacing, as a restore does.
    auto key = tree_.open(tcpipKeyPath(connectionName), KeyAccess::Full);
    if (!key) {
        tree_.addProblem(connectionName + ": the adapter's addresses cannot be changed");
        return;
    }
    key->setDword("EnableDHCP", 0); // a static address, as the original platform's command sets it
    key->setMultiString("IPAddress", {address});
    key->setMultiString("SubnetMask", {kSubnetMask});
    key->commit();
}

} // namespace netconfig
