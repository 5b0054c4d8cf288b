// NetworkManager's view of a network device and the IPv4 part of its connection profile, read and
// written over the system bus, so that address changes last as the profile does.
#pragma once

#include "platform/dbus/network_manager.h" // NmDevice

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDBusConnection;

namespace platform {

struct NmIpv4Address {
    std::string address; // dotted quad
    int prefixLength = 24;
};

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

// One connection to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set). Calls block the calling
// thread for at most the time-out given to `connect`; an application object (QCoreApplication or
// above) must exist. Every failure gives the bus's error name and message in `error`.
class NmDeviceProfiles {
public:
    ~NmDeviceProfiles();
    NmDeviceProfiles(const NmDeviceProfiles&) = delete;
    NmDeviceProfiles& operator=(const NmDeviceProfiles&) = delete;

    // Null when there is no system bus or no NetworkManager on it; `reason` (when given) says which.
    static std::unique_ptr<NmDeviceProfiles> connect(std::string* reason = nullptr, int timeoutMs = 5000);

    // The device of this interface name; false when NetworkManager does not know it.
    bool device(const std::string& ifName, NmDevice& device, std::string& error);
    // The IPv4 method and static addresses of a profile.
    bool ipv4(const std::string& connectionPath, NmIpv4& ipv4, std::string& error);
    // Writes the profile's IPv4 method and static addresses (saved: they last), every other setting
    // kept, then activates the profile on the device so that the change takes effect now.
    bool setIpv4(const std::string& connectionPath, const std::string& devicePath, const NmIpv4& ipv4,
                 std::string& error);
    // Writes driver settings into the profile (saved), for the next time it is activated: the caller
    // has set them on the link already.
    bool setDriverSettings(const std::string& connectionPath, const NmDriverSettings& driver, std::string& error);
    // A new profile for a device without one ("<ifName>" for that interface only), saved and activated.
    bool addProfile(const std::string& ifName, const std::string& devicePath, const NmIpv4& ipv4, std::string& error);

private:
    NmDeviceProfiles(std::unique_ptr<QDBusConnection> bus, int timeoutMs);

    std::unique_ptr<QDBusConnection> bus_;
    int timeoutMs_;
};

} // namespace platform
