// Presets file access: the section names are read directly, the profile functions having no listing of them.
#include "scanner/framework/video_presets.h"

#include "framework/config/hardware_path.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

// The file's text by the profile functions' rule: UTF-16LE or UTF-8 by their byte-order marks,
// UTF-8 when valid, else the 8-bit code page.
std::u16string decode(const std::string& bytes)
{
    // Pairs are joined low byte first: FF FE 41 00 gives "A". An odd byte left at the end is
    // dropped by the i + 1 test.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        return text;
    }
    std::string_view body(bytes);
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    std::u16string text = platform::fromUtf8(body);
    // A replacement character in the result, with no EF BF BD in the bytes, can come only from
    // invalid UTF-8, so the bytes are read again in the code page. A file that really contains
    // U+FFFD stays UTF-8.
    if (text.find(u'\uFFFD') != std::u16string::npos && body.find("\xEF\xBF\xBD") == std::string_view::npos)
        text = platform::fromCodePage(body);
    return text;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

} // namespace

std::u16string VideoSettingsPath() { return platform::joinPath(QD_GetHardwarePath(2), u"VideoSettings.ini"); }

bool IsValidPresetName(const std::u16string& name)
{
    return !name.empty() && name.find_first_of(u"]=\r\n") == std::u16string::npos;
}

std::vector<std::u16string> ReadSectionNames(const std::u16string& path)
{
    std::ifstream in(platform::nativePath(path), std::ios::binary);
    if (!in)
        return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SectionNamesOfText(bytes);
}

std::vector<std::u16string> SectionNamesOfText(const std::string& bytes)
{
    std::vector<std::u16string> names;
    const std::u16string text = decode(bytes);
    size_t start = 0;
    // With <= an empty text or an empty last line still gets one pass; the start of end + 1 then
    // lies past the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        size_t i = start;
        while (i < end && isBlank(text[i]))
            ++i;
        if (i < end && text[i] == u'[') {
            const size_t close = text.find(u']', i);
            // The bracket must close on the same line, so "[abc" is no section even if a "]"
            // follows further down. Text after the bracket is ignored: "[ A ] x" gives "A".
            if (close != std::u16string::npos && close < end) {
                size_t b = i + 1, e = close;
                while (b < e && isBlank(text[b]))
                    ++b;
                while (e > b && isBlank(text[e - 1]))
                    --e;
                std::u16string name = text.substr(b, e - b);
                // A repeated section keeps the place and spelling of its first appearance.
                bool seen = false;
                for (const auto& known : names)
                    seen = seen || platform::equalNoCase(known, name);
                if (!seen)
                    names.push_back(std::move(name));
            }
        }
        start = end + 1;
    }
    return names;
}

int CountVideoSettings(const std::u16string& path) { return int(ReadSectionNames(path).size()); }

bool ReadVideoSettingTitles(const std::u16string& path, char** titles)
{
    if (!titles)
        return false;
    int i = 0;
    for (const std::u16string& name : ReadSectionNames(path)) {
        // The index advances even past a null buffer, so that name number i stays with buffer
        // number i.
        char* buffer = titles[i++];
        if (!buffer)
            continue;
        const std::string narrow = platform::toCodePage(name);
        // At most 63 bytes are copied, leaving the last of the 64 for the terminator; a 70-byte
        // name loses its final 7 bytes.
        const size_t n = narrow.size() < 63 ? narrow.size() : 63;
        std::memcpy(buffer, narrow.data(), n);
        buffer[n] = '\0';
    }
    return true;
}

bool HasVideoSetting(const std::u16string& path, const std::u16string& name)
{
    for (const std::u16string& section : ReadSectionNames(path))
        if (platform::equalNoCase(section, name))
            return true;
    return false;
}
