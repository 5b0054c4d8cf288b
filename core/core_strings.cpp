// The core's message texts in English and French; the other languages fall back to English.
#include "core/core_strings.h"

#include <atomic>

namespace core {
namespace {

std::atomic<bool> french{false};

const char16_t* text(CoreStringId id, bool inFrench)
{
    switch (id) {
    case IDS_UNABLE_TO_LOAD_LIBRARY:
        return inFrench ? u"Impossible de charger la DLL %s ! V\u00e9rifiez votre installation."
                        : u"Unable to load the library %s. Check your installation.";
    case IDS_LIBRARY_NOT_VALID:
        return inFrench ? u"La biblioth\u00e8que %s n'est pas valide. V\u00e9rifiez votre installation de Meshara."
                        : u"Library %s is not valid. Please check your installation.";
    }
    return u"%s";
}

} // namespace

void setCoreLanguage(std::string_view code) { french = (code == "FR"); }

std::u16string formatCoreString(CoreStringId id, std::u16string_view argument)
{
    std::u16string result = text(id, french);
    const size_t at = result.find(u"%s");
    if (at != std::u16string::npos)
        result.replace(at, 2, argument);
    return result;
}

} // namespace core
