// Laser-plane point to image line, column and calibration cell through the inverse corner map.
#include "framework/calibration/calibration.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Projects a point (U, V) of the laser plane to an image line and column, then finds the
// calibration cell there. UV2LC divides two linear forms by a shared third one, and CellAt looks
// the result up in the chosen imager's index table, where 0 means no cell. False comes only from a
// zero divisor, before any output is written.
int32_t CellAt(const Imageur& im, int64_t line, int64_t column)
{
    if (!im.mIndexTr || line < im.LMin || line > im.LMax || column < im.CMin || column > im.CMax)
        return 0;
    return im.mIndexTr[(column - im.CMin) * int64_t(im.NbLines) + (line - im.LMin)];
}

} // namespace

bool UV2LC(const CQD_Calibration& calibration, double U, double V, int imager, const UVToLC& map, int32_t& line,
           int32_t& column, int32_t& cell)
{
    const double* m = map.m;
    const double w = m[0] + m[1] * U + m[2] * V;
    if (w == 0)
        return false;
    const double l = (m[3] + m[4] * U + m[5] * V) / w;
    const double c = (m[6] + m[7] * U + m[8] * V) / w;
    // Truncated toward zero; a position beyond any int lies outside every map anyway.
    auto whole = [](double v) { return std::isnan(v) ? 0 : int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); };
    const int32_t L = whole(l);
    const int32_t C = whole(c);
    line = L;
    column = C;

    const Imageur& im = imager == 1 ? calibration.m_Imageur1 : calibration.m_Imageur2;
    if ((cell = CellAt(im, L, C)) != 0)
        return true;
    // Widened to 64 bits because L may already be the largest int. L = 1010 gives down 1023 and up
    // 990.
    const int64_t down = std::min<int64_t>(int64_t(L) + 20, 1023), up = std::max<int64_t>(int64_t(L) - 20, 0);
    const int64_t right = std::min<int64_t>(int64_t(C) + 20, 1279), left = std::max<int64_t>(int64_t(C) - 20, 0);
    const int64_t tries[4][2] = {{down, right}, {down, left}, {up, right}, {up, left}};
    // Only cell comes from the neighbour; line and column keep the projected position.
    for (const auto& t : tries) {
        if ((cell = CellAt(im, t[0], t[1])) != 0)
            return true;
    }
    platform::log("UV2LC failed!\n");
    cell = 1;
    return true;
}
