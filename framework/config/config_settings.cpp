// Settings of the Config section and the per-sensor sections, generated from their table.
#include "framework/config/config_settings.h"

#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "framework/config/setting_definitions.h"
#include "platform/text.h"

#include <filesystem>
#include <system_error>

QD_CONFIG_SETTINGS(QD_SETTING_DEFINE)

#define QD_SETTING_COUNT(...) +1
// 27 scanner and acquisition, 23 machine and probing, 16 display settings.
static_assert(0 QD_CONFIG_SETTINGS(QD_SETTING_COUNT) == 66);

namespace {

bool asciiEqualNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 0x20 : a[i];
        char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 0x20 : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The platform's file search matches "*.cal" without regard to case; "." and ".." never match.
int countMatches(const std::filesystem::path& folder, std::u16string_view extension, std::u16string& single)
{
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::u16string name = it->path().filename().u16string();
        if (name.size() >= extension.size() &&
            asciiEqualNoCase(std::u16string_view(name).substr(name.size() - extension.size()), extension)) {
            ++count;
            single = name;
        }
    }
    return count;
}

} // namespace

CQD_String QD_GetConfigCurrentSensor()
{
    CQD_String name = qd_config::getText(qd_config::sectionConfig(), u"CurrentSensor", u"");
    if (!name.empty())
        return name;
    const std::u16string folder = QD_GetHardwarePath(1) + u"/Calibration";
    const std::u16string_view extension = QD_GetSensorConfigCalibrationMethod() == 1 ? u".cal" : u".mir";
    std::u16string single;
    if (countMatches(std::filesystem::path(folder), extension, single) != 1)
        return CQD_String();
    QD_SetConfigCurrentSensor(CQD_String(single));
    return CQD_String(single);
}

bool QD_GetSensorConfigDisplayLaserLineDuringPause()
{
    if (QD_GetConfigSensor() == u"BXS")
        return false;
    return qd_config::getBool(qd_config::sectionSensor(), u"DisplayLaserLineDuringPause", false);
}

bool QD_GetSensorConfigUpdateViewDuringScan()
{
    const CQD_String sensor = QD_GetConfigSensor();
    if (sensor == u"BXS" || sensor == u"Dravel" || sensor == u"Fictor")
        return true;
    return qd_config::getBool(qd_config::sectionSensor(), u"UpdateViewDuringScan", false);
}

bool QD_GetConfigPositioningRunning()
{
    // Read for every laser line: looked up again only when the settings may have changed. The stamp is
    // taken before the read, so a change made during it is read at the next call.
    struct Remembered {
        uint64_t stamp = 0;
        bool value = false;
    };
    thread_local Remembered last;
    const uint64_t stamp = SettingsStamp();
    if (stamp == last.stamp)
        return last.value;
    uint8_t value = 0;
    ReadSettingBool(u"Config", u"PositioningRunning", 0, value);
    last = {stamp, value != 0};
    return last.value;
}

bool QD_GetConfigConsole()
{
    // Read once per process, under the once-only initialisation of a local static.
    static const bool console = qd_config::getBool(qd_config::sectionConfig(), u"Console", false);
    return console;
}

bool QD_GetConfigClearanceOld()
{
    return qd_config::getBool(qd_config::sectionConfig(), u"ClearanceOld", !QD_GetConfigClearance());
}
