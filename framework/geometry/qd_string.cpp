// CQD_String path and number operations.
#include "framework/geometry/qd_string.h"

#include "platform/numbers.h"
#include "platform/text.h"

#include <cmath>
#include <limits>

namespace {

struct PathParts {
    std::u16string drive, directory, name, extension;
};

// The C library's path splitter; paths of any length are split whole.
PathParts splitPathParts(const std::u16string& path)
{
    PathParts parts;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == u':') {
        parts.drive = path.substr(0, 2);
        start = 2;
    }
    size_t lastSeparator = std::u16string::npos;
    for (size_t i = start; i < path.size(); ++i)
        if (path[i] == u'\\' || path[i] == u'/')
            lastSeparator = i;
    size_t nameStart = start;
    if (lastSeparator != std::u16string::npos) {
        parts.directory = path.substr(start, lastSeparator + 1 - start);
        nameStart = lastSeparator + 1;
    }
    size_t dot = path.rfind(u'.');
    if (dot != std::u16string::npos && dot >= nameStart) {
        parts.name = path.substr(nameStart, dot - nameStart);
        parts.extension = path.substr(dot);
    } else {
        parts.name = path.substr(nameStart);
    }
    return parts;
}

// The text as the narrow form the C library scans; non-ASCII characters never form numbers.
std::string asciiText(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '\x7f';
    return out;
}

// "%lf" scan: at least one character of a number must be read.
bool scanDouble(const std::u16string& text, double& value)
{
    size_t consumed = 0;
    value = platform::parseDouble(asciiText(text), &consumed);
    return consumed > 0;
}

} // namespace

CQD_String CQD_String::FromUtf8(const std::string& text)
{
    return CQD_String(platform::fromUtf8(text));
}

std::string CQD_String::ToUtf8() const
{
    return platform::toUtf8(*this);
}

CQD_String CQD_String::GetFileTitle() const
{
    return CQD_String(splitPathParts(*this).name);
}

void CQD_String::SplitPath(CQD_String& directory, CQD_String& name, CQD_String& extension) const
{
    const PathParts parts = splitPathParts(*this);
    if (!parts.directory.empty())
        directory = parts.drive + parts.directory;
    if (!parts.name.empty())
        name = parts.name;
    if (!parts.extension.empty())
        extension = parts.extension;
}

// Non-finite values ("inf", "-inf", "nan", or beyond the float range) are refused:
// an entry field holding them must not pass as a number.
bool CQD_String::ToFloat(float& value) const
{
    double d = 0;
    if (!scanDouble(*this, d))
        return false;
    value = static_cast<float>(d);
    return std::isfinite(value);
}

bool CQD_String::ToDouble(double& value) const
{
    if (!scanDouble(*this, value))
        return false;
    return std::isfinite(value);
}

bool CQD_String::ToInt(int32_t& value) const
{
    size_t consumed = 0;
    bool overflow = false;
    const int32_t saturated = platform::parseLong32(asciiText(*this), 10, &consumed, &overflow);
    if (consumed == 0)
        return false;
    value = saturated;
    return !overflow;
}

bool CQD_String::ToLong(int32_t& value) const
{
    value = platform::parseLong32(asciiText(*this), 10);
    return value != std::numeric_limits<int32_t>::max() && value != std::numeric_limits<int32_t>::min();
}

bool CQD_String::IsNumeric() const
{
    if (empty())
        return false;
    if (size() == 1 && ((*this)[0] == u'-' || (*this)[0] == u'.'))
        return true;
    double d = 0;
    int32_t i = 0;
    if (!ToDouble(d) && !ToInt(i))
        return false;
    size_t k = (*this)[0] == u'-' ? 1 : 0;
    for (; k < size(); ++k) {
        const char16_t c = (*this)[k];
        if (!((c >= u'0' && c <= u'9') || c == u'.'))
            return false;
    }
    return true;
}
