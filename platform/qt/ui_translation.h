// The interface language of the Qt windows: installs the translation catalogue of a language code (kept with the Qt stand-ins because the core and every plug-in already carry a copy of them).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The catalogue of a toolkit language code, compared in upper case: "FR" fr, "DE" de, "IT" it,
// "JP"/"JPN" ja, "RU" ru, "CN" zh; any other code (English) gives an empty name.
std::string uiCatalogueForCode(std::string_view code);

// Makes `code`'s language the one of every Qt window of the process: the catalogue replaces the one
// installed before (English removes it), and Qt sends every widget a LanguageChange event. One
// translator serves the whole process, however many copies of this module the plug-ins carry.
// Call it on the application's thread. False when no application object exists or the catalogue is
// not embedded; the language in force is then left as it was.
bool selectUiLanguage(std::string_view code);

// The catalogue in force ("" for English).
std::string currentUiCatalogue();

} // namespace platform
