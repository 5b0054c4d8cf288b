// Decoding one Harlen/P3 frame (big-endian column words) into the points of a format-7 line record.
#pragma once

#include <cstddef>
#include <cstdint>

struct LaserLineProfile;
struct Imageur;

namespace harlen_p3 {

inline constexpr int kSensorColumns = 2048;
inline constexpr int kSensorRows = 1088;

// The image window sent to the head at the start; frames must carry the same.
struct ImageWindow {
    int column = 0, row = 0, width = kSensorColumns, height = kSensorRows;
    bool operator==(const ImageWindow&) const = default;
};

// The window of a calibration's useful image area (or the whole sensor in production): one column
// and 35 rows of margin before, cut to the sensor.
ImageWindow WindowFromCalibration(int columnMin, int columnMax, int rowMin, int rowMax);

// Where points may be kept: the calibration's pixel map of imager 1, whose lines are the head's
// columns and whose columns are its rows. A null map keeps no point.
struct ValidityMask {
    const Imageur* imager = nullptr;
    bool Allows(int column, int row) const;
};

// What the decoding of one frame depends on besides the frame.
struct DecodeSettings {
    ImageWindow window;
    bool production = false;   // no mask: every point of the window may be kept
    bool autoSettings = false; // automatic settings on: width limit 30 (else 20)
    bool highContrast = false; // with automatic settings: per-column intensity choice by parity
    int intensityBits = 8;     // P: the intensity window is target / 2^(P-1) .. target x 2^(P-1)
    double target = 0.0;       // the calibration's target intensity
    ValidityMask mask;
};

// The high-contrast state kept from frame to frame by the image thread.
struct ContrastState {
    bool parity = true;
    int32_t columnDistance[2][kSensorColumns];
    void Reset();
};

enum class DecodeError { None, ShortFrame, HeaderWindow, HeaderKind, ColumnOverrun, ColumnCount };

// Decodes `frame` (`size` bytes, as the library delivers it) into `line`, which holds word 0 = 7 and
// word 1 = 0 with `wordCount` 2 and room for 4098 words and 2048 colours. Writes the points, colours,
// point counts, rejected count and the means; on an error the record's points are not to be used.
// The trailer of a frame that has one zeroes the counts (the caller's pairing is overridden).
DecodeError DecodeFrame(const uint8_t* frame, size_t size, const DecodeSettings& settings, ContrastState& contrast,
                        LaserLineProfile& line);

// The empty line of a frame without image or of the first launch after a start.
void ClearLinePoints(LaserLineProfile& line);

// The word of an empty column.
inline constexpr uint32_t kEmptyColumnWord = 0x2000;

} // namespace harlen_p3
