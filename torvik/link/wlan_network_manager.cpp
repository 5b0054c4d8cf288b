// NetworkManager as the arm link's wireless client: the arm's networks joined with stored or temporary profiles.
#include "torvik/link/wlan_network_manager.h"
#include "platform/log.h"

#include "platform/dbus/network_manager.h"

#include <atomic>
#include <cstdio>

namespace torvik {
namespace {

void sayUnavailableOnce(const std::string& reason)
{
    // exchange() returns the earlier value, so just one caller sees false and logs, even when
    // several threads fail together. Later reasons are dropped.
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        platform::log("WiFi not available: %s\n", reason.c_str());
        std::fflush(stdout);
    }
}

// The temporary profile as NetworkManager takes it: not connected by itself, the arm's own
// network by its SSID, the settings' WEP key (none for an open network without encryption),
// link-local addresses on the arm's ad-hoc network and the access point's DHCP otherwise.
platform::NmProfileSettings profileSettings(const WifiTemporaryProfile& p)
{
    platform::NmProfileSettings s;
    s["connection"]["id"] = p.ssid;
    s["connection"]["type"] = std::string("802-11-wireless");
    s["connection"]["autoconnect"] = false;
    // An SSID is a string of bytes that need not be valid text, so it is passed as a byte array.
    s["802-11-wireless"]["ssid"] = std::vector<uint8_t>(p.ssid.begin(), p.ssid.end());
    s["802-11-wireless"]["mode"] = std::string(p.adHoc ? "adhoc" : "infrastructure");
    const ArmWifiSettings& w = p.settings;
    // Only these spellings and an empty text turn encryption off; any other value, such as "WEP",
    // gets the security section below.
    const bool encrypted = !(w.encryption == "none" || w.encryption == "None" || w.encryption.empty());
    if (encrypted) {
        s["802-11-wireless"]["security"] = std::string("802-11-wireless-security");
        auto& security = s["802-11-wireless-security"];
        // In NetworkManager "none" here means static WEP keys without key management, not an open
        // network.
        security["key-mgmt"] = std::string("none");
        // Any text other than exactly "shared" selects open authentication.
        security["auth-alg"] = std::string(w.authentication == "shared" ? "shared" : "open");
        security["wep-key0"] = w.sharedKey;
        security["wep-key-type"] = uint32_t(1); // the key itself, not a passphrase
    }
    s["ipv4"]["method"] = std::string(p.adHoc ? "link-local" : "auto");
    s["ipv6"]["method"] = std::string("ignore");
    return s;
}

} // namespace

NetworkManagerWlan::NetworkManagerWlan() = default;

NetworkManagerWlan::~NetworkManagerWlan() { close(); }

bool NetworkManagerWlan::open()
{
    std::string reason;
    nm_ = platform::NetworkManager::connect(&reason);
    if (!nm_)
        sayUnavailableOnce(reason);
    return nm_ != nullptr;
}

// Rebuilds the map from index to device path that the later calls look their interface up in. It
// must run after open() and before them, or they find no path and answer false.
bool NetworkManagerWlan::interfaces(std::vector<uint32_t>& indices)
{
    indices.clear();
    devices_.clear();
    std::vector<platform::NmDevice> devices;
    if (!nm_ || !nm_->devices(devices))
        return false;
    for (const platform::NmDevice& d : devices) {
        if (d.type != platform::kNmDeviceWifi)
            continue;
        // A device that reports index 0 gets a made-up one so that it can still be addressed: 1000
        // when no Wi-Fi device is stored yet, 1001 after one.
        const uint32_t index = d.interfaceIndex ? d.interfaceIndex : uint32_t(1000 + devices_.size());
        devices_[index] = d.path;
        indices.push_back(index);
    }
    return true;
}

std::string NetworkManagerWlan::devicePath(uint32_t interfaceIndex) const
{
    const auto it = devices_.find(interfaceIndex);
    return it == devices_.end() ? std::string() : it->second;
}

// Gives one entry per access point, so a network served by two of them appears twice under the
// same SSID.
bool NetworkManagerWlan::availableNetworks(uint32_t interfaceIndex, bool, std::vector<WlanNetwork>& networks)
{
    networks.clear();
    const std::string device = devicePath(interfaceIndex);
    std::vector<platform::NmAccessPoint> aps;
    std::vector<platform::NmProfile> profiles;
    if (!nm_ || device.empty() || !nm_->accessPoints(device, aps, true) || !nm_->profiles(profiles))
        return false;
    const std::string inUse = nm_->activeAccessPoint(device);
    for (const platform::NmAccessPoint& ap : aps) {
        WlanNetwork n;
        n.ssid = ap.ssid;
        // Our own temporary profile is left out, as it would otherwise make the arm's network look
        // like one the system has stored.
        for (const platform::NmProfile& p : profiles)
            n.hasProfile = n.hasProfile || (!p.ssid.empty() && p.ssid == ap.ssid && p.path != temporaryProfile_);
        // Compared by the access point's path: of two entries with the same SSID, only the one in
        // use is marked connected.
        n.connected = !inUse.empty() && ap.path == inUse;
        networks.push_back(n);
    }
    return true;
}

// Takes the first access point with this SSID, or an empty path when none is seen. The callers
// have already checked `nm_`.
std::string NetworkManagerWlan::accessPointOf(const std::string& device, const std::string& ssid)
{
    std::vector<platform::NmAccessPoint> aps;
    if (nm_->accessPoints(device, aps))
        for (const platform::NmAccessPoint& ap : aps)
            if (ap.ssid == ssid)
                return ap.path;
    return {};
}

// Starts the profile and waits for it to come up. A connection that does not make it in time is
// taken down again, so after this call `active_` is set only for one that succeeded.
bool NetworkManagerWlan::activate(const std::string& profile, const std::string& device, const std::string& ssid)
{
    active_ = nm_->activate(profile, device, accessPointOf(device, ssid));
    if (active_.empty())
        return false;
    if (nm_->waitActivated(active_, kWlanActivationMs))
        return true;
    nm_->deactivate(active_);
    active_.clear();
    return false;
}

bool NetworkManagerWlan::connectWithProfile(uint32_t interfaceIndex, std::string_view profileName, WlanBssType)
{
    const std::string device = devicePath(interfaceIndex);
    std::vector<platform::NmProfile> profiles;
    if (!nm_ || device.empty() || !nm_->profiles(profiles))
        return false;
    // The name may be the SSID or the profile's own id. The first match decides: if it fails to
    // activate, no further profile is tried.
    for (const platform::NmProfile& p : profiles)
        if (p.ssid == profileName || p.id == profileName)
            return activate(p.path, device, std::string(profileName));
    return false;
}

bool NetworkManagerWlan::connectWithTemporaryProfile(uint32_t interfaceIndex, const WifiTemporaryProfile& profile,
                                                     WlanBssType)
{
    const std::string device = devicePath(interfaceIndex);
    if (!nm_ || device.empty())
        return false;
    // Only one temporary profile path is remembered, so an earlier profile has to be deleted
    // before its path is overwritten.
    removeTemporaryProfile();
    temporaryProfile_ = nm_->addProfile(profileSettings(profile), true);
    if (temporaryProfile_.empty())
        return false;
    if (activate(temporaryProfile_, device, profile.ssid))
        return true;
    // The profile holds the network key, so it is not left behind when the connection fails.
    removeTemporaryProfile();
    return false;
}

// Ends the one connection this client keeps track of, whatever the interface index. It is
// deactivated before the profile it runs on is deleted.
void NetworkManagerWlan::disconnect(uint32_t)
{
    if (nm_ && !active_.empty())
        nm_->deactivate(active_);
    active_.clear();
    removeTemporaryProfile();
}

// The path is cleared in any case, so calling this again does nothing.
void NetworkManagerWlan::removeTemporaryProfile()
{
    if (nm_ && !temporaryProfile_.empty())
        nm_->deleteProfile(temporaryProfile_);
    temporaryProfile_.clear();
}

void NetworkManagerWlan::close()
{
    // The temporary profile goes with its use: a closed link keeps no profile of ours.
    removeTemporaryProfile();
    // The profile had to go first, because deleting it needs `nm_`, which is released below. The
    // connection is merely forgotten here; disconnect() is the call that deactivates it.
    active_.clear();
    devices_.clear();
    nm_.reset();
}

} // namespace torvik
