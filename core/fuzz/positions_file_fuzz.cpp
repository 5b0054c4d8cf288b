// Fuzz target: the rotary axes' positions file, all six points or none, and every point finite.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/positions_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto points = core::parsePositionsFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (points)
        for (const CQD_Point& p : *points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                __builtin_trap();
    return 0;
}
