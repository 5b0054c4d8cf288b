// The `Language` setting written while the toolkit runs.
#include "core/language_setting.h"

#include "core/generic_sensor.h"
#include "core/toolkit_app.h"
#include "core/ui_language.h"
#include "framework/config/config_settings.h"
#include "platform/qt/ui_translation.h"
#include "platform/text.h"

namespace core {

bool WriteLanguageSetting(const CQD_String& code)
{
    const CQD_String before = QD_GetConfigLanguage();
    if (!QD_SetConfigLanguage(code))
        return false;
    if (before == code)
        return true;
    const std::string text = platform::toUtf8(code);
    // A change names its language: "US" here is English, not "keep what is in force".
    const uint16_t primary = languageForCode(text);
    SelectUILanguage(primary ? primary : uint16_t(kLangEnglish), 1);
    platform::selectUiLanguage(text);
    CQD_GenericSensor* sensor = CQDToolkitApp::instance().Sensor();
    if (sensor && sensor->IsLoaded() && sensor->functions.OnLanguageChange)
        sensor->functions.OnLanguageChange();
    return true;
}

} // namespace core
