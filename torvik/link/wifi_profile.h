// The arm's Wi-Fi settings and the temporary network profile used to join it.
#pragma once

#include <cstdint>
#include <string>

namespace torvik {

// Settings of "QuendaArm" / "WiFi"; the defaults are the arm's factory values. The shared key
// is read only to build a profile and is never logged or shown.
struct ArmWifiSettings {
    std::string sharedKey = "tamix";
    std::string authentication = "open";
    std::string encryption = "WEP";
    // The arm's address when it is an access point, and on its own ad-hoc network.
    std::string accessPointAddress = "192.168.1.1";
    std::string adHocAddress = "169.254.1.1";
};
ArmWifiSettings readArmWifiSettings();

// A temporary profile for the arm's network: its SSID, the network's kind (the arm's own ad-hoc
// network, or the arm as an access point) and the security of the settings. Not stored by the
// system: it is removed when the link lets the network go.
struct WifiTemporaryProfile {
    std::string ssid; // the SSID's bytes, also the profile's name
    bool adHoc = false; // connection type IBSS (independent), else ESS (infrastructure)
    ArmWifiSettings settings;
};

} // namespace torvik
