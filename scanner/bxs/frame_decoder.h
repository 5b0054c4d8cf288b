// ConvertBuffer: one processed frame of one imager decoded into the two-imager record; and the record built from frames A and B.
#pragma once

#include "scanner/bxs/bxs_frame.h"

#include <cstdint>
#include <functional>

class CQD_ProfileFilter;

namespace bxs {

// One imager's pixel map as the calibration holds it (column after column, 0 = outside the cells).
// The caller shall guarantee that `map` remains valid as long as the view is used.
struct PixelMapView {
    const uint8_t* map = nullptr;
    int64_t size = 0;          // entries of the map
    int32_t firstLine = 0;     // LMin
    int32_t firstPosition = 0; // CMin
    int32_t rowLength = 1;     // NbLines
};

// What the decoding reads of the device layer, the video parameters and the calibration.
struct DecodeSettings {
    bool production = false;            // production mode keeps points outside the pixel map
    PixelMapView maps[2];               // imagers A and B
    bool autoSettings = false, highContrast = false;
    bool whiteFrame = false;            // the high-contrast toggle
    uint16_t hcLaserAreaCeiling = 4000, hcLaserAreaThreshold = 0;
    bool exposureTolerance = false;
    uint16_t tolerance = 1;
    double aqcTarget = 0;               // the calibration's AQC target
    int64_t triggerTimeMs = 0;          // the trigger's tick
    double longestIntegrationUs = 0;    // m_LongestIntegrationTime
    double temperature = 30.0;          // the cached head temperature
    CQD_ProfileFilter* filter = nullptr; // applied to each imager's points when set (observed, not owned)
    bool log = true;                    // the decoding's warnings to standard output
};

// Per-record counts kept between the two frames (the AQC and position sums of both imagers).
struct DecodeState {
    uint32_t aqcCount[2]{}, rejected[2]{}, kept[2]{};
    double aqcSum[2]{}, positionSum[2]{};
};

// Appends one frame's points to `record` (format 2, words 1 and 2 set by the caller) and fills its
// imager's statistics. False for a frame that was not read, has more than two malformed image words,
// an unknown trailer, the CRC-error flag or (frame B) encoder counts that disagree with frame A's.
bool ConvertBuffer(LaserLineProfile& record, const uint32_t* frame, const DecodeSettings& settings, DecodeState& state);

// Thread 2's record: initialised (format 2, trigger -1), frame A then frame B decoded, an imager's
// part cleared when its frame failed (both when A failed). `frameA`/`frameB` null: the frame failed
// before decoding (a stop). The record's word array must hold 4,099 words. Returns whether both
// frames succeeded (the AQC then runs on the record).
bool BuildTwoImagerRecord(LaserLineProfile& record, const uint32_t* frameA, const uint32_t* frameB,
                          const DecodeSettings& settings);

inline constexpr uint32_t kTwoImagerWordCapacity = line_format::kBrisel.wordCapacity;

} // namespace bxs
