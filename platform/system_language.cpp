// The locale variables' language as an interface language code.
#include "platform/system_language.h"

#include <cstdlib>

namespace platform {

// A variable that is set but empty is skipped like an unset one. Without a separator the whole
// value is kept, so "C" stays "C".
std::string systemLocaleLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            const std::string_view text(value);
            return std::string(text.substr(0, text.find_first_of("_.@")));
        }
    }
    return "C";
}

// Matches the language exactly, ignoring the region: "es_MX" becomes "es" and gives "ES", while
// "en" and "C" match no entry.
std::string systemLanguageCode()
{
    const std::string language = systemLocaleLanguage();
    const struct {
        const char* language;
        const char* code;
    } codes[] = {{"fr", "FR"}, {"de", "DE"}, {"it", "IT"}, {"ja", "JP"}, {"ru", "RU"}, {"zh", "CN"}, {"es", "ES"}};
    for (const auto& c : codes)
        if (language == c.language)
            return c.code;
    return "US";
}

} // namespace platform
