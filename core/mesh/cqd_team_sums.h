// Sums and running numbers over items on the OpenMP team, in fixed ranges joined in order: the same on any team.
#pragma once

#include "core/mesh/tsx_parallel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Ranges of items that each thread takes whole: fixed, so no figure depends on the team's size.
inline constexpr size_t CQD_TeamRange = 16384;

// The sum of value(i) over [0, n): T is a whole number or a struct of them with
// +=, so that the ranges' sums add up to what one pass sums.
template <class T, class Value>
T CQD_SumOnTeam(size_t n, Value value)
{
    std::vector<T> sums((n + CQD_TeamRange - 1) / CQD_TeamRange, T{});
    tsx::ParallelBlocks(n, CQD_TeamRange, [&](size_t first, size_t last) {
        T& mine = sums[first / CQD_TeamRange];
        for (size_t i = first; i < last; ++i)
            mine += value(i);
    });
    T total{};
    for (const T& s : sums)
        total += s;
    return total;
}

// Numbers the items for which taken(i) holds from `from` on, in their order:
// number(i, k) for each with its number k. Returns the number after the last.
template <class Taken, class Number>
int32_t CQD_NumberOnTeam(size_t n, int32_t from, Taken taken, Number number)
{
    std::vector<int32_t> firsts((n + CQD_TeamRange - 1) / CQD_TeamRange, 0);
    tsx::ParallelBlocks(n, CQD_TeamRange, [&](size_t first, size_t last) {
        int32_t count = 0;
        for (size_t i = first; i < last; ++i)
            count += taken(i) ? 1 : 0;
        firsts[first / CQD_TeamRange] = count;
    });
    int32_t next = from;
    for (int32_t& f : firsts) {
        const int32_t count = f;
        f = next;
        next += count;
    }
    tsx::ParallelBlocks(n, CQD_TeamRange, [&](size_t first, size_t last) {
        int32_t k = firsts[first / CQD_TeamRange];
        for (size_t i = first; i < last; ++i)
            if (taken(i))
                number(i, k++);
    });
    return next;
}
