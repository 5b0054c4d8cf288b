// LaserLineProfile: the laser-line record a scanner plug-in hands to the core, with its format codes.
#pragma once

#include <cstddef>
#include <cstdint>

// 248 bytes, little-endian, natural alignment: the core reads it from a separately built library.
// Allocated and freed by the plug-in (scanner/framework/laser_line_profile_allocation.h); the core copies it.
struct LaserLineProfile {
    uint16_t* words;       // word 0 is the format code
    uint32_t wordCount;    // header words included; 0 for a record without an image line
    uint32_t reserved12;
    uint64_t wordCapacity;
    uint32_t pointCount;   // format 2: the points of imager 1
    uint32_t pointCount2;  // format 2: the points of imager 2
    uint32_t pluginValue;  // not read by the core
    uint32_t validPointCount;
    uint8_t reserved40[8];
    int64_t encoderCounts[6];
    double axisValues[6];  // filled on the host's thread from encoderCounts
    uint8_t positionFlag;
    uint8_t reserved145[7];
    double meanWidth;
    double reserved160;
    double meanIntensity;
    double reserved176;
    uint32_t rejectedCount;
    uint32_t reserved188;
    double meanPosition;   // -1.0 when no point was kept
    double reserved200;    // set to -1.0
    double temperature;    // degrees Celsius
    int32_t triggerId;     // -1 until paired with a trigger
    uint32_t lineCounter;
    uint8_t pluginBytes[8];
    uint8_t* colours;      // three bytes a point, or null
    uint64_t colourCapacity;
};

static_assert(sizeof(LaserLineProfile) == 248);
static_assert(offsetof(LaserLineProfile, words) == 0);
static_assert(offsetof(LaserLineProfile, wordCount) == 8);
static_assert(offsetof(LaserLineProfile, wordCapacity) == 16);
static_assert(offsetof(LaserLineProfile, pointCount) == 24);
static_assert(offsetof(LaserLineProfile, pointCount2) == 28);
static_assert(offsetof(LaserLineProfile, pluginValue) == 32);
static_assert(offsetof(LaserLineProfile, validPointCount) == 36);
static_assert(offsetof(LaserLineProfile, reserved40) == 40);
static_assert(offsetof(LaserLineProfile, encoderCounts) == 48);
static_assert(offsetof(LaserLineProfile, axisValues) == 96);
static_assert(offsetof(LaserLineProfile, positionFlag) == 144);
static_assert(offsetof(LaserLineProfile, meanWidth) == 152);
static_assert(offsetof(LaserLineProfile, reserved160) == 160);
static_assert(offsetof(LaserLineProfile, meanIntensity) == 168);
static_assert(offsetof(LaserLineProfile, reserved176) == 176);
static_assert(offsetof(LaserLineProfile, rejectedCount) == 184);
static_assert(offsetof(LaserLineProfile, reserved188) == 188);
static_assert(offsetof(LaserLineProfile, meanPosition) == 192);
static_assert(offsetof(LaserLineProfile, reserved200) == 200);
static_assert(offsetof(LaserLineProfile, temperature) == 208);
static_assert(offsetof(LaserLineProfile, triggerId) == 216);
static_assert(offsetof(LaserLineProfile, lineCounter) == 220);
static_assert(offsetof(LaserLineProfile, pluginBytes) == 224);
static_assert(offsetof(LaserLineProfile, colours) == 232);
static_assert(offsetof(LaserLineProfile, colourCapacity) == 240);

// Format codes (word 0) and the word and colour capacities of their producers. No plug-in writes 6.
namespace line_format {
struct Format {
    uint16_t code;
    uint32_t wordCapacity;
    uint32_t colourCapacity;
};
inline constexpr Format kFirstPellix{1, 963, 0};
inline constexpr Format kBrisel{2, 4099, 0};
inline constexpr Format kCorvel{3, 962, 480};
inline constexpr Format kSimulator{4, 1506, 0};
inline constexpr Format kPellixII{5, 2050, 1024};
inline constexpr Format kHarlenP3{7, 4098, 2048};
} // namespace line_format
