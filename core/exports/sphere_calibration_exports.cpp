// The exported sphere calibration: forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"
#include "core/toolkit_app.h"

// Hands a stripe chain to the application object's sphere calibration and returns its result, or
// false on an exception. Any nonzero byte turns fiveAxes or replaceLines on, and lines goes by
// address, so the callee can change the caller's head pointer.
QD_EXPORT bool QD_SphereCalibration(QD_ScanStripe** lines, double* centre, double* sigma, double* mounting,
                                    unsigned char fiveAxes, int supportDirection, double sphereDiameter,
                                    double* measuredDiameter, unsigned char replaceLines)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().SphereCalibration(lines, centre, sigma, mounting, fiveAxes != 0,
                                                           supportDirection, sphereDiameter, measuredDiameter,
                                                           replaceLines != 0);
    });
}
