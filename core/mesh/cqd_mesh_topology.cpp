// CQD_Mesh: the topology and geometry helpers that the repair stages share: edges, normals, poles, seeds, orientation.
#include "core/mesh/cqd_mesh.h"
#include "core/mesh/cqd_mesh_edges.h"
#include "core/mesh/cqd_team_sums.h"

#include "core/mesh/cqd_vec3.h"
#include "core/mesh/tsx_parallel.h"

#include <algorithm>
#include <cmath>

void CQD_Mesh::Flip(uint32_t t)
{
    CQD_MeshTriangle& T = triangles_[t];
    std::swap(T.vertex[0], T.vertex[1]);
    std::swap(T.edge[0], T.edge[1]);
}

bool CQD_Mesh::NormalOf(uint32_t t, double (&n)[3]) const
{
    const CQD_MeshTriangle& T = triangles_[t];
    const CQD_MeshVertex &a = vertices_[T.vertex[0]], &b = vertices_[T.vertex[1]], &d = vertices_[T.vertex[2]];
    const double ab[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double ad[3] = {double(d.x) - a.x, double(d.y) - a.y, double(d.z) - a.z};
    CQD_Cross(ab, ad, n);
    return CQD_Normalize(n);
}

bool CQD_Mesh::PoleDirection(uint32_t v, double (&u)[3]) const
{
    const CQD_MeshVertex& x = vertices_[v];
    if (x.index < 0 || size_t(x.index) >= poles_.size())
        return false;
    const TSX_Point& p = poles_[size_t(x.index)];
    u[0] = double(p.x) - x.x;
    u[1] = double(p.y) - x.y;
    u[2] = double(p.z) - x.z;
    return CQD_Normalize(u);
}

bool CQD_Mesh::HasHullCorners(uint32_t t) const
{
    for (uint32_t v : triangles_[t].vertex)
        if (!(vertices_[v].flags & TSX_HullVertex))
            return false;
    return true;
}

bool CQD_Mesh::SingleNeighbours(uint32_t t) const
{
    for (const CQD_IdList& e : triangles_[t].edge)
        if (e.size() != 1)
            return false;
    return true;
}

uint32_t CQD_Mesh::FindSeed(const std::vector<uint8_t>& steps, bool singleNeighbours) const
{
    // The first threshold of 2, 4, 6 ... degrees that some candidate's angle lies
    // below, and the first candidate in storage order below it.
    // Each range of triangles finds its own on the team; the ranges' choices are
    // then taken in storage order, as one pass would meet them.
    struct Choice {
        uint32_t seed = kNone;
        int step = 90;
    };
    const size_t count = triangles_.size();
    std::vector<Choice> choices((count + CQD_TeamRange - 1) / CQD_TeamRange);
    tsx::ParallelBlocks(count, CQD_TeamRange, [&](size_t first, size_t last) {
        Choice& mine = choices[first / CQD_TeamRange];
        for (uint32_t t = uint32_t(first); t < last; ++t) {
            if (!triangles_[t].IsLive() || !HasHullCorners(t) || (singleNeighbours && !SingleNeighbours(t)))
                continue;
            const int step = int(steps[t]) + 1;
            if (step < mine.step) {
                mine.step = step;
                mine.seed = t;
            }
        }
    });
    Choice best;
    for (const Choice& c : choices)
        if (c.step < best.step)
            best = c;
    return best.seed;
}

uint32_t CQD_Mesh::FirstClosedHullTriangle() const
{
    for (uint32_t t = 0; t < triangles_.size(); ++t)
        if (triangles_[t].IsLive() && HasHullCorners(t) && SingleNeighbours(t))
            return t;
    return kNone;
}

void CQD_Mesh::OrientByVertex(uint32_t t, int corner)
{
    // The unit normal and the unit pole direction only give signs here: they are
    // taken as they stand, with CQD_UnitDotNegative telling the unit vectors' sign.
    CQD_MeshTriangle& T = triangles_[t];
    const CQD_MeshVertex &a = vertices_[T.vertex[0]], &b = vertices_[T.vertex[1]], &d = vertices_[T.vertex[2]];
    const double ab[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double ad[3] = {double(d.x) - a.x, double(d.y) - a.y, double(d.z) - a.z};
    double n[3];
    CQD_Cross(ab, ad, n);
    // NormalOf's refusal: a null or non-finite normal.
    const double nn = CQD_Dot(n, n);
    if (nn == 0 || !std::isfinite(nn))
        return;
    const uint32_t v = T.vertex[corner];
    const CQD_MeshVertex& x = vertices_[v];
    if (x.index >= 0 && size_t(x.index) < poles_.size()) {
        const TSX_Point& p = poles_[size_t(x.index)];
        const double u[3] = {double(p.x) - x.x, double(p.y) - x.y, double(p.z) - x.z};
        const double uu = CQD_Dot(u, u);
        if (uu != 0 && std::isfinite(uu) && CQD_UnitDotNegative(n, true, u, true)) {
            Flip(t);
            for (double& c : n)
                c = -c;
        }
    }
    int at = 0;
    while (T.vertex[at] != v)
        ++at;
    for (int k = 1; k < 3; ++k) {
        const CQD_MeshVertex& w = vertices_[T.vertex[(at + k) % 3]];
        if (w.index < 0 || size_t(w.index) >= poles_.size())
            continue;
        TSX_Point& p = poles_[size_t(w.index)];
        const double toPole[3] = {double(p.x) - w.x, double(p.y) - w.y, double(p.z) - w.z};
        if (CQD_UnitDotNegative(toPole, false, n, true))
            p = {float(2.0 * w.x - p.x), float(2.0 * w.y - p.y), float(2.0 * w.z - p.z)};
    }
}

void CQD_Mesh::OrientNewTriangle(uint32_t t)
{
    // Edges (A, B), (B, D), (D, A) in turn: the first visited neighbour decides.
    for (int edge : {2, 0, 1}) {
        for (uint32_t s : triangles_[t].edge[edge]) {
            if (!(triangles_[s].flags & CQD_TriangleVisited))
                continue;
            if (!Consistent(t, edge, s))
                Flip(t);
            triangles_[t].flags |= CQD_TriangleVisited;
            return;
        }
    }
}

void CQD_Mesh::PrefetchAhead(const std::vector<uint32_t>& list, size_t at) const
{
    constexpr size_t kAhead = 4;
    if (at + 2 * kAhead < list.size())
        __builtin_prefetch(&triangles_[list[at + 2 * kAhead]]);
    if (at + kAhead < list.size())
        for (const CQD_IdList& e : triangles_[list[at + kAhead]].edge)
            if (!e.empty())
                __builtin_prefetch(&triangles_[e.front()]);
}

void CQD_Mesh::ClearFlags(uint8_t flags)
{
    tsx::ParallelFor(triangles_.size(), [&](size_t t) { triangles_[t].flags &= uint8_t(~flags); });
}

void CQD_Mesh::Orient() { OrientWalk(); }

bool CQD_Mesh::OrientWalk()
{
    uint32_t start = seed_ != kNone && triangles_[seed_].IsLive() ? seed_ : kNone;
    if (start == kNone && !poles_.empty())
        start = seed_ = FindSeed(TriangleAngleSteps(), false);
    if (start == kNone)
        start = FirstClosedHullTriangle();
    if (start == kNone) {
        ClearFlags(CQD_TriangleVisited);
        return true;
    }
    // The walk reads of each triangle only its corners, each edge's first other
    // triangle and how many there are (up to 3, all the rounds tell apart), and
    // whether it was visited: those go into one compact entry per triangle, half
    // a cache line, read in the walk's scattered order in place of the records.
    struct Entry {
        uint32_t vertex[3];
        uint32_t first[3];
        uint8_t size[3];
        uint8_t visited;
        uint32_t sizes; // the three sizes' sum, up to 9
    };
    static_assert(sizeof(Entry) == 32);
    const size_t count = triangles_.size();
    // Every entry is written below: none is cleared first.
    const std::unique_ptr<Entry[]> entries(new Entry[count]);
    tsx::ParallelBlocks(count, CQD_TeamRange, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            const CQD_MeshTriangle& T = triangles_[t];
            Entry& e = entries[t];
            e.sizes = 0;
            e.visited = 0;
            for (int k = 0; k < 3; ++k) {
                e.vertex[k] = T.vertex[k];
                e.first[k] = T.edge[k].empty() ? kNone : T.edge[k].front();
                e.size[k] = uint8_t(std::min<uint32_t>(T.edge[k].size(), 3));
                e.sizes += e.size[k];
            }
        }
    });
    entries[start].visited = 1;
    std::vector<uint32_t> visited{start};
    // Whether the last round met only edges of one other triangle, each turned the
    // way of the triangle it was met from.
    bool allConsistent = true;
    constexpr size_t kAhead = 4;
    // Each round goes over every triangle visited so far, then those it visits, in
    // the order visited: the visited list itself is the round's queue.
    for (uint32_t threshold = 3; threshold >= 1; --threshold) {
        for (size_t head = 0; head < visited.size(); ++head) {
            if (head + 2 * kAhead < visited.size())
                __builtin_prefetch(&entries[visited[head + 2 * kAhead]]);
            if (head + kAhead < visited.size())
                for (uint32_t s : entries[visited[head + kAhead]].first)
                    if (s != kNone)
                        __builtin_prefetch(&entries[s]);
            const uint32_t t = visited[head];
            if (entries[t].sizes < threshold)
                continue;
            for (int i = 0; i < 3; ++i) {
                const Entry& T = entries[t];
                const uint32_t size = T.size[i];
                if (threshold == 1 && size > 1)
                    allConsistent = false;
                if (size < threshold)
                    continue;
                const uint32_t s = T.first[i];
                Entry& S = entries[s];
                if (S.visited) {
                    if (threshold == 1 && allConsistent && !CQD_ConsistentCorners(T.vertex, i, S.vertex))
                        allConsistent = false;
                    continue;
                }
                if (!CQD_ConsistentCorners(T.vertex, i, S.vertex)) {
                    Flip(s);
                    std::swap(S.vertex[0], S.vertex[1]);
                    std::swap(S.first[0], S.first[1]);
                    std::swap(S.size[0], S.size[1]);
                    if (threshold == 1 && !CQD_ConsistentCorners(T.vertex, i, S.vertex))
                        allConsistent = false;
                }
                S.visited = 1;
                visited.push_back(s);
            }
        }
    }
    tsx::ParallelBlocks(count, CQD_TeamRange, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            uint8_t& flags = triangles_[t].flags;
            flags = uint8_t((flags & ~CQD_TriangleVisited) | (entries[t].visited ? CQD_TriangleVisited : 0));
        }
    });
    return allConsistent;
}

std::vector<std::vector<uint32_t>> CQD_Mesh::Fans(uint32_t v, bool skipMarked) const
{
    std::vector<std::vector<uint32_t>> fans;
    const CQD_IdList& around = vertices_[v].triangles;
    std::vector<uint8_t> seen(around.size(), 0);
    auto position = [&](uint32_t t) {
        for (uint32_t i = 0; i < around.size(); ++i)
            if (around[i] == t)
                return int(i);
        return -1;
    };
    for (uint32_t i = 0; i < around.size(); ++i) {
        if (seen[i] || (skipMarked && (triangles_[around[i]].flags & CQD_TriangleMarked)))
            continue;
        std::vector<uint32_t> fan{around[i]};
        seen[i] = 1;
        for (size_t head = 0; head < fan.size(); ++head) {
            const CQD_MeshTriangle& T = triangles_[fan[head]];
            for (int e = 0; e < 3; ++e) {
                if (T.vertex[e] == v)
                    continue; // the one edge without v
                for (uint32_t s : T.edge[e]) {
                    const int at = position(s);
                    if (at < 0 || seen[size_t(at)] || (skipMarked && (triangles_[s].flags & CQD_TriangleMarked)))
                        continue;
                    seen[size_t(at)] = 1;
                    fan.push_back(s);
                }
            }
        }
        fans.push_back(std::move(fan));
    }
    return fans;
}

size_t CQD_Mesh::FanCount(uint32_t v, bool skipMarked) const
{
    const CQD_IdList& around = vertices_[v].triangles;
    constexpr uint32_t kLocal = 32;
    if (around.size() > kLocal)
        return Fans(v, skipMarked).size();
    // The walk of Fans, on arrays of its own.
    uint8_t seen[kLocal] = {};
    uint32_t fan[kLocal];
    auto position = [&](uint32_t t) {
        for (uint32_t i = 0; i < around.size(); ++i)
            if (around[i] == t)
                return int(i);
        return -1;
    };
    size_t fans = 0;
    for (uint32_t i = 0; i < around.size(); ++i) {
        if (seen[i] || (skipMarked && (triangles_[around[i]].flags & CQD_TriangleMarked)))
            continue;
        ++fans;
        uint32_t size = 0;
        fan[size++] = around[i];
        seen[i] = 1;
        for (uint32_t head = 0; head < size; ++head) {
            const CQD_MeshTriangle& T = triangles_[fan[head]];
            for (int e = 0; e < 3; ++e) {
                if (T.vertex[e] == v)
                    continue;
                for (uint32_t s : T.edge[e]) {
                    const int at = position(s);
                    if (at < 0 || seen[size_t(at)] || (skipMarked && (triangles_[s].flags & CQD_TriangleMarked)))
                        continue;
                    seen[size_t(at)] = 1;
                    fan[size++] = s;
                }
            }
        }
    }
    return fans;
}

std::vector<uint8_t> CQD_Mesh::SplitFanVertices(bool skipMarked) const
{
    // Triangles around a vertex are joined across an edge at it exactly when both
    // hold the edge's other end (an edge's list holds every triangle on it), so
    // each vertex's fans follow from its triangles' two other corners, read from
    // its own list: the records' order by their corners keeps most of them near,
    // and those of the vertices a few places on are asked for ahead.
    const size_t n = vertices_.size();
    struct Others {
        uint32_t a, b;
    };
    auto taken = [&](const CQD_MeshTriangle& T) {
        return T.IsLive() && !(skipMarked && (T.flags & CQD_TriangleMarked));
    };
    std::vector<uint8_t> split(n, 0);
    tsx::ParallelBlocks(n, 4096, [&](size_t first, size_t last) {
        std::vector<uint32_t> stack;
        std::vector<uint8_t> seen;
        std::vector<Others> mine;
        for (size_t v = first; v < last; ++v) {
            if (v + 4 < last)
                for (uint32_t t : vertices_[v + 4].triangles)
                    __builtin_prefetch(&triangles_[t]);
            if (v + 8 < last)
                __builtin_prefetch(vertices_[v + 8].triangles.begin());
            if (vertices_[v].triangles.size() < 2)
                continue;
            mine.clear();
            for (uint32_t t : vertices_[v].triangles) {
                const CQD_MeshTriangle& T = triangles_[t];
                if (!taken(T))
                    continue;
                const int k = T.vertex[0] == v ? 0 : T.vertex[1] == v ? 1 : 2;
                mine.push_back({T.vertex[(k + 1) % 3], T.vertex[(k + 2) % 3]});
            }
            const Others* o = mine.data();
            const uint32_t count = uint32_t(mine.size());
            auto joined = [&](uint32_t i, uint32_t j) {
                return o[j].a == o[i].a || o[j].a == o[i].b || o[j].b == o[i].a || o[j].b == o[i].b;
            };
            if (count < 2)
                continue;
            if (count <= 64) {
                // The usual few: the triangles joined to each as bits, then what
                // the first one reaches. Two fans or more exactly when that is not all.
                uint64_t links[64] = {};
                for (uint32_t i = 0; i < count; ++i)
                    for (uint32_t j = i + 1; j < count; ++j)
                        if (joined(i, j)) {
                            links[i] |= uint64_t(1) << j;
                            links[j] |= uint64_t(1) << i;
                        }
                uint64_t reached = 1, frontier = 1;
                while (frontier) {
                    uint64_t grown = 0;
                    for (uint64_t f = frontier; f; f &= f - 1)
                        grown |= links[__builtin_ctzll(f)];
                    frontier = grown & ~reached;
                    reached |= frontier;
                }
                split[v] = reached != (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1);
                continue;
            }
            seen.assign(count, 0);
            uint32_t fans = 0;
            for (uint32_t i = 0; i < count && fans < 2; ++i) {
                if (seen[i])
                    continue;
                ++fans;
                seen[i] = 1;
                stack.assign(1, i);
                while (!stack.empty()) {
                    const Others x = o[stack.back()];
                    stack.pop_back();
                    for (uint32_t j = 0; j < count; ++j)
                        if (!seen[j] && (o[j].a == x.a || o[j].a == x.b || o[j].b == x.a || o[j].b == x.b)) {
                            seen[j] = 1;
                            stack.push_back(j);
                        }
                }
            }
            split[v] = fans >= 2;
        }
    });
    return split;
}
