// The failure line of the export barrier.
#include "platform/export_barrier.h"

#include "platform/log.h"

namespace platform {

void logExportFailure(const char* where) noexcept
{
    try {
        log("%s: unexpected failure\n", where);
    } catch (...) {
    }
}

} // namespace platform
