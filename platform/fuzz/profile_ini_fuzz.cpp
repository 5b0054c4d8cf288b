// Fuzz target of the INI reader and writer: any file parses, and a written key reads back.
#include "platform/profile_ini.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::ProfileDocument doc = platform::ProfileDocument::fromBytes(bytes);
    doc.get(u"Section", u"key");
    // A key written into whatever the file holds must read back.
    const std::u16string value = u"v=1 \u00e9";
    if (!doc.set(u"Fuzz", u"Key", &value))
        std::abort();
    platform::ProfileDocument back = platform::ProfileDocument::fromBytes(doc.toBytes());
    if (back.get(u"fuzz", u"key") != value)
        std::abort();
    // Removing takes out the first entry only; a later duplicate of the key may remain.
    if (!back.set(u"Fuzz", u"Key", nullptr))
        std::abort();
    return 0;
}
