// NetworkManager over the system bus: devices, access points and connection profiles (add, activate, check,
// delete), and a wired device's IPv4 and driver settings kept in its profile.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A value of a connection profile's setting, as NetworkManager types it on the bus: s, b, u, i,
// ay (bytes: an SSID), as (a list of texts), aa{sv} (a list of records of texts and numbers,
// such as "address-data").
using NmRecord = std::map<std::string, std::variant<std::string, uint32_t>>;
using NmValue = std::variant<std::string, bool, uint32_t, int32_t, std::vector<uint8_t>, std::vector<std::string>,
                             std::vector<NmRecord>>;
// A connection profile: setting name ("connection", "802-11-wireless", "ipv4", ...) -> key -> value.
using NmProfileSettings = std::map<std::string, std::map<std::string, NmValue>>;

// Device types of NetworkManager's device interface.
inline constexpr uint32_t kNmDeviceEthernet = 1;
inline constexpr uint32_t kNmDeviceWifi = 2;

// A network device as NetworkManager sees it (NetworkManager::devices fills the first five,
// NetworkManager::device the path, `managed` and `connectionPath`).
struct NmDevice {
    std::string path; // the device's object path
    std::string interfaceName; // "wlan0"
    uint32_t type = 0; // kNmDevice...
    uint32_t interfaceIndex = 0; // the kernel's index (0 when NetworkManager does not tell)
    bool managed = false; // NetworkManager configures it (addresses made by others would be undone)
    std::string connectionPath; // the profile of its active connection; empty when it has none
};

struct NmAccessPoint {
    std::string path;
    std::string ssid; // the SSID's bytes
    bool adHoc = false; // an independent (ad-hoc) network, else an infrastructure one
};

struct NmProfile {
    std::string path; // the profile's object path
    std::string id; // connection.id
    std::string type; // connection.type ("802-11-wireless", "802-3-ethernet", ...)
    std::string ssid; // 802-11-wireless.ssid, for Wi-Fi profiles
};

struct NmIpv4Address {
    std::string address; // dotted quad
    int prefixLength = 24;
};

// A profile's IPv4 part.
struct NmIpv4 {
    std::string method; // "auto" (DHCP), "manual", "disabled", "link-local", "shared"
    std::vector<NmIpv4Address> addresses;
};

// Driver settings a profile carries, each written only when given (the rest of the profile is kept).
struct NmDriverSettings {
    std::optional<bool> autoNegotiate; // with speedMbps and fullDuplex when false
    uint32_t speedMbps = 0;
    bool fullDuplex = true;
    std::optional<bool> receiveChecksum; // ethtool "feature-rx"
    std::optional<bool> transmitChecksum; // ethtool "feature-tx"
    std::optional<bool> adaptiveRx; // ethtool "coalesce-adaptive-rx"
    std::optional<uint32_t> rxMicroseconds; // ethtool "coalesce-rx-usecs"
};

// The states of an activated connection.
enum class NmActiveState : uint32_t { Unknown = 0, Activating = 1, Activated = 2, Deactivating = 3, Deactivated = 4 };

// One client of NetworkManager ("org.freedesktop.NetworkManager"). Each call blocks until
// NetworkManager answers or the client's time-out passes, and answers false or empty then.
// Any thread may use a client, one thread at a time. Needs no application object.
//
// Profile secrets (Wi-Fi keys) travel only inside the settings passed to addProfile: nothing
// here logs or keeps them.
class NetworkManager {
public:
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // A client on the system bus (DBUS_SYSTEM_BUS_ADDRESS when set), or null when no bus or no
    // NetworkManager answers within `timeoutMs`; `reason` (when given) then says why.
    static std::unique_ptr<NetworkManager> connect(std::string* reason = nullptr, int timeoutMs = 5000);

    bool devices(std::vector<NmDevice>& out);
    // The access points a Wi-Fi device sees now; `scanFirst` asks for a new scan before (its result
    // comes later: the list is the last one NetworkManager has).
    bool accessPoints(const std::string& devicePath, std::vector<NmAccessPoint>& out, bool scanFirst = false);
    // The device's access point in use ("" when none).
    std::string activeAccessPoint(const std::string& devicePath);
    // The stored profiles.
    bool profiles(std::vector<NmProfile>& out);

    // Adds a profile: `temporary` keeps it in memory only (gone at NetworkManager's restart).
    // Answers its path, or "" when refused.
    std::string addProfile(const NmProfileSettings& settings, bool temporary);
    // Activates a profile on a device (`specificObject`: an access point's path, or "" for any).
    // Answers the active connection's path, or "" when refused.
    std::string activate(const std::string& profilePath, const std::string& devicePath,
                         const std::string& specificObject = "");
    NmActiveState activeState(const std::string& activePath);
    // Waits until the activation ends: true when it reached Activated within `timeoutMs`.
    bool waitActivated(const std::string& activePath, int timeoutMs);
    bool deactivate(const std::string& activePath);
    bool deleteProfile(const std::string& profilePath);

    // The device of this interface name (its path, `managed` and `connectionPath`); false when
    // NetworkManager does not know it.
    bool device(const std::string& ifName, NmDevice& out);
    // The IPv4 method and static addresses of a profile.
    bool ipv4(const std::string& profilePath, NmIpv4& out);
    // Writes the profile's IPv4 method and static addresses (saved: they last), every other setting
    // kept, then activates the profile on the device so that the change takes effect now.
    bool setIpv4(const std::string& profilePath, const std::string& devicePath, const NmIpv4& ipv4);
    // Writes driver settings into the profile (saved), for the next time it is activated: the caller
    // has set them on the link already.
    bool setDriverSettings(const std::string& profilePath, const NmDriverSettings& driver);
    // A new wired profile for a device without one (id and interface `ifName`), saved and activated.
    bool addWiredProfile(const std::string& ifName, const std::string& devicePath, const NmIpv4& ipv4);

    // Why the last call failed (NetworkManager's error name and text), for logs.
    const std::string& lastError() const { return lastError_; }

private:
    struct Bus;
    explicit NetworkManager(std::unique_ptr<Bus> bus, int timeoutMs);
    std::unique_ptr<Bus> bus_;
    int timeoutMs_;
    std::string lastError_;
};

} // namespace platform
