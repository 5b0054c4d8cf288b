// API_HarlenP3 exports: HDR, gain and black offset, all in image-sensor registers of one byte.
#include "devices/harlenp3/harlen_exports.h"

using namespace harlen;

namespace {

// Writes the three bytes of a 24-bit value, highest first, into registers base+2, base+1, base.
int writeSensor24(HarlenDevice& d, uint32_t base, uint32_t value)
{
    // The shift picks the byte for each register: base 42 with 0x012345 puts 0x01 in 44, 0x23 in
    // 43 and 0x45 in 42. The first failure ends the loop, so registers written before it keep
    // their new bytes.
    for (int i = 2; i >= 0; --i)
        if (const int r = writeSensor(d, base + i, static_cast<uint8_t>(value >> (8 * i))))
            return r;
    return 0;
}

// Rebuilds a value laid out as writeSensor24 leaves it, with the lowest byte at base. The sum
// grows in a local, so the caller's variable keeps its old content when one of the three reads
// fails.
int readSensor24(HarlenDevice& d, uint32_t base, uint32_t& value)
{
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        uint8_t b = 0;
        if (const int r = readSensor(d, base + i, b))
            return r;
        v |= uint32_t(b) << (8 * i);
    }
    value = v;
    return 0;
}

// Shared body of the getters that need one register: bits outside the mask are dropped, and *out
// is written only when the read succeeded. A null out is refused before the lock is taken.
template <class T>
int32_t readInto(HarlenDevice* h, T* out, uint32_t n, uint8_t mask)
{
    if (!out)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint8_t v = 0;
        const int r = readSensor(d, n, v);
        if (r == 0)
            *out = static_cast<T>(v & mask);
        return r;
    });
}

} // namespace

extern "C" int32_t Harlen_SetHDR(HarlenDevice* h, uint8_t slopes, uint32_t kneePoint2, uint8_t vlow3, uint32_t kneePoint1, uint8_t vlow2)
{
    // Each knee point has three registers, so 0xFFFFFF is the largest that fits. Bit 7 of the vlow
    // bytes must be clear, which leaves the layout Harlen_SetHDRVlow writes: a level in bits 0 to
    // 5 and a flag in bit 6.
    if (slopes > 3 || kneePoint2 > 0xFFFFFF || kneePoint1 > 0xFFFFFF || (vlow3 & 0x80) || (vlow2 & 0x80))
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        // The table order is the order of the writes. The knee point bytes go out lowest first
        // here, whereas writeSensor24 starts with the highest.
        const std::pair<uint32_t, uint8_t> writes[] = {
            {54, slopes},
            {51, uint8_t(kneePoint2)}, {52, uint8_t(kneePoint2 >> 8)}, {53, uint8_t(kneePoint2 >> 16)},
            {90, vlow3},
            {48, uint8_t(kneePoint1)}, {49, uint8_t(kneePoint1 >> 8)}, {50, uint8_t(kneePoint1 >> 16)},
            {89, vlow2},
        };
        // Stops at the first failed write; the entries before it stay in effect.
        for (const auto& [n, v] : writes)
            if (const int r = writeSensor(d, n, v))
                return r;
        return 0;
    });
}

extern "C" int32_t Harlen_SetHDRSlopes(HarlenDevice* h, uint8_t slopes)
{
    if (slopes == 0)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return writeSensor(d, 54, slopes); });
}

extern "C" int32_t Harlen_GetHDRSlopes(HarlenDevice* h, uint8_t* slopes) { return readInto(h, slopes, 54, 0x3); }

extern "C" int32_t Harlen_SetHDRExpMode(HarlenDevice* h, uint8_t mode)
{
    if (mode > 1)
        return HARLEN_BAD_ARGUMENT;
    // The read and the write of register 14 share one hold of the lock, so no other locked call
    // can change its remaining bits in between.
    return locked(h, [&](HarlenDevice& d) {
        writeSensor(d, 41, mode);
        uint32_t v = 0;
        if (const int r = readRegister(d, 14, v))
            return r;
        // Only bits 14 and 15 change, both together: 0x1234 becomes 0xD234 for mode 1 and stays
        // 0x1234 for mode 0, in which case the write below is skipped.
        const uint32_t n = mode ? (v | 0xC000) : (v & ~0xC000u);
        return n == v ? 0 : writeRegister(d, 14, n);
    });
}

extern "C" int32_t Harlen_GetHDRExpMode(HarlenDevice* h, uint8_t* mode) { return readInto(h, mode, 41, 0x1); }

extern "C" int32_t Harlen_SetHDRExposureTime(HarlenDevice* h, uint32_t time)
{
    if (time == 0 || time > 0xFFFFFF)
        return HARLEN_BAD_ARGUMENT;
    // Fills registers 42 to 44, the ones Harlen_GetHDRExposureTime reads back.
    return locked(h, [&](HarlenDevice& d) { return writeSensor24(d, 42, time); });
}

extern "C" int32_t Harlen_GetHDRExposureTime(HarlenDevice* h, uint32_t* time)
{
    if (!time)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return readSensor24(d, 42, *time); });
}

extern "C" int32_t Harlen_SetHDRKneepoint1(HarlenDevice* h, uint32_t value)
{
    if (value == 0 || value > 0xFFFFFF)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return writeSensor24(d, 48, value); });
}

extern "C" int32_t Harlen_SetHDRKneepoint2(HarlenDevice* h, uint32_t value)
{
    if (value == 0 || value > 0xFFFFFF)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return writeSensor24(d, 51, value); });
}

extern "C" int32_t Harlen_GetHDRKneePoint1(HarlenDevice* h, uint32_t* value)
{
    if (!value)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return readSensor24(d, 48, *value); });
}

extern "C" int32_t Harlen_GetHDRKneePoint2(HarlenDevice* h, uint32_t* value)
{
    if (!value)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return readSensor24(d, 51, *value); });
}

// A level or flag of 255 means "leave that part as it is", so one can be changed without knowing
// the other.
extern "C" int32_t Harlen_SetHDRVlow(HarlenDevice* h, uint8_t which, uint8_t level, uint8_t flag)
{
    if (which != 2 && which != 3)
        return HARLEN_BAD_ARGUMENT;
    const uint32_t n = which == 2 ? 89 : 90;
    if (level == 255 || flag == 255) {
        // The kept part comes from the register, in a hold of the lock of its own.
        const int32_t r = locked(h, [&](HarlenDevice& d) {
            uint8_t v = 0;
            const int rr = readSensor(d, n, v);
            if (rr == 0) {
                // The lambda captures by reference, so this replaces the parameter itself and the
                // write after the block uses the register's value.
                if (level == 255)
                    level = v & 0x3F;
                if (flag == 255)
                    flag = (v >> 6) & 1;
            }
            return rr;
        });
        if (r != 0)
            return r;
    }
    // With 0x15 in the register, level 255 and flag 1 write 0x55: the level 0x15 is kept and bit 6
    // is set. Bit 7 is always written as 0.
    return locked(h, [&](HarlenDevice& d) { return writeSensor(d, n, static_cast<uint8_t>((flag & 1) << 6 | (level & 0x3F))); });
}

extern "C" int32_t Harlen_GetHDRVlow(HarlenDevice* h, uint8_t which, uint8_t* level, uint8_t* bit6, uint8_t* bit7)
{
    if ((which != 2 && which != 3) || !level || !bit6 || !bit7)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint8_t v = 0;
        const int r = readSensor(d, which == 2 ? 89 : 90, v);
        // A register value of 0x55 gives level 21, bit6 1 and bit7 0. The outputs are left alone
        // when the read fails.
        if (r == 0) {
            *level = v & 0x3F;
            *bit6 = (v >> 6) & 1;
            *bit7 = (v >> 7) & 1;
        }
        return r;
    });
}

// The 3-bit gain is split over two registers: its bit 2 is bit 0 of register 121, its low two bits
// are bits 0 and 1 of register 102. Gain 6 (binary 110) thus sets 1 in the first and 2 in the
// second.
extern "C" int32_t Harlen_SetAnalogGain(HarlenDevice* h, uint8_t gain)
{
    if (gain > 7)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint8_t v = 0;
        int r = readSensor(d, 121, v);
        if (r == 0 && (v & 1) != ((gain >> 2) & 1))
            writeSensor(d, 121, static_cast<uint8_t>((v & ~1) | ((gain >> 2) & 1)));
        r = readSensor(d, 102, v);
        // Writes only when the two bits differ, and carries the register's other six bits over
        // unchanged.
        if (r == 0 && (v & 3) != (gain & 3))
            r = writeSensor(d, 102, static_cast<uint8_t>((v & ~3) | (gain & 3)));
        return r;
    });
}

extern "C" int32_t Harlen_GetAnalogGain(HarlenDevice* h, uint8_t* gain)
{
    if (!gain)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint8_t high = 0, low = 0;
        if (const int r = readSensor(d, 121, high))
            return r;
        const int r = readSensor(d, 102, low);
        // Joins the parts that Harlen_SetAnalogGain splits: a 1 from register 121 and a 2 from
        // register 102 give 6. Nothing is stored unless both reads succeeded.
        if (r == 0)
            *gain = static_cast<uint8_t>((high & 1) << 2 | (low & 3));
        return r;
    });
}

extern "C" int32_t Harlen_SetDigitalGain(HarlenDevice* h, uint8_t first, uint8_t second)
{
    // first must fit in six bits; second is limited to 102 through 115 and goes to both registers
    // 98 and 99.
    if (first >= 64 || second < 102 || second > 115)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        writeSensor(d, 103, first);
        writeSensor(d, 98, second);
        return writeSensor(d, 99, second);
    });
}

extern "C" int32_t Harlen_GetDigitalGain(HarlenDevice* h, uint8_t* first, uint8_t* second, uint8_t* third)
{
    if (!first || !second || !third)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        readSensor(d, 103, *first);
        readSensor(d, 98, *second);
        return readSensor(d, 99, *third);
    });
}

extern "C" int32_t Harlen_SetBlackOffset(HarlenDevice* h, int32_t offset)
{
    // The unsigned conversion keeps the two's complement bits of a negative difference: offset 0
    // gives -70, written as 0x3F in register 101 and 0xBA in 100. Offset 100 gives 30, written as
    // 0x00 and 0x1E.
    const uint32_t v = static_cast<uint32_t>(offset - 70);
    return locked(h, [&](HarlenDevice& d) {
        if (const int r = writeSensor(d, 101, static_cast<uint8_t>((v >> 8) & 0x3F)))
            return r;
        return writeSensor(d, 100, static_cast<uint8_t>(v & 0xFF));
    });
}

extern "C" int32_t Harlen_GetBlackOffset(HarlenDevice* h, uint16_t* offset)
{
    if (!offset)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint8_t high = 0, low = 0;
        if (const int r = readSensor(d, 101, high))
            return r;
        const int r = readSensor(d, 100, low);
        // Both bytes are needed before the result is stored: 0x01 and 0x2C make 300.
        if (r == 0)
            *offset = static_cast<uint16_t>(high << 8 | low);
        return r;
    });
}
