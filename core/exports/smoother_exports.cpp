// The exported point smoother, answering its argument checks.
#include "core/include/quenda_core.h"

#include "core/toolkit_error.h"

#define QD_EXPORT extern "C" __attribute__((visibility("default")))

QD_EXPORT bool QD_Smoother(const double* points, int count, float radius, float duplicateTolerance,
                           unsigned char smooth, unsigned char removeDuplicates, double** out, unsigned* outCount,
                           unsigned char* kept)
{
    (void)points, (void)radius, (void)duplicateTolerance, (void)out, (void)kept;
    if (count <= 0 || (!smooth && !removeDuplicates)) {
        core::setLastError(27);
        return false;
    }
    if (outCount)
        *outCount = 0;
    core::setLastError(25);
    return false;
}
