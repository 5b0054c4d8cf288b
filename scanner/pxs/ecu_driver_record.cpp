// Packing of the machine driver's parameters for the control unit.
#include "scanner/pxs/ecu_driver_record.h"

#include <bit>
#include <cstring>

namespace pxs {

static_assert(std::endian::native == std::endian::little, "the unit's doubles are little-endian");

namespace {

uint8_t* putDouble(uint8_t* p, double v)
{
    std::memcpy(p, &v, 8); // little-endian host, as the unit's doubles
    return p + 8;
}

} // namespace

void EcuDriverRecord::Pack(uint8_t* out) const
{
    uint8_t* p = out;
    for (int a = 0; a < kDriverAxes; ++a) {
        *p++ = static_cast<uint8_t>(param1[a] & 0xFF);
        p = putDouble(p, param2[a]);
        *p++ = param3[a];
        *p++ = param4[a];
        p = putDouble(p, param5[a]);
        *p++ = param6[a];
        p = putDouble(p, param7[a]);
        p = putDouble(p, param8[a]);
        p = putDouble(p, param9[a]);
        p = putDouble(p, param10[a]);
    }
}

} // namespace pxs
