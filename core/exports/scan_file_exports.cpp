// The exported scan-file functions and the release of a stripe chain the toolkit handed out.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include <cstring>

#include "core/toolkit_app.h"
#include "core/toolkit_error.h"

QD_EXPORT bool QD_SaveCWQ(const uint16_t* fileName, const QD_ScanStripe* first, const double* positioning,
                          const uint16_t* name)
{
    return core::guardExport(false, [&]() -> bool {
        (void)first;
        (void)name;
        core::setLastError(!fileName || !positioning ? QD_ERR_BAD_PARAMETER : QD_ERR_NOT_IMPLEMENTED);
        return false;
    });
}

QD_EXPORT bool QD_LoadCWQ(const uint16_t* fileName, QD_ScanStripe** first, double* positioning, uint16_t* name)
{
    return core::guardExport(false, [&]() -> bool {
        if (name)
            name[0] = 0;
        if (first)
            *first = nullptr;
        if (positioning) {
            std::memset(positioning, 0, 16 * sizeof(double));
            positioning[0] = positioning[5] = positioning[10] = positioning[15] = 1.0;
        }
        core::setLastError(!fileName ? QD_ERR_READ_ERROR : QD_ERR_NOT_IMPLEMENTED);
        return false;
    });
}

QD_EXPORT void QD_ClearScan(QD_ScanStripe** head)
{
    core::guardExportVoid([&] {
        CQDToolkitApp::ClearScan(head);
    });
}
