// Shared helpers of the API_HarlenP3 export files.
#pragma once

#include "devices/harlenp3/harlen_library.h"
#include "devices/harlenp3/include/api_harlenp3.h"

#include <mutex>

namespace harlen {

// Runs `f` on the open device under the library's lock; -4 for any other handle.
template <class F>
int32_t locked(HarlenDevice* h, F&& f)
{
    if (!h)
        return -4;
    std::lock_guard<std::recursive_mutex> guard(library().lock);
    if (!isOpen(h))
        return -4;
    // Nothing may cross the C interface; a failed allocation is a failed call.
    try {
        return f(*h);
    } catch (...) {
        return -1;
    }
}

} // namespace harlen
