// The core's own message texts, in the interface language chosen at initialisation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

enum CoreStringId {
    IDS_DATA_NOT_CONFORM = 63,
    IDS_UNABLE_TO_LOAD_LIBRARY = 668, // "%s": the library's file name
    IDS_LIBRARY_NOT_VALID = 669,      // "%s": the library's file name
    IDS_NOT_A_VALID_NUMBER = 670,     // "%s": the text
    IDS_INCORRECT_DIAMETER = 674,
    IDS_PROBE_POINT = 675,            // "%d", then three "%.3lf": the position's number and X, Y, Z
    IDS_SELECTED_PROBE = 676,         // "%s", "%.3f": the probe's name and diameter
    IDS_PROBE_CALIBRATED_ON_SPHERE = 686, // two "%.3lf": the measured sphere diameter and sigma
    IDS_PROBE_CALIBRATED = 688,       // "%.3f": sigma
    IDS_ONE_POINT_REJECTED = 691,
    IDS_POINTS_REJECTED = 692,        // "%d": the count
};

// The text of `id` in the thread's interface language (core/ui_language.h), format directives
// included; a static text.
const char16_t* coreString(CoreStringId id);
// The same in a given primary language identifier (English for any other).
const char16_t* coreStringIn(uint16_t primaryLanguage, CoreStringId id);

// The text of `id` with its single "%s" replaced by `argument`.
std::u16string formatCoreString(CoreStringId id, std::u16string_view argument);

} // namespace core
