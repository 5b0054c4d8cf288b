// Torvik language texts: a string table of base (English) ids plus a language offset, falling back to the base text.
//
// Ids 1997 .. 2999 hold the English texts; id + 1000 is Italian, + 2000 French, + 3000 German.
// The offset is process-wide. Programs built on the link add their own entries to the table.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace torvik {

// Language codes as stored in "QuendaArm" / "Language" / "Code".
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageItalian = 1;
inline constexpr int kLanguageFrench = 2;
inline constexpr int kLanguageGerman = 3;
inline constexpr int kLanguageFromSystem = -1;

// Texts the link itself shows.
inline constexpr int kTextTabNewerThanDriver = 1999;
inline constexpr int kTextTabNotValid = 2001;
inline constexpr int kTextNoArmFound = 2231;
inline constexpr int kTextBattery = 2352;
inline constexpr int kTextBatteryCharge = 2353;
inline constexpr int kTextBatteryRemaining = 2354;
inline constexpr int kTextBatteryNotAvailable = 2356;
inline constexpr int kTextFactoryCalibration = 2420;
inline constexpr int kTextTabOfAnotherArm = 2120;
inline constexpr int kTextTemperatureCompensation = 2291;
inline constexpr int kTextWaiting = 2321;
inline constexpr int kTextProbeIndexNotCorrect = 2432;

struct LanguageString {
    int id;
    std::u16string_view text; // a static text; "-" marks a missing translation
};

// Adds entries (an id given twice keeps the last). The texts must outlive the process's use.
void addLanguageStrings(std::span<const LanguageString> entries);
// Removes one entry (tests).
void removeLanguageString(int id);

// Code other than -1: offset = code x 1000; -1: from the system's default language
// (German 3000, French 2000, Italian 1000, any other 0).
void SetLanguageOffset(int code);
int languageOffset();
// The text of id + offset when present and not "-", else ">" followed by the base text
// (">" alone when that is missing too).
std::u16string LoadLangString(int id);

// The system's default language as a Windows language id (1031 German, 1036 French, 1040 Italian,
// 1034 Spanish, 1033 otherwise), from LC_ALL, LC_MESSAGES or LANG.
int systemDefaultLanguageId();

} // namespace torvik
