// Insertion order for bulk insertion: a seeded shuffle split into rounds, each round sorted by Hilbert key.
#include "core/mesh/tsx_spatial_sort.h"

#include "core/mesh/tsx_parallel.h"
#include "core/mesh/tsx_predicates.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kBits = 12; // per axis: 2^36 curve cells, far more than points

// Skilling's transposition of a Hilbert curve, read one level at a time from the
// top: what the levels above have done to the lower bits is a signed permutation
// of the three axes (which coordinate each axis now reads, and whether it is
// inverted); with the parity of the Gray-coded last axis so far, that is all a
// level needs. A state packs the permutation (2 bits per axis), the inversions
// (3 bits) and the parity; a table gives each state and level's three coordinate
// bits the next state and the level's three key bits, 30 ns a key instead of 200.
struct HilbertStep {
    uint16_t next[1024][8]; // next state << 3 | key bits
};

constexpr HilbertStep makeHilbertStep()
{
    HilbertStep s{};
    for (uint32_t code = 0; code < 1024; ++code) {
        uint32_t axis[3] = {code & 3, (code >> 2) & 3, (code >> 4) & 3};
        if (axis[0] > 2 || axis[1] > 2 || axis[2] > 2)
            continue;
        for (uint32_t raw = 0; raw < 8; ++raw) {
            uint32_t perm[3] = {axis[0], axis[1], axis[2]};
            uint32_t flip[3] = {(code >> 6) & 1, (code >> 7) & 1, (code >> 8) & 1};
            const uint32_t parity = (code >> 9) & 1;
            uint32_t b[3];
            for (int i = 0; i < 3; ++i)
                b[i] = ((raw >> perm[i]) & 1) ^ flip[i];
            const uint32_t g0 = b[0], g1 = b[0] ^ b[1], g2 = g1 ^ b[2];
            const uint32_t digit = (g0 ^ parity) << 2 | (g1 ^ parity) << 1 | (g2 ^ parity);
            // Where axis i's bit is set the lower bits of axis 0 are inverted, else
            // exchanged with axis i's.
            for (int i = 0; i < 3; ++i) {
                if (b[i]) {
                    flip[0] ^= 1;
                } else {
                    std::swap(perm[0], perm[i]);
                    std::swap(flip[0], flip[i]);
                }
            }
            const uint32_t next = perm[0] | perm[1] << 2 | perm[2] << 4 | flip[0] << 6 | flip[1] << 7 | flip[2] << 8 |
                                  (parity ^ g2) << 9;
            s.next[code][raw] = uint16_t(next << 3 | digit);
        }
    }
    return s;
}

constexpr HilbertStep kHilbertStep = makeHilbertStep();

// Position along the curve of cell (x, y, z) of a 2^kBits grid.
uint64_t hilbertKey(uint32_t x, uint32_t y, uint32_t z)
{
    uint32_t state = 0 | 1 << 2 | 2 << 4; // each axis reads its own coordinate, none inverted, parity 0
    uint64_t key = 0;
    for (int level = kBits - 1; level >= 0; --level) {
        const uint32_t raw = ((x >> level) & 1) | ((y >> level) & 1) << 1 | ((z >> level) & 1) << 2;
        const uint32_t e = kHilbertStep.next[state][raw];
        key = key << 3 | (e & 7);
        state = e >> 3;
    }
    return key;
}

// A small fixed generator, so the order is the same on every platform; its k-th
// draw depends on k alone, so the team can draw them in any order.
uint64_t splitMixDraw(uint64_t seed, uint64_t k)
{
    uint64_t z = seed + (k + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Keyed {
    uint64_t key;
    uint32_t index;
    bool operator<(const Keyed& o) const { return key != o.key ? key < o.key : index < o.index; }
};

// Sorts the keyed points by key and then by index. Keys have at most 40 bits: four
// stable passes of 10 bits on the team (each thread counts, then scatters, a block
// of its own, so the order within a digit follows the input), then each run of
// equal keys, which is rare but for points at one place, is sorted by index.
constexpr int kDigitBits = 10;
constexpr int kDigitPasses = 4;
static_assert(kDigitBits * kDigitPasses >= 3 * kBits + 4, "the round and the curve fit the passes");

void sortKeyed(std::vector<Keyed>& keyed)
{
    const size_t n = keyed.size();
    constexpr size_t kSmall = 65536;
    if (n <= kSmall) {
        std::sort(keyed.begin(), keyed.end());
        return;
    }
    constexpr size_t kDigits = size_t(1) << kDigitBits;
    const int team = tsx::TeamFor(n);
    const std::unique_ptr<Keyed[]> other = std::make_unique_for_overwrite<Keyed[]>(n);
    std::vector<std::array<uint32_t, kDigits>> counts(static_cast<size_t>(team));
    tsx::FirstFailure failure;
#pragma omp parallel num_threads(team)
    {
        const size_t t = size_t(omp_get_thread_num());
        const size_t from = n * t / size_t(team), to = n * (t + 1) / size_t(team);
        Keyed* source = keyed.data();
        Keyed* target = other.get();
        for (int pass = 0; pass < kDigitPasses; ++pass) {
            const int shift = pass * kDigitBits;
            std::array<uint32_t, kDigits>& count = counts[t];
            count.fill(0);
            for (size_t k = from; k < to; ++k)
                ++count[(source[k].key >> shift) & (kDigits - 1)];
#pragma omp barrier
#pragma omp single
            {
                uint32_t at = 0;
                for (size_t d = 0; d < kDigits; ++d)
                    for (std::array<uint32_t, kDigits>& c : counts) {
                        const uint32_t here = c[d];
                        c[d] = at;
                        at += here;
                    }
            }
            for (size_t k = from; k < to; ++k) {
                const Keyed& e = source[k];
                target[count[(e.key >> shift) & (kDigits - 1)]++] = e;
            }
#pragma omp barrier
            std::swap(source, target);
        }
        // Ties: each thread sorts the runs that begin in its block.
        failure.run([&] {
            size_t k = from;
            while (k > 0 && k < to && keyed[k - 1].key == keyed[k].key)
                ++k;
            while (k < to) {
                size_t end = k + 1;
                while (end < n && keyed[end].key == keyed[k].key)
                    ++end;
                if (end - k > 1)
                    std::sort(keyed.begin() + std::ptrdiff_t(k), keyed.begin() + std::ptrdiff_t(end));
                k = end;
            }
        });
    }
    failure.rethrow();
}

} // namespace

void TSX_SpatialSort(std::span<const TSX_GridPoint> points, std::span<uint32_t> order,
                     std::vector<uint32_t>* roundEnds)
{
    const size_t n = order.size();
    if (n < 2) {
        if (roundEnds && n == 1)
            roundEnds->push_back(1);
        return;
    }
    // The bounding box, a block of the order at a time.
    constexpr size_t kBlock = 65536;
    const size_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<std::array<float, 6>> boxes(blocks);
    tsx::ParallelBlocks(n, kBlock, [&](size_t from, size_t to) {
        std::array<float, 6> box = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
        for (size_t k = from; k < to; ++k) {
            const TSX_GridPoint& p = points[order[k]];
            const float c[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                box[size_t(a)] = std::min(box[size_t(a)], c[a]);
                box[size_t(a) + 3] = std::max(box[size_t(a) + 3], c[a]);
            }
        }
        boxes[from / kBlock] = box;
    });
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const std::array<float, 6>& box : boxes)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], box[size_t(a)]);
            hi[a] = std::max(hi[a], box[size_t(a) + 3]);
        }
    // One scale for all axes keeps the curve's cells cubic.
    const double extent = std::max({double(hi[0]) - lo[0], double(hi[1]) - lo[1], double(hi[2]) - lo[2]});
    const double scale = extent > 0 ? (double(1u << kBits) - 1) / extent : 0;
    auto cell = [&](float v, int a) { return uint32_t((double(v) - lo[a]) * scale); };

    // Each point draws its round: the last with probability 3/4, the one before
    // with 3/16, and so on. Rounds go first in the key, the curve after, so one
    // sort makes the whole order.
    constexpr uint64_t kSeed = 0x5EED5EEDull;
    std::vector<Keyed> keyed(n);
    tsx::ParallelFor(n, [&](size_t k) {
        const TSX_GridPoint& p = points[order[k]];
        const uint64_t draw = splitMixDraw(kSeed, k);
        const uint64_t earlier = uint64_t(std::min(std::countr_zero(draw | 1ull << 62) / 2, 15));
        keyed[k] = {(15 - earlier) << (3 * kBits) | hilbertKey(cell(p.x, 0), cell(p.y, 1), cell(p.z, 2)), order[k]};
    });
    sortKeyed(keyed);
    tsx::ParallelFor(n, [&](size_t k) { order[k] = keyed[k].index; });
    if (roundEnds)
        for (size_t k = 0; k < n; ++k)
            if (k + 1 == n || keyed[k].key >> (3 * kBits) != keyed[k + 1].key >> (3 * kBits))
                roundEnds->push_back(uint32_t(k + 1));
}
