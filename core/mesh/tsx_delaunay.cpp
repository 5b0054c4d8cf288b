// Incremental 3D Delaunay triangulation: hierarchy walk, duplicate and tolerance tests, cavity rebuild.
#include "core/mesh/tsx_delaunay.h"

#include "core/mesh/tsx_merge_grid.h"
#include "core/mesh/tsx_spatial_sort.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <stdexcept>

namespace {

// The face opposite vertex f of a cell, as the first three vertices of a
// positively oriented new cell whose fourth vertex is the inserted point.
constexpr int kFaceVertices[4][3] = {{1, 3, 2}, {0, 2, 3}, {0, 3, 1}, {0, 1, 2}};

// Edge tables above this many slots are released after their cavity.
constexpr size_t kLargeEdgeTable = 16384;

// The level generator keeps its own modulus; the seed is reduced by another.
constexpr int32_t kSeedModulus = 32549;
constexpr int32_t kGeneratorModulus = 32749;

} // namespace

TSX_Delaunay::TSX_Delaunay(float bound, float tolerance, int32_t /*reserved*/, int32_t seed, int32_t ratio,
                           int32_t levels, int32_t topWalkMinimum, float sampleGrowth, int32_t sampleMinimum,
                           int32_t blockSize)
    : tolerance_(tolerance),
      tolerance2_(tolerance * tolerance),
      maxLevel_(std::clamp(std::min(levels, kMaxLevels) - 1, 0, kMaxLevels - 1)),
      ratio_(ratio),
      randomState_(((seed % kSeedModulus) + kSeedModulus) % kSeedModulus),
      topWalkMinimum_(topWalkMinimum),
      sampleGrowth_(sampleGrowth),
      sampleMinimum_(sampleMinimum),
      bounds_(TSX_PredicateBounds::FromBound(bound)),
      vertices_(uint32_t(std::clamp(blockSize > 0 ? blockSize : 5000, 1, 1 << 20))),
      cells_(7u * uint32_t(std::clamp(blockSize > 0 ? blockSize : 5000, 1, 1 << 20)))
{
    topSample_.reserve(sampleCapacity_);
    lowerSample_.reserve(sampleCapacity_);
    BuildLevel();
}

TSX_Delaunay::~TSX_Delaunay() = default;

int32_t TSX_Delaunay::GetVertexCount() const
{
    return levelCounts_[0] - kFrameVertexCount;
}

int32_t TSX_Delaunay::LevelVertexCount(int level) const
{
    return level >= 0 && level <= topLevel_ ? levelCounts_[level] : 0;
}

uint32_t TSX_Delaunay::Representative(uint32_t vertex, int level) const
{
    const TSX_Vertex& v = vertices_[vertex];
    return level == 0 ? v.rep0 : upperReps_[v.upperReps + level - 1];
}

[[gnu::always_inline]] inline void TSX_Delaunay::SetRepresentative(uint32_t vertex, int level, uint32_t cell)
{
    TSX_Vertex& v = vertices_[vertex];
    uint32_t& rep = level == 0 ? v.rep0 : upperReps_[v.upperReps + level - 1];
    if (vertex < uint32_t(kFrameVertexCount))
        // Parallel insertions may give a frame vertex a new cell at once: the last store
        // wins, and it is a live cell, as a later death of that cell stores again.
        std::atomic_ref<uint32_t>(rep).store(cell, std::memory_order_relaxed);
    else
        rep = cell;
}

[[gnu::always_inline]] inline uint32_t TSX_Delaunay::NewCell(CavityScratch& s, int level, uint32_t v0, uint32_t v1,
                                                            uint32_t v2, uint32_t v3)
{
    uint32_t id;
    if (s.freeCells != kNoCell) {
        id = s.freeCells;
        s.freeCells = cells_[id].neighbour[0];
        --s.freeCount;
    } else if (!s.locks) {
        id = cells_.Add();
    } else {
        id = s.nextFresh++; // the caller made sure the run holds the cavity's cells
    }
    CQD_Facet& c = cells_[id];
    c.vertex[0] = v0;
    c.vertex[1] = v1;
    c.vertex[2] = v2;
    c.vertex[3] = v3;
    std::fill(std::begin(c.neighbour), std::end(c.neighbour), kNoCell);
    c.state = 1;
    c.level = uint8_t(level);
    if (newCells_)
        newCells_->push_back(id);
    return id;
}

void TSX_Delaunay::BuildLevel()
{
    ++topLevel_;
    const int top = topLevel_;
    if (top == 0) {
        auto frameVertex = [&](double x, double y, double z) {
            const uint32_t id = vertices_.Add();
            TSX_Vertex& v = vertices_[id];
            v = TSX_Vertex{};
            v.x = float(x);
            v.y = float(y);
            v.z = float(z);
            v.flags = TSX_FrameVertex;
            v.upperReps = uint32_t(upperReps_.size());
            upperReps_.resize(upperReps_.size() + size_t(maxLevel_), kNoCell);
            return id;
        };
        // The centre stands for the outside of the frame and is in no inner cell.
        frameCentre_ = frameVertex(0, 0, 0);
        const double R = bounds_.R;
        for (int k = 0; k < 8; ++k)
            corners_[k] = frameVertex(k & 4 ? R : -R, k & 2 ? R : -R, k & 1 ? R : -R);
    }
    vertices_[frameCentre_].level = int16_t(top);
    for (uint32_t corner : corners_)
        vertices_[corner].level = int16_t(top);
    levelCounts_[top] = kFrameVertexCount;

    // Corners by the signs of x, y, z: --- is 0, --+ is 1, ... +++ is 7.
    const uint32_t* k = corners_;
    const uint32_t c1 = NewCell(scratch_, top, k[0], k[4], k[2], k[1]);
    const uint32_t c2 = NewCell(scratch_, top, k[4], k[2], k[1], k[5]);
    const uint32_t c3 = NewCell(scratch_, top, k[2], k[1], k[5], k[3]);
    const uint32_t c4 = NewCell(scratch_, top, k[4], k[2], k[5], k[6]);
    const uint32_t c5 = NewCell(scratch_, top, k[6], k[2], k[5], k[3]);
    const uint32_t c6 = NewCell(scratch_, top, k[7], k[6], k[5], k[3]);
    auto link = [&](uint32_t a, int fa, uint32_t b, int fb) {
        cells_[a].neighbour[fa] = b;
        cells_[b].neighbour[fb] = a;
    };
    link(c1, 0, c2, 3);
    link(c2, 0, c3, 3);
    link(c2, 2, c4, 3);
    link(c3, 1, c5, 0);
    link(c4, 0, c5, 3);
    link(c5, 1, c6, 0);
    for (int i : {0, 1, 2, 4})
        SetRepresentative(k[i], top, c1);
    for (int i : {3, 5, 6, 7})
        SetRepresentative(k[i], top, c6);

    for (uint32_t v : lowerSample_)
        vertices_[v].flags &= uint8_t(~TSX_InLowerSample);
    lowerSample_.swap(topSample_);
    for (uint32_t v : lowerSample_)
        vertices_[v].flags = uint8_t((vertices_[v].flags & ~TSX_InTopSample) | TSX_InLowerSample);
    topSample_.clear();
    topSample_.push_back(k[0]);
    vertices_[k[0]].flags |= TSX_InTopSample;
}

int TSX_Delaunay::DrawLevel()
{
    auto hit = [&] {
        randomState_ = (randomState_ * 421 + 2073) % kGeneratorModulus;
        return ratio_ > 0 && randomState_ % ratio_ == 0;
    };
    int level = 0;
    if (hit()) {
        while (level < maxLevel_) {
            ++level;
            if (!hit())
                break;
        }
    }
    return level;
}

void TSX_Delaunay::ResetStamps()
{
    for (uint32_t id = 0; id < cells_.Size(); ++id)
        if (cells_[id].state != 0)
            cells_[id].state = 1;
    scratch_.stamp = 2;
}

void TSX_Delaunay::NextStamp()
{
    // Stamps live in the cells' state; before they could wrap, every live cell
    // is made plainly live again so that no stale stamp can be mistaken.
    if (scratch_.stamp >= INT32_MAX - 1)
        ResetStamps();
    ++scratch_.stamp;
}

double TSX_Delaunay::Distance2(const TSX_Vertex& v, const TSX_GridPoint& p) const
{
    const double dx = double(v.x) - double(p.x);
    const double dy = double(v.y) - double(p.y);
    const double dz = double(v.z) - double(p.z);
    return dx * dx + dy * dy + dz * dz;
}

int TSX_Delaunay::Orientation(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const
{
    return TSX_Orientation(bounds_, vertices_[a], vertices_[b], vertices_[c], vertices_[d]);
}

uint32_t TSX_Delaunay::NearestSample(const std::vector<uint32_t>& sample, const TSX_GridPoint& p) const
{
    uint32_t best = sample.front();
    double bestDistance = Distance2(vertices_[best], p);
    for (size_t i = 1; i < sample.size(); ++i) {
        const double d = Distance2(vertices_[sample[i]], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = sample[i];
        }
    }
    return best;
}

uint32_t TSX_Delaunay::NearestCellVertex(const CQD_Facet& cell, const TSX_GridPoint& p) const
{
    double d[4];
    for (int k = 0; k < 4; ++k)
        d[k] = Distance2(vertices_[cell.vertex[k]], p);
    const int a = d[0] < d[1] ? 0 : 1;
    const int b = d[2] < d[3] ? 2 : 3;
    return cell.vertex[d[a] < d[b] ? a : b];
}

uint32_t TSX_Delaunay::Locate(uint32_t start, const TSX_GridPoint& p, int& coincident, TSX_CellLocks* locks) const
{
    coincident = -1;
    uint32_t current = start;
    int came = -1; // the face we entered through: p is known to lie strictly inside it
    for (;;) {
        const CQD_Facet& c = cells_[current];
        const TSX_Vertex& v0 = vertices_[c.vertex[0]];
        const TSX_Vertex& v1 = vertices_[c.vertex[1]];
        const TSX_Vertex& v2 = vertices_[c.vertex[2]];
        const TSX_Vertex& v3 = vertices_[c.vertex[3]];
        int s[4];
        int exit = -1;
        s[0] = came == 0 ? 1 : TSX_Orientation(bounds_, p, v1, v2, v3);
        if (s[0] < 0) {
            exit = 0;
        } else {
            s[1] = came == 1 ? 1 : TSX_Orientation(bounds_, v0, p, v2, v3);
            if (s[1] < 0) {
                exit = 1;
            } else {
                s[2] = came == 2 ? 1 : TSX_Orientation(bounds_, v0, v1, p, v3);
                if (s[2] < 0) {
                    exit = 2;
                } else {
                    s[3] = came == 3 ? 1 : TSX_Orientation(bounds_, v0, v1, v2, p);
                    if (s[3] < 0)
                        exit = 3;
                }
            }
        }
        if (exit < 0) {
            const int positives = (s[0] > 0) + (s[1] > 0) + (s[2] > 0) + (s[3] > 0);
            if (positives == 1)
                for (int k = 0; k < 4; ++k)
                    if (s[k] > 0)
                        coincident = k;
            return current;
        }
        const uint32_t next = c.neighbour[exit];
        if (next == kNoCell)
            return kNoCell;
        if (locks &&
            !AdmitNeighbour(*locks, next, c.vertex[0] + c.vertex[1] + c.vertex[2] + c.vertex[3] - c.vertex[exit]))
            return kBusy;
        const CQD_Facet& n = cells_[next];
        came = 0;
        while (n.neighbour[came] != current)
            ++came;
        current = next;
    }
}

const TSX_Vertex* TSX_Delaunay::FindWithinTolerance(const CQD_Facet& cell, const TSX_GridPoint& p)
{
    const double limit = double(tolerance2_);
    // Frame vertices are no points of the caller's: nothing merges into them.
    auto near = [&](uint32_t id) {
        const TSX_Vertex& v = vertices_[id];
        return !(v.flags & TSX_FrameVertex) && Distance2(v, p) < limit;
    };
    for (uint32_t id : cell.vertex)
        if (near(id))
            return &vertices_[id];

    // Then the cells around each of the four vertices, breadth first from its
    // representative; visited cells carry this insertion's mark in their state.
    const int32_t mark = -scratch_.stamp;
    for (uint32_t centre : cell.vertex) {
        const TSX_Vertex& v = vertices_[centre];
        if ((v.flags & TSX_FrameVertex) || v.index == -1)
            continue;
        std::vector<uint32_t>& stack = scratch_.stack;
        stack.clear();
        if (cells_[v.rep0].state != mark) {
            cells_[v.rep0].state = mark;
            stack.push_back(v.rep0);
        }
        for (size_t head = 0; head < stack.size(); ++head) {
            const CQD_Facet& around = cells_[stack[head]];
            for (uint32_t id : around.vertex)
                if (near(id))
                    return &vertices_[id];
            for (int f = 0; f < 4; ++f) {
                if (around.vertex[f] == centre)
                    continue; // the one face that does not contain the centre
                const uint32_t next = around.neighbour[f];
                if (next != kNoCell && cells_[next].state != mark) {
                    cells_[next].state = mark;
                    stack.push_back(next);
                }
            }
        }
    }
    return nullptr;
}

bool TSX_Delaunay::FindConflicts(CavityScratch& s, uint32_t found, const TSX_GridPoint& p)
{
    std::vector<uint32_t>& conflicts = s.conflicts;
    std::vector<BoundaryFace>& boundary = s.boundary;
    std::vector<uint32_t>& stack = s.stack;
    conflicts.clear();
    boundary.clear();
    stack.clear();

    // The cavity: every cell whose circumsphere contains p, reached through faces
    // from the cell that contains it. Iterative, as cavities can be large.
    cells_[found].state = 0;
    conflicts.push_back(found);
    stack.push_back(found);
    while (!stack.empty()) {
        const uint32_t id = stack.back();
        stack.pop_back();
        uint32_t next[4];
        // The neighbours are scattered in memory: ask for all four at once.
        for (int f = 0; f < 4; ++f) {
            next[f] = cells_[id].neighbour[f];
            if (next[f] != kNoCell)
                __builtin_prefetch(&cells_[next[f]]);
        }
        if (s.locks) {
            const uint32_t* v = cells_[id].vertex;
            const uint32_t all = v[0] + v[1] + v[2] + v[3];
            for (int f = 0; f < 4; ++f)
                if (next[f] != kNoCell && !AdmitNeighbour(*s.locks, next[f], all - v[f])) {
                    RestoreConflicts(s);
                    return false;
                }
        }
        // The in-sphere tests of all four first, then what follows from them: the
        // tests do not wait on each other's outcome, which is a coin toss to the
        // branch predictor. 0: in the cavity already, 1: its boundary, -1: joins it
        // (p inside its circumsphere, or one of its vertices).
        int side[4];
        for (int f = 0; f < 4; ++f) {
            side[f] = 1;
            if (next[f] == kNoCell)
                continue;
            const CQD_Facet& n = cells_[next[f]];
            if (n.state == 0)
                side[f] = 0;
            else if (n.state != s.stamp)
                side[f] = TSX_InSphereSign(bounds_, vertices_[n.vertex[0]], vertices_[n.vertex[1]],
                                           vertices_[n.vertex[2]], vertices_[n.vertex[3]], p) > 0
                              ? 1
                              : -1;
        }
        for (int f = 0; f < 4; ++f) {
            if (side[f] > 0) {
                if (next[f] != kNoCell)
                    cells_[next[f]].state = s.stamp;
                boundary.push_back({id, f, kNoCell});
            } else if (side[f] < 0) {
                cells_[next[f]].state = 0;
                conflicts.push_back(next[f]);
                stack.push_back(next[f]);
            }
        }
    }
    return true;
}

bool TSX_Delaunay::CavityHasVertexWithin(const TSX_GridPoint& p) const
{
    const double limit = double(tolerance2_);
    for (const BoundaryFace& face : scratch_.boundary) {
        const CQD_Facet& dead = cells_[face.conflictCell];
        for (int k : kFaceVertices[face.face])
            if (Distance2(vertices_[dead.vertex[k]], p) < limit)
                return true;
    }
    return false;
}

void TSX_Delaunay::RestoreConflicts(CavityScratch& s)
{
    for (uint32_t id : s.conflicts)
        cells_[id].state = 1;
}

void TSX_Delaunay::FillCavity(CavityScratch& s, int level, uint32_t vertex)
{
    // The cavity's boundary is a closed surface of F faces, so it has F / 2 + 2
    // vertices; up to kMaxCavityVertices of them get a local number for the table
    // that links the new cells, larger cavities go through the edge hash.
    std::vector<BoundaryFace>& boundary = s.boundary;
    const size_t m = boundary.size() / 2 + 2;
    bool local = m <= kMaxCavityVertices;
    uint32_t numbered = 0;
    if (local && s.faceNumbers.size() < boundary.size())
        s.faceNumbers.resize(boundary.size());
    uint32_t* numbers = s.faceNumbers.data();
    auto cavityNumber = [&](uint32_t id) -> uint8_t& {
        return id < uint32_t(kFrameVertexCount) ? s.frameNumbers[id] : vertices_[id].cavityNumber;
    };

    // One new cell on every boundary face, linked to the cell outside it.
    for (BoundaryFace& face : boundary) {
        const CQD_Facet& dead = cells_[face.conflictCell];
        const int* fv = kFaceVertices[face.face];
        const uint32_t a = dead.vertex[fv[0]], b = dead.vertex[fv[1]], c = dead.vertex[fv[2]];
        const uint32_t outside = dead.neighbour[face.face];
        const uint32_t id = NewCell(s, level, a, b, c, vertex);
        CQD_Facet& cell = cells_[id];
        cell.neighbour[3] = outside;
        if (outside != kNoCell) {
            // Exactly one of its links points back; found without branches.
            uint32_t* link = cells_[outside].neighbour;
            const uint32_t dead = face.conflictCell;
            link[(link[1] == dead) + 2 * (link[2] == dead) + 3 * (link[3] == dead)] = id;
        }
        face.newCell = id;
        SetRepresentative(a, level, id);
        SetRepresentative(b, level, id);
        SetRepresentative(c, level, id);
        if (local) {
            // Numbered without branches: whether a vertex is new to the cavity is
            // anyone's guess. Its slot in cavityVertices is written either way and
            // kept only when it is.
            const uint32_t abc[3] = {a, b, c};
            uint32_t packed = 0;
            for (int k = 0; k < 3; ++k) {
                uint8_t& number = cavityNumber(abc[k]);
                const uint32_t known = number;
                s.cavityVertices[numbered] = abc[k];
                numbered += known == 0;
                const uint32_t own = known == 0 ? numbered : known;
                number = uint8_t(own);
                packed |= (own - 1) << (8 * k);
            }
            *numbers++ = packed;
            // More vertices than a sphere has: the table could not hold them.
            if (numbered > m)
                local = false;
        }
    }
    SetRepresentative(vertex, level, boundary.front().newCell);

    if (local) {
        // Each boundary face is oriented alike (the new vertex on its positive
        // side), so its edges a->b, b->c, c->a each come once, and the cell across
        // an edge is the one that holds it reversed. An m x m table indexed by the
        // directed edge's cavity numbers pairs them without probing or branches;
        // every entry read was written for this cavity.
        if (s.edgeCells.size() < m * m)
            s.edgeCells.resize(m * m);
        uint32_t* table = s.edgeCells.data();
        numbers = s.faceNumbers.data();
        for (const BoundaryFace& face : boundary) {
            const uint32_t n = *numbers++;
            const size_t a = n & 0xFF, b = (n >> 8) & 0xFF, c = n >> 16;
            table[a * m + b] = face.newCell;
            table[b * m + c] = face.newCell;
            table[c * m + a] = face.newCell;
        }
        numbers = s.faceNumbers.data();
        for (const BoundaryFace& face : boundary) {
            const uint32_t n = *numbers++;
            const size_t a = n & 0xFF, b = (n >> 8) & 0xFF, c = n >> 16;
            uint32_t* link = cells_[face.newCell].neighbour;
            link[0] = table[c * m + b];
            link[1] = table[a * m + c];
            link[2] = table[b * m + a];
        }
    } else {
        LinkThroughEdgeHash(s);
    }
    for (uint32_t k = 0; k < numbered; ++k)
        cavityNumber(s.cavityVertices[k]) = 0;

    // The dead cells become reusable only now that the level is rebuilt; the one
    // that held the point comes first, for the next point, its neighbour on the
    // curve, to build on cells still in the cache.
    for (size_t k = s.conflicts.size(); k-- > 0;) {
        const uint32_t id = s.conflicts[k];
        cells_[id].neighbour[0] = s.freeCells;
        s.freeCells = id;
    }
    s.freeCount += uint32_t(s.conflicts.size());
}

void TSX_Delaunay::LinkThroughEdgeHash(CavityScratch& s)
{
    // Each edge of the cavity's boundary is shared by exactly two new cells,
    // which meet across the face made of that edge and the new vertex. Pair them
    // through a table keyed by the edge.
    std::vector<EdgeSlot>& edges = s.edges;
    size_t size = 16;
    while (size < 4 * s.boundary.size())
        size *= 2;
    if (edges.size() < size) {
        edges.assign(size, EdgeSlot{});
        s.edgeStamp = 0;
    }
    s.edgeStamp += 4;
    if (s.edgeStamp == 0) {
        std::fill(edges.begin(), edges.end(), EdgeSlot{});
        s.edgeStamp = 4;
    }
    const size_t mask = size - 1;
    for (const BoundaryFace& face : s.boundary) {
        CQD_Facet& cell = cells_[face.newCell];
        for (int i = 0; i < 3; ++i) {
            const uint32_t u = cell.vertex[(i + 1) % 3], w = cell.vertex[(i + 2) % 3];
            const uint64_t key = u < w ? uint64_t(u) << 32 | w : uint64_t(w) << 32 | u;
            for (size_t at = size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; at = (at + 1) & mask) {
                EdgeSlot& slot = edges[at];
                if ((slot.stampAndFace & ~3u) != s.edgeStamp) {
                    slot = {key, face.newCell, s.edgeStamp | uint32_t(i)};
                    break;
                }
                if (slot.key == key) {
                    cell.neighbour[i] = slot.cell;
                    cells_[slot.cell].neighbour[slot.stampAndFace & 3u] = face.newCell;
                    break;
                }
            }
        }
    }

    // A rare huge cavity (points on a surface, far from the frame) leaves a huge
    // table: give it back rather than carry it to the end.
    if (edges.size() > kLargeEdgeTable)
        std::vector<EdgeSlot>().swap(edges);
}

int TSX_Delaunay::AddLevelFor(int drawn)
{
    if (drawn <= topLevel_)
        return drawn;
    BuildLevel();
    return std::min(drawn, topLevel_); // one new level per insertion
}

uint32_t TSX_Delaunay::LocateThroughHierarchy(const TSX_GridPoint& p, int level, uint32_t (&found)[kMaxLevels],
                                              int lowest) const
{
    // A small top level is skipped by the points not drawn on it.
    int start = topLevel_;
    if (level < topLevel_ && levelCounts_[topLevel_] < topWalkMinimum_)
        start = topLevel_ - 1;
    uint32_t startVertex = topSample_.front();
    if (start == topLevel_ && levelCounts_[start] > sampleMinimum_)
        startVertex = NearestSample(topSample_, p);
    else if (start == topLevel_ - 1 && levelCounts_[start] > sampleMinimum_ && !lowerSample_.empty())
        startVertex = NearestSample(lowerSample_, p);

    uint32_t cell = Representative(startVertex, start);
    for (int j = start; j >= lowest; --j) {
        int coincident = -1;
        cell = Locate(cell, p, coincident);
        found[j] = cell;
        if (cell == kNoCell)
            return kNoVertex; // only a point outside the frame could get here
        const CQD_Facet& c = cells_[cell];
        if (coincident >= 0)
            return c.vertex[coincident];
        if (j > lowest)
            cell = Representative(NearestCellVertex(c, p), j - 1);
    }
    return kNoVertex;
}

uint32_t TSX_Delaunay::AddVertex(const TSX_GridPoint& p, int32_t index, int level,
                                 const uint32_t (&found)[kMaxLevels])
{
    const uint32_t id = NewVertexRecord(p, index, level);
    LinkVertex(id, found);
    return id;
}

uint32_t TSX_Delaunay::NewVertexRecord(const TSX_GridPoint& p, int32_t index, int level)
{
    const uint32_t id = vertices_.Add();
    TSX_Vertex& v = vertices_[id];
    v = TSX_Vertex{};
    static_cast<TSX_GridPoint&>(v) = p;
    v.index = index;
    v.level = int16_t(level);
    if (level > 0) {
        v.upperReps = uint32_t(upperReps_.size());
        upperReps_.resize(upperReps_.size() + size_t(level), kNoCell);
    }

    auto sampleWanted = [&](const std::vector<uint32_t>& sample) {
        const float k = float(sample.size());
        return sample.size() < sampleCapacity_ && float(levelCounts_[topLevel_]) > sampleGrowth_ * k * k * k;
    };
    if (level == topLevel_ && sampleWanted(topSample_)) {
        topSample_.push_back(id);
        v.flags |= TSX_InTopSample;
    }
    if (level == topLevel_ - 1 && sampleWanted(lowerSample_)) {
        lowerSample_.push_back(id);
        v.flags |= TSX_InLowerSample;
    }
    return id;
}

void TSX_Delaunay::LinkVertex(uint32_t id, const uint32_t (&found)[kMaxLevels])
{
    // Level 0's cavity is already found; the levels are independent of each other.
    const TSX_GridPoint p = vertices_[id];
    FillCavity(scratch_, 0, id);
    ++levelCounts_[0];
    for (int j = 1; j <= vertices_[id].level; ++j) {
        FindConflicts(scratch_, found[j], p);
        FillCavity(scratch_, j, id);
        ++levelCounts_[j];
    }
}

TSX_Vertex* TSX_Delaunay::InsertPoint(float x, float y, float z, int32_t index)
{
    NextStamp();
    TSX_GridPoint p;
    const bool inside = bounds_.Snap(x, p.x) && bounds_.Snap(y, p.y) && bounds_.Snap(z, p.z);
    const int drawn = DrawLevel();
    if (!inside)
        return nullptr;
    const int b = AddLevelFor(drawn);
    uint32_t found[kMaxLevels];
    const uint32_t same = LocateThroughHierarchy(p, b, found);
    if (same != kNoVertex)
        return &vertices_[same];
    if (found[0] == kNoCell)
        return nullptr;

    FindConflicts(scratch_, found[0], p);
    // The nearest vertex of p is always one of its neighbours once inserted, so
    // when no vertex of the cavity is within the tolerance none is anywhere, and
    // the neighbourhood search can be skipped.
    if (index != -1 && tolerance2_ != 0 && CavityHasVertexWithin(p)) {
        RestoreConflicts(scratch_);
        if (const TSX_Vertex* near = FindWithinTolerance(cells_[found[0]], p))
            return const_cast<TSX_Vertex*>(near);
        FindConflicts(scratch_, found[0], p);
    }
    return &vertices_[AddVertex(p, index, b, found)];
}

void TSX_Delaunay::InsertPoints(std::span<const TSX_Point> points, std::span<TSX_Vertex*> vertices,
                                std::span<uint8_t> kept, Merging merging, Schedule schedule)
{
    const size_t n = points.size();
    if ((!vertices.empty() && vertices.size() != n) || (!kept.empty() && kept.size() != n))
        throw std::invalid_argument("TSX_Delaunay::InsertPoints: output sizes differ from the input's");
    if (n > size_t(INT32_MAX))
        throw std::length_error("TSX_Delaunay::InsertPoints: more points than vertex indices");

    // What each point becomes: a vertex id, or, after merging, an earlier point of
    // the batch it merged with (kFromBatch | its position).
    constexpr uint32_t kFromBatch = 0x80000000u;
    std::vector<uint32_t> target(n, kNoVertex);
    std::vector<TSX_GridPoint> snapped(n);
    std::vector<uint32_t> order; // the points to insert
    order.reserve(n);
    const double limit = double(tolerance2_);
    const double step = 2 * bounds_.c;
    const bool coincidencesOnly =
        merging == Merging::CoincidencesOnly || TSX_MergeGrid::MergesOnlyCoincidences(limit, step);
    for (size_t i = 0; i < n; ++i) {
        TSX_GridPoint& p = snapped[i];
        if (bounds_.Snap(points[i].x, p.x) && bounds_.Snap(points[i].y, p.y) && bounds_.Snap(points[i].z, p.z))
            order.push_back(uint32_t(i));
    }
    if (!coincidencesOnly) {
        // Merging in the caller's order, before the order changes.
        TSX_MergeGrid grid(limit, order.size() + size_t(GetVertexCount()));
        for (uint32_t id = 0; id < vertices_.Size(); ++id)
            if (!(vertices_[id].flags & TSX_FrameVertex))
                grid.Offer(vertices_[id], id);
        size_t keptCount = 0;
        for (uint32_t i : order) {
            const uint32_t merged = grid.Offer(snapped[i], kFromBatch | i);
            if (merged == TSX_MergeGrid::kKept)
                order[keptCount++] = i;
            else
                target[i] = merged;
        }
        order.resize(keptCount);
    }
    const uint32_t firstNew = vertices_.Size();
    InsertSorted(snapped, order, target, true, schedule);

    for (size_t i = 0; i < n; ++i) {
        const uint32_t t = target[i];
        const uint32_t v = t != kNoVertex && (t & kFromBatch) ? target[t & ~kFromBatch] : t;
        if (!vertices.empty())
            vertices[i] = v == kNoVertex ? nullptr : &vertices_[v];
        if (!kept.empty())
            kept[i] = v != kNoVertex && v >= firstNew && vertices_[v].index == int32_t(i);
    }
}

void TSX_Delaunay::InsertSorted(std::span<const TSX_GridPoint> snapped, std::span<uint32_t> order,
                                std::vector<uint32_t>& target, bool indexed, Schedule schedule)
{
    // A large batch, not dwarfed by what is already there, may go in on the team
    // (see InsertSortedInParallel); with Schedule::Team its cells are then
    // numbered canonically.
    if (schedule != Schedule::Serial && order.size() >= kTeamBatch && 4 * order.size() >= size_t(GetVertexCount())) {
        std::vector<uint32_t> roundEnds;
        TSX_SpatialSort(snapped, order, &roundEnds);
        InsertSortedInParallel(snapped, order, roundEnds, target);
        if (schedule == Schedule::Team)
            Canonicalise();
        return;
    }
    TSX_SpatialSort(snapped, order);

    // Each point is located from the cell of the one inserted before it, its
    // neighbour in the sorted order; only points drawn on upper levels walk the
    // hierarchy, which needs their cell on every level.
    const uint32_t firstNew = vertices_.Size();
    uint32_t hint = kNoCell;
    for (uint32_t i : order) {
        const TSX_GridPoint& p = snapped[i];
        NextStamp();
        const int b = AddLevelFor(DrawLevel());
        uint32_t found[kMaxLevels];
        uint32_t same = kNoVertex;
        if (b == 0 && hint != kNoCell) {
            int coincident = -1;
            found[0] = Locate(hint, p, coincident);
            if (found[0] != kNoCell && coincident >= 0)
                same = cells_[found[0]].vertex[coincident];
        } else {
            same = LocateThroughHierarchy(p, b, found);
        }
        if (same != kNoVertex || found[0] == kNoCell) {
            // A coincidence within the batch keeps the first in the caller's order.
            if (indexed && same != kNoVertex && same >= firstNew && vertices_[same].index > int32_t(i))
                vertices_[same].index = int32_t(i);
            target[i] = same;
            continue;
        }
        FindConflicts(scratch_, found[0], p);
        target[i] = AddVertex(p, indexed ? int32_t(i) : -1, b, found);
        hint = vertices_[target[i]].rep0;
    }
}

void TSX_Delaunay::InsertUnindexedPoints(std::span<const TSX_Point> points)
{
    if (points.size() > size_t(INT32_MAX))
        throw std::length_error("TSX_Delaunay::InsertUnindexedPoints: too many points");
    std::vector<TSX_GridPoint> snapped(points.size());
    std::vector<uint32_t> order;
    order.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        TSX_GridPoint& p = snapped[i];
        if (bounds_.Snap(points[i].x, p.x) && bounds_.Snap(points[i].y, p.y) && bounds_.Snap(points[i].z, p.z))
            order.push_back(uint32_t(i));
    }
    std::vector<uint32_t> target(points.size(), kNoVertex);
    InsertSorted(snapped, order, target, false);
}

int32_t TSX_Delaunay::CheckDelaunay() const
{
    int32_t levelZeroCells = 0;
    for (int level = topLevel_; level >= 0; --level) {
        for (uint32_t id = 0; id < cells_.Size(); ++id) {
            const CQD_Facet& c = cells_[id];
            if (!IsLive(c) || c.level != level)
                continue;
            if (Orientation(c.vertex[0], c.vertex[1], c.vertex[2], c.vertex[3]) != 1)
                return 0;
            for (int f = 0; f < 4; ++f) {
                const uint32_t next = c.neighbour[f];
                if (next == kNoCell)
                    continue;
                if (next >= cells_.Size())
                    return 0;
                const CQD_Facet& n = cells_[next];
                if (!IsLive(n) || n.level != level)
                    return 0;
                int back = -1;
                for (int t = 0; t < 4; ++t)
                    if (n.neighbour[t] == id)
                        back = back < 0 ? t : 4;
                if (back < 0 || back > 3)
                    return 0;
                // The shared face: the same three vertices on both sides.
                int shared = 0;
                for (int s = 0; s < 4; ++s)
                    if (s != f)
                        for (int t = 0; t < 4; ++t)
                            shared += t != back && n.vertex[t] == c.vertex[s];
                if (shared != 3)
                    return 0;
                const uint32_t opposite = n.vertex[back];
                if (TSX_InSphereSign(bounds_, vertices_[c.vertex[0]], vertices_[c.vertex[1]], vertices_[c.vertex[2]],
                                     vertices_[c.vertex[3]], vertices_[opposite]) != 1)
                    return 0;
            }
            if (level == 0)
                ++levelZeroCells;
        }
    }
    return levelZeroCells;
}

void TSX_Delaunay::ForEachCell(int level, const std::function<void(const TSX_Vertex* const (&)[4])>& visit) const
{
    for (uint32_t id = 0; id < cells_.Size(); ++id) {
        const CQD_Facet& c = cells_[id];
        if (!IsLive(c) || c.level != level)
            continue;
        const TSX_Vertex* const v[4] = {&vertices_[c.vertex[0]], &vertices_[c.vertex[1]], &vertices_[c.vertex[2]],
                                        &vertices_[c.vertex[3]]};
        visit(v);
    }
}

void TSX_Delaunay::Traverse(int level, TSX_CellCallback cellCallback, TSX_VertexCallback vertexCallback,
                            void* user1, void* user2) const
{
    if (level < 0 || level > topLevel_)
        return;
    for (uint32_t id = 0; id < cells_.Size(); ++id) {
        const CQD_Facet& c = cells_[id];
        if (!IsLive(c) || c.level != level)
            continue;
        float coordinates[12];
        for (int k = 0; k < 4; ++k) {
            const TSX_Vertex& v = vertices_[c.vertex[k]];
            coordinates[3 * k] = v.x;
            coordinates[3 * k + 1] = v.y;
            coordinates[3 * k + 2] = v.z;
        }
        if (cellCallback)
            cellCallback(coordinates, user1, user2);
        if (vertexCallback)
            for (uint32_t vid : c.vertex)
                if (Representative(vid, level) == id)
                    vertexCallback(vertices_[vid].x, vertices_[vid].y, vertices_[vid].z, user1, user2);
    }
}
