// Reading the rotary axes' positions file, all or nothing.
#include "core/positions_file.h"

#include <cmath>

#include "platform/numbers.h"

namespace core {
namespace {

// The newline is not in the set because parsePositionsFile has already split on it. The carriage
// return is, so a line ending in CR LF reads like one ending in LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool readPoint(std::string_view line, CQD_Point& out)
{
    double v[3];
    std::string_view rest = trimmed(line);
    for (double& value : v) {
        // "1 2" stops here on the third pass, as does an empty line on the first: blank lines are
        // not skipped.
        if (rest.empty())
            return false;
        size_t consumed = 0;
        value = platform::parseDouble(rest, &consumed);
        // Zero characters consumed means no number starts here; infinities and NaN are refused
        // too.
        if (consumed == 0 || !std::isfinite(value))
            return false;
        rest = trimmed(rest.substr(consumed));
    }
    if (!rest.empty())
        return false;
    // Written only once the whole line has passed, so a refused line leaves `out` alone.
    out = CQD_Point(v[0], v[1], v[2]);
    return true;
}

} // namespace

std::optional<std::array<CQD_Point, 6>> parsePositionsFile(std::string_view text)
{
    std::array<CQD_Point, 6> points;
    for (CQD_Point& point : points) {
        if (text.empty())
            return std::nullopt;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!readPoint(line, point))
            return std::nullopt;
    }
    return points;
}

} // namespace core
