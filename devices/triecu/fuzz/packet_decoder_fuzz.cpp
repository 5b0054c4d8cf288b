// Fuzzes the encoder packet decoder: only exact 62-byte packets with the magic become records.
#include "devices/triecu/triecu_wire.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TrivEcuCoderRecord r;
    std::memset(&r, 0xEE, sizeof r);
    const bool ok = triecu::decodePacket(data, size, r);
    if (ok != (size == 62 && std::memcmp(data, "QTE", 3) == 0))
        std::abort();
    if (ok && (r.input != data[60] || r.second != data[61] ||
               r.triggerCounter != (uint32_t(data[8]) << 24 | uint32_t(data[9]) << 16 | uint32_t(data[10]) << 8 | data[11])))
        std::abort();
    if (!ok && r.status != 0xEEEEEEEEu)
        std::abort();
    return 0;
}
