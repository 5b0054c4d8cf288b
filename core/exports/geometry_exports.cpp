// The exported geometry fits and the chordal filter: each forwards to the core's fits.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/geometry_fits.h"
#include "core/toolkit_error.h"

QD_EXPORT bool QD_FitPoint(const double* points, int count, double* point, double* sigma)
{
    return core::guardExport(false, [&] { return core::FitPoint(points, count, point, sigma); });
}

QD_EXPORT bool QD_FitLine(double* points, unsigned* count, double* point, double* direction, double* length,
                          double* deviation, int clean, int compact)
{
    return core::guardExport(false, [&] {
        return core::FitLine(points, count, point, direction, length, deviation, clean & 0xFF, compact & 0xFF);
    });
}

QD_EXPORT bool QD_FitPlane(double* points, unsigned* count, double* point, double* normal, double* deviation,
                           int clean, int compact)
{
    return core::guardExport(false, [&] {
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

QD_EXPORT bool QD_ComputeAlignment(const double* p1, const double* n1, const double* p2, const double* n2,
                                   const double* p3, const double* n3, const double* p4, const double* n4,
                                   const double* p5, const double* n5, const double* p6, const double* n6,
                                   double* matrix)
{
    return core::guardExport(false, [&]() -> bool {
        (void)p1, (void)n1, (void)p2, (void)n2, (void)p3, (void)n3, (void)p4, (void)n4, (void)p5, (void)n5, (void)p6,
            (void)n6, (void)matrix;
        core::setLastError(QD_ERR_NOT_IMPLEMENTED);
        return false;
    });
}

QD_EXPORT bool QD_ChordalFilter(const double* points, int count, float chordTolerance, float gapDistance,
                                double** out, unsigned* outCount)
{
    return core::guardExport(false, [&] {
        return core::ChordalFilter(points, count, chordTolerance, gapDistance, out, outCount);
    });
}
