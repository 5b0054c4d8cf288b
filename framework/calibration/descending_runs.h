// Keyed entries put in strictly descending key order by merging the monotone runs they arrive in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One entry to order and its key, side by side so that the merges read both in one stream.
struct KeyedEntry {
    double key;
    int32_t entry;
};

// A stretch of entries already in descending order.
struct DescendingRun {
    size_t start, length;
};

// Sorts items[0 .. n) by descending key. Strictly rising and falling stretches are taken as they come
// (a rising one turned round), short ones grown by insertion, and the runs merged in the order that keeps
// their lengths balanced, so a line made of a few long runs and some short zigzags costs a few passes, not
// one per doubling. `spare` has room for n items; `runs` is working room. Returns false when two keys are
// equal or one is a NaN: the order then is some order, and the caller decides between equal keys itself.
bool SortDescendingByRuns(KeyedEntry* items, size_t n, KeyedEntry* spare, std::vector<DescendingRun>& runs);
