// The backup file's lines. Names and values are quoted with '\' and '"' escaped; a string holding a
// control character (a line end would start a new line of the file) is written in hexadecimal form.
#include "tools/netconfig/reg_backup.h"

#include "platform/text.h"

#include <cstdio>

namespace netconfig {
namespace {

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
        if (!out.empty())
            out += ',';
        out += hex;
    };
    for (const auto& s : strings) {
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
    return keyPath.find_first_of("[]") == std::string::npos;
}

bool RegBackup::beginFile(const std::string& keyPath)
{
    if (!isWritableKeyPath(keyPath))
        return false;
    text_ = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + keyPath + "]\n";
    return true;
}

bool RegBackup::beginKey(const std::string& keyPath)
{
    if (!isWritableKeyPath(keyPath))
        return false;
    text_ += "\n[HKEY_LOCAL_MACHINE\\" + keyPath + "]\n";
    return true;
}

void RegBackup::stringValue(const std::string& name, const std::string& oldValue)
{
    if (oldValue.empty())
        return absentValue(name);
    if (hasControlCharacter(oldValue))
        text_ += quoted(name) + "=hex(1):" + hexBytes({oldValue}, 0) + "\n";
    else
        text_ += quoted(name) + "=" + quoted(oldValue) + "\n";
}

void RegBackup::absentValue(const std::string& name) { text_ += quoted(name) + "=-\n"; }

void RegBackup::dwordValue(const std::string& name, uint32_t value)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", value);
    text_ += quoted(name) + "=dword:" + hex + "\n";
}

void RegBackup::multiStringValue(const std::string& name, const std::vector<std::string>& strings)
{
    if (strings.empty())
        return absentValue(name);
    text_ += quoted(name) + "=hex(7):" + hexBytes(strings, 1) + "\n";
}

} // namespace netconfig
