// Entries of items spread into numbered buckets in the items' order on the OpenMP team: one thread's counting sort.
#pragma once

#include "core/mesh/tsx_parallel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// An entry that goes into no bucket.
inline constexpr uint32_t CQD_NoBucket = ~0u;

// For items [0, n) of `per` entries each, entry k of item i going into bucket
// bucket(i, k) (below `buckets`, or CQD_NoBucket): calls place(i, k, at) once for
// each entry with its place `at`, a bucket's entries in the order of (i, k), the
// buckets one after another. Returns where each bucket begins, and at [buckets]
// the number of entries placed. A team takes consecutive ranges of items, each
// counting its own entries, so the places are those that one thread gives.
// bucket and place are called from the team's threads; place must write only
// what belongs to its place.
template <class Bucket, class Place>
std::vector<uint32_t> CQD_SpreadIntoBuckets(size_t n, int per, size_t buckets, Bucket bucket, Place place)
{
    std::vector<uint32_t> start(buckets + 1, 0);
    const int team = tsx::TeamFor(n);
    if (team <= 1) {
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < per; ++k)
                if (const uint32_t b = bucket(i, k); b != CQD_NoBucket)
                    ++start[b + 1];
        for (size_t b = 0; b < buckets; ++b)
            start[b + 1] += start[b];
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < per; ++k)
                if (const uint32_t b = bucket(i, k); b != CQD_NoBucket)
                    place(i, k, next[b]++);
        return start;
    }
    // Each range's counts per bucket, then its next place in each.
    const size_t range = (n + size_t(team) - 1) / size_t(team);
    std::vector<std::vector<uint32_t>> next((n + range - 1) / range);
    tsx::ParallelBlocks(n, range, [&](size_t first, size_t last) {
        std::vector<uint32_t>& mine = next[first / range];
        mine.assign(buckets, 0);
        for (size_t i = first; i < last; ++i)
            for (int k = 0; k < per; ++k)
                if (const uint32_t b = bucket(i, k); b != CQD_NoBucket)
                    ++mine[b];
    });
    uint32_t total = 0;
    for (size_t b = 0; b < buckets; ++b) {
        start[b] = total;
        for (std::vector<uint32_t>& mine : next) {
            const uint32_t count = mine[b];
            mine[b] = total;
            total += count;
        }
    }
    start[buckets] = total;
    tsx::ParallelBlocks(n, range, [&](size_t first, size_t last) {
        std::vector<uint32_t>& mine = next[first / range];
        for (size_t i = first; i < last; ++i)
            for (int k = 0; k < per; ++k)
                if (const uint32_t b = bucket(i, k); b != CQD_NoBucket)
                    place(i, k, mine[b]++);
    });
    return start;
}
