// Arm Wi-Fi settings, read from the arm store.
#include "torvik/link/wifi_profile.h"

#include "platform/text.h"
#include "torvik/link/torvik_settings.h"


namespace torvik {
namespace {

// Settings are stored as UTF-16 and used here as UTF-8, so the fallback is converted on the way in
// and the result on the way out.
std::string readText(std::u16string_view key, const std::string& fallback)
{
    return platform::toUtf8(ProfileReadString(u"WiFi", key, platform::fromUtf8(fallback), kArmStore));
}

} // namespace

ArmWifiSettings readArmWifiSettings()
{
    ArmWifiSettings s;
    // Each field still holds its default when passed as the fallback, so a missing value leaves it
    // unchanged.
    s.sharedKey = readText(u"SharedKey", s.sharedKey);
    s.authentication = readText(u"Authentication", s.authentication);
    s.encryption = readText(u"Encryption", s.encryption);
    s.accessPointAddress = readText(u"AccessPointAddress", s.accessPointAddress);
    s.adHocAddress = readText(u"AdHocAddress", s.adHocAddress);
    return s;
}

} // namespace torvik
