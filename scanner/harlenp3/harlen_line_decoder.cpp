// The frame decoding: header check, one pass over the column words, the kept points and the line's means.
#include "scanner/harlenp3/harlen_line_decoder.h"

#include "framework/calibration/calibration_types.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace harlen_p3 {

namespace {

// Turns one raw frame into the points and means of a line record. DecodeFrame checks the header
// against the window and settings fixed at the start, then walks the big-endian column words,
// keeping the points that pass the window, width, mask and intensity tests. WindowFromCalibration
// supplies the window for those settings, and ContrastState carries per-column distances from one
// frame to another.
uint32_t BigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

constexpr size_t kHeaderBytes = 12;
constexpr uint32_t kTrailerSizeOfKind[3] = {0, 24, 128};

void SetColour(LaserLineProfile& line, uint32_t point, int intensity)
{
    if (!line.colours || point >= line.colourCapacity)
        return;
    uint8_t* c = line.colours + 3 * size_t(point);
    if (intensity < 160) {
        c[0] = 0, c[1] = 32, c[2] = 255;
    } else if (intensity < 800) {
        c[0] = 0, c[1] = 128, c[2] = 255;
    } else {
        c[0] = 255, c[1] = 255, c[2] = 255;
    }
}

} // namespace

// Adds 1 column and 35 rows on each side, cut at the sensor's edges. Columns 100 to 200 give start
// 99 and width 103; rows 100 to 300 give start 65 and height 271.
ImageWindow WindowFromCalibration(int columnMin, int columnMax, int rowMin, int rowMax)
{
    ImageWindow w;
    w.column = std::max(columnMin - 1, 0);
    w.width = columnMax - columnMin + 3;
    if (w.column + w.width > kSensorColumns)
        w.width = kSensorColumns - w.column;
    w.row = std::max(rowMin - 35, 0);
    w.height = rowMax - rowMin + 71;
    if (w.row + w.height > kSensorRows)
        w.height = kSensorRows - w.row;
    // A calibration without a usable window still gives a window the head accepts.
    if (w.column >= kSensorColumns || w.width <= 0 || w.row >= kSensorRows || w.height <= 0)
        w = ImageWindow{};
    return w;
}

// Without a calibration table nothing is allowed. The limits are inclusive and are checked first
// because the table covers only that rectangle, row after row.
bool ValidityMask::Allows(int column, int row) const
{
    if (!imager || !imager->mIndexTr)
        return false;
    const Imageur& m = *imager;
    if (column < m.LMin || column > m.LMax || row < m.CMin || row > m.CMax)
        return false;
    return m.mIndexTr[size_t(row - m.CMin) * size_t(m.NbLines) + size_t(column - m.LMin)] != 0;
}

void ContrastState::Reset()
{
    parity = true;
    // Parity true selects row 1 for comparison, so only that row needs large distances to let the
    // first frame's points count.
    std::fill(std::begin(columnDistance[1]), std::end(columnDistance[1]), 100000);
}

void ClearLinePoints(LaserLineProfile& line)
{
    line.wordCount = 0;
    line.pointCount = 0;
    line.validPointCount = 0;
    line.rejectedCount = 0;
    line.meanWidth = 0.0;
    line.meanIntensity = 0.0;
    line.meanPosition = -1.0;
    line.reserved200 = -1.0;
}

// On an error the line may hold part of the points, so the caller must drop it.
DecodeError DecodeFrame(const uint8_t* frame, size_t size, const DecodeSettings& s, ContrastState& contrast,
                        LaserLineProfile& line)
{
    if (!frame || size < kHeaderBytes)
        return DecodeError::ShortFrame;
    const ImageWindow& w = s.window;
    const uint32_t origin = BigEndian(frame), extent = BigEndian(frame + 4), kind = BigEndian(frame + 8);
    if (origin != (uint32_t(w.column) << 16 | uint32_t(w.row)) || extent != (uint32_t(w.width) << 16 | uint32_t(w.height)))
        return DecodeError::HeaderWindow;
    const uint32_t kindCode = kind >> 24, trailerSize = kind & 0xFFFFFF;
    if (kindCode >= 3 || trailerSize != kTrailerSizeOfKind[kindCode])
        return DecodeError::HeaderKind;

    const double g = std::ldexp(1.0, s.intensityBits - 1);
    const int lowIntensity = int(s.target / g), highIntensity = int(s.target * g);
    const uint32_t widthLimit = s.autoSettings ? 30 : 20;
    const bool perColumn = s.autoSettings && s.highContrast;
    const int now = contrast.parity ? 1 : 0, other = 1 - now;
    const int lastColumn = w.column + w.width;
    // A point takes two words after the two leading ones, so 1002 words hold 500 points.
    const size_t pointCapacity =
        std::min<size_t>(line.wordCapacity > 2 ? (line.wordCapacity - 2) / 2 : 0, size_t(kSensorColumns));

    uint64_t widthSum = 0, lineColumns = 0, intensitySum = 0;
    double positionSum = 0.0;
    line.pointCount = 0;
    line.validPointCount = 0;
    line.rejectedCount = 0;
    line.wordCount = 2;
    size_t at = kHeaderBytes;
    int c = w.column;
    while (c < lastColumn) {
        if (at + 4 > size)
            return DecodeError::ColumnOverrun;
        const uint32_t word = BigEndian(frame + at);
        at += 4;
        if (word == kEmptyColumnWord) {
            ++c;
            continue;
        }
        const uint32_t width = (word >> 8) & 0x1F;
        // A zero width marks a run of empty columns: a low byte of 4 skips 5.
        if (width == 0) {
            c += int(word & 0xFF) + 1;
            continue;
        }
        const int row = int(word >> 20), fraction = int((word >> 14) & 0x3F);
        // Five bits of value are shifted by a three-bit exponent plus one: 20 with exponent 4
        // gives 640.
        const int intensity = int((word >> 3) & 0x1F) << ((word & 7) + 1);
        widthSum += width;
        ++lineColumns;
        const bool inWindow = row >= w.row && row < w.row + w.height; // c lies in the window by the loop
        if (!inWindow || width == 1 || width >= widthLimit || (word & 0x2000)) {
            ++line.rejectedCount;
            ++c;
            continue;
        }
        // A column whose point is not kept stays at this large distance, so a later frame compared
        // against it can count its own point there.
        if (perColumn)
            contrast.columnDistance[other][c] = 1000000;
        const bool kept = c < lastColumn - 1 && (s.production || s.mask.Allows(c, row)) &&
                          intensity >= lowIntensity && intensity <= highIntensity && line.pointCount < pointCapacity;
        if (kept) {
            bool counts = true;
            if (perColumn) {
                const int32_t distance = std::abs(intensity - int(s.target));
                contrast.columnDistance[other][c] = distance;
                // Points farther from the target than the compared frame's are still stored, but
                // left out of the intensity mean.
                counts = distance <= contrast.columnDistance[now][c];
            }
            if (counts) {
                intensitySum += uint64_t(intensity);
                ++line.validPointCount;
            }
            // Column and row are stored from 1, the row with 6 fraction bits. Column 9, row 99 and
            // fraction 32 give 5249312, split into low word 6432 and high word 80.
            const uint32_t v = uint32_t(c + 1) << 19 | (uint32_t(row + 1) << 6 | uint32_t(fraction));
            line.words[line.wordCount] = uint16_t(v & 0xFFFF);
            line.words[line.wordCount + 1] = uint16_t(v >> 16);
            line.wordCount += 2;
            SetColour(line, line.pointCount, intensity);
            ++line.pointCount;
            positionSum += ((row + 1) * 64.0 + fraction) / 64.0;
        }
        ++c;
    }
    // A skip that runs past the window's last column ends here, as the words then do not describe
    // the window exactly.
    if (c != lastColumn)
        return DecodeError::ColumnCount;

    if (trailerSize != 0)
        for (int i = 0; i < 6; ++i) {
            line.encoderCounts[i] = 0;
            line.axisValues[i] = 0.0;
        }
    if (line.validPointCount > 0) {
        line.meanWidth = double(widthSum) / double(lineColumns);
        line.meanIntensity = double(intensitySum) / line.validPointCount;
        line.meanPosition = positionSum / line.validPointCount;
    } else {
        line.meanWidth = 0.0;
        line.meanIntensity = 0.0;
        line.meanPosition = -1.0;
    }
    line.reserved160 = 0.0;
    line.reserved176 = 0.0;
    line.reserved200 = -1.0;
    return DecodeError::None;
}

} // namespace harlen_p3
