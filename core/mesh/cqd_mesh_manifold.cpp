// CQD_Mesh: manifold extraction: seed and growth by pole angles, fold removal, local repairs, pruning, consistent orientation.
#include "core/mesh/cqd_mesh.h"
#include "core/mesh/cqd_mesh_edges.h"
#include "core/mesh/cqd_team_sums.h"

#include "core/mesh/cqd_vec3.h"
#include "core/mesh/tsx_parallel.h"

#include <cmath>


void CQD_Mesh::ExtractManifold()
{
    if (LiveTriangleCount() <= 1)
        return;
    const std::vector<uint8_t> steps = TriangleAngleSteps();
    auto numberLive = [&] {
        CQD_NumberOnTeam(
            triangles_.size(), 0, [&](size_t t) { return triangles_[t].IsLive(); },
            [&](size_t t, int32_t k) { triangles_[t].number = k; });
    };
    const uint32_t seed = FindSeed(steps, true);
    if (seed == kNone) {
        numberLive();
        return;
    }
    seed_ = seed;
    ClearFlags(CQD_TriangleVisited);
    OrientByVertex(seed, 0);
    triangles_[seed].flags |= CQD_TriangleVisited;
    GrowFromSeed(steps);

    // Each live triangle takes its number among the live ones, and those the
    // growth reached (which reads no number) theirs among those alone: both
    // counted in one pass rather than each live triangle numbered twice.
    const size_t ranges = (triangles_.size() + CQD_TeamRange - 1) / CQD_TeamRange;
    struct Counts {
        int32_t live = 0, reached = 0;
    };
    std::vector<Counts> firsts(ranges);
    std::vector<uint8_t> unvisited(triangles_.size(), 0);
    tsx::ParallelBlocks(triangles_.size(), CQD_TeamRange, [&](size_t first, size_t last) {
        Counts& mine = firsts[first / CQD_TeamRange];
        for (size_t t = first; t < last; ++t) {
            const CQD_MeshTriangle& T = triangles_[t];
            const bool live = T.IsLive(), reached = live && (T.flags & CQD_TriangleVisited);
            unvisited[t] = live && !reached;
            mine.live += live;
            mine.reached += reached;
        }
    });
    Counts next;
    for (Counts& f : firsts) {
        const Counts mine = f;
        f = next;
        next.live += mine.live;
        next.reached += mine.reached;
    }
    tsx::ParallelBlocks(triangles_.size(), CQD_TeamRange, [&](size_t first, size_t last) {
        Counts k = firsts[first / CQD_TeamRange];
        for (size_t t = first; t < last; ++t) {
            CQD_MeshTriangle& T = triangles_[t];
            if (!T.IsLive())
                continue;
            T.number = unvisited[t] ? k.live : k.reached++;
            ++k.live;
        }
    });
    RemoveTriangles(unvisited);
    // A pass only changes what it removes and the neighbours of that, so a later
    // pass needs to look again only at triangles whose edges have changed.
    // Nor does a pass remove anything across edges it has not changed: the first
    // pass need look only at triangles with a fold across an edge now.
    // The passes read each normal many times (once per triangle across an edge):
    // they are taken once, as nothing moves a corner until the folds go.
    FoldNormals normals{std::vector<FoldNormals::Normal>(triangles_.size()), std::vector<uint8_t>(triangles_.size(), 0),
                        std::vector<uint32_t>(3 * triangles_.size(), 0)};
    // Both walks wait mostly on scattered reads (the corners, the neighbours'
    // records and normals): those of the triangle a few places on are asked for ahead.
    constexpr size_t kAhead = 8;
    const size_t count = triangles_.size();
    tsx::ParallelBlocks(count, 4096, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            if (t + kAhead < count && triangles_[t + kAhead].IsLive())
                for (uint32_t v : triangles_[t + kAhead].vertex)
                    __builtin_prefetch(&vertices_[v]);
            double n[3];
            if (triangles_[t].IsLive() && NormalOf(uint32_t(t), n)) {
                normals.normal[t] = {{n[0], n[1], n[2]}};
                normals.valid[t] = 1;
            }
        }
    });
    std::vector<uint8_t> changed(count, 0);
    tsx::ParallelBlocks(count, 4096, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            if (t + kAhead < count && triangles_[t + kAhead].IsLive()) {
                const CQD_MeshTriangle& A = triangles_[t + kAhead];
                for (uint32_t v : A.vertex)
                    __builtin_prefetch(&vertices_[v]);
                for (const CQD_IdList& e : A.edge)
                    for (uint32_t r : e)
                        __builtin_prefetch(&triangles_[r]);
            }
            if (!normals.valid[t])
                continue;
            // Up to the first edge with a fold: the passes look at the others.
            for (int m = 0; m < 3; ++m) {
                const uint32_t at = changed[t] ? kNone : FoldAcross(uint32_t(t), m, normals, nullptr);
                normals.across[3 * t + size_t(m)] = changed[t] ? FoldNormals::kNotTaken : at == kNone ? 0 : at + 1;
                changed[t] |= at != kNone;
            }
        }
    });
    // The folds go in `folded` as found and out of the lists once at the end: the
    // passes read a list as if they had gone at once, by skipping them.
    std::vector<uint8_t> folded(triangles_.size(), 0);
    while (RemoveFolds(normals, changed, folded)) {
    }
    normals = {};
    RemoveTriangles(folded);
    while (LocalRepairs()) {
    }
    Prune();
    // A walk that met every triangle's neighbour turned its way leaves nothing for
    // RemoveInconsistent's walk, the same from the same start, to remove, and the
    // same triangles visited.
    if (!OrientWalk()) {
        ClearFlags(CQD_TriangleVisited);
        RemoveInconsistent();
    }
}

void CQD_Mesh::GrowFromSeed(const std::vector<uint8_t>& steps)
{
    // Thresholds of 10 to 80 degrees: each spreads as far as it can before the
    // next. A triangle refused at one threshold is offered again at the next from
    // the vertex it was reached through, which is what going over every visited
    // triangle again would find.
    // A vertex's triangles are looked at once, when the first triangle around it
    // is taken from the queue: looking again (from its other triangles, or at a
    // later threshold) finds only triangles already visited or already offered
    // from it, whose first offer decides. Visits are read from a byte per
    // triangle, beside the flags, rather than from the scattered records.
    struct Offer {
        uint32_t triangle, vertex;
    };
    std::vector<Offer> refused;
    std::vector<uint8_t> visited(triangles_.size(), 0), looked(vertices_.size(), 0);
    visited[seed_] = 1;
    std::vector<uint32_t> queue{seed_};
    size_t head = 0;
    constexpr size_t kAhead = 4;
    auto visit = [&](uint32_t s, uint32_t v) {
        int corner = 0;
        while (triangles_[s].vertex[corner] != v)
            ++corner;
        OrientByVertex(s, corner);
        triangles_[s].flags |= CQD_TriangleVisited;
        visited[s] = 1;
        queue.push_back(s);
    };
    for (int threshold = 10; threshold < 90; threshold += 10) {
        std::vector<Offer> again;
        for (const Offer& o : refused) {
            if (visited[o.triangle])
                continue;
            if (steps[o.triangle] < threshold / 2)
                visit(o.triangle, o.vertex);
            else
                again.push_back(o);
        }
        refused.swap(again);
        while (head < queue.size()) {
            // The corners of the triangles queued a few places on, then their
            // triangle lists and poles, are asked for ahead.
            if (head + 2 * kAhead < queue.size())
                for (uint32_t v : triangles_[queue[head + 2 * kAhead]].vertex)
                    __builtin_prefetch(&vertices_[v]);
            if (head + kAhead < queue.size())
                for (uint32_t v : triangles_[queue[head + kAhead]].vertex) {
                    const CQD_MeshVertex& x = vertices_[v];
                    __builtin_prefetch(x.triangles.begin());
                    if (x.index >= 0 && size_t(x.index) < poles_.size())
                        __builtin_prefetch(&poles_[size_t(x.index)]);
                }
            const uint32_t t = queue[head++];
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = triangles_[t].vertex[k];
                if (looked[v])
                    continue;
                looked[v] = 1;
                // The records about to be visited, asked for together: each visit
                // waits on its own otherwise.
                for (uint32_t s : vertices_[v].triangles)
                    if (!visited[s] && steps[s] < threshold / 2)
                        __builtin_prefetch(&triangles_[s]);
                for (uint32_t s : vertices_[v].triangles) {
                    if (visited[s])
                        continue;
                    if (steps[s] < threshold / 2)
                        visit(s, v);
                    else
                        refused.push_back({s, v});
                }
            }
        }
    }
}

bool CQD_Mesh::RemoveFolds(const FoldNormals& normals, std::vector<uint8_t>& changed, std::vector<uint8_t>& folded)
{
    bool removed = false;
    const uint32_t count = uint32_t(triangles_.size());
    for (uint32_t t = 0; t < count; ++t) {
        if (!changed[t])
            continue;
        changed[t] = 0;
        if (folded[t] || !normals.valid[t])
            continue;
        for (int m = 0; m < 3; ++m) {
            // One removal per edge and pass: the list changes with it. The first
            // triangle that folds back and is not yet gone: none comes before the
            // first that folds back at all.
            const uint32_t first = normals.across[3 * size_t(t) + size_t(m)];
            if (first == 0)
                continue;
            const CQD_IdList& across = triangles_[t].edge[m];
            uint32_t at = first - 1;
            if (first == FoldNormals::kNotTaken)
                at = FoldAcross(t, m, normals, folded.data());
            else if (folded[across[at]])
                at = FoldAcross(t, m, normals, folded.data(), at + 1);
            if (at == kNone)
                continue;
            const uint32_t s = across[at];
            for (const CQD_IdList& e : triangles_[s].edge)
                for (uint32_t r : e)
                    changed[r] = 1;
            folded[s] = 1;
            removed = true;
        }
    }
    return removed;
}

uint32_t CQD_Mesh::FoldAcross(uint32_t t, int m, const FoldNormals& normals, const uint8_t* folded,
                              uint32_t from) const
{
    const CQD_MeshTriangle& T = triangles_[t];
    if (T.edge[m].size() <= from)
        return kNone;
    const double(&nt)[3] = normals.normal[t].n;
    // The edge only for a neighbour that is not turned its way: most are.
    double d[3] = {0, 0, 0};
    bool edgeTaken = false;
    for (uint32_t i = from; i < T.edge[m].size(); ++i) {
        const uint32_t s = T.edge[m][i];
        if ((folded && folded[s]) || !normals.valid[s] || Consistent(t, m, s))
            continue;
        if (!edgeTaken) {
            const CQD_MeshVertex &p = vertices_[T.vertex[(m + 1) % 3]], &q = vertices_[T.vertex[(m + 2) % 3]];
            d[0] = double(q.x) - p.x;
            d[1] = double(q.y) - p.y;
            d[2] = double(q.z) - p.z;
            if (CQD_Dot(d, d) == 0)
                return kNone;
            edgeTaken = true;
        }
        const double(&ns)[3] = normals.normal[s].n;
        if (!(CQD_Dot(nt, ns) > 0))
            continue;
        double c[3];
        CQD_Cross(nt, ns, c);
        // Along the unit edge, whose length is not taken unless needed.
        if (CQD_UnitDotNegative(c, false, d, true))
            return i;
    }
    return kNone;
}

bool CQD_Mesh::LocalRepairs()
{
    bool changed = false;
    auto edgeEnds = [&](uint32_t t, int e, uint32_t& u, uint32_t& w) {
        u = triangles_[t].vertex[(e + 1) % 3];
        w = triangles_[t].vertex[(e + 2) % 3];
    };
    for (uint32_t t = 0; t < triangles_.size(); ++t) {
        if (!triangles_[t].IsLive())
            continue;
        const int nonManifold = NonManifoldEdges(t);
        uint32_t u, w;
        if (nonManifold == 3) {
            // Two triangles across edges 0 and 1 that close on the same far vertex.
            bool remove = false;
            edgeEnds(t, 0, u, w);
            for (uint32_t s0 : triangles_[t].edge[0]) {
                const uint32_t far0 = Opposite(s0, u, w);
                uint32_t u1, w1;
                edgeEnds(t, 1, u1, w1);
                for (uint32_t s1 : triangles_[t].edge[1])
                    remove = remove || Opposite(s1, u1, w1) == far0;
            }
            if (remove) {
                RemoveTriangle(t);
                changed = true;
            }
        } else if (nonManifold == 2) {
            int single = -1;
            for (int e = 2; e >= 0; --e)
                if (triangles_[t].edge[e].size() == 1)
                    single = e;
            if (single < 0)
                continue;
            const uint32_t other = triangles_[t].edge[single].front();
            if (NonManifoldEdges(other) != 2)
                continue;
            edgeEnds(t, single, u, w);
            const uint32_t far = Opposite(other, u, w);
            uint32_t found[2] = {kNone, kNone};
            int slot = 0;
            for (int e = 0; e < 3; ++e) {
                if (e == single)
                    continue;
                for (uint32_t s : triangles_[t].edge[e])
                    for (uint32_t v : triangles_[s].vertex)
                        if (v == far)
                            found[slot] = s;
                ++slot;
            }
            if (found[0] != kNone && found[1] != kNone && found[0] != found[1] && NonManifoldEdges(found[0]) == 2 &&
                NonManifoldEdges(found[1]) == 2) {
                RemoveTriangle(found[0]);
                RemoveTriangle(found[1]);
                changed = true;
            }
        } else if (nonManifold == 1 && BoundaryEdges(t) == 0) {
            // A fold: the neighbours across the two plain edges close on one far
            // vertex, with a third triangle on the non-manifold edge reaching it too.
            int fold = 0;
            while (triangles_[t].edge[fold].size() < 2)
                ++fold;
            const int e1 = (fold + 1) % 3, e2 = (fold + 2) % 3;
            const uint32_t s1 = triangles_[t].edge[e1].front(), s2 = triangles_[t].edge[e2].front();
            if (NonManifoldEdges(s1) != 2 || NonManifoldEdges(s2) != 2)
                continue;
            uint32_t u1, w1, u2, w2;
            edgeEnds(t, e1, u1, w1);
            edgeEnds(t, e2, u2, w2);
            const uint32_t far = Opposite(s1, u1, w1);
            if (far == kNone || Opposite(s2, u2, w2) != far)
                continue;
            edgeEnds(t, fold, u, w);
            uint32_t third = kNone;
            for (uint32_t s : triangles_[t].edge[fold])
                if (Opposite(s, u, w) == far)
                    third = s;
            if (third != kNone && NonManifoldEdges(third) == 1) {
                RemoveTriangle(s1);
                RemoveTriangle(s2);
                RemoveTriangle(third);
                changed = true;
            }
        }
    }
    return changed;
}

void CQD_Mesh::Prune()
{
    // The triangles before the first that meets the condition are passed over
    // unchanged: on a team, each range finds its first, and the pass starts at the
    // earliest of them (a pass that would remove nothing is then all on the team).
    const size_t count = triangles_.size();
    const bool team = tsx::TeamFor(count) > 1;
    std::vector<uint32_t> firsts;
    auto firstMet = [&](auto condition) -> uint32_t {
        if (!team)
            return 0;
        firsts.assign((count + CQD_TeamRange - 1) / CQD_TeamRange, kNone);
        tsx::ParallelBlocks(count, CQD_TeamRange, [&](size_t first, size_t last) {
            for (uint32_t t = uint32_t(first); t < last; ++t)
                if (triangles_[t].IsLive() && condition(t)) {
                    firsts[first / CQD_TeamRange] = t;
                    return;
                }
        });
        for (uint32_t t : firsts)
            if (t != kNone)
                return t;
        return uint32_t(count);
    };
    auto repeat = [&](auto condition) {
        for (bool any = true; any;) {
            any = false;
            for (uint32_t t = firstMet(condition); t < triangles_.size(); ++t)
                if (triangles_[t].IsLive() && condition(t)) {
                    RemoveTriangle(t);
                    any = true;
                }
        }
    };
    auto prune = [&] {
        repeat([&](uint32_t t) { return NonManifoldEdges(t) > 1; });
        repeat([&](uint32_t t) { return NonManifoldEdges(t) > 0 && BoundaryEdges(t) > 0; });
    };
    prune();
    // Edges still carrying more than two triangles keep their first two.
    for (uint32_t t = 0; t < triangles_.size(); ++t) {
        if (!triangles_[t].IsLive())
            continue;
        for (int e = 0; e < 3; ++e) {
            if (triangles_[t].edge[e].size() <= 1)
                continue;
            const CQD_IdList across = triangles_[t].edge[e];
            for (uint32_t i = 1; i < across.size(); ++i)
                RemoveTriangle(across[i]);
        }
    }
    prune();
}

void CQD_Mesh::RemoveInconsistent()
{
    uint32_t start = seed_ != kNone && triangles_[seed_].IsLive() ? seed_ : FirstClosedHullTriangle();
    if (start == kNone)
        return;
    triangles_[start].flags |= CQD_TriangleVisited;
    std::vector<uint32_t> visited{start};
    // Each round's queue is the visited list, as Orient's.
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t head = 0; head < visited.size(); ++head) {
            PrefetchAhead(visited, head);
            const uint32_t t = visited[head];
            if (!triangles_[t].IsLive())
                continue;
            for (int e = 0; e < 3; ++e) {
                if (triangles_[t].edge[e].empty())
                    continue;
                const uint32_t s = triangles_[t].edge[e].front();
                if (!Consistent(t, e, s)) {
                    RemoveTriangle(s);
                    removed = true;
                    break;
                }
                if (!(triangles_[s].flags & CQD_TriangleVisited)) {
                    triangles_[s].flags |= CQD_TriangleVisited;
                    visited.push_back(s);
                }
            }
        }
    }
}
