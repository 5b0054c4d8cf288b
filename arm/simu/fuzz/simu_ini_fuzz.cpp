// Fuzz target: "QDSimu.ini" read from any bytes; written back, its values read as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arm/simu/simu_settings.h"
#include "fuzz/scratch_file.h"

// Compares the two parsed values and not the bytes, since arbitrary input need not be written back
// in the same form. A file that cannot be opened or written ends the run quietly; only a changed
// value traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzing::scratchFile("simu_ini_fuzz");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    // Closed before reading, so that the buffered bytes are in the file.
    std::fclose(file);
    const simu::SimuSettings read = simu::readSimulatorIni(path);
    if (simu::writeSimulatorIni(path, read)) {
        const simu::SimuSettings back = simu::readSimulatorIni(path);
        if (back.triggerDuration != read.triggerDuration || back.delayBetweenLines != read.delayBetweenLines)
            __builtin_trap();
    }
    return 0;
}
