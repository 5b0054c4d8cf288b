// CQD_Mesh: the plane cut, which keeps one side and splits the triangles that cross the plane.
#include "core/mesh/cqd_mesh.h"

#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_precision.h"

#include <algorithm>
#include <array>
#include <map>

// Keeps the part of the mesh where the plane's equation is positive or zero. A first walk removes
// the triangles wholly on the other side and flags those wholly kept, which leaves the crossing
// ones for a second walk. That one only collects pieces and new cut vertices; the triangles are
// replaced after near-coincident cut vertices have been merged. The cut is left open, and the new
// triangles are oriented at the end.
bool CQD_Mesh::CutByPlane(double a, double b, double c, double d)
{
    CQD_Plane plane;
    plane.SetEquation(a, b, c, d);
    auto at = [&](uint32_t v) {
        const CQD_MeshVertex& x = vertices_[v];
        return CQD_Point(x.x, x.y, x.z);
    };
    auto kept = [&](uint32_t v) { return CQD_Precision::IsPositiveOrZero(plane.Evaluate(at(v))); };

    // A flag left from an earlier pass would make the second walk skip a crossing triangle.
    ClearFlags(CQD_TriangleVisited);
    for (uint32_t t = 0; t < triangles_.size(); ++t) {
        if (!triangles_[t].IsLive())
            continue;
        const int count = kept(triangles_[t].vertex[0]) + kept(triangles_[t].vertex[1]) + kept(triangles_[t].vertex[2]);
        if (count == 0)
            RemoveTriangle(t);
        else if (count == 3)
            triangles_[t].flags |= CQD_TriangleVisited;
    }

    // Each crossing edge is cut once, from its lower vertex id, so that the two
    // triangles beside it share the new vertex exactly.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> cuts;
    bool failed = false;
    auto cut = [&](uint32_t from, uint32_t to, int32_t index) {
        const auto key = std::minmax(from, to);
        const auto found = cuts.find(key);
        if (found != cuts.end())
            return found->second;
        const std::unique_ptr<CQD_Point> p = CQD_Line(at(key.first), at(key.second)).IntersectPlane(plane);
        if (!p) {
            failed = true;
            return kNone;
        }
        const uint32_t v = NewVertex(p->x, p->y, p->z);
        // The new vertex takes the index of the first corner of whichever triangle cuts the edge
        // first.
        vertices_[v].index = index;
        cuts.emplace(key, v);
        return v;
    };
    std::vector<uint32_t> split;
    std::vector<std::array<uint32_t, 3>> pieces;
    const uint32_t count = TriangleRecordCount();
    for (uint32_t t = 0; t < count; ++t) {
        const CQD_MeshTriangle& T = triangles_[t];
        if (!T.IsLive() || (T.flags & CQD_TriangleVisited))
            continue;
        const uint32_t v[3] = {T.vertex[0], T.vertex[1], T.vertex[2]};
        const int32_t index = vertices_[v[0]].index;
        int on = 0, keptCount = 0, off = 0;
        for (int k = 0; k < 3; ++k) {
            if (kept(v[k])) {
                on = k;
                ++keptCount;
            } else {
                off = k;
            }
        }
        failed = false;
        if (keptCount == 1) {
            const uint32_t first = cut(v[on], v[(on + 1) % 3], index);
            const uint32_t second = cut(v[on], v[(on + 2) % 3], index);
            if (failed)
                continue;
            // One corner kept: the tip, starting at that corner and in the triangle's own winding.
            pieces.push_back({v[on], first, second});
        } else {
            const uint32_t first = cut(v[off], v[(off + 1) % 3], index);
            const uint32_t second = cut(v[off], v[(off + 2) % 3], index);
            if (failed)
                continue;
            // Two corners kept: the remaining quad as two triangles. With corner 0 off, `first`
            // lies on edge 0-1 and `second` on edge 0-2, giving (1, 2, second) and (1, second,
            // first).
            pieces.push_back({v[(off + 1) % 3], v[(off + 2) % 3], second});
            pieces.push_back({v[(off + 1) % 3], second, first});
        }
        split.push_back(t);
    }

    // New vertices closer than the zero tolerance to an earlier one become it.
    std::vector<uint32_t> fresh;
    for (const auto& entry : cuts)
        fresh.push_back(entry.second);
    // The map yields vertices by edge, so they are put in id order first; the stable sort then
    // keeps that order among equal x.
    std::sort(fresh.begin(), fresh.end());
    std::stable_sort(fresh.begin(), fresh.end(), [&](uint32_t p, uint32_t q) { return vertices_[p].x < vertices_[q].x; });
    const double zero = CQD_Precision::GetZeroTolerance();
    std::map<uint32_t, uint32_t> replaced;
    for (size_t i = 0; i < fresh.size(); ++i) {
        const CQD_Point p = at(fresh[i]);
        // Vertices before i are already settled, so a replacement is never itself replaced and one
        // lookup per corner is enough. The walk back can stop at the first x gap of the tolerance,
        // as earlier ones lie no nearer.
        for (size_t j = i; j-- > 0;) {
            if (p.x - vertices_[fresh[j]].x >= zero)
                break;
            if (fresh[j] < fresh[i] && !replaced.count(fresh[j]) && p.SquareDistance(at(fresh[j])) < zero * zero) {
                replaced[fresh[i]] = fresh[j];
                break;
            }
        }
    }
    for (auto& piece : pieces)
        for (uint32_t& v : piece)
            if (const auto r = replaced.find(v); r != replaced.end())
                v = r->second;

    // Removed before the pieces come in, because a piece can reuse a whole edge of its triangle.
    for (uint32_t t : split)
        RemoveTriangle(t);
    for (const auto& piece : pieces)
        AddTriangle(piece[0], piece[1], piece[2]);
    Orient();
    return true;
}
