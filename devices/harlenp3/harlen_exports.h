// Shared helpers of the API_HarlenP3 export files.
#pragma once

#include "devices/harlenp3/harlen_library.h"
#include "devices/harlenp3/include/api_harlenp3.h"
#include "platform/export_barrier.h"

#include <utility>

namespace harlen {

// Runs `f` on the open device under the library's lock; -4 for any other handle, -1 when it throws.
template <class F>
int32_t locked(HarlenDevice* h, F&& f)
{
    return platform::handleExport(h, library().lock, isOpen, HARLEN_BAD_ARGUMENT, HARLEN_FAILED, std::forward<F>(f));
}

} // namespace harlen
