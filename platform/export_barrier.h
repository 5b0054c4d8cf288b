// The barrier every extern "C" export stands behind: no exception crosses the C interface.
#pragma once

#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

// Marks a function as an export of its shared library (everything else is hidden).
#define QD_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform {

// Writes "<where>: unexpected failure\n" to the log; never throws.
void logExportFailure(const char* where) noexcept;

// Runs `call` and returns its result; an exception becomes `fallback` (the export's failure value),
// logged when `where` names the export or library.
template <typename Result, typename Call>
Result exportBarrier(Result fallback, Call&& call, const char* where = nullptr) noexcept
{
    try {
        return std::forward<Call>(call)();
    } catch (...) {
        if (where)
            logExportFailure(where);
        return fallback;
    }
}

// The same for an export without a result.
template <typename Call>
void exportBarrierVoid(Call&& call, const char* where = nullptr) noexcept
{
    try {
        std::forward<Call>(call)();
    } catch (...) {
        if (where)
            logExportFailure(where);
    }
}

// An export of a device library on its one open handle: `badHandle` for a null handle or one
// that `isCurrent` does not recognise (checked under `lock`), else `call(*handle)` under `lock`,
// `failed` when that throws.
template <typename Handle, typename Lock, typename IsCurrent, typename Call>
int32_t handleExport(Handle* handle, Lock& lock, IsCurrent&& isCurrent, int32_t badHandle, int32_t failed,
                     Call&& call) noexcept
{
    if (!handle)
        return badHandle;
    std::lock_guard guard(lock);
    if (!isCurrent(handle))
        return badHandle;
    return exportBarrier(failed, [&] { return int32_t(call(*handle)); });
}

} // namespace platform
