// The Brisel control unit's processed frame (one per imager and trigger) and the two-imager record's per-imager fields.
#pragma once

#include "scanner/framework/include/laser_line_profile.h"

#include <cstdint>
#include <cstring>

namespace bxs {

// A processed frame: 1,152 little-endian 32-bit words, of which 0 to 1,034 are used.
inline constexpr int kFrameWords = 1152;
inline constexpr int kImageWords = 1024;        // words 0-1,023: one per image line (line = word + 1)
inline constexpr int kTrailerWord = 1024;       // 1,024-1,026: end of processed images
inline constexpr int kEncoderWord = 1027;       // 1,027-1,032: encoders 0 to 5
inline constexpr int kInputWord = 1033;
inline constexpr int kEndWord = 1034;
inline constexpr uint32_t kFrameNotRead = 0x80000000u; // in words 0 and 1,024 of a frame that could not be read

// Word kinds (the top three bits).
inline constexpr uint32_t kKindImage = 0b101;
inline constexpr uint32_t kKindTrailer = 0b110;
inline constexpr uint32_t kKindEncoder = 0b000;
inline constexpr uint32_t kKindInputs = 0b011;
inline constexpr uint32_t kKindEnd = 0b111;
inline uint32_t kindOf(uint32_t word) { return word >> 29; }

// Image word fields.
inline bool startOfImage(uint32_t w) { return w & (1u << 28); }
inline bool rejectionFlag(uint32_t w) { return w & (1u << 27); }
inline uint32_t pointStatus(uint32_t w) { return (w >> 25) & 3; } // 0 none, 1 valid, 2-3 rejected
inline int imagerOf(uint32_t w) { return (w >> 24) & 1; }         // 0 A, 1 B
inline uint32_t position32(uint32_t w) { return (w >> 8) & 0xFFFF; } // in 1/32 pixel
inline uint32_t integerPosition(uint32_t w) { return (w >> 13) & 0x7FF; }
inline uint32_t intensityOf(uint32_t w) { return ((w >> 4) & 0xF) << (w & 0xF); }

// Trailer word fields.
inline uint32_t subCode(uint32_t w) { return (w >> 26) & 3; }

// Where the two-imager record (format 2) keeps each imager's statistics: the record's paired slots.
struct ImagerFields {
    static uint32_t& points(LaserLineProfile& r, int imager) { return imager ? r.pointCount2 : r.pointCount; }
    static void setUsefulLines(LaserLineProfile& r, int imager, uint32_t lines)
    {
        if (imager)
            std::memcpy(r.reserved40, &lines, sizeof lines);
        else
            r.validPointCount = lines;
    }
    static uint32_t usefulLines(const LaserLineProfile& r, int imager)
    {
        uint32_t lines = r.validPointCount;
        if (imager)
            std::memcpy(&lines, r.reserved40, sizeof lines);
        return lines;
    }
    static double& meanLaserIntensity(LaserLineProfile& r, int imager) { return imager ? r.reserved160 : r.meanWidth; }
    static double& aqcIntensity(LaserLineProfile& r, int imager) { return imager ? r.reserved176 : r.meanIntensity; }
    static uint32_t& rejected(LaserLineProfile& r, int imager) { return imager ? r.reserved188 : r.rejectedCount; }
    static double& meanPosition(LaserLineProfile& r, int imager) { return imager ? r.reserved200 : r.meanPosition; }
    static uint32_t& endOfFrame(LaserLineProfile& r) { return r.pluginValue; }
    static uint8_t& inputs(LaserLineProfile& r) { return r.positionFlag; }
};

} // namespace bxs
