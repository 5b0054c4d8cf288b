// Arm Wi-Fi settings and the temporary profile document.
#include "torvik/link/wifi_profile.h"

#include "platform/text.h"
#include "torvik/link/torvik_settings.h"

#include <cstdio>

namespace torvik {
namespace {

std::string readText(std::u16string_view key, const std::string& fallback)
{
    return platform::toUtf8(ProfileReadString(u"WiFi", key, platform::fromUtf8(fallback), kArmStore));
}

std::string xmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

ArmWifiSettings readArmWifiSettings()
{
    ArmWifiSettings s;
    s.sharedKey = readText(u"SharedKey", s.sharedKey);
    s.authentication = readText(u"Authentication", s.authentication);
    s.encryption = readText(u"Encryption", s.encryption);
    s.accessPointAddress = readText(u"AccessPointAddress", s.accessPointAddress);
    s.adHocAddress = readText(u"AdHocAddress", s.adHocAddress);
    return s;
}

std::string buildWifiProfileDocument(std::string_view ssid, std::string_view connectionType,
                                     const ArmWifiSettings& settings)
{
    std::string hex;
    for (unsigned char c : ssid) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", c);
        hex += digits;
    }
    const std::string name = xmlEscaped(ssid);
    std::string doc;
    doc += "<?xml version=\"1.0\"?>\n";
    doc += "<WLANProfile schemaVersion=\"1\">\n";
    doc += "<name>" + name + "</name>\n";
    doc += "<SSIDConfig><SSID><hex>" + hex + "</hex><name>" + name + "</name></SSID>";
    doc += "<nonBroadcast>false</nonBroadcast></SSIDConfig>\n";
    doc += "<connectionType>" + xmlEscaped(connectionType) + "</connectionType>\n";
    doc += "<connectionMode>manual</connectionMode>\n";
    doc += "<autoSwitch>false</autoSwitch>\n";
    doc += "<MSM><security><authEncryption><authentication>" + xmlEscaped(settings.authentication) +
           "</authentication><encryption>" + xmlEscaped(settings.encryption) +
           "</encryption><useOneX>false</useOneX></authEncryption>";
    doc += "<sharedKey><keyType>networkKey</keyType><protected>false</protected><keyMaterial>" +
           xmlEscaped(settings.sharedKey) + "</keyMaterial></sharedKey></security></MSM>\n";
    doc += "</WLANProfile>\n";
    return doc;
}

} // namespace torvik
