// The user's language as the system's locale variables give it, as an interface language code.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The locale's language (the first of LC_ALL, LC_MESSAGES, LANG that is set; "C" or "POSIX" when none),
// e.g. "de_DE.UTF-8" -> "de".
std::string systemLocaleLanguage();

// The interface language code of the locale's language: "FR", "DE", "IT", "JP", "RU", "CN", "ES" for
// Spanish, and "US" for English and every other language.
std::string systemLanguageCode();

} // namespace platform
