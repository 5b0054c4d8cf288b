// Shared helpers of the API_Corvel export files.
#pragma once

#include "devices/corvel/corvel_library.h"
#include "devices/corvel/include/api_corvel.h"
#include "platform/export_barrier.h"

#include <utility>

namespace corvel {

// Runs `f` on an open handle under the library's lock; -7 for any other handle, -1 when it throws.
template <class F>
int32_t locked(CorvelDevice* h, F&& f)
{
    return platform::handleExport(h, library().lock, isOpen, CORVEL_BAD_ARGUMENT, CORVEL_FAILED, std::forward<F>(f));
}

} // namespace corvel
