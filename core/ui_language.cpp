// Language codes to language identifiers, and the thread's selected language.
#include "core/ui_language.h"

#include <string>

namespace core {
namespace {
// Maps short language codes to primary language identifiers and keeps the selected identifier
// separately for each thread.
thread_local uint16_t t_language = 0;
}

// The primary part takes the low 10 bits and the sub part those above: 12 with sub 1 gives 12 +
// 1024 = 1036, from which primaryLanguage masks 12 again.
void SelectUILanguage(uint16_t primary, uint16_t sub) { t_language = static_cast<uint16_t>(primary | (sub << 10)); }

uint16_t threadUILanguage() { return t_language; }

uint16_t primaryLanguage(uint16_t languageId) { return languageId & 0x3ff; }

uint16_t languageForCode(std::string_view code)
{
    std::string upper(code);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "US")
        return 0;
    if (upper == "JP" || upper == "JPN")
        return kLangJapanese;
    if (upper == "DE")
        return kLangGerman;
    if (upper == "FR")
        return kLangFrench;
    if (upper == "IT")
        return kLangItalian;
    if (upper == "RU")
        return kLangRussian;
    if (upper == "CN")
        return kLangChinese;
    // An unknown or empty code gives English, not 0.
    return kLangEnglish;
}

} // namespace core
