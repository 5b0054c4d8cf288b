// Heap accounting of the mesh benchmarks: the program's global allocator counts live and peak bytes.
#pragma once

#include <atomic>
#include <cstddef>

namespace heap {
extern std::atomic<size_t> current;
extern std::atomic<size_t> peak;

// Starts a new peak from what is live now.
inline void resetPeak()
{
    peak.store(current.load());
}
} // namespace heap
