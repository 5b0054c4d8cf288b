// Processed Corvel frames built from their bit layout: row words, the two trailer words, whole frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvelsim {

// One row's peak, as the head reports it.
struct RowPeak {
    uint8_t code = 0;     // 0 no laser, 1 valid, 2 and 3 unusable
    bool overflow = false;
    uint16_t line = 0;    // 11 bits, relative to the window
    uint8_t fraction = 0; // 1/32 pixel, 5 bits
    uint8_t mantissa = 0; // 4 bits
    uint8_t exponent = 0; // 4 bits
};

// Bits 31-29 101, bit 28 first word, 27 overflow, 26-25 code, 23-13 line, 12-8 fraction, 7-4 mantissa, 3-0 exponent.
inline uint32_t rowWord(const RowPeak& p, bool first)
{
    return 5u << 29 | uint32_t(first) << 28 | uint32_t(p.overflow) << 27 | uint32_t(p.code & 3) << 25 |
           uint32_t(p.line & 0x7FF) << 13 | uint32_t(p.fraction & 0x1F) << 8 | uint32_t(p.mantissa & 0xF) << 4 |
           uint32_t(p.exponent & 0xF);
}
inline uint32_t areaWord(uint32_t area) { return 0xC4u << 24 | (area & 0x3FFF); }
inline uint32_t countWord(uint32_t rows) { return 0xC8u << 24 | (rows & 0x1FF); }

// The frame's bytes: one row word per peak, then the trailer; every word most significant byte first.
inline std::vector<uint8_t> processedFrame(const std::vector<RowPeak>& rows, uint32_t area)
{
    std::vector<uint8_t> b;
    b.reserve(rows.size() * 4 + 8);
    auto put = [&b](uint32_t w) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(w >> s));
    };
    for (size_t i = 0; i < rows.size(); ++i)
        put(rowWord(rows[i], i == 0));
    put(areaWord(area));
    put(countWord(uint32_t(rows.size())));
    return b;
}

// A frame of `rows` rows without laser.
inline std::vector<uint8_t> emptyFrame(uint32_t rows) { return processedFrame(std::vector<RowPeak>(rows), 0); }

// A laser line across the window: a valid peak in every row, line and intensity varying smoothly.
inline std::vector<uint8_t> lineFrame(uint32_t rows, uint16_t baseLine = 300)
{
    std::vector<RowPeak> peaks(rows);
    for (uint32_t i = 0; i < rows; ++i)
        peaks[i] = {1, false, uint16_t(baseLine + i / 8), uint8_t(i % 32), uint8_t(4 + i % 12), uint8_t(3 + i % 5)};
    return processedFrame(peaks, rows * 3);
}

} // namespace corvelsim
