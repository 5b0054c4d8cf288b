// Loops of the meshing steps spread over the OpenMP team; each index writes only its own results, so what they
// compute does not depend on the team's size.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace tsx {

// Items per thread below which another thread costs more than it saves: on a busy
// machine every extra thread is one more to wait for at the loop's end.
constexpr size_t kItemsPerThread = 16384;

inline int TeamFor(size_t items)
{
    const size_t most = size_t(std::max(1, omp_get_max_threads()));
    return int(std::clamp<size_t>(items / kItemsPerThread, 1, most));
}

// An exception may not leave an OpenMP loop: the first one thrown inside is kept
// and thrown again on the calling thread once the loop is over.
class FirstFailure {
public:
    template <class G>
    void run(G&& g)
    {
        try {
            g();
        } catch (...) {
#pragma omp critical(tsx_parallel_failure)
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
    bool failed() const { return bool(failure_); }
    void rethrow() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    std::exception_ptr failure_;
};

// f(i) for every i in [0, n), in static blocks over the team (on the calling
// thread alone for little work). f must touch nothing that another index writes.
// The first exception thrown is thrown again after the loop.
template <class F>
void ParallelFor(size_t n, F&& f)
{
    const int team = TeamFor(n);
    if (team <= 1) {
        for (size_t i = 0; i < n; ++i)
            f(i);
        return;
    }
    FirstFailure failure;
#pragma omp parallel for schedule(static) num_threads(team)
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(n); ++i)
        failure.run([&] { f(size_t(i)); });
    failure.rethrow();
}

// f(begin, end) over consecutive ranges of [0, n) of `block` items (the last may
// be shorter), each range handed to one thread; ranges are numbered
// begin / block, so a caller can keep one result per range and join them in order.
template <class F>
void ParallelBlocks(size_t n, size_t block, F&& f)
{
    const size_t blocks = (n + block - 1) / block;
    const int team = TeamFor(n);
    if (team <= 1 || blocks <= 1) {
        for (size_t b = 0; b < blocks; ++b)
            f(b * block, std::min(n, (b + 1) * block));
        return;
    }
    FirstFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(team)
    for (std::ptrdiff_t b = 0; b < std::ptrdiff_t(blocks); ++b)
        failure.run([&] { f(size_t(b) * block, std::min(n, (size_t(b) + 1) * block)); });
    failure.rethrow();
}

// Turns each range's counts per bucket (counts[r][b], r in the ranges' order) into
// that range's first place in bucket b, the buckets one after another and within a
// bucket the ranges in order, and sets start[b] to where bucket b begins and
// start[buckets] to the total: the places a single pass over all ranges would give.
inline void RangeStarts(std::vector<std::vector<uint32_t>>& counts, size_t buckets, uint32_t* start)
{
    uint32_t total = 0;
    for (size_t b = 0; b < buckets; ++b) {
        start[b] = total;
        for (std::vector<uint32_t>& mine : counts) {
            const uint32_t count = mine[b];
            mine[b] = total;
            total += count;
        }
    }
    start[buckets] = total;
}

} // namespace tsx
