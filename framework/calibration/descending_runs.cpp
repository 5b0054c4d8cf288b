// Keyed entries put in strictly descending key order by merging the monotone runs they arrive in.
#include "framework/calibration/descending_runs.h"

#include <algorithm>

namespace {

// Runs shorter than this are grown by insertion: zigzags of two or three entries would otherwise each cost
// a merge of their own.
constexpr size_t kShortestRun = 24;

// Run a at [lo, mid) of `left` and run b at [mid, hi) of `right` as one, at [lo, hi) of the array it
// returns. Runs in one array are merged into the other; runs in different arrays into b's, from the front,
// where no entry is overwritten before it is read (the places written never pass b's next entry).
KeyedEntry* MergeRuns(KeyedEntry* left, KeyedEntry* right, KeyedEntry* other, size_t lo, size_t mid, size_t hi)
{
    // Already in order (nothing to interleave): the shorter run joins the longer one's array.
    if (left[mid - 1].key > right[mid].key) {
        if (left == right)
            return left;
        if (mid - lo <= hi - mid) {
            std::copy(left + lo, left + mid, right + lo);
            return right;
        }
        std::copy(right + mid, right + hi, left + mid);
        return left;
    }
    KeyedEntry* const into = left == right ? other : right;
    KeyedEntry* out = into + lo;
    const TwoDescendingRuns rest =
        MergeWhileBoth({left + lo, mid - lo, right + mid, hi - mid}, [&out](const KeyedEntry& e) { *out++ = e; });
    // What is left goes on whole; the rest of b merged into its own array is in its place already.
    out = std::copy(rest.a, rest.a + rest.aLength, out);
    if (rest.b != out)
        std::copy(rest.b, rest.b + rest.bLength, out);
    return into;
}

void MergeAt(KeyedEntry* items, std::vector<DescendingRun>& runs, size_t k, KeyedEntry* spare)
{
    DescendingRun& a = runs[k];
    const DescendingRun& b = runs[k + 1];
    KeyedEntry* const left = a.inSpare ? spare : items;
    KeyedEntry* const right = b.inSpare ? spare : items;
    KeyedEntry* const other = left == items ? spare : items;
    a.inSpare = MergeRuns(left, right, other, a.start, b.start, b.start + b.length) == spare;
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

// The runs found and merged down to two. `arriving(j)` is the entry at place j as it arrives; with
// `InPlace` it is items[j] already, otherwise each run is laid out into `items` as it is found (turned
// round when it rises), so no pass lays the entries out first.
template <bool InPlace, class Arriving>
TwoDescendingRuns MergeIntoTwoRuns(size_t n, Arriving arriving, KeyedEntry* items, KeyedEntry* spare,
                                   std::vector<DescendingRun>& runs)
{
    runs.clear();
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        double previous = arriving(start).key;
        const bool rising = end < n && previous < arriving(end).key;
        if (rising) {
            for (; end < n && previous < arriving(end).key; ++end)
                previous = arriving(end).key;
        } else {
            for (; end < n && previous > arriving(end).key; ++end)
                previous = arriving(end).key;
        }
        if constexpr (InPlace) {
            if (rising)
                std::reverse(items + start, items + end);
        } else if (rising) {
            for (size_t j = start; j < end; ++j)
                items[start + (end - 1 - j)] = arriving(j);
        } else {
            for (size_t j = start; j < end; ++j)
                items[j] = arriving(j);
        }
        for (const size_t grown = std::min(n, start + kShortestRun); end < grown; ++end) {
            const KeyedEntry moving = arriving(end);
            size_t j = end;
            for (; j > start && moving.key > items[j - 1].key; --j)
                items[j] = items[j - 1];
            items[j] = moving;
        }
        runs.push_back({start, end - start, false});
        MergeWhileUnbalanced(items, runs, spare);
        start = end;
    }
    while (runs.size() > 2) {
        size_t k = runs.size() - 2;
        if (k > 0 && runs[k - 1].length < runs[k + 1].length)
            --k;
        MergeAt(items, runs, k, spare);
    }
    const auto array = [&](const DescendingRun& run) { return run.inSpare ? spare : items; };
    if (runs.empty())
        return {items, 0, items, 0};
    if (runs.size() == 1)
        return {array(runs[0]), n, items + n, 0};
    return {array(runs[0]), runs[0].length, array(runs[1]) + runs[1].start, runs[1].length};
}

} // namespace

TwoDescendingRuns SortIntoTwoRuns(KeyedEntry* items, size_t n, KeyedEntry* spare, std::vector<DescendingRun>& runs)
{
    return MergeIntoTwoRuns<true>(n, [items](size_t j) -> const KeyedEntry& { return items[j]; }, items, spare, runs);
}

TwoDescendingRuns SortKeysIntoTwoRuns(const double* key, size_t n, KeyedEntry* items, KeyedEntry* spare,
                                      std::vector<DescendingRun>& runs)
{
    return MergeIntoTwoRuns<false>(
        n, [key](size_t j) { return KeyedEntry{key[j], int32_t(j)}; }, items, spare, runs);
}

KeyedEntry* SortDescendingByRuns(KeyedEntry* items, size_t n, KeyedEntry* spare, std::vector<DescendingRun>& runs,
                                 bool& strict)
{
    SortIntoTwoRuns(items, n, spare, runs);
    if (runs.size() == 2)
        MergeAt(items, runs, 0, spare);
    KeyedEntry* const sorted = !runs.empty() && runs[0].inSpare ? spare : items;
    // Equal keys (and NaNs, which compare with nothing) show as a neighbour that is not smaller.
    strict = true;
    for (size_t i = 1; i < n; ++i)
        strict &= sorted[i - 1].key > sorted[i].key;
    return sorted;
}
