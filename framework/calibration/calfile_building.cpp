// The operations that build a calibration's optional stored data: correction maps, pivot, dead pixels.
#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calfile_format.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

using namespace calfile;

// Installs or edits a calibration's correction maps, pivot and dead-pixel lists in place. The map
// and dead-pixel setters fill new blocks before they free the old ones, so a false return from
// them leaves the calibration as it was. Both maps share one origin and scale, so setting either
// also changes where the other applies. SetPivot tilts the stored maps by that origin and scale,
// so a map must be set before it.
bool SetByteMap(CQD_Calibration& cal, const uint8_t* source, double u0, double v0, double uScale, double vScale)
{
    if (!source)
        return false;
    int8_t* map = CalAllocArray<int8_t>(kMapEntries);
    if (!map)
        return false;
    // Flips the sign around 128: 128 becomes 0, 1 becomes 127 and 255 becomes -127. Source 0 wraps
    // to -128, which SetPivot skips as an entry without a value.
    for (size_t i = 0; i < kMapEntries; ++i)
        map[i] = int8_t(uint8_t(128 - source[i]));
    CalFree(cal.m_MapByte);
    cal.m_MapByte = map;
    cal.m_MapU0 = u0;
    cal.m_MapV0 = v0;
    cal.m_MapUScale = uScale;
    cal.m_MapVScale = vScale;
    return true;
}

bool SetFloatMap(CQD_Calibration& cal, const float* source, double u0, double v0, double uScale, double vScale)
{
    if (!source)
        return false;
    float* map = CalAllocArray<float>(kMapEntries);
    if (!map)
        return false;
    std::memcpy(map, source, kFloatMapBytes);
    CalFree(cal.m_MapFloat);
    cal.m_MapFloat = map;
    cal.m_MapU0 = u0;
    cal.m_MapV0 = v0;
    cal.m_MapUScale = uScale;
    cal.m_MapVScale = vScale;
    return true;
}

bool SetPivot(CQD_Calibration& cal, double pivotA, double pivotB, double k)
{
    cal.m_PivotA = pivotA;
    cal.m_PivotB = pivotB;
    if (k == 0)
        return true;
    if (cal.m_MapByte) {
        std::vector<double> values(kMapEntries);
        // The bounds start crossed, so a map whose entries are all -128 gives no shift and passes
        // the spread test.
        double largest = -0.127, smallest = 0.127;
        for (size_t j = 0; j < kMapSide; ++j) {
            const double V = double(j) / cal.m_MapVScale + cal.m_MapV0;
            for (size_t i = 0; i < kMapSide; ++i) {
                const size_t e = j * kMapSide + i;
                if (cal.m_MapByte[e] == -128)
                    continue;
                values[e] = cal.m_MapByte[e] * 0.001 - k * V;
                largest = std::max(largest, values[e]);
                smallest = std::min(smallest, values[e]);
            }
        }
        // Moves the largest value to the top of the byte range. Values from -0.05 to 0.15 give a
        // shift of 0.023 and become -0.073 to 0.127; m_PivotB takes up the 0.023.
        const double shift = smallest < -0.127 || largest > 0.127 ? largest - 0.127 : 0;
        for (size_t e = 0; e < kMapEntries; ++e) {
            if (cal.m_MapByte[e] == -128)
                continue;
            const double scaled = std::floor((values[e] - shift) * 1000 + 0.5);
            // Clamping at -127 keeps a real value from turning into the -128 marker.
            cal.m_MapByte[e] = int8_t(std::clamp(scaled, -127.0, 127.0));
        }
        cal.m_PivotB += shift;
        // A spread above 0.254 does not fit in a byte, so the low end has been clamped; false
        // reports that.
        if (largest - smallest > 0.254)
            return false;
    }
    if (cal.m_MapFloat) {
        for (size_t j = 0; j < kMapSide; ++j) {
            const float V = float(float(j) / float(cal.m_MapVScale) + float(cal.m_MapV0));
            const float delta = float(k) * V;
            float* row = cal.m_MapFloat + j * kMapSide;
            for (size_t i = 0; i < kMapSide; ++i) {
                // FLT_MAX marks an entry without a value and must stay unchanged.
                if (row[i] < FLT_MAX)
                    row[i] -= delta;
            }
        }
    }
    return true;
}

bool SetDeadPixels(CQD_Calibration& cal, int imager, int32_t count, const int32_t* first, const int32_t* second)
{
    // A count of 0 is valid even with null lists: it clears the imager's dead pixels.
    if (count < 0 || count > 256 || (count > 0 && (!first || !second)))
        return false;
    Imageur& im = imager == 1 ? cal.m_Imageur1 : cal.m_Imageur2;
    int32_t* a = nullptr;
    int32_t* b = nullptr;
    if (count > 0) {
        a = CalAllocArray<int32_t>(count);
        b = CalAllocArray<int32_t>(count);
        if (!a || !b) {
            CalFree(a);
            CalFree(b);
            return false;
        }
        std::memcpy(a, first, sizeof(int32_t) * size_t(count));
        std::memcpy(b, second, sizeof(int32_t) * size_t(count));
    }
    CalFree(im.DeadPixelFirst);
    CalFree(im.DeadPixelSecond);
    im.DeadPixelFirst = a;
    im.DeadPixelSecond = b;
    im.NbDeadPixels = count;
    return true;
}
