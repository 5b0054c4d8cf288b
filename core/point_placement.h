// The rigid placement of a line's sensor points in the machine frame: one rotation and one translation.
#pragma once

#include <cstddef>

#include "framework/geometry/qd_point.h"

class CQD_Matrix;
class CQD_CameraPoint;

namespace core {

// The pose, the positioning and the sphere centre folded into one transform, held in plain values so that
// the per-point loops keep them in registers while they write the caller's buffer.
class Placement {
public:
    Placement(const CQD_Matrix& m, const CQD_Point& shift);

    CQD_Point operator()(const CQD_Point& p) const
    {
        double q[3];
        into(p, q);
        return CQD_Point(q[0], q[1], q[2]);
    }
    // Rotation then translation, each coordinate summed in the same order.
    void into(const CQD_Point& p, double* q) const
    {
        const double x = p.x, y = p.y, z = p.z;
        q[0] = r[0] * x + r[3] * y + r[6] * z + t[0];
        q[1] = r[1] * x + r[4] * y + r[7] * z + t[1];
        q[2] = r[2] * x + r[5] * y + r[8] * z + t[2];
    }
    // `n` points to `xyz`, 3 doubles each, with the bits that `into` gives point by point.
    void intoAll(const CQD_CameraPoint* points, size_t n, double* xyz) const;
    // As `intoAll`, same bits, but stored past the caches where the processor can (SSE2): for a buffer
    // that another core reads next, whose cache lines would otherwise be fetched from there first.
    // Ends with a store fence, so the points are seen by any thread the buffer is handed to after it.
    void intoAllPastTheCaches(const CQD_CameraPoint* points, size_t n, double* xyz) const;

private:
    double r[9]; // column-major, as the matrix holds it
    double t[3];
};

} // namespace core
