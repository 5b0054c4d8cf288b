// The decoding of one processed Corvel frame into a laser-line record of format 3, with its statistics.
#pragma once

#include <cstddef>
#include <cstdint>

struct Imageur;
struct LaserLineProfile;

namespace corvel_plugin {

constexpr uint32_t kMaxRows = 480;
constexpr size_t kFrameBytes = 1928; // 480 row words and two trailer words
constexpr uint16_t kFormatCode = 3;

// What the decoding needs to know of the device layer and the settings, for one frame.
struct FrameDecoding {
    int32_t lineOffset = 0;   // first sensor line of the window, 0-based
    int32_t columnOffset = 0; // first sensor column of the window, 0-based
    uint32_t windowHeight = kMaxRows; // row words in the frame
    bool production = false;  // no pixel-map filtering
    bool blueLaser = false;   // models 12 and 13
    // The calibration's imager whose pixel map keeps or drops points; null keeps every point.
    // The caller shall guarantee that the pointer remains valid as long as the decoding runs.
    const Imageur* pixelMap = nullptr;
    double exposureTarget = 0.0; // the model's AutomaticVideoSetupExposure
    bool autoSettings = false;
    bool highContrast = false;
    bool exposureToleranceOn = false;
    uint16_t exposureTolerance = 0;
};

// High-contrast bookkeeping kept from frame to frame: the parity of the frame and, per sensor
// column, how far each parity's last counted intensity lay from the target.
struct HighContrastState {
    uint8_t parity = 1;
    int32_t deviation[2][kMaxRows] = {};
    // A new acquisition: parity 1 and the other parity's deviations out of reach.
    void Reset();
};

// Why a frame was refused (the number the log line gives).
enum class DecodeError : int { None = 0, Marker = 1, FirstWord = 2, ReservedBit = 3, AreaMarker = 4, CountMarker = 5, RowCount = 6 };

struct DecodeOutcome {
    DecodeError error = DecodeError::None;
    uint32_t row = 0;      // the row of errors 1 to 3
    uint32_t firstBit = 0; // bit 28 of that row (error 2)
};

// The record as an empty line: no points, zero statistics, mean position and the spare one -1.
void MakeEmptyLine(LaserLineProfile& record);

// Decodes `frame` (windowHeight + 2 big-endian 32-bit words) into `record`, which has room for 480
// points (962 words, 480 colours). On an error the record's points are left as they stand: the
// caller makes it an empty line. The trigger identifier and temperature are the caller's.
DecodeOutcome DecodeFrame(const FrameDecoding& settings, HighContrastState& contrast, const uint8_t* frame,
                          LaserLineProfile& record);

// The colour of a point of intensity `intensity`: three bytes.
void PointColour(uint32_t intensity, bool blueLaser, uint8_t out[3]);

// Request time plus half the integration value, halves up.
int32_t TriggerIdentifier(uint32_t requestTimeMs, double integrationTime);

} // namespace corvel_plugin
