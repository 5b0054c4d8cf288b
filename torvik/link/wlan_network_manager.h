// The arm link's wireless client over NetworkManager: wireless devices, the networks they see, joins and temporary profiles.
#pragma once

#include "torvik/link/wlan_client.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
class NetworkManager;
}

namespace torvik {

// Interfaces are NetworkManager's Wi-Fi devices by kernel index. A join is a profile activated
// on the device and checked: the request counts as refused unless the connection comes up within
// kWlanActivationMs. A temporary profile is kept in NetworkManager's memory only and deleted again
// when the client disconnects or closes. No call logs a profile's key.
class NetworkManagerWlan : public WlanClient {
public:
    static constexpr int kWlanActivationMs = 20000;

    NetworkManagerWlan();
    ~NetworkManagerWlan() override;

    // False (and the reason logged once per process: "WiFi not available: ...") without NetworkManager.
    bool open() override;
    bool interfaces(std::vector<uint32_t>& indices) override;
    bool availableNetworks(uint32_t interfaceIndex, bool includeAdhocProfiles, std::vector<WlanNetwork>& networks) override;
    bool connectWithProfile(uint32_t interfaceIndex, std::string_view profileName, WlanBssType type) override;
    bool connectWithTemporaryProfile(uint32_t interfaceIndex, const WifiTemporaryProfile& profile,
                                     WlanBssType type) override;
    void disconnect(uint32_t interfaceIndex) override;
    void close() override;

private:
    std::string devicePath(uint32_t interfaceIndex) const;
    std::string accessPointOf(const std::string& device, const std::string& ssid);
    bool activate(const std::string& profile, const std::string& device, const std::string& ssid);
    void removeTemporaryProfile();

    std::unique_ptr<platform::NetworkManager> nm_;
    std::map<uint32_t, std::string> devices_; // interface index -> device path
    std::string active_; // the active connection of our join
    std::string temporaryProfile_; // the profile we added
};

} // namespace torvik
