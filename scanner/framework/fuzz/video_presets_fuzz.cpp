// Fuzz target: the presets file's section names, from bytes in any of the file's encodings.
#include <cstdint>
#include <string>

#include "platform/paths.h"
#include "scanner/framework/video_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto names = SectionNamesOfText(bytes);
    for (size_t i = 0; i < names.size(); ++i) {
        // A name ends at its bracket and its line; each appears once, whatever its case.
        if (names[i].find_first_of(u"]\n") != std::u16string::npos)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (platform::equalNoCase(names[i], names[j]))
                __builtin_trap();
    }
    return 0;
}
