// CQD_Mesh: construction, point input, the build's sequence, and the triangle and vertex primitives.
#include "core/mesh/cqd_mesh.h"

#include "core/mesh/cqd_buckets.h"
#include "core/mesh/cqd_point_text.h"
#include "core/mesh/cqd_team_sums.h"
#include "core/mesh/cqd_vec3.h"
#include "core/mesh/tsx_parallel.h"
#include "framework/geometry/qd_point.h"
#include "framework/geometry/qd_precision.h"
#include "platform/archive.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

CQD_Mesh::CQD_Mesh(double bound, double tolerance) : tolerance_(tolerance), bound_(bound) {}

CQD_Mesh::CQD_Mesh(const CQD_Mesh& other) : tolerance_(other.tolerance_), bound_(other.bound_) {}

CQD_Mesh::~CQD_Mesh() = default;

void CQD_Mesh::SetAttachedObject(std::unique_ptr<platform::Object> object)
{
    attached_ = std::move(object);
}

void CQD_Mesh::Reset()
{
    triangulation_.reset();
    vertexCount_ = 0;
    pointsSubmitted_ = 0;
    triangles_.clear();
    vertices_.clear();
    std::vector<uint32_t>().swap(vertexLists_);
    std::vector<std::vector<uint32_t>>().swap(edgeLists_);
    poles_.clear();
    seed_ = kNone;
}

void CQD_Mesh::DropTriangulation()
{
    triangulation_.reset();
}

void CQD_Mesh::CreateTriangulation()
{
    Reset();
    triangulation_ = NewTriangulation();
}

std::unique_ptr<TSX_Delaunay> CQD_Mesh::NewTriangulation() const
{
    // On one thread the mesher only inserts batches, each point located from the one
    // before it: upper levels would be built and never walked. The team locates its
    // runs through them.
    const int32_t levels = InsertionSchedule() == TSX_Delaunay::Schedule::Serial ? 1 : 5;
    return std::make_unique<TSX_Delaunay>(float(bound_), float(tolerance_), 0, 0, 33, levels, 200, 0.1f, 20, 5000);
}

void CQD_Mesh::RebuildWithPoles(std::span<const TSX_Point> poles)
{
    // The vertices as they stand, then the poles, through the bulk insertion: the
    // poles then enter while the cells are still few, instead of each emptying its
    // share of a finished triangulation. Nothing but coincidences merges: the
    // vertices are already merged, and a pole is never merged into a sample (the
    // tolerance is for the caller's points), so the vertex set is the one of
    // inserting the poles into the finished triangulation, and so are the cells.
    struct Kept {
        int32_t index;
        uint8_t hull;
    };
    std::vector<TSX_Point> points;
    std::vector<Kept> kept;
    const uint32_t n = triangulation_->VertexRecordCount();
    points.reserve(n + poles.size());
    kept.reserve(n);
    for (uint32_t id = 0; id < n; ++id) {
        const TSX_Vertex& v = triangulation_->VertexRecord(id);
        if (v.flags & TSX_FrameVertex)
            continue;
        points.push_back({v.x, v.y, v.z});
        kept.push_back({v.index, uint8_t(v.flags & TSX_HullVertex)});
    }
    const size_t samples = points.size();
    points.insert(points.end(), poles.begin(), poles.end());
    triangulation_.reset();
    std::vector<TSX_Vertex*> vertices(points.size());
    std::vector<uint8_t> inserted(points.size());
    const std::span<const TSX_Point> all(points);
    // A few poles gather near the medial axis, and each vertex there ends in very
    // many cells: going in among the samples, each such pole empties a large
    // cavity that the whole team waits on. Put in first, they are part of the
    // hull the samples go into, and every sample's cavity stays local. The cells
    // are the same in either order; only a sample that coincides with a pole
    // (it would merge into the pole) sends the batch the common way.
    bool done = false;
    if (!poles.empty() && poles.size() * 4 <= samples) {
        triangulation_ = NewTriangulation();
        triangulation_->InsertPoints(all.subspan(samples), std::span(vertices).subspan(samples),
                                     std::span(inserted).subspan(samples), TSX_Delaunay::Merging::CoincidencesOnly);
        triangulation_->InsertPoints(all.first(samples), std::span(vertices).first(samples),
                                     std::span(inserted).first(samples), TSX_Delaunay::Merging::CoincidencesOnly,
                                     InsertionSchedule());
        done = std::all_of(inserted.begin(), inserted.begin() + ptrdiff_t(samples), [](uint8_t in) { return in != 0; });
    }
    if (!done) {
        triangulation_ = NewTriangulation();
        triangulation_->InsertPoints(points, vertices, inserted, TSX_Delaunay::Merging::CoincidencesOnly,
                                     InsertionSchedule());
    }
    for (size_t i = 0; i < samples; ++i) {
        if (!inserted[i])
            throw std::logic_error("CQD_Mesh: a vertex merged when the triangulation was rebuilt");
        vertices[i]->index = kept[i].index;
        vertices[i]->flags = uint8_t((vertices[i]->flags & ~TSX_HullVertex) | kept[i].hull);
    }
    // The bulk insertion numbers what it keeps by position; poles carry no index.
    for (size_t i = samples; i < points.size(); ++i)
        if (inserted[i])
            vertices[i]->index = -1;
}

TSX_Delaunay::Schedule CQD_Mesh::InsertionSchedule()
{
    // The team's cells come out in another numbering than the serial insertion's,
    // which the build does not depend on.
    return omp_get_max_threads() > 1 ? TSX_Delaunay::Schedule::TeamAsBuilt : TSX_Delaunay::Schedule::Serial;
}

bool CQD_Mesh::PumpMessages()
{
    return progress_ && progress_->PumpMessages();
}

bool CQD_Mesh::InsertPoints(std::span<const TSX_Point> points)
{
    if (!triangulation_)
        return false;
    // The bulk path numbers a kept point by its position; samples are numbered on
    // from the vertex count, densely, in the caller's order.
    std::vector<TSX_Vertex*> vertices(points.size());
    std::vector<uint8_t> kept(points.size());
    triangulation_->InsertPoints(points, vertices, kept, TSX_Delaunay::Merging::WithinTolerance, InsertionSchedule());
    int32_t next = vertexCount_;
    for (size_t i = 0; i < points.size(); ++i)
        if (kept[i])
            vertices[i]->index = next++;
    vertexCount_ = next;
    if (PumpMessages()) {
        DropTriangulation();
        return false;
    }
    return true;
}

bool CQD_Mesh::AddPoints(std::span<const _S_fPoint> points)
{
    std::vector<TSX_Point> input(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        input[i] = {points[i].x, points[i].y, points[i].z};
    pointsSubmitted_ += int32_t(points.size());
    return InsertPoints(input);
}

bool CQD_Mesh::AddPoints(std::vector<std::unique_ptr<CQD_Point>> points)
{
    std::vector<TSX_Point> input;
    input.reserve(points.size());
    for (const auto& p : points)
        if (p)
            input.push_back({float(p->x), float(p->y), float(p->z)});
    pointsSubmitted_ += int32_t(points.size());
    points.clear();
    return InsertPoints(input);
}

bool CQD_Mesh::LoadPoints(const std::string& path)
{
    if (!triangulation_)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const CQD_PointText text = CQD_ParsePointText(bytes);
    pointsSubmitted_ += int32_t(text.lines);
    std::vector<TSX_Point> input(text.points.size());
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = {text.points[i].x, text.points[i].y, text.points[i].z};
    return InsertPoints(input);
}

std::vector<uint32_t> CQD_Mesh::SamplesByNumber() const
{
    // Numbers are below the count handed out, each on one vertex: each id goes to
    // its number's place, and the places left empty (numbers merged away) drop out.
    const TSX_Delaunay& t = *triangulation_;
    const uint32_t records = t.VertexRecordCount();
    auto isSample = [&](const TSX_Vertex& v) { return v.index != -1 && !(v.flags & TSX_FrameVertex); };
    std::vector<uint32_t> byNumber(size_t(std::max(vertexCount_, 0)), kNone);
    bool placed = true;
    for (uint32_t id = 0; id < records && placed; ++id) {
        const TSX_Vertex& v = t.VertexRecord(id);
        if (!isSample(v))
            continue;
        placed = v.index >= 0 && size_t(v.index) < byNumber.size() && byNumber[size_t(v.index)] == kNone;
        if (placed)
            byNumber[size_t(v.index)] = id;
    }
    if (placed) {
        byNumber.erase(std::remove(byNumber.begin(), byNumber.end(), kNone), byNumber.end());
        return byNumber;
    }
    // Numbers out of that rule: by number, then by id.
    std::vector<std::pair<int32_t, uint32_t>> numbered;
    for (uint32_t id = 0; id < records; ++id)
        if (isSample(t.VertexRecord(id)))
            numbered.push_back({t.VertexRecord(id).index, id});
    std::sort(numbered.begin(), numbered.end());
    std::vector<uint32_t> samples(numbered.size());
    for (size_t k = 0; k < numbered.size(); ++k)
        samples[k] = numbered[k].second;
    return samples;
}

std::vector<uint32_t> CQD_Mesh::TakeOverSamples(std::span<const uint32_t> samples)
{
    const TSX_Delaunay& t = *triangulation_;
    const std::span<const uint32_t> byNumber = samples;
    std::vector<uint32_t> meshId(t.VertexRecordCount(), kNone);
    vertices_.clear();
    vertices_.resize(byNumber.size());
    tsx::ParallelFor(byNumber.size(), [&](size_t k) {
        const TSX_Vertex& v = t.VertexRecord(byNumber[k]);
        CQD_MeshVertex& m = vertices_[k];
        m.x = v.x;
        m.y = v.y;
        m.z = v.z;
        m.index = v.index;
        // The hierarchy's own flags say how the triangulation was built, not what the mesh is.
        m.flags = uint8_t(v.flags & TSX_HullVertex);
        meshId[byNumber[k]] = uint32_t(k);
    });
    return meshId;
}

void CQD_Mesh::CanonicalCrust(std::vector<uint32_t>& crust, std::span<const uint32_t> meshId) const
{
    // Each face in the mesh's vertex ids, turned so that its normal's first
    // non-zero component is positive (grid coordinates make the normal exact),
    // its lowest id first; the faces by their lowest id, then the other two.
    const size_t count = crust.size() / 3;
    tsx::ParallelFor(count, [&](size_t t) {
        uint32_t* f = &crust[3 * t];
        for (int k = 0; k < 3; ++k)
            f[k] = meshId[f[k]];
        const CQD_MeshVertex &a = vertices_[f[0]], &b = vertices_[f[1]], &d = vertices_[f[2]];
        const double ab[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double ad[3] = {double(d.x) - a.x, double(d.y) - a.y, double(d.z) - a.z};
        const double n[3] = {ab[1] * ad[2] - ab[2] * ad[1], ab[2] * ad[0] - ab[0] * ad[2],
                             ab[0] * ad[1] - ab[1] * ad[0]};
        const double lead = n[0] != 0 ? n[0] : n[1] != 0 ? n[1] : n[2];
        if (lead < 0)
            std::swap(f[1], f[2]);
        if (f[1] < f[0] && f[1] < f[2])
            std::rotate(f, f + 1, f + 3);
        else if (f[2] < f[0] && f[2] < f[1])
            std::rotate(f, f + 2, f + 3);
    });
    struct Face {
        uint32_t v[3];
    };
    std::vector<Face> ordered(count);
    const std::vector<uint32_t> start = CQD_SpreadIntoBuckets(
        count, 1, vertices_.size(), [&](size_t t, int) { return crust[3 * t]; },
        [&](size_t t, int, uint32_t at) {
            ordered[at] = {{crust[3 * t], crust[3 * t + 1], crust[3 * t + 2]}};
        });
    auto key = [](const Face& f) { return uint64_t(std::min(f.v[1], f.v[2])) << 32 | std::max(f.v[1], f.v[2]); };
    tsx::ParallelBlocks(vertices_.size(), 4096, [&](size_t first, size_t last) {
        for (size_t v = first; v < last; ++v)
            std::sort(ordered.begin() + start[v], ordered.begin() + start[v + 1],
                      [&](const Face& x, const Face& y) { return key(x) < key(y); });
    });
    tsx::ParallelFor(count, [&](size_t t) {
        for (int k = 0; k < 3; ++k)
            crust[3 * t + size_t(k)] = ordered[t].v[k];
    });
}

bool CQD_Mesh::Build()
{
    if (vertexCount_ == 0 || !triangulation_)
        return false;
    auto polesProgress = [this](int percent) {
        if (progress_ && percent >= 50) {
            progress_->Send(CQD_MeshMessagePercent, 0, percent);
            progress_->Send(CQD_MeshMessageProgress, CQD_MeshStagePoles, 2 * (percent - 50));
        }
        return PumpMessages();
    };
    TSX_Delaunay::PoleSplit split;
    if (!triangulation_->ComputePoles(poles_, vertexCount_, polesProgress, rebuildWithPoles_ ? &split : nullptr)) {
        Reset();
        return false;
    }
    if (split.pending) {
        RebuildWithPoles(split.needed);
        if (PumpMessages() || !triangulation_->FinishPoles(split.waiting, polesProgress)) {
            Reset();
            return false;
        }
    }
    triangles_.clear();
    seed_ = kNone;
    // The samples by their numbers, which follow the caller's order (the
    // triangulation's ids follow its insertion order, which depends on the
    // schedule), told apart before the crust's tolerance merges take numbers away.
    std::vector<uint32_t> samples = SamplesByNumber();
    std::vector<uint32_t> crust;
    auto crustProgress = [this](size_t count) {
        if (progress_)
            progress_->Send(CQD_MeshMessageProgress, CQD_MeshStageCrust, intptr_t(count));
        return PumpMessages();
    };
    if (!triangulation_->ExtractCrust(crust, crustProgress)) {
        Reset();
        return false;
    }
    // The mesh keeps the vertex records; the cells are no longer needed.
    triangulation_->ReleaseCells();
    const std::vector<uint32_t> meshId = TakeOverSamples(samples);
    std::vector<uint32_t>().swap(samples);
    triangulation_.reset();
    CanonicalCrust(crust, meshId);
    crustNonManifoldShare_ = InsertCrustRecords(crust);
    std::vector<uint32_t>().swap(crust);
    if (!triangles_.empty()) {
        if (progress_)
            progress_->Send(CQD_MeshMessageProgress, CQD_MeshStageManifold, 0);
        ExtractManifold();
        RepairNonManifoldVertices();
        FillHoles();
    }
    return true;
}

uint32_t CQD_Mesh::LiveTriangleCount() const
{
    return uint32_t(
        CQD_SumOnTeam<size_t>(triangles_.size(), [&](size_t t) -> size_t { return triangles_[t].IsLive(); }));
}

int CQD_Mesh::EdgeOf(const CQD_MeshTriangle& t, uint32_t u, uint32_t w) const
{
    int found = 0, other = -1;
    for (int i = 0; i < 3; ++i) {
        if (t.vertex[i] == u || t.vertex[i] == w)
            ++found;
        else
            other = i;
    }
    return found == 2 ? other : -1;
}

void CQD_Mesh::LinkEdges(uint32_t id)
{
    for (int i = 0; i < 3; ++i) {
        const uint32_t u = triangles_[id].vertex[(i + 1) % 3], w = triangles_[id].vertex[(i + 2) % 3];
        for (uint32_t s : vertices_[u].triangles) {
            const int j = EdgeOf(triangles_[s], u, w);
            if (j < 0)
                continue;
            triangles_[id].edge[i].push_back(s);
            triangles_[s].edge[j].push_back(id);
        }
    }
}

double CQD_Mesh::InsertCrustRecords(std::span<const uint32_t> crust)
{
    // One record after another would find each edge's triangles by reading the
    // records of every triangle around a corner, at scattered addresses. Here each
    // vertex's triangles are gathered first, each with its two other corners, so
    // that one contiguous read finds them; the lists come out as one by one (the
    // other triangles on an edge, and a vertex's triangles, by id).
    struct Incidence {
        uint32_t triangle, other[2];
    };
    const size_t count = crust.size() / 3;
    std::vector<Incidence> around(3 * count);
    const std::vector<uint32_t> start = CQD_SpreadIntoBuckets(
        count, 3, vertices_.size(), [&](size_t t, int k) { return crust[3 * t + size_t(k)]; },
        [&](size_t t, int k, uint32_t at) {
            around[at] = {uint32_t(t), {crust[3 * t + size_t((k + 1) % 3)], crust[3 * t + size_t((k + 2) % 3)]}};
        });
    // The repairs and the holes add a few records (about 1 % on a machined part):
    // room for them now spares moving every record when the first comes.
    triangles_.reserve(count + count / 32 + 64);
    triangles_.resize(count);
    // An edge's triangles are found among those of either end (both hold them, in
    // the same order) and its list is sized once. The gathered
    // triangles of the corners a few triangles on are asked for ahead: the walk
    // waits mostly on those reads.
    constexpr size_t kAhead = 8;
    // The lists longer than the inline ones (most edges of a crust carry more than
    // three triangles) are lent, as the vertex lists are, from one block per range
    // of triangles that the mesh owns: no allocation (and later release) each, and
    // a walk over the records finds them in order.
    constexpr size_t kRange = 4096;
    std::vector<std::vector<uint32_t>> edgeLists((count + kRange - 1) / kRange);
    // Per range, its edges (each counted from its triangle of the lowest id) and
    // those of more than two triangles.
    struct Edges {
        size_t all = 0, nonManifold = 0;
    };
    std::vector<Edges> edges(edgeLists.size());
    tsx::ParallelBlocks(count, kRange, [&](size_t first, size_t last) {
        std::vector<uint32_t> found, toY, toZ;
        std::vector<uint32_t>& lent = edgeLists[first / kRange];
        Edges& counted = edges[first / kRange];
        // A long list goes at the end of the range's block, its size kept: the
        // lists adopt their places once the block has stopped growing.
        std::vector<uint32_t> sizes(3 * (last - first), 0);
        auto put = [&](size_t t, int k, const std::vector<uint32_t>& ids) {
            if (ids.size() <= CQD_IdList::kInline) {
                triangles_[t].edge[k].assign(ids.data(), uint32_t(ids.size()));
                return;
            }
            lent.insert(lent.end(), ids.begin(), ids.end());
            sizes[3 * (t - first) + size_t(k)] = uint32_t(ids.size());
        };
        for (size_t t = first; t < last; ++t) {
            if (t + 2 * kAhead < count)
                for (int k = 0; k < 3; ++k)
                    __builtin_prefetch(&start[crust[3 * (t + 2 * kAhead) + size_t(k)]]);
            if (t + kAhead < count)
                for (int k = 0; k < 3; ++k) {
                    const uint32_t u = crust[3 * (t + kAhead) + size_t(k)];
                    const char* from = reinterpret_cast<const char*>(around.data() + start[u]);
                    const char* to = reinterpret_cast<const char*>(around.data() + start[u + 1]);
                    for (; from < to; from += 64)
                        __builtin_prefetch(from);
                }
            CQD_MeshTriangle& T = triangles_[t];
            for (int k = 0; k < 3; ++k)
                T.vertex[k] = crust[3 * t + size_t(k)];
            // Two corners' triangles hold all three edges' triangles: the corner
            // with fewest gives its two edges', the next fewest the third's.
            auto degree = [&](int k) { return start[T.vertex[k] + 1] - start[T.vertex[k]]; };
            int x = 0, y = 1, z = 2;
            if (degree(y) < degree(x))
                std::swap(x, y);
            if (degree(z) < degree(y))
                std::swap(y, z);
            if (degree(y) < degree(x))
                std::swap(x, y);
            const uint32_t cx = T.vertex[x], cy = T.vertex[y], cz = T.vertex[z];
            toY.clear();
            toZ.clear();
            for (uint32_t j = start[cx]; j < start[cx + 1]; ++j) {
                const Incidence& a = around[j];
                if (a.triangle == t)
                    continue;
                if (a.other[0] == cy || a.other[1] == cy)
                    toY.push_back(a.triangle);
                if (a.other[0] == cz || a.other[1] == cz)
                    toZ.push_back(a.triangle);
            }
            found.clear();
            for (uint32_t j = start[cy]; j < start[cy + 1]; ++j) {
                const Incidence& a = around[j];
                if (a.triangle != t && (a.other[0] == cz || a.other[1] == cz))
                    found.push_back(a.triangle);
            }
            // Edge k lies opposite corner k; the long lists go into the block in
            // the order of the edges, as they are adopted below.
            const std::vector<uint32_t>* onEdge[3];
            onEdge[z] = &toY;
            onEdge[y] = &toZ;
            onEdge[x] = &found;
            for (int k = 0; k < 3; ++k) {
                const std::vector<uint32_t>& ids = *onEdge[k];
                if (std::all_of(ids.begin(), ids.end(), [t](uint32_t s) { return s > t; })) {
                    ++counted.all;
                    counted.nonManifold += ids.size() > 1;
                }
                put(t, k, ids);
            }
        }
        uint32_t* at = lent.data();
        for (size_t t = first; t < last; ++t)
            for (int k = 0; k < 3; ++k)
                if (const uint32_t n = sizes[3 * (t - first) + size_t(k)]; n != 0) {
                    triangles_[t].edge[k].adopt(at, n);
                    at += n;
                }
    });
    // Each vertex's list in place in one block, rather than one allocation (and
    // one release) per vertex. The lists left from before let go of the old block
    // first; a list that grows later moves to its own.
    std::vector<uint32_t> lists(around.size());
    tsx::ParallelBlocks(vertices_.size(), 4096, [&](size_t first, size_t last) {
        for (size_t v = first; v < last; ++v) {
            for (uint32_t j = start[v]; j < start[v + 1]; ++j)
                lists[j] = around[j].triangle;
            vertices_[v].triangles.adopt(lists.data() + start[v], start[v + 1] - start[v]);
        }
    });
    vertexLists_.swap(lists);
    edgeLists_.swap(edgeLists);
    Edges total;
    for (const Edges& e : edges) {
        total.all += e.all;
        total.nonManifold += e.nonManifold;
    }
    return total.all ? double(total.nonManifold) / double(total.all) : 0;
}

uint32_t CQD_Mesh::InsertRecord(uint32_t a, uint32_t b, uint32_t d)
{
    const uint32_t id = uint32_t(triangles_.size());
    triangles_.emplace_back();
    CQD_MeshTriangle& t = triangles_.back();
    t.vertex[0] = a;
    t.vertex[1] = b;
    t.vertex[2] = d;
    LinkEdges(id);
    for (uint32_t v : {a, b, d})
        vertices_[v].triangles.push_back(id);
    return id;
}

uint32_t CQD_Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t d)
{
    const uint32_t n = uint32_t(vertices_.size());
    if (a >= n || b >= n || d >= n || a == b || b == d || a == d)
        return kNone;
    const uint32_t corners[3] = {a, b, d};
    for (int i = 0; i < 3; ++i) {
        const uint32_t u = corners[(i + 1) % 3], w = corners[(i + 2) % 3];
        std::vector<uint32_t> onEdge;
        for (uint32_t s : vertices_[u].triangles)
            if (EdgeOf(triangles_[s], u, w) >= 0)
                onEdge.push_back(s);
        if (onEdge.size() >= 2) {
            for (uint32_t s : onEdge) {
                triangles_[s].flags |= CQD_TriangleMarked;
                for (const CQD_IdList& e : triangles_[s].edge)
                    for (uint32_t r : e)
                        triangles_[r].flags |= CQD_TriangleMarked;
            }
            return kNone;
        }
    }
    const CQD_MeshVertex &A = vertices_[a], &B = vertices_[b], &D = vertices_[d];
    const CQD_Vector ab(double(B.x) - A.x, double(B.y) - A.y, double(B.z) - A.z);
    const CQD_Vector ad(double(D.x) - A.x, double(D.y) - A.y, double(D.z) - A.z);
    const CQD_Vector n3 = ab.VectorProduct(ad);
    if (CQD_Precision::IsZero(n3.x) && CQD_Precision::IsZero(n3.y) && CQD_Precision::IsZero(n3.z))
        return kNone;
    return InsertRecord(a, b, d);
}

void CQD_Mesh::RemoveTriangle(uint32_t id)
{
    CQD_MeshTriangle& t = triangles_[id];
    if (!t.IsLive())
        return;
    for (int i = 0; i < 3; ++i) {
        const uint32_t u = t.vertex[(i + 1) % 3], w = t.vertex[(i + 2) % 3];
        for (uint32_t s : t.edge[i]) {
            const int j = EdgeOf(triangles_[s], u, w);
            if (j >= 0)
                triangles_[s].edge[j].remove(id);
        }
        t.edge[i].clear();
    }
    for (uint32_t& v : t.vertex) {
        if (v != kNone)
            vertices_[v].triangles.remove(id);
        v = kNone;
    }
    t.flags |= CQD_TriangleRemoved;
    if (seed_ == id)
        seed_ = kNone;
}

void CQD_Mesh::RemoveTriangles(const std::vector<uint8_t>& remove)
{
    // What removing them one by one leaves: each list without them, in its order.
    std::vector<uint32_t> goneIds;
    for (uint32_t t = 0; t < triangles_.size(); ++t)
        if (remove[t] != 0 && triangles_[t].IsLive())
            goneIds.push_back(t);
    if (goneIds.empty())
        return;
    std::vector<uint8_t> gone(triangles_.size(), 0);
    for (uint32_t t : goneIds)
        gone[t] = 1;
    // Many: every list is read once, in storage order. A few: only the lists that
    // hold one, those of their corners and of the triangles across their edges
    // (lists are complete, so these are all), which costs less than reading all.
    const bool few = goneIds.size() <= triangles_.size() / 16;
    std::vector<uint8_t> touched, corner;
    if (few) {
        touched.assign(triangles_.size(), 0);
        corner.assign(vertices_.size(), 0);
        for (uint32_t t : goneIds) {
            const CQD_MeshTriangle& T = triangles_[t];
            for (uint32_t v : T.vertex)
                corner[v] = 1;
            for (const CQD_IdList& e : T.edge)
                for (uint32_t s : e)
                    touched[s] = !gone[s];
        }
    }
    auto isGone = [&](uint32_t id) { return gone[id] != 0; };
    tsx::ParallelFor(vertices_.size(), [&](size_t v) {
        if (!few || corner[v])
            vertices_[v].triangles.remove_if(isGone);
    });
    // The gone triangles' lists that live on the heap are released on this thread
    // when a team does the rest: releases from several threads at once queue on
    // the allocator's locks.
    const bool team = tsx::TeamFor(triangles_.size()) > 1;
    tsx::ParallelFor(triangles_.size(), [&](size_t t) {
        CQD_MeshTriangle& T = triangles_[t];
        if (!gone[t]) {
            if (!few || touched[t])
                for (CQD_IdList& e : T.edge)
                    e.remove_if(isGone);
            return;
        }
        if (!team)
            for (CQD_IdList& e : T.edge)
                e.clear();
        for (uint32_t& v : T.vertex)
            v = kNone;
        T.flags |= CQD_TriangleRemoved;
    });
    if (team)
        for (uint32_t t : goneIds)
            for (CQD_IdList& e : triangles_[t].edge)
                e.clear();
    if (seed_ != kNone && gone[seed_])
        seed_ = kNone;
}

uint32_t CQD_Mesh::NewVertex(double x, double y, double z)
{
    CQD_MeshVertex v;
    v.x = float(x);
    v.y = float(y);
    v.z = float(z);
    v.index = vertexCount_++;
    vertices_.push_back(std::move(v));
    return uint32_t(vertices_.size() - 1);
}
