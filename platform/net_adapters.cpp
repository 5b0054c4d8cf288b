// Network adapters through getifaddrs: one entry per interface, its IPv4 addresses in order.
#include "platform/net_adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

// Walks the system's address list once and groups its IPv4 entries by interface name, so an
// interface with two addresses yields one adapter holding both.
std::vector<NetworkAdapter> listNetworkAdapters()
{
    std::vector<NetworkAdapter> adapters;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return adapters;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address carries a null ifa_addr, so that is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            continue;
        // Looked up again for each address, because push_back may move the elements and leave an
        // older pointer dangling.
        NetworkAdapter* entry = nullptr;
        for (NetworkAdapter& known : adapters)
            if (known.name == a->ifa_name)
                entry = &known;
        if (!entry) {
            adapters.push_back(NetworkAdapter{int(::if_nametoindex(a->ifa_name)), a->ifa_name, {}});
            entry = &adapters.back();
        }
        entry->addresses.emplace_back(text);
    }
    ::freeifaddrs(list);
    return adapters;
}

} // namespace platform
