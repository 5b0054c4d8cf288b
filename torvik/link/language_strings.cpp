// Torvik language texts: the string table, the offset and the fallback to English.
#include "torvik/link/language_strings.h"

#include "platform/system_language.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace torvik {
namespace {

constexpr LanguageString kLinkTexts[] = {
    {kTextTabNewerThanDriver,
     u"ATTENTION!\nTAB file successive to DLL version;\nContact the retailer to ask for the updating."},
    {kTextTabNotValid, u"TAB file is not valid."},
    {kTextNoArmFound, u"arm not found."},
    {kTextBattery, u"Battery"},
    {kTextBatteryCharge, u"charge"},
    {kTextBatteryRemaining, u"remaining"},
    {kTextBatteryNotAvailable, u"not available"},
    {kTextFactoryCalibration, u"Factory calibration"},
    {kTextTabOfAnotherArm, u"is not the calibration of arm"},
    {kTextTemperatureCompensation, u"Temperature compensation"},
    {kTextWaiting, u"Waiting..."},
    {kTextProbeIndexNotCorrect, u"Probe index not correct.\n\nThe value is set to factory calibration"},
    {kTextBattery + 1000, u"Batteria"},
    {kTextBattery + 2000, u"Batterie"},
    {kTextFactoryCalibration + 1000, u"Calibrazione di fabbrica"},
    {kTextFactoryCalibration + 2000, u"Calibration d'usine"},
};

struct Table {
    std::mutex mutex;
    std::map<int, std::u16string_view> texts;
    int offset = 0;
    Table()
    {
        for (const LanguageString& e : kLinkTexts)
            texts[e.id] = e.text;
    }
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

void addLanguageStrings(std::span<const LanguageString> entries)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (const LanguageString& e : entries)
        t.texts[e.id] = e.text;
}

void removeLanguageString(int id)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.texts.erase(id);
}

int systemDefaultLanguageId()
{
    const std::string code = platform::systemLanguageCode();
    if (code == "DE")
        return 1031;
    if (code == "FR")
        return 1036;
    if (code == "IT")
        return 1040;
    if (code == "ES")
        return 1034;
    return 1033;
}

void SetLanguageOffset(int code)
{
    int offset = 0;
    if (code != kLanguageFromSystem) {
        offset = code * 1000;
    } else {
        switch (systemDefaultLanguageId()) {
        case 1031: offset = 3000; break;
        case 1036: offset = 2000; break;
        case 1040: offset = 1000; break;
        default: offset = 0; break;
        }
    }
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.offset = offset;
}

int languageOffset()
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.offset;
}

std::u16string LoadLangString(int id)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.texts.find(id + t.offset); it != t.texts.end() && it->second != u"-")
        return std::u16string(it->second);
    std::u16string text = u">";
    if (auto it = t.texts.find(id); it != t.texts.end())
        text += it->second;
    return text;
}

} // namespace torvik
