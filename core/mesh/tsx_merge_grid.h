// Duplicate merging for bulk insertion: a point is dropped when it lies within the tolerance of a point kept before it.
#pragma once

#include "core/mesh/tsx_predicates.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Points are offered in the caller's order; each is either kept or answered with
// the nearest point kept before it that lies strictly closer than the tolerance
// (ties go to the earlier one). Cells of twice the tolerance, in a hash table.
// Only for tolerances above the grid step: below it the triangulation's own
// coincidence test is the merge.
class TSX_MergeGrid {
public:
    static constexpr uint32_t kKept = 0xFFFFFFFFu;

    // distance2Limit: squared tolerance in the points' units, above MergesOnlyCoincidences.
    TSX_MergeGrid(double distance2Limit, size_t expectedPoints);

    // Distinct grid points are at least one step apart: a limit up to the squared
    // step merges only points that coincide.
    static bool MergesOnlyCoincidences(double distance2Limit, double gridStep)
    {
        return !(distance2Limit > gridStep * gridStep);
    }

    // Returns kKept after keeping p under `payload`, or the payload of the kept point p merges with.
    uint32_t Offer(const TSX_GridPoint& p, uint32_t payload);

private:
    struct Key {
        int32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key;
        uint32_t head; // first kept point of the cell; kEmpty for a free slot
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    // p's cell; `towards` gets, per axis, -1 or +1: the neighbour on the side of
    // the cell's half p lies in.
    Key KeyOf(const TSX_GridPoint& p, Key* towards = nullptr) const;
    uint32_t& Head(const Key& key); // the cell's list head, inserting an empty cell
    uint32_t Find(const Key& key) const;
    void Grow();

    double limit_;
    double inverseCell_;
    std::vector<Slot> slots_;
    size_t usedSlots_ = 0;
    std::vector<TSX_GridPoint> kept_;
    std::vector<uint32_t> payload_;
    std::vector<uint32_t> next_;
};
