// Processed PellixII frames written out from the unit's word layout, for the decoder's and the device layer's tests.
#pragma once

#include "scanner/pxii/pxii_frame_decoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pxii::test {

inline uint32_t lineWord(uint32_t kind, uint32_t pos32, uint32_t mantissa, uint32_t exponent, bool rejected = false)
{
    return (0b101u << 29) | (uint32_t(rejected) << 27) | (kind << 25) | ((pos32 & 0xFFFF) << 8) | (mantissa << 4) |
        exponent;
}

// A well-formed frame: no points, all lines useful, statistics N 0 and S 200, inputs 9, end byte 0x5A.
struct Frame {
    std::array<uint32_t, pxii::kFrameWords> w{};
    Frame()
    {
        for (int i = 0; i < 1024; ++i)
            w[size_t(i)] = lineWord(0, 0, 0, 0) | (i == 0 ? 1u << 28 : 0);
        w[1024] = (0b110u << 29) | (1u << 26) | (0u << 14) | (100u << 2) | 1; // statistics: N 0, S 200
        w[1025] = (0b110u << 29) | (2u << 26); // all lines useful
        w[1026] = (0b110u << 29) | (3u << 26);
        for (uint32_t k = 0; k < 6; ++k)
            w[1027 + k] = k << 26;
        w[1033] = (0b011u << 29) | 0x9;
        w[1034] = (0b111u << 29) | 0x5A;
    }
    Frame& point(int n, uint32_t column, uint32_t mantissa, uint32_t exponent)
    {
        w[size_t(n - 1)] = lineWord(1, column * 32 + 7, mantissa, exponent);
        return *this;
    }
};

// The frame as the unit's FIFO holds it (4,608 little-endian bytes).
inline std::vector<uint8_t> bytesOf(const Frame& f)
{
    std::vector<uint8_t> b(sizeof f.w);
    std::memcpy(b.data(), f.w.data(), b.size());
    return b;
}

} // namespace pxii::test
