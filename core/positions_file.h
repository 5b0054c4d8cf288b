// The rotary axes' positions file: six measured points, three for each of two rotary axes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "framework/geometry/qd_point.h"

namespace core {

// The file's name, looked for in the machine file's own folder.
inline constexpr char16_t kPositionsFileName[] = u"positionnements.txt";

// The six points of a positions file, one a line, each as three finite numbers "x y z" (blanks
// between them, nothing else on the line; lines after the sixth are not read); none when a line
// or a number is missing or a line holds anything else, so that a cut or damaged file never
// recalibrates the axes.
std::optional<std::array<CQD_Point, 6>> parsePositionsFile(std::string_view text);

} // namespace core
