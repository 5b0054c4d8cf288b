// CQD_Mesh: non-manifold vertex repair, hole filling by loop triangulation, and the edge flips that end it.
#include "core/mesh/cqd_mesh.h"
#include "core/mesh/cqd_mesh_edges.h"
#include "core/mesh/cqd_team_sums.h"
#include "core/mesh/tsx_parallel.h"

#include "framework/geometry/qd_plane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// A corner above 120 degrees: its edges, head to tail, meet at less than 60.
const double kFlipCosine = std::cos(kTwoPi / 6);
// Rounds of filling and marked-triangle removal before the filling gives up.
constexpr int kFillRounds = 64;

struct Plane2D {
    CQD_Point origin;
    CQD_Vector x, y;
    bool valid = false;
};

// The least-squares plane of the points and a frame in it: x towards `towards`
// (projected), y completing it on the side of `side` when given.
Plane2D FrameOf(const std::vector<CQD_Point>& points, const CQD_Point& origin, const CQD_Point& towards,
                const CQD_Point* side)
{
    Plane2D frame;
    std::vector<const CQD_Point*> pointers;
    for (const CQD_Point& p : points)
        pointers.push_back(&p);
    CQD_Plane plane;
    if (!plane.Regression(pointers))
        return frame;
    CQD_Vector normal = plane.normal;
    if (!normal.Normalize())
        return frame;
    frame.origin = plane.Projection(origin);
    frame.x = CQD_Vector(frame.origin, plane.Projection(towards));
    if (!frame.x.Normalize())
        return frame;
    frame.y = normal.VectorProduct(frame.x);
    if (side) {
        const CQD_Vector toSide(frame.origin, plane.Projection(*side));
        if (toSide.ScalarProduct(frame.y) < 0)
            frame.y.Negate();
    }
    frame.valid = frame.y.Normalize();
    return frame;
}

void Map(const Plane2D& frame, const CQD_Point& p, double& u, double& v)
{
    const CQD_Vector d(frame.origin, p);
    u = d.ScalarProduct(frame.x);
    v = d.ScalarProduct(frame.y);
}

// Winding count of the polygon around (u, v), by quadrants.
int Winding(const std::vector<double>& us, const std::vector<double>& vs, const std::vector<size_t>& polygon, double u,
            double v)
{
    auto quadrant = [&](size_t i) {
        const double du = us[i] - u, dv = vs[i] - v;
        return du >= 0 ? (dv >= 0 ? 0 : 3) : (dv >= 0 ? 1 : 2);
    };
    int turns = 0;
    for (size_t k = 0; k < polygon.size(); ++k) {
        const size_t a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        int step = quadrant(b) - quadrant(a);
        if (step == 3)
            step = -1;
        else if (step == -3)
            step = 1;
        else if (step == 2 || step == -2) {
            // Across the point: the side decides the direction.
            const double cross = (us[a] - u) * (vs[b] - v) - (vs[a] - v) * (us[b] - u);
            step = cross > 0 ? 2 : -2;
        }
        turns += step;
    }
    return turns / 4;
}

} // namespace

void CQD_Mesh::RepairNonManifoldVertices()
{
    // Which vertices' triangles fall into several fans, found for all at once; a
    // removal can split the fans of the removed triangles' corners, which are
    // then looked at again when their turn comes.
    std::vector<uint8_t> split = SplitFanVertices(true);
    bool repaired = false;
    for (uint32_t v = 0; v < vertices_.size(); ++v) {
        if (split[v] == 2)
            split[v] = vertices_[v].triangles.size() >= 2 && FanCount(v, true) >= 2;
        if (!split[v])
            continue;
        const auto fans = Fans(v, true);
        if (fans.size() < 2)
            continue;
        size_t keep = 0;
        for (size_t f = 1; f < fans.size(); ++f)
            if (fans[f].size() > fans[keep].size())
                keep = f;
        for (size_t f = 0; f < fans.size(); ++f)
            if (f != keep)
                for (uint32_t t : fans[f]) {
                    for (uint32_t corner : triangles_[t].vertex)
                        if (corner > v)
                            split[corner] = 2;
                    RemoveTriangle(t);
                }
        repaired = true;
    }
    for (uint32_t t = 0; t < triangles_.size(); ++t) {
        if (!(triangles_[t].flags & CQD_TriangleMarked))
            continue;
        if (repaired)
            RemoveTriangle(t);
        triangles_[t].flags &= uint8_t(~CQD_TriangleMarked);
    }
}

void CQD_Mesh::FillHoles()
{
    ClearFlags(CQD_TriangleHeld | CQD_TriangleMarked);
    auto countMarked = [&] {
        size_t n = 0;
        for (const CQD_MeshTriangle& t : triangles_)
            n += t.IsLive() && (t.flags & CQD_TriangleMarked);
        return n;
    };
    size_t best = std::numeric_limits<size_t>::max();
    int rounds = 0;
    bool fill = true;
    while (rounds++ < kFillRounds) {
        if (fill)
            while (FillPass() && rounds++ < kFillRounds) {
            }
        const size_t marked = countMarked();
        if (marked != 0 && marked < best) {
            for (uint32_t t = 0; t < triangles_.size(); ++t)
                if (triangles_[t].IsLive() && (triangles_[t].flags & CQD_TriangleMarked))
                    RemoveTriangle(t);
            best = marked;
            fill = true;
            continue;
        }
        if (marked > best) {
            ClearFlags(CQD_TriangleMarked);
            break;
        }
        if (!FillPass())
            break;
        fill = false;
    }
    if (FlipEdges())
        Orient();
    MarkSplitFans();
}

bool CQD_Mesh::FillPass()
{
    bool filled = false;
    for (uint32_t t = 0; t < triangles_.size(); ++t)
        for (int e = 0; e < 3; ++e) {
            const CQD_MeshTriangle& T = triangles_[t];
            if (!T.IsLive() || (T.flags & CQD_TriangleHeld) || !T.edge[e].empty())
                continue;
            filled = FillBehind(t, e) || filled;
        }
    return filled;
}

bool CQD_Mesh::FillBehind(uint32_t t, int edge)
{
    const uint32_t start = triangles_[t].vertex[(edge + 1) % 3];
    std::vector<uint32_t> loop{start, triangles_[t].vertex[(edge + 2) % 3]};
    std::vector<uint32_t> passed{t};
    auto hold = [&] {
        for (uint32_t p : passed)
            triangles_[p].flags |= CQD_TriangleHeld;
        return false;
    };
    uint32_t through = t;
    for (;;) {
        if (loop.size() > size_t(kHoleLoopLimit))
            return hold();
        uint32_t next = kNone, nextTriangle = kNone;
        // Where the boundary cannot be followed on, the corner of its last step is
        // closed: the hole shrinks by one vertex and the next pass walks it again.
        if (!NextBoundaryVertex(loop[loop.size() - 2], loop.back(), through, next, nextTriangle))
            return CloseGap(loop) || hold();
        // A boundary that winds back on itself is not a hole that one loop can
        // close: its triangles are held.
        if (next == start)
            break;
        if (std::find(loop.begin(), loop.end(), next) != loop.end())
            return hold();
        loop.push_back(next);
        passed.push_back(nextTriangle);
        through = nextTriangle;
    }
    if (loop.size() < 3)
        return hold();
    const uint32_t before = TriangleRecordCount();
    TriangulateLoop(loop);
    if (TriangleRecordCount() == before)
        return hold();
    return true;
}

bool CQD_Mesh::CloseGap(const std::vector<uint32_t>& loop)
{
    // The walk went previous -> current -> next and found nothing beyond next.
    if (loop.size() < 3)
        return false;
    const uint32_t previous = loop[loop.size() - 3], current = loop[loop.size() - 2], next = loop.back();
    const uint32_t id = AddTriangle(current, next, previous);
    if (id == kNone)
        return false;
    OrientNewTriangle(id);
    return true;
}

bool CQD_Mesh::NextBoundaryVertex(uint32_t previous, uint32_t vertex, uint32_t through, uint32_t& next,
                                  uint32_t& nextTriangle) const
{
    struct Candidate {
        uint32_t end, triangle;
    };
    std::vector<Candidate> candidates;
    size_t boundaryEdges = 0;
    for (uint32_t s : vertices_[vertex].triangles) {
        const CQD_MeshTriangle& S = triangles_[s];
        for (int e = 0; e < 3; ++e) {
            if (!S.edge[e].empty() || S.vertex[e] == vertex)
                continue;
            const uint32_t u = S.vertex[(e + 1) % 3], w = S.vertex[(e + 2) % 3];
            const uint32_t end = u == vertex ? w : u;
            ++boundaryEdges;
            if (s == through && end == previous)
                continue;
            candidates.push_back({end, s});
        }
    }
    if (boundaryEdges <= 1 || candidates.empty())
        return false;
    if (boundaryEdges == 2) {
        next = candidates.front().end;
        nextTriangle = candidates.front().triangle;
        return true;
    }
    // Several boundary edges meet here: take the one next to `through` around the
    // vertex on its open side, by polar angle in the candidates' plane.
    auto at = [&](uint32_t v) {
        const CQD_MeshVertex& x = vertices_[v];
        return CQD_Point(x.x, x.y, x.z);
    };
    std::vector<CQD_Point> points{at(vertex), at(previous)};
    for (const Candidate& c : candidates)
        points.push_back(at(c.end));
    const CQD_Point third = at(Opposite(through, vertex, previous));
    const Plane2D frame = FrameOf(points, at(vertex), at(previous), &third);
    if (!frame.valid)
        return false;
    double best = -1;
    for (const Candidate& c : candidates) {
        double u, v;
        Map(frame, at(c.end), u, v);
        double angle = std::atan2(v, u);
        if (angle < 0)
            angle += kTwoPi;
        if (angle > best) {
            best = angle;
            next = c.end;
            nextTriangle = c.triangle;
        }
    }
    return true;
}

void CQD_Mesh::TriangulateLoop(const std::vector<uint32_t>& loop)
{
    auto add = [&](uint32_t a, uint32_t b, uint32_t d) {
        const uint32_t id = AddTriangle(a, b, d);
        if (id != kNone)
            OrientNewTriangle(id);
    };
    auto at = [&](uint32_t v) {
        const CQD_MeshVertex& x = vertices_[v];
        return CQD_Point(x.x, x.y, x.z);
    };
    const size_t n = loop.size();
    if (n == 3) {
        add(loop[0], loop[1], loop[2]);
        return;
    }
    if (n == 4) {
        if (at(loop[1]).SquareDistance(at(loop[3])) <= at(loop[0]).SquareDistance(at(loop[2]))) {
            add(loop[0], loop[1], loop[3]);
            add(loop[1], loop[2], loop[3]);
        } else {
            add(loop[0], loop[1], loop[2]);
            add(loop[0], loop[2], loop[3]);
        }
        return;
    }
    std::vector<CQD_Point> points;
    for (uint32_t v : loop)
        points.push_back(at(v));
    const Plane2D frame = FrameOf(points, points[0], points[1], &points[2]);
    if (!frame.valid)
        return;
    std::vector<double> us(n), vs(n);
    for (size_t i = 0; i < n; ++i)
        Map(frame, points[i], us[i], vs[i]);
    std::vector<size_t> polygon(n);
    for (size_t i = 0; i < n; ++i)
        polygon[i] = i;
    // Ears: the shortest closing diagonal whose midpoint lies inside the loop.
    while (polygon.size() > 3) {
        size_t ear = polygon.size();
        double shortest = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < polygon.size(); ++k) {
            const size_t a = polygon[(k + polygon.size() - 1) % polygon.size()], c = polygon[(k + 1) % polygon.size()];
            const double length = points[a].SquareDistance(points[c]);
            if (!(length < shortest))
                continue;
            if (Winding(us, vs, polygon, (us[a] + us[c]) / 2, (vs[a] + vs[c]) / 2) == 0)
                continue;
            shortest = length;
            ear = k;
        }
        if (ear == polygon.size())
            break;
        const size_t a = polygon[(ear + polygon.size() - 1) % polygon.size()], c = polygon[(ear + 1) % polygon.size()];
        add(loop[a], loop[polygon[ear]], loop[c]);
        polygon.erase(polygon.begin() + std::ptrdiff_t(ear));
    }
    if (polygon.size() == 3)
        add(loop[polygon[0]], loop[polygon[1]], loop[polygon[2]]);
}

bool CQD_Mesh::FlipEdges()
{
    bool flipped = false;
    const uint32_t count = TriangleRecordCount();
    // A corner above 120 degrees, from the triangle's own corners: the walk below
    // moves no corner of a triangle it keeps (it removes some and adds after the
    // last it looks at), so the test is taken for all on the team, and the walk
    // looks only at the corners that pass it, their edges as they then stand.
    auto wide = [&](const CQD_MeshTriangle& T, int k) {
        const CQD_MeshVertex &V = vertices_[T.vertex[k]], &N = vertices_[T.vertex[(k + 1) % 3]],
                             &P = vertices_[T.vertex[(k + 2) % 3]];
        CQD_Vector in(double(V.x) - P.x, double(V.y) - P.y, double(V.z) - P.z);
        CQD_Vector out(double(N.x) - V.x, double(N.y) - V.y, double(N.z) - V.z);
        // Most corners are far from the limit, which the unit vectors' product
        // need not tell: a cosine below 0.45 (or none) fails it all the same.
        const double io = in.ScalarProduct(out);
        if (io <= 0 || io * io < 0.2 * in.ScalarProduct(in) * out.ScalarProduct(out))
            return false;
        return in.Normalize() && out.Normalize() && in.ScalarProduct(out) > kFlipCosine;
    };
    // The corners that pass, a bit each.
    std::vector<uint8_t> corners(count, 0);
    // The walk waits mostly on the corners' records: those of the triangle a few
    // places on are asked for ahead.
    constexpr uint32_t kAhead = 8;
    tsx::ParallelBlocks(count, CQD_TeamRange, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            if (t + kAhead < count && triangles_[t + kAhead].IsLive())
                for (uint32_t v : triangles_[t + kAhead].vertex)
                    __builtin_prefetch(&vertices_[v]);
            const CQD_MeshTriangle& T = triangles_[t];
            if (!T.IsLive())
                continue;
            for (int k = 0; k < 3; ++k)
                if (wide(T, k))
                    corners[t] |= uint8_t(1 << k);
        }
    });
    for (uint32_t t = 0; t < count; ++t) {
        if (!corners[t] || !triangles_[t].IsLive())
            continue;
        for (int k = 0; k < 3; ++k) {
            const CQD_MeshTriangle& T = triangles_[t];
            const uint32_t v = T.vertex[k], next = T.vertex[(k + 1) % 3], last = T.vertex[(k + 2) % 3];
            if (!(corners[t] & (1 << k)) || T.edge[k].empty())
                continue;
            const uint32_t s = T.edge[k].front();
            const uint32_t far = Opposite(s, next, last);
            // A flip onto an edge the mesh already has would tear it or fold it.
            bool exists = far == kNone;
            for (uint32_t r : vertices_[v].triangles)
                for (uint32_t x : triangles_[r].vertex)
                    exists = exists || x == far;
            if (exists)
                continue;
            RemoveTriangle(t);
            RemoveTriangle(s);
            AddTriangle(v, next, far);
            AddTriangle(v, far, last);
            flipped = true;
            break;
        }
    }
    return flipped;
}

void CQD_Mesh::MarkSplitFans()
{
    const std::vector<uint8_t> split = SplitFanVertices(false);
    for (uint32_t v = 0; v < vertices_.size(); ++v) {
        if (!split[v])
            continue;
        for (uint32_t t : vertices_[v].triangles)
            triangles_[t].flags |= CQD_TriangleMarked;
    }
}
