// The core's own message texts, in the language chosen at initialisation.
#pragma once

#include <string>
#include <string_view>

namespace core {

enum CoreStringId {
    IDS_UNABLE_TO_LOAD_LIBRARY = 668, // "%s": the library's file name
    IDS_LIBRARY_NOT_VALID = 669,      // "%s": the library's file name
};

// Two-letter language code of the toolkit ("US", "FR", ...); anything unknown reads as English.
void setCoreLanguage(std::string_view code);

// The text of `id` with its single "%s" replaced by `argument`.
std::u16string formatCoreString(CoreStringId id, std::u16string_view argument);

} // namespace core
