// The head's adapter and static neighbour entry, and the installation's network settings.
#include "scanner/harlenp3/harlen_network.h"

#include "framework/ui/trace_log.h"
#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "platform/text.h"

#include <arpa/inet.h>
#include <cstdio>

namespace harlen_p3 {

namespace {

// Reads the addresses of the head and the board from the sensor's registry section and pins a
// static neighbour entry for the head. FromSettings builds the NetworkSettings that
// PinHeadNeighbour takes; that call picks an adapter by comparing address text and then writes the
// entry. The adapter listing and the neighbour table are both reached through one shared
// NetworkSystem object, so replacing its functions redirects them.
std::string ReadSensorString(const char16_t* name, const std::string& fallback)
{
    CQD_String value;
    const CQD_String section = CQD_String(u"Config") + QD_GetConfigSensor();
    if (!ReadRegistryString(GetRegistryVersionKey(), section, CQD_String(name),
                            CQD_String(platform::fromUtf8(fallback)), value, true))
        return fallback;
    return platform::toUtf8(value);
}

} // namespace

NetworkSettings NetworkSettings::FromSettings()
{
    NetworkSettings s;
    // The member's own default goes in as the fallback, so a value that cannot be read keeps it.
    s.headAddress = ReadSensorString(u"HeadAddress", s.headAddress);
    s.boardAddress = ReadSensorString(u"BoardAddress", s.boardAddress);
    // Text that does not parse leaves the flag false, and PinHeadNeighbour then pins nothing.
    s.hasHardwareAddress = ParseHardwareAddress(ReadSensorString(u"HeadHardwareAddress", ""), s.headHardwareAddress);
    return s;
}

bool ParseHardwareAddress(const std::string& text, platform::HardwareAddress& out)
{
    unsigned b[6];
    char s[5];
    char tail;
    // Eleven conversions are six bytes and five separators. A character after the sixth byte fills
    // `tail` and makes twelve, so trailing text is refused.
    if (std::sscanf(text.c_str(), "%2x%c%2x%c%2x%c%2x%c%2x%c%2x%c", &b[0], &s[0], &b[1], &s[1], &b[2], &s[2], &b[3],
                    &s[3], &b[4], &s[4], &b[5], &tail) != 11)
        return false;
    for (char c : s)
        if (c != ':' && c != '-')
            return false;
    // Copied only after every check, so `out` is untouched on failure.
    for (int i = 0; i < 6; ++i)
        out[i] = uint8_t(b[i]);
    return true;
}

int FindDeviceAdapter(const std::string& deviceAddress, const std::vector<platform::NetworkAdapter>& adapters)
{
    const size_t dot = deviceAddress.rfind('.');
    if (dot == std::string::npos)
        return -1;
    // The final dot stays in the prefix: "192.168.1." must not match an adapter at 192.168.10.7.
    const std::string prefix = deviceAddress.substr(0, dot + 1);
    for (const platform::NetworkAdapter& adapter : adapters)
        for (const std::string& address : adapter.addresses)
            if (address.compare(0, prefix.size(), prefix) == 0)
                return adapter.interfaceIndex;
    return -1;
}

// Returns a reference, so functions assigned by a test stay in force until resetNetworkSystem.
NetworkSystem& networkSystem()
{
    static NetworkSystem system{platform::listNetworkAdapters, platform::openNeighbourTable};
    return system;
}

void resetNetworkSystem() { networkSystem() = NetworkSystem{platform::listNetworkAdapters, platform::openNeighbourTable}; }

bool PinHeadNeighbour(const NetworkSettings& settings)
{
    const int adapter = FindDeviceAdapter(settings.headAddress, networkSystem().listAdapters());
    if (adapter < 0 || !settings.hasHardwareAddress)
        return false;
    in_addr address{};
    if (::inet_pton(AF_INET, settings.headAddress.c_str(), &address) != 1)
        return false;
    std::unique_ptr<platform::NeighbourTable> table = networkSystem().openNeighbours();
    if (!table)
        return false;
    // inet_pton leaves the address in network byte order; ntohl turns it into the host-order
    // number passed here.
    if (!table->setStatic(adapter, ntohl(address.s_addr), settings.headHardwareAddress)) {
        TraceLog(u"Harlen/P3: static neighbour entry refused (%hs)\n", table->lastError().c_str());
        return false;
    }
    return true;
}

} // namespace harlen_p3
