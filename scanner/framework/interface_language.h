// The thread interface language a plug-in derives from the `Language` setting's code.
#pragma once

#include <cstdint>
#include <string_view>

// Language identifiers (primary language | sub-language << 10) of the `Language` setting's codes.
inline constexpr uint16_t kLanguageChinese = 4, kLanguageGerman = 7, kLanguageEnglish = 9, kLanguageFrench = 12,
                          kLanguageItalian = 16, kLanguageJapanese = 17, kLanguageRussian = 25;
inline constexpr uint16_t kSubLanguageDefault = 1;

// "JP"/"JPN", "DE", "FR", "IT", "RU", "CN" in any case give their language; any other code is English;
// always with the default sub-language.
uint16_t InterfaceLanguageForCode(std::u16string_view code);
