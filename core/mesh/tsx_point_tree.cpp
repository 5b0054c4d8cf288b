// TSX_PointTree: median splits along the widest axis, small leaves, boxes kept per node.
#include "core/mesh/tsx_point_tree.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kLeafSize = 8;

double axisGap(float lo, float hi, double c)
{
    if (c < lo)
        return double(lo) - c;
    if (c > hi)
        return c - double(hi);
    return 0;
}

} // namespace

TSX_PointTree::TSX_PointTree(std::span<const TSX_GridPoint> points)
    : entries_(points.size()), removed_(points.size(), 0)
{
    for (uint32_t i = 0; i < entries_.size(); ++i)
        entries_[i] = {points[i], i};
    if (!entries_.empty()) {
        nodes_.reserve(4 * (entries_.size() / kLeafSize + 1));
        Build(0, uint32_t(entries_.size()));
    }
}

uint32_t TSX_PointTree::Build(uint32_t begin, uint32_t end)
{
    const uint32_t id = uint32_t(nodes_.size());
    nodes_.push_back({});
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
    if (end - begin > kLeafSize) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (n.hi[a] - n.lo[a] > n.hi[axis] - n.lo[axis])
                axis = a;
        const uint32_t mid = begin + (end - begin) / 2;
        auto coordinate = [axis](const Entry& e) { return axis == 0 ? e.p.x : axis == 1 ? e.p.y : e.p.z; };
        std::nth_element(entries_.begin() + begin, entries_.begin() + mid, entries_.begin() + end,
                         [&](const Entry& l, const Entry& r) { return coordinate(l) < coordinate(r); });
        n.left = Build(begin, mid);
        n.right = Build(mid, end);
    }
    nodes_[id] = n;
    return id;
}

double TSX_PointTree::Nearest2(const Node& n, const double (&c)[3])
{
    double s = 0;
    for (int a = 0; a < 3; ++a) {
        const double g = axisGap(n.lo[a], n.hi[a], c[a]);
        s += g * g;
    }
    return s;
}
