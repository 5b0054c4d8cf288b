// The exported scan-file functions and the release of a stripe chain the toolkit handed out.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_app.h"

// Saves and loads scan files and releases stripe chains through the application class, with file
// names passed as 16-bit units.
QD_EXPORT bool QD_SaveCWQ(const uint16_t* fileName, const QD_ScanStripe* first, const double* positioning,
                          const uint16_t* name)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().SaveCWQ(fileName, first, positioning, name); });
}

QD_EXPORT bool QD_LoadCWQ(const uint16_t* fileName, QD_ScanStripe** first, double* positioning, uint16_t* name)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().LoadCWQ(fileName, first, positioning, name); });
}

QD_EXPORT void QD_ClearScan(QD_ScanStripe** head)
{
    core::guardExportVoid([&] {
        // A static call, so a release does not go through instance(). Passing the head's address
        // lets the callee change the caller's pointer.
        CQDToolkitApp::ClearScan(head);
    });
}
