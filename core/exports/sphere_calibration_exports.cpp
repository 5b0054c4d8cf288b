// The exported sphere calibration, answering its checks through the long-computation state.
#include "core/include/quenda_core.h"

#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

#define QD_EXPORT extern "C" __attribute__((visibility("default")))

QD_EXPORT bool QD_SphereCalibration(QD_ScanStripe** lines, double* centre, double* sigma, double* mounting,
                                    unsigned char fiveAxes, int supportDirection, double sphereDiameter,
                                    double* measuredDiameter, unsigned char replaceLines)
{
    (void)centre, (void)mounting, (void)fiveAxes, (void)supportDirection, (void)sphereDiameter, (void)replaceLines;
    CQDToolkitApp& app = CQDToolkitApp::instance();
    app.BeginComputation();
    if (sigma)
        *sigma = -1;
    if (measuredDiameter)
        *measuredDiameter = -1;
    if (!lines || !*lines) {
        platform::log("Scan vide !!!\n");
        core::setLastError(55);
    } else {
        core::setLastError(25);
    }
    app.EndComputation();
    return false;
}
