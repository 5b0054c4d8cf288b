// INI settings files through the platform's profile functions.
#include "framework/scandata/ini_file.h"

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"

#include <cmath>
#include <limits>

namespace {

// Reads and writes single settings of an INI file through the platform's profile functions. The
// path is the only state: the constructor resolves it through BuildPath, while SetFileName stores
// it as given. Each read asks for the text with an empty default, so a missing key and an empty
// value look the same, and then converts it. The number writers format their value and go through
// WriteString.
constexpr size_t kNumberChars = 256; // 255 characters and the terminating zero
constexpr size_t kStringChars = 512;

// Folder of the program that started the process, with its trailing separator; empty when unknown.
CQD_String executableFolder()
{
    const platform::WideString folder = platform::executableFolder();
    return folder.empty() ? CQD_String() : CQD_String(folder + u"/");
}

// Stored and hand-written paths may use '\' as separator.
std::string nativePath(const CQD_String& path)
{
    return platform::nativePath(path);
}

// Each character outside ASCII becomes 0x7F, so it can't turn into a digit or sign when the text
// is parsed as a number.
std::string asciiOf(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '\x7f';
    return out;
}

} // namespace

CQD_IniFile::CQD_IniFile(const CQD_String& name) : m_path(BuildPath(name)) {}

CQD_String CQD_IniFile::BuildPath(const CQD_String& name)
{
    if (name.find_first_of(u"\\/") != std::u16string::npos)
        return name;
    const CQD_String folder = executableFolder();
    // The empty path marks an unknown folder, and WriteString refuses to write to it.
    if (folder.empty())
        return CQD_String();
    return CQD_String(folder + name);
}

bool CQD_IniFile::ReadInt(const CQD_String& section, const CQD_String& key, int32_t& value) const
{
    const std::u16string text = platform::getProfileString(section, key, u"", kNumberChars, nativePath(m_path));
    if (text.empty())
        return false;
    size_t consumed = 0;
    const int32_t number = platform::parseLong32(asciiOf(text), 10, &consumed);
    // Text without a leading number still counts as present: the value becomes 0 and the answer is
    // true.
    value = consumed ? number : 0;
    return true;
}

bool CQD_IniFile::ReadFloat(const CQD_String& section, const CQD_String& key, float& value) const
{
    const std::u16string text = platform::getProfileString(section, key, u"", kNumberChars, nativePath(m_path));
    if (text.empty())
        return false;
    size_t consumed = 0;
    const double number = platform::parseDouble(asciiOf(text), &consumed);
    if (!consumed) {
        value = 0;
        return true;
    }
    // An infinite or not-a-number setting would pass unnoticed into the computations.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return false;
    // The cast comes after the range test because converting a double beyond float's range is
    // undefined. A setting of 1e39 returns false and leaves the caller's value as it was.
    value = static_cast<float>(number);
    return true;
}

void CQD_IniFile::ReadString(const CQD_String& section, const CQD_String& key, CQD_String& value) const
{
    // Unlike the number readers, this overwrites the caller's value even when the key is absent.
    value = CQD_String(platform::getProfileString(section, key, u"", kStringChars, nativePath(m_path)));
}

bool CQD_IniFile::WriteString(const CQD_String& section, const CQD_String& key, const CQD_String& value) const
{
    const std::u16string text(value);
    return !m_path.empty() && platform::writeProfileString(section, key, &text, nativePath(m_path));
}

bool CQD_IniFile::WriteInt(const CQD_String& section, const CQD_String& key, int32_t value) const
{
    return WriteString(section, key, CQD_String(platform::fromUtf8(platform::formatC("%d", value))));
}

bool CQD_IniFile::WriteFloat(const CQD_String& section, const CQD_String& key, float value) const
{
    // %f keeps six decimals, so 0.0000001 is stored as 0.000000 and reads back as 0.
    return WriteString(section, key, CQD_String(platform::fromUtf8(platform::formatC("%f", static_cast<double>(value)))));
}
