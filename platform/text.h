// UTF-16 text of the system and its conversions to UTF-8 and the 8-bit code page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's texts, file strings and wide C interfaces are UTF-16 code units.
using WideString = std::u16string;
using WideStringView = std::u16string_view;

// Invalid sequences become U+FFFD; nothing is dropped silently.
std::string toUtf8(WideStringView text);
WideString fromUtf8(std::string_view text);

// The 8-bit "ANSI code page" of the original platform (Windows-1252). Characters
// outside it become '?', as the platform's best-fit conversion does for unmapped ones.
std::string toCodePage(WideStringView text);
WideString fromCodePage(std::string_view text);
char16_t codePageToUnicode(unsigned char c);

// Length of a null-terminated UTF-16 string.
size_t wideLength(const char16_t* text);

} // namespace platform
