// Fuzzes the UTF-8 and code-page decoders: any bytes decode, and valid text round-trips exactly.
#include "platform/log.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const platform::WideString wide = platform::fromUtf8(bytes);
    const std::string utf8 = platform::toUtf8(wide);
    // Decoding what we encoded is lossless, whatever the input was.
    if (platform::fromUtf8(utf8) != wide)
        std::abort();
    // Input that decoded without replacement characters was valid: it comes back as it was.
    if (wide.find(char16_t(0xFFFD)) == platform::WideString::npos && utf8 != bytes)
        std::abort();
    // The 8-bit rule: exactly the UTF-8 decoding when the bytes are valid UTF-8 (they
    // then round-trip), else the code page byte for byte.
    const bool valid = utf8 == bytes;
    if (platform::fromEightBit(bytes) != (valid ? wide : platform::fromCodePage(bytes)))
        std::abort();
    const platform::WideString fromCodePage = platform::fromCodePage(bytes);
    if (fromCodePage.size() != bytes.size() || platform::toCodePage(fromCodePage) != bytes)
        std::abort();
    // UTF-16 from raw pairs of bytes, lone surrogates included, always encodes.
    platform::WideString units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const platform::WideString again = platform::fromUtf8(platform::toUtf8(units));
    if (again.size() != units.size())
        std::abort();
    return 0;
}
