// The core's message texts in English and French; the other languages fall back to English.
#include "core/core_strings.h"

#include <atomic>

namespace core {
namespace {

std::atomic<bool> french{false};

const char16_t* text(CoreStringId id, bool inFrench)
{
    switch (id) {
    case IDS_DATA_NOT_CONFORM:
        return inFrench ? u"Donn\u00e9es non conformes ou donn\u00e9es suppl\u00e9mentaires n\u00e9cessaires\r\n"
                        : u"Data not conform or more data needed\r\n";
    case IDS_NOT_A_VALID_NUMBER:
        return inFrench ? u"%s n'est pas un nombre valide" : u"%s is not a valid number";
    case IDS_INCORRECT_DIAMETER:
        return inFrench ? u"Mauvais diam\u00e8tre" : u"Warning: incorrect diameter";
    case IDS_PROBE_POINT:
        return u"Point %d : %.3lf   %.3lf   %.3lf\r\n";
    case IDS_SELECTED_PROBE:
        return inFrench ? u"Probe s\u00e9lectionn\u00e9 : %s (diam\u00e8tre = %.3f mm)\r\n"
                        : u"Selected probe: %s (diameter = %.3f mm)\r\n";
    case IDS_PROBE_CALIBRATED_ON_SPHERE:
        return inFrench ? u"\r\nProbe calibr\u00e9. Diam\u00e8tre = %.3lf  Sigma = %.3lf\r\n"
                        : u"\r\nProbe calibrated. Diameter = %.3lf  Sigma = %.3lf\r\n";
    case IDS_PROBE_CALIBRATED:
        return inFrench ? u"\r\nProbe calibr\u00e9. Sigma : %.3f\r\n" : u"\r\nProbe calibrated. Sigma : %.3f\r\n";
    case IDS_ONE_POINT_REJECTED:
        return inFrench ? u"1 point a \u00e9t\u00e9 rejet\u00e9.\r\n" : u"1 point has been rejected.\r\n";
    case IDS_POINTS_REJECTED:
        return inFrench ? u"%d points ont \u00e9t\u00e9 rejet\u00e9s.\r\n" : u"%d points have been rejected.\r\n";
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

const char16_t* coreString(CoreStringId id) { return text(id, french); }

std::u16string formatCoreString(CoreStringId id, std::u16string_view argument)
{
    std::u16string result = text(id, french);
    const size_t at = result.find(u"%s");
    if (at != std::u16string::npos)
        result.replace(at, 2, argument);
    return result;
}

} // namespace core
