// The host's network adapters and their IPv4 addresses (what the original adapter-information call listed).
#pragma once

#include <string>
#include <vector>

namespace platform {

struct NetworkAdapter {
    int interfaceIndex = 0;
    std::string name;
    std::vector<std::string> addresses; // dotted quads
};

// Every interface with at least one IPv4 address, in the system's order; empty when the list cannot be read.
std::vector<NetworkAdapter> listNetworkAdapters();

} // namespace platform
