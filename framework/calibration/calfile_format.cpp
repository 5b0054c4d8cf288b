// The CAL type-code table, serial number texts, AB date age, calibration paths and run-length coding.
#include "framework/calibration/calfile_format.h"

#include "framework/config/hardware_path.h"
#include "platform/clock.h"

#include <cstdio>
#include <ctime>
#include <iterator>

namespace calfile {
namespace {

// Codes 1 to 3 predate the model numbers and name the Pellix models in another order.
constexpr TypeCode kTypeCodes[] = {
    {1, u"Pellix PL60", u"PXS", 2},
    {2, u"Pellix PL120", u"PXS", 3},
    {3, u"Pellix PL30", u"PXS", 1},
    {4, u"Brisel BR60", u"BXS", 4},
    {5, u"Brisel BRmono", u"BXS", 5},
    {6, u"Corvel CV120", u"Corvel", 6},
    {7, u"Dravel DV80", u"Dravel", 7},
    {8, u"PellixII P2-120", u"PXII", 8},
    {9, u"Corvel Lite CVL120", u"Corvel", 9},
    {10, u"Fictor SIM", u"Fictor", 10},
    {11, u"PellixII P2-80", u"PXII", 11},
    {12, u"Corvel Blue CB120", u"Corvel", 12},
    {13, u"Corvel Blue CBC70", u"Corvel", 13},
    {14, u"Ensenso N10", u"Ensenso", 14},
    {15, u"Harlen Wide HW210", u"HarlenP3", 15},
    {16, u"Harlen Eyes HE110", u"HarlenP3", 16},
    {17, u"Harlen Open HO110", u"HarlenP3", 17},
    {18, u"PellixIII P3-160", u"HarlenP3", 18},
    {19, u"PellixIII P3-120", u"HarlenP3", 19},
    {20, u"PellixIII P3-60", u"HarlenP3", 20},
};

} // namespace

// The code serves as an index into the table, so the rows must stay in code order without gaps:
// code 1 gives row 0, code 20 gives row 19, and 0 or 21 gives null.
const TypeCode* FindTypeCode(uint32_t code)
{
    if (code < 1 || code > std::size(kTypeCodes))
        return nullptr;
    return &kTypeCodes[code - 1];
}

uint32_t TypeCodeForName(const CQD_String& typeCapteur)
{
    for (const TypeCode& row : kTypeCodes) {
        if (typeCapteur == row.typeCapteur)
            return row.code;
    }
    return 0;
}

// Serial 7 becomes "007" and 1234 stays "1234". The longest int32 text, a sign and ten digits,
// fits the 16 bytes with its terminator.
CQD_String FormatSerial(int32_t serial)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", int(serial));
    return CQD_String::FromUtf8(text);
}

// Ten digits at most keep the int64 sum from overflowing, and the later test refuses what an int32
// cannot hold: 2147483647 passes, 2147483648 does not. Signs and blanks are refused, and `serial`
// is untouched on failure.
bool ParseSerial(const CQD_String& text, int32_t& serial)
{
    if (text.empty() || text.size() > 10)
        return false;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    if (value > INT32_MAX)
        return false;
    serial = int32_t(value);
    return true;
}

bool DaysElapsedAtLeast(uint8_t day, uint8_t month, int32_t year, int32_t days)
{
    // A year no calendar holds is as old as no date at all.
    if (year < 1 || year > 100000)
        return true;
    std::tm stamp{};
    stamp.tm_mday = day;
    stamp.tm_mon = int(month) - 1;
    stamp.tm_year = year - 1900;
    stamp.tm_hour = 4;
    // A negative value makes mktime work out whether daylight saving time applies on that date.
    stamp.tm_isdst = -1;
    const std::time_t then = std::mktime(&stamp);
    if (then == std::time_t(-1))
        return true;  // a date the calendar cannot hold is as good as none
    // Division drops the part day: 47 hours count as 1 day, so a limit of 2 is not met yet.
    const int64_t elapsed = (platform::currentTime() - int64_t(then)) / 86400;
    return elapsed >= days;
}

CQD_String ResolveCalibrationPath(const CQD_String& name)
{
    CQD_String directory, title, extension;
    name.SplitPath(directory, title, extension);
    if (!directory.empty())
        return name;
    // An empty hardware folder leaves the path relative, "Calibration/" plus the name. Otherwise a
    // separator is added only when the folder does not already end in one.
    const CQD_String folder = QD_GetHardwarePath(1);
    CQD_String path;
    if (!folder.empty()) {
        path = folder;
        if (path.back() != u'/' && path.back() != u'\\')
            path += u'/';
    }
    path += u"Calibration/";
    path += name;
    return path;
}

std::vector<PixelRun> EncodeRuns(const uint8_t* pixels, size_t count)
{
    std::vector<PixelRun> runs;
    for (size_t i = 0; i < count; ++i) {
        // A run grows while the value repeats, so 5 5 7 gives {2, 5} and {1, 7}. A run at the
        // largest length starts a new one instead of wrapping to 0. No pixels give no runs.
        if (!runs.empty() && runs.back().value == pixels[i] && runs.back().length != UINT32_MAX)
            ++runs.back().length;
        else
            runs.push_back({1, pixels[i]});
    }
    return runs;
}

} // namespace calfile
