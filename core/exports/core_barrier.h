// The export barrier as libQuendaCore's exports use it: failures logged under the library's name.
#pragma once

#include "platform/export_barrier.h"

#include <utility>

namespace core {

// Runs an export's body; an exception becomes `fallback` (the export's failure value) and a log line.
template <typename Result, typename Call>
Result guardExport(Result fallback, Call&& call) noexcept
{
    return platform::exportBarrier(fallback, std::forward<Call>(call), "QuendaCore");
}

template <typename Call>
void guardExportVoid(Call&& call) noexcept
{
    platform::exportBarrierVoid(std::forward<Call>(call), "QuendaCore");
}

} // namespace core
