// Fuzz target: tool path text, counted and then read into an array of exactly that size.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/toolpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int counted = -1;
    const bool countedOk = ParseToolpath(text, &counted, nullptr, 0);
    std::vector<ToolpathPose> poses(static_cast<size_t>(counted));
    int read = -1;
    const bool readOk = ParseToolpath(text, &read, poses.data(), poses.size());
    if (read != counted || readOk != countedOk)
        __builtin_trap();
    return 0;
}
