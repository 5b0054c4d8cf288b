// The exported scan-file functions and the release of a stripe chain the toolkit handed out.
#include "core/include/quenda_core.h"

#include <cstring>

#include "core/toolkit_app.h"
#include "core/toolkit_error.h"

#define QD_EXPORT extern "C" __attribute__((visibility("default")))

QD_EXPORT bool QD_SaveCWQ(const uint16_t* fileName, const QD_ScanStripe* first, const double* positioning,
                          const uint16_t* name)
{
    (void)first;
    (void)name;
    core::setLastError(!fileName || !positioning ? 27 : 25);
    return false;
}

QD_EXPORT bool QD_LoadCWQ(const uint16_t* fileName, QD_ScanStripe** first, double* positioning, uint16_t* name)
{
    if (name)
        name[0] = 0;
    if (first)
        *first = nullptr;
    if (positioning) {
        std::memset(positioning, 0, 16 * sizeof(double));
        positioning[0] = positioning[5] = positioning[10] = positioning[15] = 1.0;
    }
    core::setLastError(!fileName ? 64 : 25);
    return false;
}

QD_EXPORT void QD_ClearScan(QD_ScanStripe** head) { CQDToolkitApp::ClearScan(head); }
