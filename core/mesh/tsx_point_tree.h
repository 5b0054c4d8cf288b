// A static k-d tree over grid points that finds, near a centre, a point that an exact test accepts.
#pragma once

#include "core/mesh/tsx_predicates.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Built once over a point set; points can be removed (they are no longer
// reported) but not added. Distances are in double, so the tree only narrows the
// search: the caller's exact test decides.
class TSX_PointTree {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // A large set is split on the OpenMP team (as tsx::TeamFor sizes it); the tree
    // is the same on any team, one thread included.
    explicit TSX_PointTree(std::span<const TSX_GridPoint> points);

    // A point not removed, within squared distance `reach2` of `centre`, for which
    // `accept(id)` is true (id: the point's position in the constructor's span);
    // kNone only when there is none. The search reads the leaves nearest the
    // centre first and stops at the first accepted point, so that is one of the
    // nearest accepted.
    template <class Accept>
    uint32_t NearAccepted(const double (&centre)[3], double reach2, Accept&& accept) const;

    // Whether p is within squared distance reach2 of centre, as the search
    // measures it: a point it leaves out for distance is never reported.
    static bool Within(const TSX_GridPoint& p, const double (&centre)[3], double reach2)
    {
        const double dx = double(p.x) - centre[0], dy = double(p.y) - centre[1], dz = double(p.z) - centre[2];
        return dx * dx + dy * dy + dz * dz <= reach2;
    }

    void Remove(uint32_t id) { removed_[id] = 1; }
    bool Removed(uint32_t id) const { return removed_[id] != 0; }
    size_t Size() const { return removed_.size(); }

private:
    struct Node {
        float lo[3], hi[3];
        uint32_t begin, end; // the node's entries
        uint32_t left, right; // children; kNone in a leaf
    };
    // The node `id` over entries [begin, end), its subtree's nodes after it (left
    // subtree first): the layout is fixed by the entry counts alone, so subtrees
    // can be built apart. Split: the node's axis split, or false for a leaf.
    bool Split(uint32_t id, uint32_t begin, uint32_t end);
    void Build(uint32_t id, uint32_t begin, uint32_t end);
    uint32_t NodeCount(uint32_t entries) const;
    // Squared distance from c to the node's box (0 inside it).
    static double Nearest2(const Node& n, const double (&c)[3])
    {
        // The gap to the nearest point of the box on each axis (c clamped to
        // [lo, hi], never empty): minima and maxima, no branch to mispredict.
        auto gap = [&](int a) { return c[a] - std::min(std::max(c[a], double(n.lo[a])), double(n.hi[a])); };
        const double x = gap(0), y = gap(1), z = gap(2);
        return (x * x + y * y) + z * z;
    }

    struct Entry {
        TSX_GridPoint p;
        uint32_t id; // position in the constructor's span
    };
    std::vector<Entry> entries_; // in tree order
    std::vector<uint8_t> removed_; // by id
    std::vector<Node> nodes_;
    // Nodes of a subtree by its entry count; a level's subtrees have at most two counts.
    std::vector<std::pair<uint32_t, uint32_t>> nodeCounts_;
};

template <class Accept>
uint32_t TSX_PointTree::NearAccepted(const double (&c)[3], double reach2, Accept&& accept) const
{
    if (nodes_.empty() || Nearest2(nodes_[0], c) > reach2)
        return kNone;
    // Only nodes within reach wait, nearer child on top.
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (n.left == kNone) {
            for (uint32_t k = n.begin; k < n.end; ++k) {
                // The distance first: most entries are out of reach, and their
                // removal marks are scattered.
                if (!Within(entries_[k].p, c, reach2))
                    continue;
                const uint32_t id = entries_[k].id;
                if (!removed_[id] && accept(id))
                    return id;
            }
            continue;
        }
        const double l = Nearest2(nodes_[n.left], c), r = Nearest2(nodes_[n.right], c);
        // The nearer child is searched first.
        const bool leftFirst = l <= r;
        const uint32_t near = leftFirst ? n.left : n.right, far = leftFirst ? n.right : n.left;
        if (!((leftFirst ? r : l) > reach2))
            stack[top++] = far;
        if (!((leftFirst ? l : r) > reach2))
            stack[top++] = near;
    }
    return kNone;
}
