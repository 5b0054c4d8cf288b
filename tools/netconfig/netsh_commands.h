// The netsh commands of the configurators as argument vectors, refused when a value could change them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace netconfig {

// A connection name that can travel as one argument of the original platform's command line: not
// empty, no double quote (it would close the quoted argument) and no control character.
bool isUsableConnectionName(const std::string& name);
// Four decimal octets 0..255 separated by '.', nothing else.
bool isDottedIPv4(const std::string& address);

using ArgumentVector = std::vector<std::string>;

// nullopt when the name or an address is refused by the checks above.
std::optional<ArgumentVector> neighbourCommand(const std::string& connectionName, const std::string& deviceAddress);
std::optional<ArgumentVector> deleteAddressCommand(const std::string& connectionName, const std::string& address);
std::optional<ArgumentVector> setStaticAddressCommand(const std::string& connectionName, const std::string& pcAddress);

} // namespace netconfig
