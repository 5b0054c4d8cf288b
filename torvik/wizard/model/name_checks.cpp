// Whether a text taken from an arm's TAB file may become part of a file name.
#include "torvik/wizard/model/name_checks.h"

namespace torvik::wizard {

bool isPlainNamePart(std::u16string_view text)
{
    if (text.empty() || text.find(u"..") != std::u16string_view::npos)
        return false;
    for (char16_t c : text)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace torvik::wizard
