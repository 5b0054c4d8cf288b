// The exported progress and cancel functions of the long computations.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_app.h"

// Forwards cancel, progress and reset requests to the application object inside the export
// barrier, so an exception reaches the caller as false or 0.0, which looks the same as a progress
// of zero.
QD_EXPORT bool QD_Cancel(unsigned char wait)
{
    return core::guardExport(false, [&]() -> bool {
        return CQDToolkitApp::instance().Cancel(wait != 0);
    });
}
QD_EXPORT double QD_GetProgress(void)
{
    return core::guardExport(0.0, [&]() -> double {
        return CQDToolkitApp::instance().GetProgress();
    });
}
QD_EXPORT bool QD_ResetProgress(void)
{
    return core::guardExport(false, [&]() -> bool {
        return CQDToolkitApp::instance().ResetProgress();
    });
}
