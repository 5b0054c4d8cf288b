// Fuzzes the dead-pixel table rebuilt from four flash planes of any content, and its way back to planes.
#include "devices/corvel/serial_flash.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Input: one byte choosing the page size (bit 0: 512, else 528), then the planes' bytes in order
// (missing bytes read as 0xFF, as erased flash).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t planeSize = (data[0] & 1) ? 512 : 528;
    corvel::Planes planes;
    for (size_t k = 0; k < 4; ++k) {
        planes[k].assign(planeSize, 0xFF);
        for (size_t i = 0; i < planeSize; ++i) {
            const size_t at = 1 + k * planeSize + i;
            if (at < size)
                planes[k][i] = data[at];
        }
    }
    // The table with a guard zone behind it.
    std::vector<uint8_t> table(corvel::kTableBytes + 64, 0x5A);
    uint32_t count = 12345;
    const bool ok = corvel::tableFromPlanes(planes, planeSize, table.data(), count);
    for (size_t i = corvel::kTableBytes; i < table.size(); ++i)
        if (table[i] != 0x5A)
            std::abort();
    if (!ok) {
        if (count != 0)
            std::abort();
        return 0;
    }
    if (count > 511)
        std::abort();
    // A table read back is stored again as the same entries.
    corvel::Planes again;
    if (!corvel::planesFromTable(table.data(), planeSize, again))
        std::abort();
    std::vector<uint8_t> second(corvel::kTableBytes);
    uint32_t count2 = 0;
    if (!corvel::tableFromPlanes(again, planeSize, second.data(), count2) || count2 != count ||
        std::memcmp(second.data(), table.data(), corvel::kTableBytes) != 0)
        std::abort();
    return 0;
}
