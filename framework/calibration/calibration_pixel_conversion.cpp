// One image pixel to sensor millimetres: the public entry points over the inlined kernel.
#include "framework/calibration/calibration.h"

#include "framework/calibration/pixel_kernel.h"

// On failure out is overwritten with (0, 0, 0), so only the return value tells a refused pixel
// from a point.
bool CQD_Calibration::QuadriToUVW(float L, float C, const Quadri& cell, CQD_Point& out) const
{
    double p[3];
    if (!EvaluateCell(L, C, cell, FieldLimitsOn(), p)) {
        out = CQD_Point(0, 0, 0);
        return false;
    }
    out = CQD_Point(p[0], p[1], p[2]);
    return true;
}

CQD_CameraPoint CQD_Calibration::PixelToXYZ(float L, float C, int imager, double T, uint8_t* cellCode,
                                            bool applyAB) const
{
    uint8_t code = 255;
    double p[3];
    // Every number but 1 selects imager 2: 0 or 3 gives k = 2, which also becomes the point's tag.
    const int k = imager == 1 ? 1 : 2;
    const bool ok = ConvertPixel(k, L, C, T, FieldLimitsOn(), applyAB, code, p);
    if (cellCode)
        *cellCode = code;
    // cellCode is already written here, so a failed pixel still reports its code.
    if (!ok)
        return CQD_CameraPoint(0, 0, 0, uint8_t(k));
    return CQD_CameraPoint(p[0], p[1], p[2], uint8_t(k));
}
