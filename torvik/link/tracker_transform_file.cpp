// "TrackerInfo.txt": its data lines and the values they hold, read into the tracker transform.
#include "torvik/link/tracker_transform_file.h"

#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace torvik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// One text line without its line break; false at the end of the file or for an overlong line.
bool readTextLine(std::FILE* file, std::string& line)
{
    // fgets stores one character less than the buffer's size, here 1026, which is just a line of
    // 1024 characters with "\r\n".
    char buffer[kMaxTrackerLine + 3]; // the line, "\r\n" and the terminator
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    line.assign(buffer);
    const bool complete = !line.empty() && line.back() == '\n';
    // A last line without a line break still counts, because fgets then stopped at the end of the
    // file and not at a full buffer.
    if (!complete && !std::feof(file))
        return false; // longer than the buffer
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The room kept for "\r\n" lets 1025 characters plus "\n" arrive complete, so the limit is
    // checked again once the break is gone.
    return line.size() <= kMaxTrackerLine;
}

// The white-space separated numbers of the next data line; false when a token is not a number.
bool readNumbers(std::FILE* file, std::vector<double>& values, bool integers)
{
    std::string line;
    if (!ReadDataLine(file, line))
        return false;
    values.clear();
    const char* p = line.c_str();
    while (*p) {
        while (*p && isBlank(*p))
            ++p;
        if (!*p)
            break;
        char* end = nullptr;
        // The conversions set errno on a range error but do not reset it on success, so an old
        // ERANGE would otherwise reject a good number.
        errno = 0;
        const double v = integers ? double(std::strtol(p, &end, 10)) : std::strtod(p, &end);
        // A token must be used up to the next blank: read as an integer, "1.5" stops at the point
        // and fails the whole line.
        if (end == p || errno == ERANGE || (*end && !isBlank(*end)))
            return false;
        values.push_back(v);
        p = end;
    }
    return true;
}

// Copies to `out` only after the whole line parsed and the count matched, so a failed call leaves
// the caller's values as they were.
bool readExactly(std::FILE* file, double* out, size_t count, bool integers)
{
    std::vector<double> values;
    if (!readNumbers(file, values, integers) || values.size() != count)
        return false;
    std::copy(values.begin(), values.end(), out);
    return true;
}

// Steps over one block of points: a count line, then that many lines of three numbers. The numbers
// are checked but not kept; a count of 2 uses up three data lines.
bool readPoints(std::FILE* file)
{
    int count = 0;
    if (!ReadLineInt(file, count) || count < 0 || count > kMaxTrackerPoints)
        return false;
    for (int i = 0; i < count; ++i) {
        double p[3];
        if (!ReadLine3Doubles(file, p))
            return false;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::u16string trackerInfoPath()
{
    return platform::joinPath(platform::joinPath(platform::dataHomeFolder(), u"Quenda Technologies"),
                              u"TrackerInfo.txt");
}

bool ReadDataLine(std::FILE* file, std::string& text)
{
    std::string line;
    while (readTextLine(file, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        text = line;
        return true;
    }
    return false;
}

bool ReadLineFlag(std::FILE* file, int& flag)
{
    int value = 0;
    if (!ReadLineInt(file, value))
        return false;
    flag = value != 0 ? 1 : 0;
    return true;
}

bool ReadLineInt(std::FILE* file, int& value)
{
    double v = 0;
    // strtol's long can be wider than int, so the range is tested before the cast. The way through
    // double loses nothing, as a double holds each 32-bit integer exactly.
    if (!readExactly(file, &v, 1, true) || v < -2147483648.0 || v > 2147483647.0)
        return false;
    value = int(v);
    return true;
}

bool ReadLine3Doubles(std::FILE* file, double values[3]) { return readExactly(file, values, 3, false); }

bool ReadLine4Doubles(std::FILE* file, double values[4]) { return readExactly(file, values, 4, false); }

int LoadTrackerTransform(int& enabled, double matrix[16])
{
    // Cleared before the file is opened, so each early return below leaves the transform disabled.
    enabled = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(platform::nativePath(trackerInfoPath()).c_str(), "r"));
    if (!file)
        return 0;
    int flag = 0, model = 0;
    double rows[16];
    // The order of these calls is the file's layout: flag, point block, integer, point block, then
    // the matrix. `model` is read only to check its line and move past it.
    if (!ReadLineFlag(file.get(), flag) || !readPoints(file.get()) || !ReadLineInt(file.get(), model) ||
        !readPoints(file.get()))
        return 0;
    // Row r starts at element 4 * r, so row 2 fills rows[8] to rows[11]. A bad fourth row still
    // leaves `matrix` untouched, since the rows gather in a local array.
    for (int r = 0; r < 4; ++r)
        if (!ReadLine4Doubles(file.get(), rows + 4 * r))
            return 0;
    // The size must come from `rows`: as a parameter `matrix` is only a pointer, and its sizeof
    // would be that of a pointer.
    std::memcpy(matrix, rows, sizeof rows);
    enabled = flag;
    return 1;
}

} // namespace torvik
