// Building the netsh argument vectors after checking every value that comes from the settings.
#include "tools/netconfig/netsh_commands.h"

#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/command_runner.h"
#include "tools/netconfig/tool_profile.h"

namespace netconfig {

bool isUsableConnectionName(const std::string& name)
{
    // An empty name is refused first, because the loop below would accept it without looking at a
    // character.
    if (name.empty())
        return false;
    // Reading the bytes as unsigned keeps those from 0x80 up, such as accented letters, out of the
    // `< 0x20` test; where `char` is signed they would be negative and be refused.
    for (unsigned char c : name)
        if (c == '"' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Reads one octet per turn of the loop and leaves from inside it: false at the first fault, or a
// verdict after the fourth octet.
bool isDottedIPv4(const std::string& address)
{
    int octets = 0;
    size_t i = 0;
    while (true) {
        size_t digits = 0;
        unsigned value = 0;
        // A fourth digit is still consumed so that the check below sees it: "1234" gives digits 4
        // and is refused. Stopping there also bounds `value` to 9999, so a long run of digits
        // cannot overflow it.
        while (i < address.size() && address[i] >= '0' && address[i] <= '9' && digits < 4) {
            value = value * 10 + unsigned(address[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++octets;
        if (octets == 4)
            return i == address.size();
        if (i >= address.size() || address[i] != '.')
            return false;
        ++i;
    }
}

std::optional<ArgumentVector> neighbourCommand(const std::string& connectionName, const std::string& deviceAddress)
{
    if (!isUsableConnectionName(connectionName) || !isDottedIPv4(deviceAddress))
        return std::nullopt;
    return ArgumentVector{"netsh",     "interface",    "ipv4",        "set",
                          "neighbors", connectionName, deviceAddress, kNeighbourHardwareAddress};
}

std::optional<ArgumentVector> deleteAddressCommand(const std::string& connectionName, const std::string& address)
{
    if (!isUsableConnectionName(connectionName) || !isDottedIPv4(address))
        return std::nullopt;
    // The name is an element of its own, so one with spaces needs no quotes added here.
    return ArgumentVector{"netsh", "interface", "ip", "delete", "address", connectionName, address};
}

std::optional<ArgumentVector> setStaticAddressCommand(const std::string& connectionName, const std::string& pcAddress)
{
    if (!isUsableConnectionName(connectionName) || !isDottedIPv4(pcAddress))
        return std::nullopt;
    // The mask is the fixed `kSubnetMask`, not a parameter, which is why only the name and the
    // address are checked above.
    return ArgumentVector{"netsh",        "interface", "ip",      "set",      "address",
                          connectionName, "static",    pcAddress, kSubnetMask};
}

void NetshCommands::addNeighbourEntry(const std::string& connectionName, const std::string& deviceAddress)
{
    // A refused value means the runner is not called at all, and the caller is not told; code that
    // must know has to call `neighbourCommand` itself.
    if (auto command = neighbourCommand(connectionName, deviceAddress))
        runner_.run(*command);
}

void NetshCommands::deleteAddress(const std::string& connectionName, const std::string& address)
{
    if (auto command = deleteAddressCommand(connectionName, address))
        runner_.run(*command);
}

void NetshCommands::setStaticAddress(const std::string& connectionName, const std::string& address)
{
    if (auto command = setStaticAddressCommand(connectionName, address))
        runner_.run(*command);
}

} // namespace netconfig
