// Torvik language texts: a string table of base (English) ids plus a language offset, translated by the interface catalogue.
//
// Ids 1997 .. 2999 hold the English texts; id + code x 1000 holds a text the table gives in the language of
// that code itself (the languages' own names of the language menu: 2003 "English", 3003 "Italiano", ...).
// Every other text of a language comes from the interface catalogue that the programs with windows select
// through setLanguageCatalogueSelector (context "TorvikText", the English text as the source), so the seven
// languages of the interface reach every text. The offset is process-wide. Programs built on the link add
// their own entries to the table.
#pragma once

#include <span>
#include <string>

namespace torvik {

// Language codes as stored in "QuendaArm" / "Language" / "Code". 0 .. 3 as the arm programs always
// stored them; 4 .. 6 choose the other interface languages.
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageItalian = 1;
inline constexpr int kLanguageFrench = 2;
inline constexpr int kLanguageGerman = 3;
inline constexpr int kLanguageJapanese = 4;
inline constexpr int kLanguageRussian = 5;
inline constexpr int kLanguageChinese = 6;
inline constexpr int kLanguageCount = 7;
inline constexpr int kLanguageFromSystem = -1;

// The interface language code of a Torvik language code ("US", "IT", "FR", "DE", "JP", "RU", "CN"; "US"
// for any code outside 0 .. 6).
const char* interfaceLanguageCode(int code);

// The catalogue of the texts' context.
inline constexpr char kLanguageTextContext[] = "TorvikText";

// Texts the link itself shows.
inline constexpr int kTextTabNewerThanDriver = 1999;
inline constexpr int kTextTabNotValid = 2001;
inline constexpr int kTextLanguageName = 2003; // + code x 1000: the language's own name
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
    // A static UTF-8 text; "-" marks a missing translation. Base texts are marked with
    // QD_UI_TEXT_NOOP(kLanguageTextContext's value, ...) so that the catalogues' sources hold them.
    const char* text;
};

// Adds entries (an id given twice keeps the last). The texts must outlive the process's use.
void addLanguageStrings(std::span<const LanguageString> entries);
// Removes one entry (tests).
void removeLanguageString(int id);

// Makes the interface catalogue of a Torvik language code (0 .. 6; English for any other) the one in
// force and answers whether it is: a program with windows installs one (the wizard's
// installLanguageCatalogue), so that SetLanguageOffset switches its windows' language too. Null (the
// default) leaves the texts to the table alone.
using LanguageCatalogueSelector = bool (*)(int code);
void setLanguageCatalogueSelector(LanguageCatalogueSelector selector);

// Code other than -1: offset = code x 1000; -1: from the system's default language (German 3000, French
// 2000, Italian 1000, Japanese 4000, Russian 5000, Chinese 6000, any other 0). Then the selector, when
// one is installed, selects the code's catalogue.
void SetLanguageOffset(int code);
int languageOffset();
// The code SetLanguageOffset chose (the offset / 1000).
inline int languageCode() { return languageOffset() / 1000; }
// The text of id + offset when the table has it and it is not "-"; else, for a language other than
// English whose catalogue is in force, the catalogue's translation of the base text; else ">" followed
// by the base text (">" alone when that is missing too).
std::u16string LoadLangString(int id);

// The system's default language as a Windows language id (1031 German, 1036 French, 1040 Italian,
// 1041 Japanese, 1049 Russian, 2052 Chinese, 1034 Spanish, 1033 otherwise), from LC_ALL, LC_MESSAGES
// or LANG.
int systemDefaultLanguageId();

} // namespace torvik
