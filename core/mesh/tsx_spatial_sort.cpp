// Insertion order for bulk insertion: a seeded shuffle split into rounds, each round sorted by Hilbert key.
#include "core/mesh/tsx_spatial_sort.h"

#include "core/mesh/tsx_predicates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kBits = 12; // per axis: 2^36 curve cells, far more than points

// The bits of v moved to every third position, so that three of them interleave.
uint64_t spread(uint32_t v)
{
    uint64_t x = v & ((1u << kBits) - 1);
    x = (x | x << 16) & 0x0000FF0000FFull;
    x = (x | x << 8) & 0x00F00F00F00Full;
    x = (x | x << 4) & 0x0C30C30C30C3ull;
    x = (x | x << 2) & 0x249249249249ull;
    return x;
}

// Position along a Hilbert curve of cell (x, y, z) of a 2^kBits grid, by
// Skilling's transposition: undo the excess rotations, Gray-encode, interleave.
uint64_t hilbertKey(uint32_t x, uint32_t y, uint32_t z)
{
    uint32_t X[3] = {x, y, z};
    for (uint32_t q = 1u << (kBits - 1); q > 1; q >>= 1) {
        const uint32_t p = q - 1;
        // Where bit q of xi is set, invert the low bits of X[0]; else exchange
        // them with xi's (without branches: they would go either way at random).
        for (uint32_t& xi : X) {
            const uint32_t set = 0u - ((xi & q) != 0);
            X[0] ^= p & set;
            const uint32_t t = (X[0] ^ xi) & p & ~set;
            X[0] ^= t;
            xi ^= t;
        }
    }
    X[1] ^= X[0];
    X[2] ^= X[1];
    uint32_t t = 0;
    for (uint32_t q = 1u << (kBits - 1); q > 1; q >>= 1)
        if (X[2] & q)
            t ^= q - 1;
    return spread(X[0] ^ t) << 2 | spread(X[1] ^ t) << 1 | spread(X[2] ^ t);
}

// A small fixed generator, so the order is the same on every platform.
struct SplitMix {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

} // namespace

void TSX_SpatialSort(std::span<const TSX_GridPoint> points, std::span<uint32_t> order)
{
    const size_t n = order.size();
    if (n < 2)
        return;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i : order) {
        const float c[3] = {points[i].x, points[i].y, points[i].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    // One scale for all axes keeps the curve's cells cubic.
    const double extent = std::max({double(hi[0]) - lo[0], double(hi[1]) - lo[1], double(hi[2]) - lo[2]});
    const double scale = extent > 0 ? (double(1u << kBits) - 1) / extent : 0;
    auto cell = [&](float v, int a) { return uint32_t((double(v) - lo[a]) * scale); };

    // Each point draws its round: the last with probability 3/4, the one before
    // with 3/16, and so on. Rounds go first in the key, the curve after, so one
    // sort makes the whole order.
    SplitMix rng{0x5EED5EEDull};
    std::vector<std::pair<uint64_t, uint32_t>> keyed(n);
    for (size_t k = 0; k < n; ++k) {
        const TSX_GridPoint& p = points[order[k]];
        const uint64_t earlier = uint64_t(std::min(std::countr_zero(rng.next() | 1ull << 62) / 2, 15));
        keyed[k] = {(15 - earlier) << (3 * kBits) | hilbertKey(cell(p.x, 0), cell(p.y, 1), cell(p.z, 2)), order[k]};
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t k = 0; k < n; ++k)
        order[k] = keyed[k].second;
}
