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
    platform::NetLink link;
    uint32_t value = 0;
    std::vector<platform::Ipv4Address> present;
    std::string error;
    if (!platform::parseIpv4(address, value) || !platform::findNetLink(connectionName, link, error) ||
        !platform::listIpv4Addresses(link.index, present, error)) {
        tree_.addProblem(error.empty() ? "not an IPv4 address: " + address : connectionName + ": " + error);
        return;
    }
    for (const auto& a : present)
        if (a.address == value && !platform::deleteIpv4Address(link.index, a, error))
            tree_.addProblem(connectionName + ": " + error);
}

void LinuxAdapterCommands::setStaticAddress(const std::string& connectionName, const std::string& address)
{
    // The TCP/IP key's address list does the replacing, as a restore does.
    auto key = tree_.open(tcpipKeyPath(connectionName), KeyAccess::Full);
    if (!key) {
        tree_.addProblem(connectionName + ": the adapter's addresses cannot be changed");
        return;
    }
    key->setMultiString("IPAddress", {address});
    key->setMultiString("SubnetMask", {kSubnetMask});
    key->commit();
}

} // namespace netconfig
