// Fuzz target: the control unit's message stream as the link decodes it, in segments of any size.
#include "scanner/pxs/ecu.h"

#include "testing/pxs_unit_sim/memory_socket_window.h"

#include "platform/message_box.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    // The first byte chooses the segment size, the rest is the stream.
    const size_t chunk = 1 + data[0] % 64;
    std::vector<uint8_t> stream(data + 1, data + size);
    testing_sim::CountingFrame frame;
    pxs::EcuSettings settings;
    settings.link.timings = {3, 0, 0, 0};
    auto* memory = new testing_sim::MemorySocketWindow(std::move(stream), chunk);
    bool made = false;
    pxs::CQD_Ecu ecu(frame, [&]() -> std::unique_ptr<pxs::EcuSocketWindow> {
        if (made)
            return std::make_unique<testing_sim::MemorySocketWindow>(std::vector<uint8_t>{});
        made = true;
        return std::unique_ptr<pxs::EcuSocketWindow>(memory);
    }, settings);
    ecu.ConnectToUnit();
    for (int pass = 0; pass < 64 && !ecu.Link().IsBroken(); ++pass) {
        ecu.Decode();
        if (memory->Exhausted() && ecu.Link().IsEmpty())
            break;
    }
    return 0;
}
