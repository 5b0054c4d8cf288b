// Window geometry of a view frame: gluProject's arithmetic, rounding and box projection.
#include "framework/scandata/view_projection.h"

#include "framework/geometry/qd_box.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Converts object points to window coordinates and pixels, and window coordinates back to object
// points. Both directions use column-major matrices and go through transform; the inverse first
// multiplies projection by model-view and inverts the product. Window y grows upwards while pixel
// y grows downwards, so QD_ProjectToPixel and QD_ProjectBox subtract y from the client height
// before QD_RoundHalfUp makes it an integer. No state is kept between calls, and a false return
// leaves the caller's outputs as they were.
void QD_PixelRect::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

namespace {

// Column-major product: m[12 + r] is the translation, which counts fully when in[3] is 1. The
// arrays in and out must be different, because in is still read after out[0] is written.
void transform(const double m[16], const double in[4], double out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// The inverse of a 4x4 matrix by cofactors; false when singular.
bool invert(const double m[16], double inv[16])
{
    // Each entry is a signed cofactor already in transposed position, so only the division by the
    // determinant remains. inv must not overlap m, whose elements are read to the end.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row of the cofactor result times the first column of m gives the determinant
    // without further minors.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0)
        return false;
    for (int i = 0; i < 16; ++i)
        inv[i] /= det;
    return true;
}

} // namespace

bool QD_ProjectToWindow(const double modelView[16], const double projection[16], const int viewport[4], double x,
                        double y, double z, double& wx, double& wy, double& wz)
{
    const double object[4] = {x, y, z, 1.0};
    double eye[4], clip[4];
    transform(modelView, object, eye);
    transform(projection, eye, clip);
    // Tested before any output is written, and before the divisions by w below.
    if (clip[3] == 0.0)
        return false;
    // Maps -1..1 to 0..1. With clip x 1 and w 2, nx is 0.75, and a viewport 800 wide starting at 0
    // gives wx 600.
    const double nx = clip[0] / clip[3] * 0.5 + 0.5;
    const double ny = clip[1] / clip[3] * 0.5 + 0.5;
    const double nz = clip[2] / clip[3] * 0.5 + 0.5;
    wx = nx * viewport[2] + viewport[0];
    wy = ny * viewport[3] + viewport[1];
    wz = nz;
    return true;
}

bool QD_UnprojectFromWindow(const double modelView[16], const double projection[16], const int viewport[4],
                            double wx, double wy, double wz, double& x, double& y, double& z)
{
    double product[16];
    // Projection times model-view, in that order, so that one inverse undoes both transforms of
    // QD_ProjectToWindow.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += projection[r + 4 * k] * modelView[k + 4 * c];
            product[r + 4 * c] = s;
        }
    double inverse[16];
    // A viewport without width or height is refused here because both are divisors in the next
    // step.
    if (!invert(product, inverse) || viewport[2] == 0 || viewport[3] == 0)
        return false;
    // Undoes the viewport mapping: wx 600 in a viewport 800 wide starting at 0 gives 0.75 * 2 - 1
    // = 0.5.
    const double in[4] = {(wx - viewport[0]) / viewport[2] * 2 - 1, (wy - viewport[1]) / viewport[3] * 2 - 1,
                          wz * 2 - 1, 1.0};
    double out[4];
    transform(inverse, in, out);
    // The original clip w is unknown and was taken as 1, so the result is scaled by a common
    // factor; dividing by its last component removes that factor.
    if (out[3] == 0.0)
        return false;
    x = out[0] / out[3];
    y = out[1] / out[3];
    z = out[2] / out[3];
    return true;
}

int QD_RoundHalfUp(double v)
{
    // NaN fails both range comparisons below and would reach the conversion to int, which is
    // undefined for it.
    if (std::isnan(v))
        return 0;
    // Held at the ends before converting, since converting a double outside the int range is
    // undefined.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    // Comparing the fraction avoids adding 0.5 to v, a sum that can itself round up just below a
    // tie. 2.5 gives 3; -2.5 has floor -3 and fraction 0.5, so it gives -2.
    const double f = std::floor(v);
    return int(v - f < 0.5 ? f : f + 1.0);
}

bool QD_ProjectToPixel(const QD_ViewFrame& frame, double x, double y, double z, QD_PixelPoint& pixel)
{
    double wx, wy, wz;
    if (!QD_ProjectToWindow(frame.modelView, frame.projection, frame.viewport, x, y, z, wx, wy, wz))
        return false;
    // Must precede the rounding, which would turn NaN into 0 and infinities into the int limits,
    // all looking like real pixels.
    if (!std::isfinite(wx) || !std::isfinite(wy))
        return false;
    pixel.x = QD_RoundHalfUp(wx);
    // Turned before rounding, which decides ties: height 600 and wy 100.5 give 499.5 and so 500,
    // whereas rounding wy first would give 499.
    pixel.y = QD_RoundHalfUp(double(frame.clientHeight) - wy);
    return true;
}

QD_PixelRect QD_ProjectBox(const QD_ViewFrame& frame, const CQD_Box& box)
{
    int count = 0;
    const std::vector<CQD_Point> corners = box.GetCorners(&count);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < count && i < int(corners.size()); ++i) {
        double wx, wy, wz;
        if (!QD_ProjectToWindow(frame.modelView, frame.projection, frame.viewport, corners[i].x, corners[i].y,
                                corners[i].z, wx, wy, wz))
            continue;
        wy = double(frame.clientHeight) - wy;
        // The first corner that projects seeds the bounds; starting from the zeros would pull the
        // window origin into every rectangle.
        if (!any) {
            minX = maxX = wx;
            minY = maxY = wy;
            any = true;
        } else {
            minX = std::min(minX, wx);
            maxX = std::max(maxX, wx);
            minY = std::min(minY, wy);
            maxY = std::max(maxY, wy);
        }
    }
    QD_PixelRect r{QD_RoundHalfUp(minX), QD_RoundHalfUp(minY), QD_RoundHalfUp(maxX), QD_RoundHalfUp(maxY)};
    r.Normalize();
    // A box seen edge-on can round to no width: 10, 5, 10, 20 becomes 9, 4, 11, 21, growing on
    // both axes. If no corner projects, the zeros become -1, -1, 1, 1.
    if (r.IsEmpty())
        r.Inflate(1);
    return r;
}
