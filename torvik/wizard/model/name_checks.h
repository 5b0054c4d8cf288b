// Whether a text taken from an arm's TAB file may become part of a file name.
#pragma once

#include <string_view>

namespace torvik::wizard {

// True for a non-empty text without '/' or '\', without "..", and without control characters
// (below U+0020, U+007F): joined into a file name it cannot leave the folder or break a line.
bool isPlainNamePart(std::u16string_view text);

} // namespace torvik::wizard
