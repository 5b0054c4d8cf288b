// Joining the arm's Wi-Fi network: the wireless client service as an interface of ours.
//
// No backend joins networks on this platform: without an installed factory Wi-Fi is unavailable
// and packet arms are reached over USB only. Tests install a recording fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvik {

enum class WlanBssType { Infrastructure, Independent };

struct WlanNetwork {
    std::string ssid; // the SSID's bytes
    bool hasProfile = false; // the system stores a profile for it
    bool connected = false;
};

class WlanClient {
public:
    virtual ~WlanClient() = default;
    // Opens the client (service version 2). False when the service is unavailable.
    virtual bool open() = 0;
    // The wireless interfaces' indices; false when they cannot be listed.
    virtual bool interfaces(std::vector<uint32_t>& indices) = 0;
    // The networks an interface sees; `includeAdhocProfiles` asks for all ad-hoc profiles too.
    virtual bool availableNetworks(uint32_t interfaceIndex, bool includeAdhocProfiles,
                                   std::vector<WlanNetwork>& networks) = 0;
    // Connect requests; false when refused.
    virtual bool connectWithProfile(uint32_t interfaceIndex, std::string_view profileName, WlanBssType type) = 0;
    // The profile document may hold the network key: it must never be logged.
    virtual bool connectWithTemporaryProfile(uint32_t interfaceIndex, std::string_view profileDocument,
                                             WlanBssType type) = 0;
    virtual void disconnect(uint32_t interfaceIndex) = 0;
    virtual void close() = 0;
};

using WlanClientFactory = std::function<std::unique_ptr<WlanClient>()>;

// The factory the link opens clients with (empty: none, Wi-Fi unavailable). Returns the previous one.
WlanClientFactory setWlanClientFactory(WlanClientFactory factory);
// A new client, or null when no factory is installed.
std::unique_ptr<WlanClient> makeWlanClient();

} // namespace torvik
