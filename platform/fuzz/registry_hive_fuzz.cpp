// Fuzz target of the hive-file parser: any text parses, and what it keeps comes back whole.
#include "platform/registry_hive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::RegistryHive hive(u"HKEY_CURRENT_USER");
    hive.parse(text);
    const std::string written = hive.format();
    platform::RegistryHive back(u"HKEY_CURRENT_USER");
    if (back.parse(written).badLines != 0 || !(back == hive) || back.format() != written)
        std::abort();
    return 0;
}
