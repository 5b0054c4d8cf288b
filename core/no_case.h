// Comparison of names without regard to case, as the toolkit compares arm and plug-in names.
#pragma once

#include <string_view>

namespace core {

// The toolkit compares arm model names and plug-in file names without regard to case, and keeps
// that rule on Linux although its file names are case-sensitive: "QDDravelMS.so" and
// "qddravelms.so" are the same plug-in to these rules. Letters of the Latin-1 range fold
// ("St\u00c4ubli" equals "St\u00e4ubli"); other characters compare as they are.
bool equalsNoCase(std::u16string_view a, std::u16string_view b);

} // namespace core
