// The per-pixel conversion kernel, inlined into every loop that converts image points.
#pragma once

#include "framework/calibration/calibration.h"

__attribute__((always_inline)) inline bool CQD_Calibration::EvaluateCell(float L, float C, const Quadri& q, bool fieldLimitsOn, double out[3]) const
{
    const double l = L, c = C;
    const double d = 1 + q.a7 * l + q.a8 * c;
    if (d == 0)
        return false;
    const double u = (q.a1 + q.a2 * l + q.a3 * c) / d;
    const double v = (q.a4 + q.a5 * l + q.a6 * c) / d;
    // The product of line and column is formed in single precision, as the stored terms expect.
    const float lc = L * C;
    const double w = q.b1 + q.b2 * l + q.b3 * c + q.b4 * double(lc);
    if (fieldLimitsOn) {
        const double* f = m_FieldLimits;
        if (!(v >= f[0] * u + f[1] && v <= f[2] * u + f[3] && u >= f[4] * v + f[5] && u <= f[6] * v + f[7]))
            return false;
    }
    out[0] = u;
    out[1] = v;
    out[2] = w;
    return true;
}

// The 1-based cell of image point (L, C) in the imager's pixel map; false (code 255 when the point is off the
// map) when the point has no usable cell.
__attribute__((always_inline)) inline bool LocateCell(const Imageur& im, float L, float C, uint8_t& code)
{
    // Nearest column and the line's integer part, without library calls (this runs for every point).
    const double rounded = double(C) + 0.500001;
    const double whole = double(L);
    if (!(rounded > -1e9 && rounded < 1e9 && whole > -1e9 && whole < 1e9)) {
        code = 255;
        return false;
    }
    int64_t column = int64_t(rounded);
    if (double(column) > rounded)
        --column;
    const int64_t line = int64_t(whole);
    // A position outside the map's own lines or columns is outside the calibrated area: it must not
    // wrap into a neighbouring column of the map.
    if (!im.mIndexTr || line < im.LMin || line > im.LMax || column < im.CMin || column > im.CMax) {
        code = 255;
        return false;
    }
    const int64_t pos = int64_t(im.NbLines) * (column - im.CMin) + (line - im.LMin);
    if (pos < 0 || pos >= im.PixelMapSize()) {
        code = 255;
        return false;
    }
    code = im.mIndexTr[pos];
    return !(code == 0 || code > im.NbQuadri || !im.Quadri1);
}

// The weights of the hot calibration in a two-temperature point at temperature T: h for U and V, hw for W
// (between the imagers' mean temperatures on two-camera sensors). Not clamped: temperatures outside the
// two calibrations extrapolate. Without a known temperature, or with two calibrations at one temperature,
// the cold calibration holds.
inline void TemperatureWeights(const CQD_Calibration& c, const Imageur& im, double T, double& h, double& hw)
{
    h = 0, hw = 0;
    if (T == -1000)
        return;
    const double span = im.Temperature2 - im.Temperature1;
    h = span != 0 ? (T - im.Temperature1) / span : 0;
    if (c.m_BiCamera) {
        const double meanSpan = c.m_MeanTemperature2 - c.m_MeanTemperature1;
        hw = meanSpan != 0 ? (T - c.m_MeanTemperature1) / meanSpan : 0;
    } else {
        hw = h;
    }
}

__attribute__((always_inline)) inline bool CQD_Calibration::ConvertPixel(int imager, float L, float C, double T, bool fieldLimitsOn, bool applyAB,
                                   uint8_t& code, double out[3]) const
{
    const Imageur& im = imager == 1 ? m_Imageur1 : m_Imageur2;
    if (!LocateCell(im, L, C, code))
        return false;

    double cold[3];
    if (!EvaluateCell(L, C, im.Quadri1[code - 1], fieldLimitsOn, cold))
        return false;
    const bool moveToImager1 = imager != 1 && applyAB;
    if (moveToImager1) {
        const CQD_Point p = m_MatrixAB * CQD_Point(cold[0], cold[1], cold[2]);
        cold[0] = p.x, cold[1] = p.y, cold[2] = p.z;
    }
    if (!m_BiTemperature) {
        out[0] = cold[0], out[1] = cold[1], out[2] = cold[2];
        return true;
    }

    double hot[3];
    if (!im.Quadri2 || !EvaluateCell(L, C, im.Quadri2[code - 1], fieldLimitsOn, hot))
        return false;
    if (moveToImager1) {
        const CQD_Point p = m_MatrixAB * CQD_Point(hot[0], hot[1], hot[2]);
        hot[0] = p.x, hot[1] = p.y, hot[2] = p.z;
    }
    double h, hw;
    TemperatureWeights(*this, im, T, h, hw);
    out[0] = cold[0] + (hot[0] - cold[0]) * h;
    out[1] = cold[1] + (hot[1] - cold[1]) * h;
    out[2] = cold[2] + (hot[2] - cold[2]) * hw;
    return true;
}

