// TSX_PointTree: median splits along the widest axis, small leaves, boxes kept per node.
#include "core/mesh/tsx_point_tree.h"

#include "core/mesh/tsx_parallel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kLeafSize = 8;
// Subtrees per thread once the top levels are split: enough for the team to
// even out their unequal costs.
constexpr size_t kSubtreesPerThread = 8;

} // namespace

TSX_PointTree::TSX_PointTree(std::span<const TSX_GridPoint> points)
    : entries_(points.size()), removed_(points.size(), 0)
{
    for (uint32_t i = 0; i < entries_.size(); ++i)
        entries_[i] = {points[i], i};
    if (entries_.empty())
        return;
    // Every count a subtree can have, smallest first: each level halves the ones above.
    std::vector<uint32_t> counts{uint32_t(entries_.size())};
    for (size_t from = 0; from < counts.size(); ++from)
        if (counts[from] > kLeafSize)
            for (uint32_t half : {counts[from] / 2, counts[from] - counts[from] / 2})
                if (std::find(counts.begin(), counts.end(), half) == counts.end())
                    counts.push_back(half);
    std::sort(counts.begin(), counts.end());
    for (uint32_t m : counts)
        nodeCounts_.push_back({m, m <= kLeafSize ? 1 : 1 + NodeCount(m / 2) + NodeCount(m - m / 2)});
    nodes_.resize(NodeCount(uint32_t(entries_.size())));

    // The top levels one level at a time, each level's nodes on the team; then
    // the subtrees below them, each on one thread.
    struct Pending {
        uint32_t id, begin, end;
    };
    // The team is sized by the entries, not by the few nodes that share them out;
    // nothing in a split or a subtree throws.
    const int team = tsx::TeamFor(entries_.size());
    std::vector<Pending> level{{0, 0, uint32_t(entries_.size())}}, next;
    const size_t wanted = kSubtreesPerThread * size_t(team);
    while (team > 1 && level.size() < wanted) {
        std::vector<uint8_t> split(level.size());
#pragma omp parallel for schedule(dynamic, 1) num_threads(team)
        for (std::ptrdiff_t k = 0; k < std::ptrdiff_t(level.size()); ++k)
            split[size_t(k)] = Split(level[size_t(k)].id, level[size_t(k)].begin, level[size_t(k)].end);
        next.clear();
        for (size_t k = 0; k < level.size(); ++k) {
            if (!split[k])
                continue;
            const Node& n = nodes_[level[k].id];
            next.push_back({n.left, n.begin, n.begin + (n.end - n.begin) / 2});
            next.push_back({n.right, n.begin + (n.end - n.begin) / 2, n.end});
        }
        level.swap(next);
        if (level.empty())
            return;
    }
#pragma omp parallel for schedule(dynamic, 1) num_threads(team) if (team > 1)
    for (std::ptrdiff_t k = 0; k < std::ptrdiff_t(level.size()); ++k)
        Build(level[size_t(k)].id, level[size_t(k)].begin, level[size_t(k)].end);
}

uint32_t TSX_PointTree::NodeCount(uint32_t entries) const
{
    return std::lower_bound(nodeCounts_.begin(), nodeCounts_.end(), std::pair<uint32_t, uint32_t>{entries, 0})->second;
}

bool TSX_PointTree::Split(uint32_t id, uint32_t begin, uint32_t end)
{
    Node n{};
    n.begin = begin;
    n.end = end;
    n.left = n.right = kNone;
    for (int a = 0; a < 3; ++a) {
        n.lo[a] = INFINITY;
        n.hi[a] = -INFINITY;
    }
    for (uint32_t k = begin; k < end; ++k) {
        const float p[3] = {entries_[k].p.x, entries_[k].p.y, entries_[k].p.z};
        for (int a = 0; a < 3; ++a) {
            n.lo[a] = std::min(n.lo[a], p[a]);
            n.hi[a] = std::max(n.hi[a], p[a]);
        }
    }
    const bool inner = end - begin > kLeafSize;
    if (inner) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (n.hi[a] - n.lo[a] > n.hi[axis] - n.lo[axis])
                axis = a;
        const uint32_t mid = begin + (end - begin) / 2;
        auto coordinate = [axis](const Entry& e) { return axis == 0 ? e.p.x : axis == 1 ? e.p.y : e.p.z; };
        std::nth_element(entries_.begin() + begin, entries_.begin() + mid, entries_.begin() + end,
                         [&](const Entry& l, const Entry& r) { return coordinate(l) < coordinate(r); });
        n.left = id + 1;
        n.right = id + 1 + NodeCount(mid - begin);
    }
    nodes_[id] = n;
    return inner;
}

void TSX_PointTree::Build(uint32_t id, uint32_t begin, uint32_t end)
{
    if (!Split(id, begin, end))
        return;
    const Node& n = nodes_[id];
    const uint32_t mid = begin + (end - begin) / 2, right = n.right;
    Build(id + 1, begin, mid);
    Build(right, mid, end);
}
