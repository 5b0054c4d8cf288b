// The exported point smoother: forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"
#include "core/toolkit_app.h"

// Forwards a point array to the application object's smoother inside the barrier, which gives
// false on an exception; the byte flags become bool by comparison with 0, so 2 counts as true.
QD_EXPORT bool QD_Smoother(const double* points, int count, float radius, float duplicateTolerance,
                           unsigned char smooth, unsigned char removeDuplicates, double** out, unsigned* outCount,
                           unsigned char* kept)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().Smoother(points, count, radius, duplicateTolerance, smooth != 0,
                                                  removeDuplicates != 0, out, outCount, kept);
    });
}
