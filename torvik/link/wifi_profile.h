// The arm's Wi-Fi settings and the temporary network profile document used to join it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The WLAN profile document (schema version 1) for a temporary profile: name and SSID (hex and
// text), not broadcast false, the connection type ("IBSS" or "ESS"), manual mode, no auto switch,
// and the security of the settings with the shared key as an unprotected network key. Texts are
// escaped for XML, so no SSID seen on the air can change the document.
std::string buildWifiProfileDocument(std::string_view ssid, std::string_view connectionType,
                                     const ArmWifiSettings& settings);

} // namespace torvik
