// ConvertBuffer of the PellixII plug-in: one processed frame decoded into a format-5 record with a colour per point.
#pragma once

#include "scanner/framework/include/laser_line_profile.h"

#include <cstdint>

class CQD_ProfileFilter;

namespace pxii {

// A processed frame: 1,152 little-endian 32-bit words, of which 0 to 1,034 are used.
inline constexpr int kFrameWords = 1152;
inline constexpr uint32_t kFrameNotRead = 0x80000000u; // in words 0 and 1,024 of an error frame
inline constexpr uint32_t kWordCapacity = line_format::kPellixII.wordCapacity;
inline constexpr uint32_t kColourCapacity = line_format::kPellixII.colourCapacity;
inline constexpr uint32_t kLastColumn = 1280;

// The two models: their colour tables differ.
enum class Model {
    P2_120,
    P2_80
};

// One imager's pixel map as the calibration holds it. The caller shall guarantee that `map`
// remains valid as long as the view is used.
struct PixelMapView {
    const uint8_t* map = nullptr;
    int64_t size = 0;
    int32_t firstLine = 0; // m1
    int32_t firstPosition = 0; // m0
    int32_t rowLength = 1; // stride
};

struct DecodeSettings {
    Model model = Model::P2_120;
    bool production = false;
    PixelMapView map;
    bool autoSettings = false, highContrast = false;
    uint8_t hcBlackOrWhite = 0;
    uint16_t hcLaserAreaCeiling = 4000, hcLaserAreaThreshold = 0;
    bool exposureTolerance = false;
    uint16_t tolerance = 1;
    double referenceArea = 0; // the calibration's reference laser area
    int64_t triggerTimeMs = 0;
    double integrationTimeUs = 0; // the exposure of the frame
    double temperature = 30.0;
    CQD_ProfileFilter* filter = nullptr; // observed, not owned
    bool log = true;
};

// Where the format-5 record keeps the statistics the frame gives.
struct RecordFields {
    static uint32_t& pointCount(LaserLineProfile& r) { return r.pointCount; } // N of the statistics word
    static double& trailerMean(LaserLineProfile& r) { return r.meanWidth; } // S / N
    static double& meanArea(LaserLineProfile& r) { return r.meanIntensity; } // of the accepted points
    static uint32_t& rejected(LaserLineProfile& r) { return r.rejectedCount; }
    static uint32_t& storedPoints(LaserLineProfile& r) { return r.validPointCount; }
    static uint8_t& inputs(LaserLineProfile& r) { return r.positionFlag; }
    static uint32_t& endOfFrame(LaserLineProfile& r) { return r.pluginValue; }
    static uint8_t& triggered(LaserLineProfile& r)
    {
        return r.pluginBytes[0];
    } // 1: an externally triggered acquisition
};

// Decodes `frame` into `record` (format 5, its word and colour arrays of the capacities above):
// false for an error frame, a second irregular word, fewer useful lines than counted, or an
// unknown trailer. The record's points, colours and statistics are then partly written: the
// caller empties it (EmptyRecord).
bool ConvertBuffer(LaserLineProfile& record, const uint32_t* frame, const DecodeSettings& settings);
// A record without points: format 5, word count 2, statistics 0.
void EmptyRecord(LaserLineProfile& record);

} // namespace pxii
