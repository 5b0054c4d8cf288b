// Processed frames written out from the unit's word table, for the decoder's tests, fuzz seeds and benchmark.
#pragma once

#include "scanner/bxs/bxs_frame.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bxs::test {

// Packs one image-line word: 101 in the top three bits, then start (bit 28), rejected (27), status
// (25-26), imager (24), a 16-bit position in 1/32 steps, mantissa (4-7) and exponent (0-3). Only
// the position is masked, so a mantissa or exponent above 15 would spill into the field above it.
// The default 8 and 4 mean an intensity of 8 << 4 = 128.
inline uint32_t imageWord(uint32_t status, int imager, uint32_t pos32, uint32_t mantissa = 8, uint32_t exponent = 4,
                          bool rejected = false, bool start = false)
{
    return (0b101u << 29) | (uint32_t(start) << 28) | (uint32_t(rejected) << 27) | (status << 25)
         | (uint32_t(imager) << 24) | ((pos32 & 0xFFFF) << 8) | (mantissa << 4) | exponent;
}
// The useful count has ten bits (14-23), so 1,024 does not fit and would flip the imager bit; a
// full frame is written as 0. Mantissa 100 with exponent 2 stands for an area of 100 << 2 = 400.
inline uint32_t usefulLinesWord(int imager, uint32_t useful, uint32_t areaMantissa, uint32_t areaExponent)
{
    return (0b110u << 29) | (1u << 26) | (uint32_t(imager) << 24) | (useful << 14) | (areaMantissa << 2) | areaExponent;
}
inline uint32_t countWord(int imager, uint32_t counted) { return (0b110u << 29) | (2u << 26) | (uint32_t(imager) << 24) | counted; }
inline uint32_t crcWord(int imager, bool error, uint32_t value)
{
    return (0b110u << 29) | (3u << 26) | (uint32_t(error) << 25) | (uint32_t(imager) << 24) | (value & 0xFFFFFF);
}
// The mask keeps a negative count's low 26 bits in two's complement and off the index above them:
// -5 becomes 0x3FFFFFB.
inline uint32_t encoderWord(uint32_t k, int32_t count) { return (k << 26) | (uint32_t(count) & 0x3FFFFFF); }

// A well-formed frame of one imager: no points, all 1,024 lines useful, encoders 0.
struct Frame {
    std::array<uint32_t, kFrameWords> words{};
    explicit Frame(int imager)
    {
        for (int i = 0; i < kImageWords; ++i)
            words[size_t(i)] = imageWord(0, imager, 0, 0, 0, false, i == 0);
        words[kTrailerWord] = usefulLinesWord(imager, 0, 100, 2);
        words[kTrailerWord + 1] = countWord(imager, 0);
        words[kTrailerWord + 2] = crcWord(imager, false, 0x123);
        for (uint32_t k = 0; k < 6; ++k)
            words[size_t(kEncoderWord + k)] = encoderWord(k, 0);
        words[kInputWord] = (0b011u << 29) | 0x5;
        words[kEndWord] = (0b111u << 29) | 0xA7;
    }
    // A valid point at image line l (word l - 1).
    Frame& point(int l, int imager, uint32_t pos32, uint32_t mantissa = 8, uint32_t exponent = 4)
    {
        words[size_t(l - 1)] = imageWord(1, imager, pos32, mantissa, exponent);
        return *this;
    }
    Frame& encoders(std::array<int32_t, 6> counts)
    {
        for (uint32_t k = 0; k < 6; ++k)
            words[size_t(kEncoderWord + k)] = encoderWord(k, counts[k]);
        return *this;
    }
    const uint32_t* data() const { return words.data(); }
};

// A record with its own word array of the two-imager capacity.
struct Record {
    std::vector<uint16_t> words = std::vector<uint16_t>(4099);
    LaserLineProfile r{};
    Record()
    {
        // The record borrows the vector's buffer, so the vector must not be resized while r is in
        // use.
        r.words = words.data();
        r.wordCapacity = words.size();
    }
    std::vector<uint16_t> used() const { return std::vector<uint16_t>(words.begin(), words.begin() + r.wordCount); }
};

} // namespace bxs::test
