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

void TSX_SpatialSort(std::span<const TSX_GridPoint> points, std::span<uint32_t> order,
                     std::vector<uint32_t>* roundEnds)
{
    const size_t n = order.size();
    if (n < 2) {
        if (roundEnds && n == 1)
            roundEnds->push_back(1);
        return;
    }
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
    if (roundEnds)
        for (size_t k = 0; k < n; ++k)
            if (k + 1 == n || keyed[k].first >> (3 * kBits) != keyed[k + 1].first >> (3 * kBits))
                roundEnds->push_back(uint32_t(k + 1));
}
