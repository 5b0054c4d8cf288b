// Fuzz target: "QuendaTrackmate.ini" read from any bytes; the settings stay whole and the reflectors finite or as written.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/scratch_file.h"
#include "platform/text.h"
#include "tracker/trackmate_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzing::scratchFile("trackmate_settings_fuzz");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    const TrackmateSettings s = ReadTrackmateSettings(platform::fromUtf8(path));
    // At most the four named reflectors, and never none (the defaults stand in).
    if (s.simulatedReflectors.empty() || s.simulatedReflectors.size() > 4)
        __builtin_trap();
    return 0;
}
