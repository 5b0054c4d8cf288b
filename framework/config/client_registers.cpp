// Per-client registers under "Private\Client<code>" of the versioned key.
#include "framework/config/client_registers.h"

#include "framework/config/registry_store.h"
#include "framework/config/setting_access.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <cstring>

namespace {

// Keeps numbered values for each client by turning the client code into a section name and the
// register number into a value name. Reads go straight to the registry store with the caller's
// default, while number and text writes go through the qd_config setters. Text is UTF-16 in the
// store and 8-bit at the host, so it is converted on the way in and back on the way out.
CQD_String wide(const std::string& ascii)
{
    return CQD_String(platform::fromUtf8(ascii));
}

CQD_String sectionOf(uint32_t client)
{
    // Eight hex digits, zero-padded: client 0x1A gives "Private\Client0000001A".
    return wide(platform::formatC("Private\\Client%08X", client));
}

CQD_String nameOf(uint16_t reg)
{
    return wide(platform::formatC("QReg%04X", static_cast<unsigned>(reg)));
}

// Back into the code page the host wrote with, refusing characters it lacks.
bool toHostText(const CQD_String& text, std::string& out)
{
    out.clear();
    for (char16_t c : text) {
        // These characters have the same number as their byte; only bytes 0x80 to 0x9F need the
        // reverse search below.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        bool mapped = false;
        for (int b = 0x80; b <= 0x9F && !mapped; ++b) {
            if (platform::codePageToUnicode(static_cast<unsigned char>(b)) == c) {
                out += static_cast<char>(b);
                mapped = true;
            }
        }
        if (!mapped)
            return false;
    }
    return true;
}

} // namespace

void QD_ReadPrivateRegisterDword(uint32_t& value, uint32_t client, uint16_t reg, uint32_t defaultValue)
{
    ReadRegistryDword(GetRegistryVersionKey(), sectionOf(client), nameOf(reg), defaultValue, value, true);
}

void QD_ReadPrivateRegisterBool(uint8_t& value, uint32_t client, uint16_t reg, uint8_t defaultValue)
{
    ReadRegistryBool(GetRegistryVersionKey(), sectionOf(client), nameOf(reg), defaultValue, value, true);
}

void QD_ReadPrivateRegisterString(char* buffer, uint16_t size, uint32_t client, uint16_t reg, const char* defaultValue)
{
    if (!buffer || size == 0)
        return;
    const CQD_String fallback(defaultValue ? platform::fromCodePage(defaultValue) : std::u16string());
    CQD_String text;
    ReadRegistryString(GetRegistryVersionKey(), sectionOf(client), nameOf(reg), fallback, text, true);
    std::string host;
    // An unsuitable text is dropped whole, never cut: size 8 takes at most 7 bytes. An embedded
    // zero would end the host's string early. The default passes through the same test.
    if (!toHostText(text, host) || host.size() + 1 > size || host.find('\0') != std::string::npos)
        host.clear();
    std::memcpy(buffer, host.c_str(), host.size() + 1);
}

bool QD_WritePrivateRegisterDword(uint32_t value, uint32_t client, uint16_t reg)
{
    return qd_config::setDword(sectionOf(client), nameOf(reg).c_str(), value);
}

bool QD_WritePrivateRegisterBool(uint8_t value, uint32_t client, uint16_t reg)
{
    // The host's byte is stored as given, so a register may hold any non-zero byte.
    const CQD_String section = sectionOf(client);
    const CQD_String name = nameOf(reg);
    const bool stored = WriteRegistryBool(GetRegistryVersionKey(), section, name, value, true);
    // This write bypasses the qd_config setters, so it reports its own failure.
    if (!stored)
        qd_config::logWriteFailure(section, name.c_str());
    return stored;
}

bool QD_WritePrivateRegisterString(const char* value, uint32_t client, uint16_t reg)
{
    return qd_config::setText(sectionOf(client), nameOf(reg).c_str(), CQD_String(platform::fromCodePage(value ? value : "")));
}
