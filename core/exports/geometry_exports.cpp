// The exported geometry fits and the chordal filter, answering their argument checks.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_error.h"

namespace {

bool notBuilt()
{
    core::setLastError(QD_ERR_NOT_IMPLEMENTED);
    return false;
}

bool failed(uint32_t code)
{
    core::setLastError(code);
    return false;
}

} // namespace

QD_EXPORT bool QD_FitPoint(const double* points, int count, double* point, double* sigma)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points;
        (void)point;
        (void)sigma;
        return count <= 0 ? failed(QD_ERR_COMPUTATION_FAILED) : notBuilt();
    });
}

QD_EXPORT bool QD_FitLine(double* points, unsigned* count, double* point, double* direction, double* length,
                          double* deviation, int clean, int compact)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)point, (void)direction, (void)length, (void)deviation, (void)clean,
            (void)compact;
        return notBuilt();
    });
}

QD_EXPORT bool QD_FitPlane(double* points, unsigned* count, double* point, double* normal, double* deviation,
                           int clean, int compact)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)point, (void)normal, (void)deviation, (void)clean, (void)compact;
        return notBuilt();
    });
}

QD_EXPORT bool QD_FitCircle(double* points, unsigned* count, double* centre, double* normal, double* radius,
                            double* deviation, int clean, int compact)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)centre, (void)normal, (void)radius, (void)deviation, (void)clean, (void)compact;
        return notBuilt();
    });
}

QD_EXPORT bool QD_FitGeometricCircle(const double* points, int count, double* centre, double* normal, double* radius,
                                     double* deviation)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)centre, (void)normal, (void)radius, (void)deviation;
        return notBuilt();
    });
}

QD_EXPORT bool QD_FitSphere(double* points, unsigned* count, double* centre, double* radius, double* sigma, int clean,
                            int compact)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)centre, (void)radius, (void)sigma, (void)clean, (void)compact;
        return notBuilt();
    });
}

QD_EXPORT bool QD_FitCylinder(const double* points, int count, double* axisPoint, double* axisDirection,
                              double* length, double* radius, double* residual)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)axisPoint, (void)axisDirection, (void)length, (void)radius, (void)residual;
        return notBuilt();
    });
}

QD_EXPORT bool QD_FitOblongHole(const double* points, int count, double* firstCentre, double* secondCentre,
                                double* normal, double* centreDistance, double* radius, double* residual)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)firstCentre, (void)secondCentre, (void)normal, (void)centreDistance, (void)radius,
            (void)residual;
        return count < 6 ? failed(QD_ERR_COMPUTATION_FAILED) : notBuilt();
    });
}

QD_EXPORT bool QD_FitMiniball(const double* points, int count, double* centre, double* radius)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)count, (void)centre, (void)radius;
        return notBuilt();
    });
}

QD_EXPORT bool QD_ComputeAlignment(const double* p1, const double* n1, const double* p2, const double* n2,
                                   const double* p3, const double* n3, const double* p4, const double* n4,
                                   const double* p5, const double* n5, const double* p6, const double* n6,
                                   double* matrix)
{
    return core::guardExport(false, [&]() -> bool {
        (void)p1, (void)n1, (void)p2, (void)n2, (void)p3, (void)n3, (void)p4, (void)n4, (void)p5, (void)n5, (void)p6,
            (void)n6, (void)matrix;
        return notBuilt();
    });
}

QD_EXPORT bool QD_ChordalFilter(const double* points, int count, float chordTolerance, float gapDistance,
                                double** out, unsigned* outCount)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)out;
        if (count <= 0 || !(chordTolerance > 0) || !(gapDistance > 0))
            return failed(QD_ERR_BAD_PARAMETER);
        if (outCount)
            *outCount = 0;
        return notBuilt();
    });
}
