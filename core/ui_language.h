// The user-interface language of the host's thread, chosen from the toolkit's language codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// Primary language identifiers the toolkit selects.
enum : uint16_t {
    kLangChinese = 4,
    kLangGerman = 7,
    kLangEnglish = 9,
    kLangFrench = 12,
    kLangItalian = 16,
    kLangJapanese = 17,
    kLangRussian = 25,
};

// The identifier primary | (sub << 10) becomes the thread's language.
void SelectUILanguage(uint16_t primary, uint16_t sub);
// The thread's language identifier; 0 until one was selected (the resources then use English).
uint16_t threadUILanguage();
uint16_t primaryLanguage(uint16_t languageId);

// The primary language of a code ("FR", "jpn", ...; compared in upper case); 0 for "US", which
// leaves the thread's language as it is.
uint16_t languageForCode(std::string_view code);

} // namespace core
