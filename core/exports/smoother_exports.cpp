// The exported point smoother, answering its argument checks.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_error.h"

QD_EXPORT bool QD_Smoother(const double* points, int count, float radius, float duplicateTolerance,
                           unsigned char smooth, unsigned char removeDuplicates, double** out, unsigned* outCount,
                           unsigned char* kept)
{
    return core::guardExport(false, [&]() -> bool {
        (void)points, (void)radius, (void)duplicateTolerance, (void)out, (void)kept;
        if (count <= 0 || (!smooth && !removeDuplicates)) {
            core::setLastError(QD_ERR_BAD_PARAMETER);
            return false;
        }
        if (outCount)
            *outCount = 0;
        core::setLastError(QD_ERR_NOT_IMPLEMENTED);
        return false;
    });
}
