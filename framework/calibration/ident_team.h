// How many OpenMP threads an identification loop takes: enough work for each, never more than the team allows.
#pragma once

#include <omp.h>

#include <algorithm>

namespace ident {

// Points (or traces) per thread below which another thread costs more than it saves: on a busy machine
// every extra thread is one more to wait for at the loop's end.
constexpr long kPointsPerThread = 8192;
constexpr long kTracesPerThread = 256;

inline int TeamSize(long work, long perThread)
{
    return int(std::clamp<long>(work / perThread, 1, std::max(1, omp_get_max_threads())));
}

} // namespace ident
