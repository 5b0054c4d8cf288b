// Tool path lines: trimmed, comments skipped, seven single-precision numbers and an integer each.
#include "core/toolpath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/numbers.h"
#include "platform/text.h"

namespace {

// Turns the text of a tool path file into poses. The import loads the file and passes its text to
// the parser, which cuts it into lines and hands the remaining ones to number readers. Each reader
// consumes what it matched from the front of a shared view, so the order of calls decides which
// field is read. The first malformed line ends the parse. These characters count as white space
// both for trimming and between numbers.
constexpr std::string_view kSpace = " \t\r\n\v\f";

std::string_view trim(std::string_view line)
{
    const size_t first = line.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const size_t last = line.find_last_not_of(kSpace);
    return line.substr(first, last - first + 1);
}

void skipSpace(std::string_view& text)
{
    const size_t first = text.find_first_not_of(kSpace);
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
}

// One "%f" conversion: white space, an optional sign, a decimal number.
bool readFloat(std::string_view& text, float& value)
{
    skipSpace(text);
    bool negative = false;
    // The sign is taken by hand because from_chars rejects a leading '+'. It would accept a '-',
    // so a second sign is refused here; otherwise "+-5" would pass as a number.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        return false;
    if (error == std::errc::result_out_of_range) {
        // The C library's reads give infinity or zero here; from_chars leaves the value unset.
        const double wide = platform::parseDouble(std::string(text.data(), end));
        value = static_cast<float>(wide);
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (negative)
        value = -value;
    return true;
}

// One "%d" conversion.
bool readInt(std::string_view& text, int32_t& value)
{
    skipSpace(text);
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t digits = at;
    int64_t magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // The cap at 2^40 lets any number of digits be consumed without overflowing 64 bits, and
        // is still beyond the int32 range. So 99999999999999 stops at 2^40 and the clamp below
        // makes it 2147483647.
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - '0'), INT64_C(1) << 40);
        ++at;
    }
    if (at == digits)
        return false;
    const int64_t signedValue = (text[0] == '-') ? -magnitude : magnitude;
    value = static_cast<int32_t>(std::clamp<int64_t>(signedValue, INT32_MIN, INT32_MAX));
    text.remove_prefix(at);
    return true;
}

// Needs all eight values but keeps the first four: "1 2 3 4 5 6 7 0" gives {1, 2, 3, 4}. Text
// after the integer is ignored, and `pose` is unchanged on failure.
bool parseLine(std::string_view line, ToolpathPose& pose)
{
    float numbers[7];
    for (float& number : numbers)
        if (!readFloat(line, number))
            return false;
    int32_t unused = 0;
    if (!readInt(line, unused))
        return false;
    pose = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

} // namespace

// With null `records` it only counts and ignores `capacity`, so a caller can size its array first
// and then parse again. On failure `count` still holds the poses accepted before the stop: four
// poses with a capacity of 3 store three, report 3 and return false.
bool ParseToolpath(std::string_view text, int* count, ToolpathPose* records, size_t capacity)
{
    int found = 0;
    bool ok = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The line is removed before it is examined, so skipping it with `continue` still
        // advances; a last line without a newline empties the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '$')
            continue;
        ToolpathPose pose{};
        if (!parseLine(line, pose)) {
            ok = false;
            break;
        }
        if (records) {
            // A file that grew since it was counted must not write past the caller's array.
            if (static_cast<size_t>(found) >= capacity) {
                ok = false;
                break;
            }
            records[found] = pose;
        }
        ++found;
    }
    if (count)
        *count = found;
    return ok;
}

bool ImportToolpath(const std::u16string& path, int* count, ToolpathPose* records, size_t capacity)
{
    if (count)
        *count = 0;
    std::u16string local = path;
    for (char16_t& c : local)
        if (c == u'\\')
            c = u'/';
    std::ifstream in(platform::toUtf8(local), std::ios::binary);
    // A file that cannot be opened counts as an empty path: true, with the count of 0 set above.
    if (!in)
        return true;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseToolpath(text, count, records, capacity);
}
