// Keyed entries put in strictly descending key order by merging the monotone runs they arrive in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// One entry to order and its key, side by side so that the merges read both in one stream.
struct KeyedEntry {
    double key;
    int32_t entry;
};

// A stretch of entries already in descending order, and which of the two arrays holds it.
struct DescendingRun {
    size_t start, length;
    bool inSpare;
};

// Sorts items[0 .. n) by descending key. Strictly rising and falling stretches are taken as they come
// (a rising one turned round), short ones grown by insertion, and the runs merged in the order that keeps
// their lengths balanced, so a line made of a few long runs and some short zigzags costs a few passes, not
// one per doubling. Each merge writes from one array into the other at the same places, so nothing is
// copied aside first: the sorted entries end up in `items` or in `spare`, whichever the returned pointer
// names. `spare` has room for n items; `runs` is working room. `strict` is false when two keys are equal or
// one is a NaN: the order then is some order, and the caller decides between equal keys itself.
KeyedEntry* SortDescendingByRuns(KeyedEntry* items, size_t n, KeyedEntry* spare, std::vector<DescendingRun>& runs,
                                 bool& strict);

// The entries in two descending runs, a's then b's places (b empty when one run holds them all), each run in
// one of the two arrays.
struct TwoDescendingRuns {
    const KeyedEntry* a;
    size_t aLength;
    const KeyedEntry* b;
    size_t bLength;
};

// SortDescendingByRuns but for its last merge, which is left to MergeTwoRuns: a caller that only reads the
// order once then takes it from the merge itself, not from an array written and read again.
TwoDescendingRuns SortIntoTwoRuns(KeyedEntry* items, size_t n, KeyedEntry* spare, std::vector<DescendingRun>& runs);

// SortIntoTwoRuns of the entries {key[j], j} for j = 0 .. n - 1, laid out into `items` (room for n) as their
// runs are found rather than in a pass of their own: the same two runs, entry for entry.
TwoDescendingRuns SortKeysIntoTwoRuns(const double* key, size_t n, KeyedEntry* items, KeyedEntry* spare,
                                      std::vector<DescendingRun>& runs);

// MergeTwoRuns while both runs have entries: returns what is left of them (one of the two then empty), for
// the caller to take as a whole.
template <class Take>
TwoDescendingRuns MergeWhileBoth(const TwoDescendingRuns& runs, Take take)
{
    const KeyedEntry* l = runs.a;
    const KeyedEntry* const lEnd = runs.a + runs.aLength;
    const KeyedEntry* r = runs.b;
    const KeyedEntry* const rEnd = runs.b + runs.bLength;
    // A branch, not a chosen pointer: two imagers' runs mostly take turns, which the processor foresees, where
    // a chosen pointer would chain each step's loads to the comparison before it (about three times slower).
    // Each step takes one entry, so neither run can end within as many steps as the shorter has left: the
    // steps count down against that, not against both ends.
    while (l < lEnd && r < rEnd) {
        for (size_t steps = size_t(std::min(lEnd - l, rEnd - r)); steps > 0; --steps) {
            if (r->key > l->key)
                take(*r++);
            else
                take(*l++);
        }
    }
    return {l, size_t(lEnd - l), r, size_t(rEnd - r)};
}

// Hands the entries of both runs to `take`, in descending key order (of equal keys a's first). The merge
// reads each run from the front only, so `take` may write over places of b that the merge has passed.
template <class Take>
void MergeTwoRuns(const TwoDescendingRuns& runs, Take take)
{
    const TwoDescendingRuns rest = MergeWhileBoth(runs, take);
    for (size_t k = 0; k < rest.aLength; ++k)
        take(rest.a[k]);
    for (size_t k = 0; k < rest.bLength; ++k)
        take(rest.b[k]);
}
