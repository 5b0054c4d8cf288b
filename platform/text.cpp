// UTF-16 conversions and the Windows-1252 table.
#include "platform/text.h"

namespace platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes, which map to themselves.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The range of cp picks the shortest form: the lead byte carries the length in its top bits, and
// each later byte holds six bits under the mark 10. U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 =
// 0xA9. Nothing is checked here; callers replace surrogates first.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(WideString& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Twenty bits remain, split ten and ten. U+1F600 leaves 0xF600, which gives 0xD83D and
        // 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (cp >> 10));
        out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
}

} // namespace

std::string toUtf8(WideStringView text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The test of i + 1 comes before the read of the next unit, so a high surrogate at the end
        // falls through to the replacement.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The second unit is then
            // skipped, or it would be replaced as a lone low surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

WideString fromUtf8(std::string_view text)
{
    WideString out;
    // This is enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this length; a smaller result is an overlong form.
        char32_t minimum = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1; cp = b & 0x1F; minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2; cp = b & 0x0F; minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3; cp = b & 0x07; minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up.
            out += kReplacement;
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size()) { ok = false; break; }
            unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += kReplacement;
            // Only the lead byte is passed over, so a valid character after a broken sequence is
            // kept: \xc3 followed by "a" gives U+FFFD and "a".
            ++i;
            continue;
        }
        // The sequence is complete, so it is consumed whole even if its value is refused below.
        // \xc0\x80 decodes to 0, under the minimum of 0x80, and becomes a single U+FFFD.
        i += 1 + extra;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out += kReplacement;
        else
            appendUtf16(out, cp);
    }
    return out;
}

char16_t codePageToUnicode(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0)
        return kHighControls[c - 0x80];
    return c;
}

std::string toCodePage(WideStringView text)
{
    std::string out;
    out.reserve(text.size());
    // Units are mapped one by one, so a surrogate pair becomes two question marks.
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            // Undoes codePageToUnicode: an empty entry stands for its own byte, so U+0081 gives
            // 0x81. U+0080 becomes '?', because byte 0x80 belongs to the euro sign.
            char16_t u = kHighControls[k] != 0 ? kHighControls[k] : static_cast<char16_t>(0x80 + k);
            if (u == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

WideString fromCodePage(std::string_view text)
{
    WideString out;
    out.reserve(text.size());
    for (char c : text)
        out += codePageToUnicode(static_cast<unsigned char>(c));
    return out;
}

size_t wideLength(const char16_t* text)
{
    size_t n = 0;
    // Null counts as an empty string.
    if (text)
        while (text[n])
            ++n;
    return n;
}

} // namespace platform
