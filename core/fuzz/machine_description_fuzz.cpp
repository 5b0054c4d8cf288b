// Fuzz target: machine description files through the check, the arm machine and the full axis machine.
#include <cstdint>
#include <vector>

#include "core/axis_machine.h"
#include "core/machine_description.h"

namespace {

std::vector<uint8_t> store(CQD_AxisMachine& machine)
{
    platform::MemoryStream stream;
    platform::Archive archive(platform::Archive::Mode::Store, stream);
    machine.Serialize(archive);
    archive.Flush();
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    CQDVM::CheckContent(bytes);

    CQD_AxisMachine machine;
    try {
        platform::MemoryStream stream(bytes);
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        machine.Serialize(archive);
    } catch (const platform::ArchiveException&) {
        return 0;
    }
    double values[6] = {1, 2, 3, 4, 5, 6};
    machine.SetAxesValues(values);

    // What was read saves to a form that reads back and saves to the very same bytes.
    const std::vector<uint8_t> first = store(machine);
    CQD_AxisMachine again;
    platform::MemoryStream stream(first);
    platform::Archive archive(platform::Archive::Mode::Load, stream);
    again.Serialize(archive);
    if (store(again) != first)
        __builtin_trap();
    return 0;
}
