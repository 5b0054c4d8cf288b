// Fuzz target: indexing-head files in both layouts.
#include <cstdint>
#include <vector>

#include "core/index_machine_head.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CQD_IndexMachineHead head;
    if (!head.ReadHeadData(std::vector<uint8_t>(data, data + size)))
        return 0;
    if (head.GetCount() > 0 && (head.currentIndex < 0 || head.currentIndex >= head.GetCount()))
        __builtin_trap();
    // What was read saves to a form that reads back and saves to the very same bytes.
    platform::MemoryStream first;
    {
        platform::Archive archive(platform::Archive::Mode::Store, first);
        head.Serialize(archive);
    }
    CQD_IndexMachineHead again;
    if (!again.ReadHeadData(first.bytes()))
        __builtin_trap();
    platform::MemoryStream second;
    {
        platform::Archive archive(platform::Archive::Mode::Store, second);
        again.Serialize(archive);
    }
    if (second.bytes() != first.bytes())
        __builtin_trap();
    return 0;
}
