// Keyed entries put in strictly descending key order by merging the monotone runs they arrive in.
#include "framework/calibration/descending_runs.h"

#include <algorithm>

namespace {

// Runs shorter than this are grown by insertion: zigzags of two or three entries would otherwise each cost
// a merge of their own.
constexpr size_t kShortestRun = 24;

// The two runs items[lo .. mid) and items[mid .. hi) as one. The shorter run is copied aside and the merge
// fills from its side, so no entry is overwritten before it is read. A branch, not a chosen pointer: two
// imagers' runs mostly take turns, which the processor foresees, where a chosen pointer would chain each
// step's loads to the comparison before it (about three times slower).
void MergeRuns(KeyedEntry* items, size_t lo, size_t mid, size_t hi, KeyedEntry* spare)
{
    // Already in order (nothing to interleave).
    if (items[mid - 1].key > items[mid].key)
        return;
    if (mid - lo <= hi - mid) {
        std::copy(items + lo, items + mid, spare);
        const KeyedEntry* l = spare;
        const KeyedEntry* const lEnd = spare + (mid - lo);
        const KeyedEntry* r = items + mid;
        const KeyedEntry* const rEnd = items + hi;
        KeyedEntry* out = items + lo;
        while (l < lEnd && r < rEnd) {
            if (r->key > l->key)
                *out++ = *r++;
            else
                *out++ = *l++;
        }
        std::copy(l, lEnd, out);
    } else {
        std::copy(items + mid, items + hi, spare);
        const KeyedEntry* l = items + mid;
        const KeyedEntry* const lBegin = items + lo;
        const KeyedEntry* r = spare + (hi - mid);
        KeyedEntry* out = items + hi;
        // From the back: the smaller key goes last; of equal keys the right run's.
        while (l > lBegin && r > spare) {
            if (l[-1].key < r[-1].key)
                *--out = *--l;
            else
                *--out = *--r;
        }
        std::copy_backward(static_cast<const KeyedEntry*>(spare), r, out);
    }
}

void MergeAt(KeyedEntry* items, std::vector<DescendingRun>& runs, size_t k, KeyedEntry* spare)
{
    DescendingRun& a = runs[k];
    const DescendingRun& b = runs[k + 1];
    MergeRuns(items, a.start, b.start, b.start + b.length, spare);
    a.length += b.length;
    runs.erase(runs.begin() + ptrdiff_t(k) + 1);
}

// Merges the newest runs while their lengths do not fall steeply enough from the oldest to the newest:
// every run then takes part in about log2(n / length) merges.
void MergeWhileUnbalanced(KeyedEntry* items, std::vector<DescendingRun>& runs, KeyedEntry* spare)
{
    while (runs.size() > 1) {
        size_t k = runs.size() - 2;
        const auto length = [&runs](size_t i) { return runs[i].length; };
        if ((k > 0 && length(k - 1) <= length(k) + length(k + 1)) ||
            (k > 1 && length(k - 2) <= length(k - 1) + length(k))) {
            if (length(k - 1) < length(k + 1))
                --k;
        } else if (length(k) > length(k + 1)) {
            break;
        }
        MergeAt(items, runs, k, spare);
    }
}

} // namespace

bool SortDescendingByRuns(KeyedEntry* items, size_t n, KeyedEntry* spare, std::vector<DescendingRun>& runs)
{
    runs.clear();
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        if (end < n && items[start].key < items[end].key) {
            while (end < n && items[end - 1].key < items[end].key)
                ++end;
            std::reverse(items + start, items + end);
        } else {
            while (end < n && items[end - 1].key > items[end].key)
                ++end;
        }
        for (const size_t grown = std::min(n, start + kShortestRun); end < grown; ++end) {
            const KeyedEntry moving = items[end];
            size_t j = end;
            for (; j > start && moving.key > items[j - 1].key; --j)
                items[j] = items[j - 1];
            items[j] = moving;
        }
        runs.push_back({start, end - start});
        MergeWhileUnbalanced(items, runs, spare);
        start = end;
    }
    while (runs.size() > 1) {
        size_t k = runs.size() - 2;
        if (k > 0 && runs[k - 1].length < runs[k + 1].length)
            --k;
        MergeAt(items, runs, k, spare);
    }
    // Equal keys (and NaNs, which compare with nothing) show as a neighbour that is not smaller.
    bool strict = true;
    for (size_t i = 1; i < n; ++i)
        strict &= items[i - 1].key > items[i].key;
    return strict;
}
