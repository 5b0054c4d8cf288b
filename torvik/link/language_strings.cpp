// Torvik language texts: the string table, the offset, the catalogue of the language and the fallback to English.
#include "torvik/link/language_strings.h"

#include "platform/system_language.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string_view>

namespace torvik {
namespace {

// Turns text ids into UTF-16 strings in the language in force. One process-wide table holds the
// texts, the language offset and a flag that says whether the interface catalogue translates; one
// mutex guards all three. SetLanguageOffset writes offset and flag, then calls the installed
// selector, and LoadLangString reads them at each lookup, so strings loaded earlier keep their
// language. The selector must be installed before the language is set, since installing one does
// not select a catalogue by itself.
constexpr LanguageString kLinkTexts[] = {
    {kTextTabNewerThanDriver,
     QD_UI_TEXT_NOOP("TorvikText",
                     "ATTENTION!\nTAB file successive to DLL version;\nContact the retailer to ask for the updating.")},
    {kTextTabNotValid, QD_UI_TEXT_NOOP("TorvikText", "TAB file is not valid.")},
    {kTextNoArmFound, QD_UI_TEXT_NOOP("TorvikText", "arm not found.")},
    {kTextBattery, QD_UI_TEXT_NOOP("TorvikText", "Battery")},
    {kTextBatteryCharge, QD_UI_TEXT_NOOP("TorvikText", "charge")},
    {kTextBatteryRemaining, QD_UI_TEXT_NOOP("TorvikText", "remaining")},
    {kTextBatteryNotAvailable, QD_UI_TEXT_NOOP("TorvikText", "not available")},
    {kTextFactoryCalibration, QD_UI_TEXT_NOOP("TorvikText", "Factory calibration")},
    {kTextTabOfAnotherArm, QD_UI_TEXT_NOOP("TorvikText", "is not the calibration of arm")},
    {kTextTemperatureCompensation, QD_UI_TEXT_NOOP("TorvikText", "Temperature compensation")},
    {kTextWaiting, QD_UI_TEXT_NOOP("TorvikText", "Waiting...")},
    {kTextProbeIndexNotCorrect,
     QD_UI_TEXT_NOOP("TorvikText", "Probe index not correct.\n\nThe value is set to factory calibration")},
    // Each language's own name, the same in every language.
    {kTextLanguageName + kLanguageEnglish * 1000, "English"},
    {kTextLanguageName + kLanguageItalian * 1000, "Italiano"},
    {kTextLanguageName + kLanguageFrench * 1000, "Français"},
    {kTextLanguageName + kLanguageGerman * 1000, "Deutsch"},
    {kTextLanguageName + kLanguageJapanese * 1000, "日本語"},
    {kTextLanguageName + kLanguageRussian * 1000, "Русский"},
    {kTextLanguageName + kLanguageChinese * 1000, "中文"},
};

struct Table {
    std::mutex mutex;
    std::map<int, const char*> texts;
    int offset = 0;
    bool catalogueInForce = false; // the catalogue of the offset's language answers the texts
    Table()
    {
        for (const LanguageString& e : kLinkTexts)
            texts[e.id] = e.text;
    }
};

// Built on first use, so entries can be added even from static initialisers that run before this
// file's own.
Table& table()
{
    static Table t;
    return t;
}

std::atomic<LanguageCatalogueSelector> g_selector{nullptr};

} // namespace

const char* interfaceLanguageCode(int code)
{
    // Indexed by language code, so the order must follow the kLanguage constants; raising
    // kLanguageCount without adding a string here would leave a null pointer.
    static constexpr const char* kCodes[kLanguageCount] = {"US", "IT", "FR", "DE", "JP", "RU", "CN"};
    return code >= 0 && code < kLanguageCount ? kCodes[code] : kCodes[kLanguageEnglish];
}

// An entry under base id + code x 1000 wins over the catalogue: one added as 3001 answers text
// 2001 in Italian.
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

void setLanguageCatalogueSelector(LanguageCatalogueSelector selector) { g_selector.store(selector); }

int systemDefaultLanguageId()
{
    const std::string code = platform::systemLanguageCode();
    if (code == "DE")
        return 1031;
    if (code == "FR")
        return 1036;
    if (code == "IT")
        return 1040;
    if (code == "JP")
        return 1041;
    if (code == "RU")
        return 1049;
    if (code == "CN")
        return 2052;
    if (code == "ES")
        return 1034;
    return 1033;
}

void SetLanguageOffset(int code)
{
    if (code == kLanguageFromSystem) {
        // An Italian system gives 1040, thus code 1 and offset 1000. Spanish has an id, 1034, but
        // no case here, so it ends up as English.
        switch (systemDefaultLanguageId()) {
        case 1031: code = kLanguageGerman; break;
        case 1036: code = kLanguageFrench; break;
        case 1040: code = kLanguageItalian; break;
        case 1041: code = kLanguageJapanese; break;
        case 1049: code = kLanguageRussian; break;
        case 2052: code = kLanguageChinese; break;
        default: code = kLanguageEnglish; break;
        }
    }
    // The catalogue is chosen outside the table's lock: selecting it re-labels open windows, which load texts.
    const LanguageCatalogueSelector selector = g_selector.load();
    const bool translated = selector && code > kLanguageEnglish && code < kLanguageCount;
    {
        // Set before the selector runs, because windows re-labelled during that call already look
        // up texts and need the new offset and flag.
        Table& t = table();
        std::lock_guard lock(t.mutex);
        t.offset = code * 1000;
        t.catalogueInForce = translated;
    }
    // The selector is called for English too, but its answer counts only for a translated
    // language: false withdraws the flag, and base texts then show with the ">" mark.
    if (selector && !selector(code) && translated) {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        t.catalogueInForce = false;
    }
}

int languageOffset()
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.offset;
}

std::u16string LoadLangString(int id)
{
    const char* base = nullptr;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        // English has offset 0, so its base texts are found here and returned without the mark.
        if (auto it = t.texts.find(id + t.offset); it != t.texts.end() && std::string_view(it->second) != "-")
            return platform::fromUtf8(it->second);
        if (auto it = t.texts.find(id); it != t.texts.end())
            base = it->second;
        // The mutex is still held during this call and is not recursive, so trText must not lead
        // back into this table.
        if (base && t.catalogueInForce)
            return platform::trText(kLanguageTextContext, base);
    }
    return u">" + (base ? platform::fromUtf8(base) : std::u16string());
}

} // namespace torvik
