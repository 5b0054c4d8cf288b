// The exported sphere calibration, answering its checks through the long-computation state.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

QD_EXPORT bool QD_SphereCalibration(QD_ScanStripe** lines, double* centre, double* sigma, double* mounting,
                                    unsigned char fiveAxes, int supportDirection, double sphereDiameter,
                                    double* measuredDiameter, unsigned char replaceLines)
{
    return core::guardExport(false, [&]() -> bool {
        (void)centre, (void)mounting, (void)fiveAxes, (void)supportDirection, (void)sphereDiameter, (void)replaceLines;
        CQDToolkitApp& app = CQDToolkitApp::instance();
        app.BeginComputation();
        if (sigma)
            *sigma = -1;
        if (measuredDiameter)
            *measuredDiameter = -1;
        if (!lines || !*lines) {
            platform::log("Scan vide !!!\n");
            core::setLastError(QD_ERR_NOT_ENOUGH_DATA);
        } else {
            core::setLastError(QD_ERR_NOT_IMPLEMENTED);
        }
        app.EndComputation();
        return false;
    });
}
