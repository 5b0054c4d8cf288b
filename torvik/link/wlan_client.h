// Joining the arm's Wi-Fi network: the wireless client service as an interface of ours.
//
// The system's client is NetworkManager (wlan_network_manager.h); without it running Wi-Fi is
// unavailable and packet arms are reached over USB only. Tests install a recording fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "torvik/link/wifi_profile.h"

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
    // A temporary profile, removed again when the client disconnects or closes. It holds the
    // network key: the key must never be logged.
    virtual bool connectWithTemporaryProfile(uint32_t interfaceIndex, const WifiTemporaryProfile& profile,
                                             WlanBssType type) = 0;
    virtual void disconnect(uint32_t interfaceIndex) = 0;
    virtual void close() = 0;
};

using WlanClientFactory = std::function<std::unique_ptr<WlanClient>()>;

// The factory the link opens clients with (empty: the system's, NetworkManager). Returns the previous one.
WlanClientFactory setWlanClientFactory(WlanClientFactory factory);
// A new client of the installed factory, else of NetworkManager.
std::unique_ptr<WlanClient> makeWlanClient();

} // namespace torvik
