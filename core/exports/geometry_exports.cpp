// The exported geometry fits and the chordal filter: each forwards to the core's fits.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/geometry_fits.h"
#include "core/three_plane_alignment.h"
#include "core/toolkit_error.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Passes point arrays from C callers to the core's geometry fits and returns their success flag,
// with an exception turned into false by the barrier. Results go to the caller's output pointers.
// The alignment does more than forward: it checks its pointers, builds planes and copies the
// matrix out after the computation has succeeded.
QD_EXPORT bool QD_FitPoint(const double* points, int count, double* point, double* sigma)
{
    return core::guardExport(false, [&] { return core::FitPoint(points, count, point, sigma); });
}

// The points and the count go in as writable pointers, unlike in QD_FitPoint, so the fit can
// change the caller's data in place.
QD_EXPORT bool QD_FitLine(double* points, unsigned* count, double* point, double* direction, double* length,
                          double* deviation, int clean, int compact)
{
    return core::guardExport(false, [&] {
        // Only the low byte of each int flag is passed on: 1 stays 1, while 256 (0x100) becomes 0.
        return core::FitLine(points, count, point, direction, length, deviation, clean & 0xFF, compact & 0xFF);
    });
}

QD_EXPORT bool QD_FitPlane(double* points, unsigned* count, double* point, double* normal, double* deviation,
                           int clean, int compact)
{
    return core::guardExport(false, [&] {
        // The mask also keeps the flags within 0 to 255, so an int of -1 arrives as 255.
        return core::FitPlane(points, count, point, normal, deviation, clean & 0xFF, compact & 0xFF);
    });
}

QD_EXPORT bool QD_FitCircle(double* points, unsigned* count, double* centre, double* normal, double* radius,
                            double* deviation, int clean, int compact)
{
    return core::guardExport(false, [&] {
        return core::FitCircle(points, count, centre, normal, radius, deviation, clean & 0xFF, compact & 0xFF);
    });
}

// Takes const points and a count by value, so unlike QD_FitCircle it cannot shorten the caller's
// list, and it has no flags for that.
QD_EXPORT bool QD_FitGeometricCircle(const double* points, int count, double* centre, double* normal, double* radius,
                                     double* deviation)
{
    return core::guardExport(false, [&] { return core::FitGeometricCircle(points, count, centre, normal, radius, deviation); });
}

QD_EXPORT bool QD_FitSphere(double* points, unsigned* count, double* centre, double* radius, double* sigma, int clean,
                            int compact)
{
    return core::guardExport(false, [&] {
        return core::FitSphere(points, count, centre, radius, sigma, clean & 0xFF, compact & 0xFF);
    });
}

QD_EXPORT bool QD_FitCylinder(const double* points, int count, double* axisPoint, double* axisDirection,
                              double* length, double* radius, double* residual)
{
    return core::guardExport(false, [&] {
        return core::FitCylinder(points, count, axisPoint, axisDirection, length, radius, residual);
    });
}

QD_EXPORT bool QD_FitOblongHole(const double* points, int count, double* firstCentre, double* secondCentre,
                                double* normal, double* centreDistance, double* radius, double* residual)
{
    return core::guardExport(false, [&] {
        return core::FitOblongHole(points, count, firstCentre, secondCentre, normal, centreDistance, radius, residual);
    });
}

QD_EXPORT bool QD_FitMiniball(const double* points, int count, double* centre, double* radius)
{
    return core::guardExport(false, [&] { return core::FitMiniball(points, count, centre, radius); });
}

// Point k and normal k together describe plane k, so the six pairs must keep the order the core's
// computation expects. The matrix is written only on success.
QD_EXPORT bool QD_ComputeAlignment(const double* p1, const double* n1, const double* p2, const double* n2,
                                   const double* p3, const double* n3, const double* p4, const double* n4,
                                   const double* p5, const double* n5, const double* p6, const double* n6,
                                   double* matrix)
{
    return core::guardExport(false, [&]() -> bool {
        const double* const points[6] = {p1, p2, p3, p4, p5, p6};
        const double* const normals[6] = {n1, n2, n3, n4, n5, n6};
        // All thirteen pointers are checked before any is read; a single null gives
        // QD_ERR_BAD_PARAMETER and false.
        if (!matrix || std::find(std::begin(points), std::end(points), nullptr) != std::end(points) ||
            std::find(std::begin(normals), std::end(normals), nullptr) != std::end(normals)) {
            core::setLastError(QD_ERR_BAD_PARAMETER);
            return false;
        }
        CQD_Plane planes[6];
        for (int k = 0; k < 6; ++k)
            planes[k] = CQD_Plane(points[k][0], points[k][1], points[k][2], normals[k][0], normals[k][1], normals[k][2]);
        // The computation fills a local matrix, so a failure leaves the caller's matrix as it was.
        CQD_Matrix result;
        if (!core::ComputeAlignmentFromPlanes(planes, result)) {
            core::setLastError(QD_ERR_COMPUTATION_FAILED);
            return false;
        }
        // Copies the whole of result.m, so the caller's matrix needs room for sizeof result.m
        // bytes.
        std::memcpy(matrix, result.m, sizeof result.m);
        return true;
    });
}

// The filtered points come back through a separate pointer and count, because the input is const
// and stays as it was.
QD_EXPORT bool QD_ChordalFilter(const double* points, int count, float chordTolerance, float gapDistance,
                                double** out, unsigned* outCount)
{
    return core::guardExport(false, [&] {
        return core::ChordalFilter(points, count, chordTolerance, gapDistance, out, outCount);
    });
}
