// Duplicate merging in the caller's order through a hash grid of cells as large as the tolerance.
#include "core/mesh/tsx_merge_grid.h"

#include <cmath>
#include <cstring>

namespace {

uint64_t mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

double distance2(const TSX_GridPoint& a, const TSX_GridPoint& b)
{
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y), dz = double(a.z) - double(b.z);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

TSX_MergeGrid::TSX_MergeGrid(double distance2Limit, size_t expectedPoints)
    // Cells a little larger than twice the tolerance: a point within the tolerance
    // of p then lies in p's cell or in the neighbour on the side of the cell's half
    // that p is in, 8 cells instead of 27; the margin (2^-21 of a cell) is far above
    // the rounding of the cell coordinates (at most 2^-31 of a cell).
    : limit_(distance2Limit), inverseCell_(1 / (2 * std::sqrt(distance2Limit) * (1 + 0x1p-20)))
{
    size_t capacity = 64;
    while (capacity < 2 * expectedPoints)
        capacity *= 2;
    slots_.assign(capacity, Slot{{0, 0, 0}, kEmpty});
    kept_.reserve(expectedPoints);
    payload_.reserve(expectedPoints);
    next_.reserve(expectedPoints);
}

TSX_MergeGrid::Key TSX_MergeGrid::KeyOf(const TSX_GridPoint& p, Key* towards) const
{
    // |coordinate| / cell is at most R / 4c = 2^22: the floor fits.
    const double u[3] = {double(p.x) * inverseCell_, double(p.y) * inverseCell_, double(p.z) * inverseCell_};
    int32_t cell[3], side[3];
    for (int k = 0; k < 3; ++k) {
        const double f = std::floor(u[k]);
        cell[k] = int32_t(f);
        side[k] = u[k] - f < 0.5 ? -1 : 1;
    }
    if (towards)
        *towards = {side[0], side[1], side[2]};
    return {cell[0], cell[1], cell[2]};
}

uint32_t TSX_MergeGrid::Find(const Key& key) const
{
    const size_t mask = slots_.size() - 1;
    uint64_t bits[2] = {};
    std::memcpy(bits, &key, sizeof key);
    for (size_t at = mix(bits[0] ^ mix(bits[1])) & mask;; at = (at + 1) & mask) {
        const Slot& s = slots_[at];
        if (s.head == kEmpty)
            return kEmpty;
        if (s.key == key)
            return s.head;
    }
}

uint32_t& TSX_MergeGrid::Head(const Key& key)
{
    if (2 * (usedSlots_ + 1) > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    uint64_t bits[2] = {};
    std::memcpy(bits, &key, sizeof key);
    for (size_t at = mix(bits[0] ^ mix(bits[1])) & mask;; at = (at + 1) & mask) {
        Slot& s = slots_[at];
        if (s.head == kEmpty) {
            s.key = key;
            ++usedSlots_;
            return s.head;
        }
        if (s.key == key)
            return s.head;
    }
}

void TSX_MergeGrid::Grow()
{
    std::vector<Slot> old(slots_.size() * 2, Slot{{0, 0, 0}, kEmpty});
    old.swap(slots_);
    usedSlots_ = 0;
    for (const Slot& s : old)
        if (s.head != kEmpty)
            Head(s.key) = s.head;
}

uint32_t TSX_MergeGrid::Offer(const TSX_GridPoint& p, uint32_t payload)
{
    Key towards;
    const Key key = KeyOf(p, &towards);
    uint32_t best = kEmpty;
    double bestDistance = limit_;
    for (int dx = 0; dx <= 1; ++dx)
        for (int dy = 0; dy <= 1; ++dy)
            for (int dz = 0; dz <= 1; ++dz)
                for (uint32_t at = Find({key.x + dx * towards.x, key.y + dy * towards.y, key.z + dz * towards.z});
                     at != kEmpty; at = next_[at]) {
                    const double d = distance2(kept_[at], p);
                    if (d < bestDistance || (d == bestDistance && best != kEmpty && at < best)) {
                        bestDistance = d;
                        best = at;
                    }
                }
    if (best != kEmpty)
        return payload_[best];
    const uint32_t id = uint32_t(kept_.size());
    kept_.push_back(p);
    payload_.push_back(payload);
    uint32_t& head = Head(key);
    next_.push_back(head);
    head = id;
    return kKept;
}
