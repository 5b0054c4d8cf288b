// The backup file's lines. Names and values are quoted with '\' and '"' escaped; a string holding a
// control character (a line end would start a new line of the file) is written in hexadecimal form.
#include "tools/netconfig/reg_backup.h"

#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace netconfig {
namespace {

// Decides whether a string value can be written in quotes or needs the hexadecimal form, and also
// refuses key paths that would break their line.
bool hasControlCharacter(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // Each source character is handled once, so the added backslashes are not escaped again:
        // a"b\c becomes "a\"b\\c", which `unquote` turns back.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The UTF-16 bytes of each string with its terminator, then `extraTerminators` more zero code units.
std::string hexBytes(const std::vector<std::string>& strings, int extraTerminators)
{
    std::string out;
    auto add = [&](unsigned byte) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", byte & 0xffu);
        // The comma goes before each byte but the first, so the list neither starts nor ends with
        // one.
        if (!out.empty())
            out += ',';
        out += hex;
    };
    for (const auto& s : strings) {
        // Each unit is written low byte first, the order `hexUnits` expects: "A" with its
        // terminator gives 41,00,00,00.
        for (char16_t unit : platform::fromCodePage(s)) {
            add(unit & 0xff);
            add(unit >> 8);
        }
        add(0);
        add(0);
    }
    for (int i = 0; i < extraTerminators; ++i) {
        add(0);
        add(0);
    }
    return out;
}

} // namespace

bool isWritableKeyPath(const std::string& keyPath)
{
    if (keyPath.empty() || hasControlCharacter(keyPath))
        return false;
    // Brackets delimit a key line, so one inside the path could end it early.
    return keyPath.find_first_of("[]") == std::string::npos;
}

bool RegBackup::beginFile(const std::string& keyPath)
{
    if (!isWritableKeyPath(keyPath))
        return false;
    // Assigns rather than appends, so anything collected before is dropped; call this once, before
    // `beginKey` and the values.
    text_ = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + keyPath + "]\n";
    return true;
}

bool RegBackup::beginKey(const std::string& keyPath)
{
    if (!isWritableKeyPath(keyPath))
        return false;
    // Values belong to the key line last written above them, so this must come before the values
    // of its key.
    text_ += "\n[HKEY_LOCAL_MACHINE\\" + keyPath + "]\n";
    return true;
}

void RegBackup::stringValue(const std::string& name, const std::string& oldValue)
{
    if (oldValue.empty())
        return absentValue(name);
    // A line feed inside quotes would split the line, so "a", line feed, "b" is written as
    // hex(1):61,00,0a,00,62,00,00,00.
    if (hasControlCharacter(oldValue))
        text_ += quoted(name) + "=hex(1):" + hexBytes({oldValue}, 0) + "\n";
    else
        text_ += quoted(name) + "=" + quoted(oldValue) + "\n";
}

void RegBackup::absentValue(const std::string& name) { text_ += quoted(name) + "=-\n"; }

void RegBackup::dwordValue(const std::string& name, uint32_t value)
{
    char hex[16];
    // Always eight digits, as `readValue` demands: 20 becomes 00000014.
    std::snprintf(hex, sizeof hex, "%08x", value);
    text_ += quoted(name) + "=dword:" + hex + "\n";
}

void RegBackup::multiStringValue(const std::string& name, const std::vector<std::string>& strings)
{
    if (strings.empty())
        return absentValue(name);
    // The extra terminator marks the end of the list: "A" and "B" give
    // 41,00,00,00,42,00,00,00,00,00.
    text_ += quoted(name) + "=hex(7):" + hexBytes(strings, 1) + "\n";
}

namespace {

// Must stay the same text as the header in `beginFile`, or the reader refuses the files written
// here.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
constexpr char kKeyPrefix[] = "[HKEY_LOCAL_MACHINE\\";

// A quoted text at the start of `line` (escapes undone); `rest` is what follows the closing quote.
bool unquote(const std::string& line, std::string& text, std::string& rest)
{
    if (line.empty() || line[0] != '"')
        return false;
    text.clear();
    for (size_t i = 1; i < line.size(); ++i) {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // text. A backslash at the very end of the line has nothing to escape, and the line then
        // fails for want of a closing quote.
        if (line[i] == '\\' && i + 1 < line.size()) {
            text += line[++i];
        } else if (line[i] == '"') {
            rest = line.substr(i + 1);
            return true;
        } else {
            text += line[i];
        }
    }
    return false;
}

bool hexUnits(const std::string& list, std::u16string& units)
{
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < list.size()) {
        // Both digits are checked before `std::stoul` sees them, so it cannot throw on this input.
        if (i + 2 > list.size() || !std::isxdigit(static_cast<unsigned char>(list[i])) ||
            !std::isxdigit(static_cast<unsigned char>(list[i + 1])))
            return false;
        bytes.push_back(uint8_t(std::stoul(list.substr(i, 2), nullptr, 16)));
        i += 2;
        if (i < list.size() && list[i++] != ',')
            return false;
    }
    // Two bytes make one unit, so an odd count is refused; the loop below can then read `b + 1`
    // without a check.
    if (bytes.size() % 2)
        return false;
    units.clear();
    for (size_t b = 0; b < bytes.size(); b += 2)
        units += char16_t(bytes[b] | (bytes[b + 1] << 8));
    return true;
}

bool readValue(const std::string& line, BackupValue& value)
{
    std::string rest;
    if (!unquote(line, value.name, rest) || rest.empty() || rest[0] != '=')
        return false;
    rest.erase(0, 1);
    std::u16string units;
    // `rest` may be empty by now, when nothing followed the '='. It then matches none of the forms
    // and the line is refused.
    if (rest == "-") {
        value.kind = BackupValue::Kind::Absent;
    } else if (rest[0] == '"') {
        std::string after;
        value.kind = BackupValue::Kind::String;
        // Text after the closing quote makes the line unreadable instead of being dropped.
        return unquote(rest, value.text, after) && after.empty();
    } else if (rest.rfind("dword:", 0) == 0) {
        const std::string digits = rest.substr(6);
        // Exactly eight hexadecimal digits always fit 32 bits, and the check keeps out the signs
        // and spaces that `std::stoul` would accept.
        if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        value.kind = BackupValue::Kind::Dword;
        value.dword = uint32_t(std::stoul(digits, nullptr, 16));
    } else if (rest.rfind("hex(1):", 0) == 0 && hexUnits(rest.substr(7), units)) {
        value.kind = BackupValue::Kind::String;
        // Cuts the text at the first zero unit, which removes the terminator `hexBytes` added;
        // without one the whole text is kept.
        value.text = platform::toCodePage(units.substr(0, units.find(u'\0')));
    } else if (rest.rfind("hex(7):", 0) == 0 && hexUnits(rest.substr(7), units)) {
        value.kind = BackupValue::Kind::MultiString;
        size_t start = 0;
        while (start < units.size()) {
            // `find` gives npos when the last string has no terminator, and `std::min` turns that
            // into the end of the units. For A,0,B,0,0 the loop takes A at 0 and B at 2, then
            // finds an empty string at 4 and stops.
            const size_t end = std::min(units.find(u'\0', start), units.size());
            if (end == start)
                break;
            value.strings.push_back(platform::toCodePage(units.substr(start, end - start)));
            start = end + 1;
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

// Goes through the text line by line: the header first, then key lines, each collecting the value
// lines below it. On false `keys` holds what was read up to the bad line, so use it only on true.
bool readRegBackup(const std::string& text, std::vector<BackupKey>& keys, size_t& badLine)
{
    keys.clear();
    badLine = 0;
    size_t number = 0;
    size_t start = 0;
    bool headerSeen = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines are counted too, so that `badLine` matches the line number an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        bool ok = true;
        if (!headerSeen) {
            // Stores the result of the comparison in both variables: the first line that is not
            // blank must be the header, and anything else fails at once.
            ok = headerSeen = line == kHeader;
        } else if (line.rfind(kKeyPrefix, 0) == 0 && line.back() == ']') {
            // `sizeof` counts the terminating zero, so the prefix is one shorter, and that extra
            // one in the length takes off the closing bracket. With a 20-character prefix, a
            // 22-character line leaves a path of one character.
            keys.push_back({line.substr(sizeof kKeyPrefix - 1, line.size() - sizeof kKeyPrefix), {}});
            ok = isWritableKeyPath(keys.back().path);
        } else {
            BackupValue value;
            // Testing `keys` first refuses a value before any key, and makes `keys.back()` valid
            // below.
            ok = !keys.empty() && readValue(line, value);
            if (ok)
                keys.back().values.push_back(std::move(value));
        }
        if (!ok) {
            badLine = number;
            return false;
        }
    }
    if (!headerSeen) {
        badLine = 1;
        return false;
    }
    return true;
}

} // namespace netconfig
