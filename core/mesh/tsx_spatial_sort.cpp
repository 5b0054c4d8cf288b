// Insertion order for bulk insertion: a seeded shuffle split into rounds, each round sorted by Hilbert key.
#include "core/mesh/tsx_spatial_sort.h"

#include "core/mesh/tsx_parallel.h"
#include "core/mesh/tsx_predicates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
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

using Keyed = std::pair<uint64_t, uint32_t>;

// Sorts the keyed points: pieces sorted on the team, then merged pairwise. The
// pairs are distinct (each point once), so any correct sort gives this order.
void sortKeyed(std::vector<Keyed>& keyed)
{
    const size_t n = keyed.size();
    size_t pieces = 1;
    while (pieces * 2 <= size_t(tsx::TeamFor(n)))
        pieces *= 2;
    if (pieces == 1) {
        std::sort(keyed.begin(), keyed.end());
        return;
    }
    const size_t block = (n + pieces - 1) / pieces;
    std::vector<size_t> bounds(pieces + 1);
    for (size_t i = 0; i <= pieces; ++i)
        bounds[i] = std::min(n, i * block);
    tsx::ParallelBlocks(n, block, [&](size_t from, size_t to) {
        std::sort(keyed.begin() + std::ptrdiff_t(from), keyed.begin() + std::ptrdiff_t(to));
    });
    std::vector<Keyed> other(n);
    std::vector<Keyed>* from = &keyed;
    std::vector<Keyed>* to = &other;
    for (size_t width = 1; width < pieces; width *= 2) {
        const size_t merges = pieces / (2 * width);
        tsx::FirstFailure failure;
#pragma omp parallel for schedule(static) num_threads(int(merges))
        for (std::ptrdiff_t m = 0; m < std::ptrdiff_t(merges); ++m)
            failure.run([&] {
                const size_t a = bounds[size_t(m) * 2 * width], b = bounds[size_t(m) * 2 * width + width],
                             c = bounds[size_t(m) * 2 * width + 2 * width];
                std::merge(from->begin() + std::ptrdiff_t(a), from->begin() + std::ptrdiff_t(b),
                           from->begin() + std::ptrdiff_t(b), from->begin() + std::ptrdiff_t(c),
                           to->begin() + std::ptrdiff_t(a));
            });
        failure.rethrow();
        std::swap(from, to);
    }
    if (from != &keyed)
        keyed.swap(*from);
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
    tsx::ParallelFor(n, [&](size_t k) { order[k] = keyed[k].second; });
    if (roundEnds)
        for (size_t k = 0; k < n; ++k)
            if (k + 1 == n || keyed[k].first >> (3 * kBits) != keyed[k + 1].first >> (3 * kBits))
                roundEnds->push_back(uint32_t(k + 1));
}
