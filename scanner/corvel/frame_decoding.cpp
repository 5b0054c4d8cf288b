// Frame decoding: row words to points (line in 1/32 pixel, sensor column), colours, means, bad points and the trailer.
#include "scanner/corvel/frame_decoding.h"

#include "framework/calibration/calibration_types.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvel_plugin {

namespace {

// Decodes a frame in one pass over its big-endian row words, writing points and colours straight
// into the record, then checks two trailer words and turns the sums into means. A row passes the
// marker checks first, then the filters for bad points, pixel map and exposure tolerance.
// HighContrastState carries each row's deviation into the next frame, so that the intensity mean
// uses rows where this frame lay at least as close to the target. A row error returns before the
// record's counts are written; a trailer error comes after them.
uint32_t wordAt(const uint8_t* frame, size_t i)
{
    const uint8_t* p = frame + 4 * i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The pixel map's verdict on the sensor pixel (line, column); outside the map a point is not usable.
bool pixelMapped(const Imageur& imager, int64_t line, int64_t column)
{
    // An imager without a table restricts nothing.
    if (!imager.mIndexTr)
        return true;
    if (line < imager.LMin || line > imager.LMax || column < imager.CMin || column > imager.CMax)
        return false;
    // The table runs column by column, NbLines entries each: with 480 lines, the pixel 3 columns
    // and 2 lines from the corner is entry 3 * 480 + 2 = 1442.
    return imager.mIndexTr[(column - imager.CMin) * int64_t(imager.NbLines) + (line - imager.LMin)] != 0;
}

} // namespace

void HighContrastState::Reset()
{
    parity = 1;
    // Only this half needs it: with parity 1 the first frame fills deviation[0] and compares with
    // deviation[1].
    std::fill(std::begin(deviation[1]), std::end(deviation[1]), 100000);
}

void MakeEmptyLine(LaserLineProfile& record)
{
    record.words[0] = kFormatCode;
    record.words[1] = 0;
    // The format code and the zero after it still count; a decoded frame has two words more per
    // point.
    record.wordCount = 2;
    record.pointCount = 0;
    record.pointCount2 = 0;
    record.validPointCount = 0;
    record.rejectedCount = 0;
    record.meanWidth = 0.0;
    record.meanIntensity = 0.0;
    record.meanPosition = -1.0;
    record.reserved200 = -1.0;
}

void PointColour(uint32_t intensity, bool blueLaser, uint8_t out[3])
{
    static constexpr uint8_t kRed[3][3] = {{150, 0, 0}, {255, 0, 0}, {255, 255, 255}};
    static constexpr uint8_t kBlue[3][3] = {{0, 32, 255}, {0, 128, 255}, {255, 255, 255}};
    // 149 is in the lowest band, 150 to 719 in the middle one, 720 and above is white.
    const int band = intensity < 150 ? 0 : intensity < 720 ? 1 : 2;
    const uint8_t* c = blueLaser ? kBlue[band] : kRed[band];
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
}

int32_t TriggerIdentifier(uint32_t requestTimeMs, double integrationTime)
{
    // For a request at 1000 and an integration value of 5, half is 2.5, rounded up to 3, giving
    // 1003.
    return int32_t(requestTimeMs + uint32_t(std::floor(integrationTime * 0.5 + 0.5)));
}

DecodeOutcome DecodeFrame(const FrameDecoding& s, HighContrastState& contrast, const uint8_t* frame,
                          LaserLineProfile& record)
{
    // The limit keeps i inside the deviation arrays and the points inside the record's room for
    // 480.
    const uint32_t rows = std::min(s.windowHeight, kMaxRows);
    const bool tracking = s.autoSettings && s.highContrast;
    // The frame is filed under the opposite of the state's parity. The state's parity is only read
    // here; changing it between frames is left to the caller.
    const int current = 1 - (contrast.parity & 1);
    const int other = 1 - current;
    const double target = s.exposureTarget;
    // A tolerance of 3 gives the factor 4, so a target of 120 accepts intensities from 30 to 480.
    const double g = std::ldexp(1.0, int(s.exposureTolerance) - 1);
    const double lowest = std::trunc(target / g);
    const double highest = std::trunc(target * g);
    const int64_t targetWhole = int64_t(std::trunc(target));

    uint16_t* out = record.words + 2;
    uint8_t* colour = record.colours;
    uint32_t points = 0, counted = 0, validRows = 0, bad = 0;
    uint64_t intensityTotal = 0;
    double positionSum = 0.0;
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t w = wordAt(frame, i);
        if ((w >> 29) != 5)
            return {DecodeError::Marker, i, 0};
        const uint32_t first = (w >> 28) & 1;
        // The bit must be set in row 0 and clear in the others, which exposes a frame that starts
        // at the wrong row.
        if (first != (i == 0 ? 1u : 0u))
            return {DecodeError::FirstWord, i, first};
        // Set before any of the skips below, so a row without a usable point does not keep the
        // deviation of an older frame.
        if (tracking)
            contrast.deviation[current][i] = 1000000;
        const uint32_t code = (w >> 25) & 3;
        // Code 0 is a row without a point: it is neither valid nor bad.
        if (code == 0)
            continue;
        if (w & (1u << 24))
            return {DecodeError::ReservedBit, i, 0};
        const int64_t line = int64_t((w >> 13) & 0x7FF) + s.lineOffset;
        const uint32_t fraction = (w >> 8) & 0x1F;
        // Four bits of value shifted by four bits of exponent: 12 and 3 give 96, and the largest
        // is 15 << 15 = 491520.
        const uint32_t intensity = ((w >> 4) & 0xF) << (w & 0xF);
        if ((w & (1u << 27)) || code >= 2) {
            ++bad;
            continue;
        }
        // The first two rows never give a point, though their markers are checked and their bad
        // points counted.
        if (i < 2)
            continue;
        // Counted before the map and tolerance filters, because it divides the area of the mean
        // width; the intensity has its own divisor, counted.
        ++validRows;
        const int64_t column = int64_t(s.columnOffset) + i;
        if (!s.production && s.pixelMap && !pixelMapped(*s.pixelMap, line, column))
            continue;
        if (s.exposureToleranceOn && !(intensity >= lowest && intensity <= highest))
            continue;
        bool counts = true;
        if (tracking) {
            const int64_t d = std::llabs(int64_t(intensity) - targetWhole);
            contrast.deviation[current][i] = int32_t(std::min<int64_t>(d, INT32_MAX));
            // A tie counts. A row that loses is still delivered as a point and only stays out of
            // the intensity mean.
            counts = d <= contrast.deviation[other][i];
        }
        if (counts) {
            intensityTotal += intensity;
            ++counted;
        }
        const uint32_t position = uint32_t(line * 32 + fraction);
        // Columns are 0-based in the settings and 1-based in the record.
        out[0] = uint16_t(column + 1);
        out[1] = uint16_t(position);
        out += 2;
        ++points;
        positionSum += position / 32.0;
        PointColour(intensity, s.blueLaser, colour);
        colour += 3;
    }
    record.wordCount = 2 + 2 * points;
    record.pointCount = points;
    record.rejectedCount = bad;
    record.validPointCount = counted;

    const uint32_t area = wordAt(frame, rows);
    if ((area >> 24) != 0xC4)
        return {DecodeError::AreaMarker, 0, 0};
    const uint32_t trailer = wordAt(frame, rows + 1);
    if ((trailer >> 24) != 0xC8)
        return {DecodeError::CountMarker, 0, 0};
    if ((trailer & 0x1FF) != rows)
        return {DecodeError::RowCount, 0, 0};
    // A counted row is also a valid row and a delivered point, so none of the three divisors below
    // can be 0.
    if (counted > 0) {
        record.meanWidth = double(area & 0x3FFF) / validRows;
        record.meanIntensity = double(intensityTotal) / counted;
        // Over the points delivered: in high contrast fewer points count for the intensity.
        record.meanPosition = positionSum / points;
    } else {
        record.meanWidth = 0.0;
        record.meanIntensity = 0.0;
        record.meanPosition = -1.0;
    }
    record.reserved200 = -1.0;
    return {};
}

} // namespace corvel_plugin
