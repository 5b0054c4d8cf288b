// The triangulation's surface-reconstruction steps: hull flags, circumcentres, the two poles of each vertex, the crust faces.
#include "core/mesh/tsx_delaunay.h"
#include "core/mesh/cqd_vec3.h"
#include "core/mesh/tsx_parallel.h"
#include "core/mesh/tsx_point_tree.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace {

// Progress of the pole insertion: every even percent from 50 to 98, one step per round
// (their number is not known beforehand), the rest at the end. A true answer cancels.
struct PoleProgress {
    const std::function<bool(int percent)>& pump;
    int next;

    bool upTo(int percent)
    {
        for (; next <= percent; next += 2)
            if (pump && pump(next))
                return true;
        return false;
    }
    bool oneRound() { return upTo(std::min(next, 96)); }
};

struct Sphere {
    float x, y, z, r2;
};

struct Vec3 {
    double x, y, z;
};

Vec3 sub(const TSX_GridPoint& a, const TSX_GridPoint& b)
{
    return {double(a.x) - double(b.x), double(a.y) - double(b.y), double(a.z) - double(b.z)};
}
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Circumcentre by Cramer's rule on 2 (Vi - V0) . c = |Vi|^2 - |V0|^2, solved
// relative to V0 in double so that large coordinates lose nothing; stored in float.
Sphere circumsphere(const TSX_GridPoint& v0, const TSX_GridPoint& v1, const TSX_GridPoint& v2, const TSX_GridPoint& v3)
{
    const Vec3 a = sub(v1, v0), b = sub(v2, v0), d = sub(v3, v0);
    const Vec3 bd = cross(b, d), da = cross(d, a), ab = cross(a, b);
    const double det = 2 * dot(a, bd);
    if (det == 0)
        return {v0.x, v0.y, v0.z, 0};
    const double la = dot(a, a), lb = dot(b, b), ld = dot(d, d);
    const Vec3 c{(la * bd.x + lb * da.x + ld * ab.x) / det, (la * bd.y + lb * da.y + ld * ab.y) / det,
                 (la * bd.z + lb * da.z + ld * ab.z) / det};
    return {float(double(v0.x) + c.x), float(double(v0.y) + c.y), float(double(v0.z) + c.z),
            float(dot(c, c))};
}

// A ball that holds the exact circumsphere of a cell: its centre in double and a
// squared reach that no point inside the exact sphere exceeds, from bounds on the
// rounding of every step. False for a cell too flat for double to place its centre.
struct SphereReach {
    double centre[3];
    double reach2;
};

bool sphereReach(const TSX_GridPoint& v0, const TSX_GridPoint& v1, const TSX_GridPoint& v2, const TSX_GridPoint& v3,
                 SphereReach& out)
{
    constexpr double u = 0x1p-53;
    constexpr double kError = 16 * u; // far above what each step below can lose
    // The differences of grid points are exact; each cross product component
    // rounds once, by at most u times the sum of its two products' magnitudes.
    const Vec3 a = sub(v1, v0), b = sub(v2, v0), d = sub(v3, v0);
    const Vec3 bd = cross(b, d), da = cross(d, a), ab = cross(a, b);
    auto magnitudes = [](const Vec3& x, const Vec3& y) {
        return Vec3{std::fabs(x.y * y.z) + std::fabs(x.z * y.y), std::fabs(x.z * y.x) + std::fabs(x.x * y.z),
                    std::fabs(x.x * y.y) + std::fabs(x.y * y.x)};
    };
    const Vec3 mbd = magnitudes(b, d), mda = magnitudes(d, a), mab = magnitudes(a, b);
    const double det = 2 * dot(a, bd);
    const double detError = 2 * kError * (std::fabs(a.x) * mbd.x + std::fabs(a.y) * mbd.y + std::fabs(a.z) * mbd.z);
    if (!(std::fabs(det) > 2 * detError))
        return false;
    const double la = dot(a, a), lb = dot(b, b), ld = dot(d, d);
    const double n[3] = {la * bd.x + lb * da.x + ld * ab.x, la * bd.y + lb * da.y + ld * ab.y,
                         la * bd.z + lb * da.z + ld * ab.z};
    const double m[3] = {la * mbd.x + lb * mda.x + ld * mab.x, la * mbd.y + lb * mda.y + ld * mab.y,
                         la * mbd.z + lb * mda.z + ld * mab.z};
    const double origin[3] = {v0.x, v0.y, v0.z};
    double c2 = 0, error2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double c = n[k] / det;
        const double e =
            (kError * m[k] + std::fabs(c) * detError) / (std::fabs(det) - detError) + kError * std::fabs(c);
        out.centre[k] = origin[k] + c;
        // Moving the centre to absolute coordinates rounds once more.
        const double moved = e + kError * std::fabs(out.centre[k]);
        c2 += c * c;
        error2 += moved * moved;
    }
    // Any point inside the exact sphere is within its radius plus twice the
    // centre's error of the computed centre.
    const double reach = std::sqrt(c2) * (1 + kError) + 2 * std::sqrt(error2) * (1 + kError);
    out.reach2 = reach * reach * (1 + kError);
    return true;
}

// Sorts items by sixteen-bit digits, `passes` of them, pass 0 the least
// significant (`digit(item, pass)`), each pass keeping the order of the one
// before; a digit that all items share leaves the order as it is.
template <class T, class Digit>
void sortByDigits(std::vector<T>& items, int passes, Digit digit)
{
    constexpr size_t kDigits = size_t(1) << 16;
    std::vector<T> other(items.size());
    std::vector<uint32_t> start(kDigits);
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(start.begin(), start.end(), 0);
        for (const T& item : items)
            ++start[digit(item, pass) & (kDigits - 1)];
        if (items.empty() || start[digit(items.front(), pass) & (kDigits - 1)] == items.size())
            continue;
        uint32_t at = 0;
        for (uint32_t& s : start) {
            const uint32_t here = s;
            s = at;
            at += here;
        }
        for (const T& item : items)
            other[start[digit(item, pass) & (kDigits - 1)]++] = item;
        items.swap(other);
    }
}

// Sorts points by their coordinates, x first (the order of CQD_CoordinatesBefore),
// by their bits: each coordinate as a word whose order is that of the values (the
// two zeros as one), sixteen bits a pass from z's lowest up. Points of equal
// coordinates end side by side.
void sortByCoordinates(std::vector<TSX_Point>& points)
{
    auto word = [](float value) {
        uint32_t bits = std::bit_cast<uint32_t>(value);
        if ((bits & 0x7FFFFFFFu) == 0)
            bits = 0;
        return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    };
    sortByDigits(points, 6, [&](const TSX_Point& p, int pass) {
        const int axis = 2 - pass / 2;
        const float value = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        return word(value) >> (16 * (pass % 2));
    });
}

} // namespace

std::vector<uint32_t> TSX_Delaunay::CoordinateRanks() const
{
    // A vertex's key: its grid coordinates (24 bits each, offset to be non-negative)
    // at bits 48, 24 and 0, or-ed together as the spheres have always ordered their
    // corners (the frame's corners at +R carry a 25th bit into the next field).
    struct Keyed {
        uint64_t low;
        uint32_t high, vertex;
    };
    const uint32_t count = vertices_.Size();
    std::vector<Keyed> keyed(count);
    tsx::ParallelFor(count, [&](size_t v) {
        const TSX_Vertex& x = vertices_[uint32_t(v)];
        using Key = unsigned __int128;
        auto grid = [&](float g) { return Key(uint32_t(int32_t(double(g) * bounds_.toGrid) + (1 << 23))); };
        const Key key = grid(x.x) << 48 | grid(x.y) << 24 | grid(x.z);
        keyed[v] = {uint64_t(key), uint32_t(key >> 64), uint32_t(v)};
    });
    // Sixteen bits a pass from the lowest up (the key has 73).
    sortByDigits(keyed, 5, [](const Keyed& k, int pass) {
        return pass < 4 ? uint32_t(k.low >> (16 * pass)) : k.high;
    });
    // Equal keys share a rank, so that a tie still falls to the place in the cell.
    std::vector<uint32_t> rank(count);
    uint32_t r = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0 && (keyed[i].low != keyed[i - 1].low || keyed[i].high != keyed[i - 1].high))
            ++r;
        rank[keyed[i].vertex] = r;
    }
    return rank;
}

std::vector<uint8_t> TSX_Delaunay::LevelZeroCellKinds() const
{
    std::vector<uint8_t> kind(cells_.Size(), kNotLevelZero);
    tsx::ParallelFor(cells_.Size(), [&](size_t id) {
        const CQD_Facet& c = cells_[uint32_t(id)];
        if (c.state == 0 || c.level != 0)
            return;
        // The frame's vertices are the first records (the triangulation starts
        // with them), so their ids tell them without reading the records.
        kind[id] = kInnerCell;
        for (uint32_t v : c.vertex)
            if (v < uint32_t(kFrameVertexCount))
                kind[id] = kFrameCell;
    });
    return kind;
}

bool TSX_Delaunay::ComputePoles(std::vector<TSX_Point>& polesByIndex, int32_t indexCount,
                                const std::function<bool(int percent)>& pump, PoleSplit* split)
{
    if (split)
        *split = PoleSplit{};
    const double R = bounds_.R;
    polesByIndex.assign(size_t(std::max(indexCount, 0)), TSX_Point{0, 0, 0});
    const uint32_t cellSlots = cells_.Size();
    const uint32_t vertexCount = vertices_.Size();

    std::vector<uint8_t> kind = LevelZeroCellKinds();

    // One pass over the cells marks the hull vertices (those on a face towards the
    // outside or towards a cell that reaches the frame), computes each cell's
    // circumsphere and gathers, per vertex, the largest circumsphere around it (on
    // a tie the centre first in coordinate order) and the outward normals of the
    // hull faces it lies on. Each sphere is computed from its vertices in
    // coordinate order, so that its rounding does not depend on the cell's own.
    // The pass runs on the team: each per-vertex choice is the largest of its
    // candidates in an order of values alone, each thread's then joined, and the
    // sums are in fixed point, so neither depends on the order cells come in.
    tsx::ParallelFor(vertexCount, [&](size_t v) { vertices_[uint32_t(v)].flags &= uint8_t(~TSX_HullVertex); });
    // Each cell's corners go to the sphere in the order of their grid keys (x
    // highest; a vertex's place in the cell breaks a tie). The keys are ranked once
    // per vertex, so that a cell compares four small words instead of computing
    // and sorting four 128-bit keys.
    std::vector<uint32_t> rank = CoordinateRanks();
    auto sphereOf = [&](const CQD_Facet& c) {
        uint64_t k[4];
        TSX_GridPoint p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = vertices_[c.vertex[i]];
            k[i] = uint64_t(rank[c.vertex[i]]) << 2 | uint64_t(i);
        }
        // A network of minima and maxima: no branch to mispredict.
        auto order = [](uint64_t& a, uint64_t& b) {
            const uint64_t low = std::min(a, b);
            b = std::max(a, b);
            a = low;
        };
        order(k[0], k[1]);
        order(k[2], k[3]);
        order(k[0], k[2]);
        order(k[1], k[3]);
        order(k[1], k[2]);
        return circumsphere(p[k[0] & 3], p[k[1] & 3], p[k[2] & 3], p[k[3] & 3]);
    };
    std::vector<Sphere> spheres(cellSlots);
    // Per vertex, its chosen cell with the squared distance that chose it: the
    // distance's bits (never negative) above the cell id, so that one word holds
    // both; kNone while there is none.
    constexpr uint64_t kNone = ~uint64_t(0);
    auto cellOf = [](uint64_t slot) { return uint32_t(slot); };
    // Whether slot value a ranks above b: the larger distance, on a tie the centre
    // first in coordinate order (a tie of both is one pole either way).
    auto beats = [&](uint64_t a, uint64_t b) __attribute__((always_inline)) {
        return a != kNone &&
            (b == kNone || (a >> 32) > (b >> 32) ||
             ((a >> 32) == (b >> 32) && CQD_CoordinatesBefore(spheres[cellOf(a)], spheres[cellOf(b)])));
    };
    // Atomic only where a team shares them (the loops below over cellSlots):
    // alone, plain stores and additions are cheaper.
    const int team = tsx::TeamFor(cellSlots);
    const bool shared = team > 1;
    auto add = [shared](auto& slot, auto value) {
        if (shared)
            std::atomic_ref(slot).fetch_add(value, std::memory_order_relaxed);
        else
            slot += value;
    };
    auto offer = [&](uint64_t& slot, float d2, uint32_t id) __attribute__((always_inline)) {
        // A distance that is not a number ranks lowest, as it never won a comparison.
        const uint64_t mine = uint64_t(std::bit_cast<uint32_t>(d2 > 0 ? d2 : 0.0f)) << 32 | id;
        if (beats(mine, slot))
            slot = mine;
    };
    std::vector<uint64_t> widest(vertexCount, kNone);
    // On a team each thread offers into slots of its own, the first thread into
    // `widest`: a locked exchange per offer would hold back the pass's reads. The
    // slots are then joined, which picks the same cell as one thread would.
    std::vector<std::vector<uint64_t>> ownSlots(size_t(team - 1));
    auto resetSlots = [&] {
        std::fill(widest.begin(), widest.end(), kNone);
        for (std::vector<uint64_t>& own : ownSlots)
            own.assign(vertexCount, kNone);
    };
    auto slotsHere = [&]() -> uint64_t* {
        const int k = shared ? omp_get_thread_num() : 0;
        return k == 0 ? widest.data() : ownSlots[size_t(k - 1)].data();
    };
    auto joinSlots = [&] {
        if (ownSlots.empty())
            return;
        tsx::ParallelFor(vertexCount, [&](size_t v) {
            for (const std::vector<uint64_t>& own : ownSlots)
                if (beats(own[v], widest[v]))
                    widest[v] = own[v];
        });
    };
    resetSlots();
    // The normals are summed in fixed point, so that the sum does not depend on
    // the order the cells come in (2^-40 is far below a float's step at 1).
    struct FixedSum {
        int64_t x, y, z;
    };
    constexpr double kFixed = 0x1p40;
    std::vector<FixedSum> normalSum(vertexCount, FixedSum{0, 0, 0});
    std::vector<uint32_t> normalCount(vertexCount, 0);
    tsx::ParallelFor(cellSlots, [&](size_t i) {
        const uint32_t id = uint32_t(i);
        if (kind[id] == kNotLevelZero)
            return;
        const CQD_Facet& c = cells_[id];
        // A face towards the outside or towards a cell that reaches the frame has
        // that cell's vertices (the outside's faces are the frame's own), and each
        // vertex of such a cell lies on one of its faces through a frame vertex,
        // whose other side reaches the frame too: the hull vertices are the
        // vertices of the cells that reach the frame.
        if (kind[id] == kFrameCell)
            for (uint32_t v : c.vertex) {
                uint8_t& flags = vertices_[v].flags;
                if (shared)
                    std::atomic_ref<uint8_t>(flags).fetch_or(TSX_HullVertex, std::memory_order_relaxed);
                else
                    flags |= TSX_HullVertex;
            }
        spheres[id] = sphereOf(c);
        uint64_t* slots = slotsHere();
        for (uint32_t v : c.vertex)
            offer(slots[v], spheres[id].r2, id);
        if (kind[id] != kFrameCell)
            return;
        for (int k = 0; k < 4; ++k) {
            const uint32_t n = c.neighbour[k];
            if (c.vertex[k] >= uint32_t(kFrameVertexCount) || n == kNoCell || kind[n] != kInnerCell)
                continue;
            const TSX_Vertex& a = vertices_[c.vertex[(k + 1) % 4]];
            const TSX_Vertex& b = vertices_[c.vertex[(k + 2) % 4]];
            const TSX_Vertex& d = vertices_[c.vertex[(k + 3) % 4]];
            Vec3 normal = cross(sub(b, a), sub(d, a));
            const double length = std::sqrt(dot(normal, normal));
            if (length == 0)
                continue;
            // Outward: towards the frame vertex.
            const double side = dot(normal, sub(vertices_[c.vertex[k]], a)) > 0 ? 1 : -1;
            const FixedSum fixed{std::llround(side * normal.x / length * kFixed),
                                 std::llround(side * normal.y / length * kFixed),
                                 std::llround(side * normal.z / length * kFixed)};
            for (int m = 1; m < 4; ++m) {
                const uint32_t v = c.vertex[(k + m) % 4];
                add(normalSum[v].x, fixed.x);
                add(normalSum[v].y, fixed.y);
                add(normalSum[v].z, fixed.z);
                add(normalCount[v], 1u);
            }
        }
    });
    joinSlots();
    std::vector<uint32_t>().swap(rank);

    // A pole outside the frame is pulled in to two thirds of R from the origin.
    auto inside = [&](const Vec3& p) {
        return std::fabs(p.x) < R && std::fabs(p.y) < R && std::fabs(p.z) < R;
    };
    auto pullIn = [&](Vec3 p) {
        if (!inside(p)) {
            const double length = std::sqrt(dot(p, p));
            const double s = length > 0 ? R / (1.5 * length) : 0;
            p = {p.x * s, p.y * s, p.z * s};
        }
        return p;
    };
    auto centre = [&](uint32_t cell) {
        return Vec3{spheres[cell].x, spheres[cell].y, spheres[cell].z};
    };
    auto markPoleCell = [](uint8_t& mark) { std::atomic_ref<uint8_t>(mark).store(1, std::memory_order_relaxed); };

    // First poles, then the second: the farthest centre of a cell without frame
    // vertices on the other side of the vertex. Poles are cell centres, so a cell
    // serving several vertices gives one pole. The first in slices, the progress
    // pumped on this thread after each.
    // Per vertex, what the second poles' test reads: the way to its first pole
    // (from the origin for a vertex without one) beside its coordinates, one
    // scattered read instead of two.
    struct Toward {
        Vec3 pole;
        float x, y, z;
    };
    std::vector<Toward> first(vertexCount);
    std::vector<uint8_t> poleCell(cellSlots, 0);
    auto qualifies = [&](uint32_t v) { return !(vertices_[v].flags & TSX_FrameVertex) && widest[v] != kNone; };
    constexpr uint32_t kSlice = 0x10000;
    for (uint32_t from = 0; from < vertexCount; from += kSlice) {
        const uint32_t to = std::min(vertexCount, from + kSlice);
        tsx::ParallelFor(to - from, [&](size_t k) {
            const uint32_t v = from + uint32_t(k);
            const TSX_Vertex& x = vertices_[v];
            auto toward = [&](const Vec3& p) {
                first[v] = {{p.x - x.x, p.y - x.y, p.z - x.z}, x.x, x.y, x.z};
            };
            if (!qualifies(v)) {
                toward({0, 0, 0});
                return;
            }
            Vec3 p{0, 0, 0};
            if (x.flags & TSX_HullVertex) {
                // Along the mean outward normal; not a pole to insert.
                if (normalCount[v] > 0) {
                    const double n = double(normalCount[v]) * kFixed;
                    p = {x.x + double(normalSum[v].x) / n, x.y + double(normalSum[v].y) / n,
                         x.z + double(normalSum[v].z) / n};
                }
            } else {
                p = centre(cellOf(widest[v]));
                markPoleCell(poleCell[cellOf(widest[v])]);
            }
            p = pullIn(p);
            toward(p);
            if (x.index >= 0 && x.index < indexCount)
                polesByIndex[size_t(x.index)] = {float(p.x), float(p.y), float(p.z)};
        });
        if (qualifies(from) && pump && pump(0))
            return false;
    }
    std::vector<FixedSum>().swap(normalSum);
    std::vector<uint32_t>().swap(normalCount);
    resetSlots();
    tsx::ParallelFor(cellSlots, [&](size_t i) {
        const uint32_t id = uint32_t(i);
        if (kind[id] != kInnerCell)
            return;
        const Vec3 c = centre(id);
        uint64_t* slots = slotsHere();
        for (uint32_t v : cells_[id].vertex) {
            const Toward& x = first[v];
            const Vec3 toCentre{c.x - x.x, c.y - x.y, c.z - x.z};
            if (-dot(toCentre, x.pole) > 0)
                offer(slots[v], float(dot(toCentre, toCentre)), id);
        }
    });
    joinSlots();
    std::vector<std::vector<uint64_t>>().swap(ownSlots);
    tsx::ParallelFor(vertexCount, [&](size_t v) {
        if (widest[v] != kNone)
            markPoleCell(poleCell[cellOf(widest[v])]);
    });
    std::vector<Toward>().swap(first);
    std::vector<uint64_t>().swap(widest);

    constexpr size_t kCollectBlock = 65536;
    std::vector<std::vector<TSX_Point>> found((cellSlots + kCollectBlock - 1) / kCollectBlock);
    tsx::ParallelBlocks(cellSlots, kCollectBlock, [&](size_t begin, size_t end) {
        std::vector<TSX_Point>& mine = found[begin / kCollectBlock];
        for (size_t id = begin; id < end; ++id) {
            if (!poleCell[id])
                continue;
            const Vec3 p = pullIn(centre(uint32_t(id)));
            if (inside(p))
                mine.push_back({float(p.x), float(p.y), float(p.z)});
        }
    });
    std::vector<TSX_Point> poles;
    for (const std::vector<TSX_Point>& mine : found)
        poles.insert(poles.end(), mine.begin(), mine.end());
    std::vector<std::vector<TSX_Point>>().swap(found);
    std::vector<Sphere>().swap(spheres);
    std::vector<uint8_t>().swap(kind);
    std::vector<uint8_t>().swap(poleCell);
    // In coordinate order, each place once: what follows then sees the same poles
    // in the same order however the cells were numbered.
    sortByCoordinates(poles);
    poles.erase(
        std::unique(poles.begin(), poles.end(),
                    [](const TSX_Point& a, const TSX_Point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }),
        poles.end());

    // The crust needs only the poles that the cells around the samples meet. When
    // the poles gather in a few places (a part whose medial axis shrinks towards
    // points, as a ball's does) that is a tiny share of them, and checking the
    // others is far cheaper than inserting them; when they spread along a medial
    // sheet most are needed and inserting all of them is cheaper. The faces and
    // the cells beside them are the same either way.
    if (!PolesGather(poles)) {
        if (split) {
            // All of them, with the samples, through the bulk insertion.
            if (pump && pump(50))
                return false;
            split->needed = std::move(poles);
            split->pending = true;
            return true;
        }
        // In 25 slices, so that progress goes out at every even percent from 50.
        constexpr size_t kSlices = 25;
        for (size_t s = 0; s < kSlices; ++s) {
            if (pump && pump(int(50 + 2 * s)))
                return false;
            const size_t begin = poles.size() * s / kSlices, end = poles.size() * (s + 1) / kSlices;
            InsertUnindexedPoints(std::span<const TSX_Point>(poles).subspan(begin, end - begin));
        }
        return true;
    }
    PoleProgress progress{pump, 50};
    if (progress.upTo(50))
        return false;
    if (split && ChooseFirstRound(poles, split->needed, split->waiting)) {
        split->pending = true;
        return true;
    }
    if (!InsertPointsNearIndexed(poles, [&] { return progress.oneRound(); }))
        return false;
    return !progress.upTo(98);
}

bool TSX_Delaunay::FinishPoles(std::span<const TSX_Point> waiting, const std::function<bool(int percent)>& pump)
{
    // The first round went by in the split: its step is 52.
    PoleProgress progress{pump, 52};
    if (progress.upTo(52))
        return false;
    if (!waiting.empty() && !InsertPointsNearIndexed(waiting, [&] { return progress.oneRound(); }))
        return false;
    return !progress.upTo(98);
}

bool TSX_Delaunay::ChooseFirstRound(std::span<const TSX_Point> points, std::vector<TSX_Point>& needed,
                                    std::vector<TSX_Point>& waiting)
{
    needed.clear();
    waiting.clear();
    const bool chosen = NearIndexedRounds(points, {}, &needed, &waiting);
    if (!chosen) {
        needed.clear();
        waiting.clear();
    }
    return chosen;
}

bool TSX_Delaunay::PolesGather(std::span<const TSX_Point> poles) const
{
    // Nine in ten poles within a sixteenth of the samples' extent of the poles'
    // median point.
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t v = 0; v < vertices_.Size(); ++v) {
        const TSX_Vertex& x = vertices_[v];
        if (x.index == -1 || (x.flags & TSX_FrameVertex))
            continue;
        const double c[3] = {x.x, x.y, x.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    if (poles.empty() || !(extent > 0))
        return false;
    double median[3];
    std::vector<float> axis(poles.size());
    for (int a = 0; a < 3; ++a) {
        for (size_t i = 0; i < poles.size(); ++i)
            axis[i] = a == 0 ? poles[i].x : a == 1 ? poles[i].y : poles[i].z;
        std::nth_element(axis.begin(), axis.begin() + ptrdiff_t(axis.size() / 2), axis.end());
        median[a] = axis[axis.size() / 2];
    }
    const double r2 = (extent / 16) * (extent / 16);
    size_t near = 0;
    for (const TSX_Point& p : poles) {
        const double dx = p.x - median[0], dy = p.y - median[1], dz = p.z - median[2];
        near += dx * dx + dy * dy + dz * dz <= r2;
    }
    return near * 10 >= poles.size() * 9;
}

bool TSX_Delaunay::ExtractCrust(std::vector<uint32_t>& triangles, const std::function<bool(size_t count)>& pump)
{
    const uint32_t cellSlots = cells_.Size();
    // A byte per vertex: the faces' tests then read a small array, not the records.
    std::vector<uint8_t> isSample(vertices_.Size());
    tsx::ParallelFor(isSample.size(), [&](size_t v) {
        const TSX_Vertex& x = vertices_[uint32_t(v)];
        isSample[v] = x.index != -1 && !(x.flags & TSX_FrameVertex);
    });
    auto sample = [&](uint32_t v) { return isSample[v] != 0; };
    auto unmake = [&](uint32_t v) {
        vertices_[v].index = -1;
        isSample[v] = 0;
    };
    // A cell's kind from the cell itself (the frame's vertices are the first
    // records): one pass over the cells then does, and a neighbour is read only
    // for the few faces that need its kind.
    auto kindOf = [](const CQD_Facet& c) -> uint8_t {
        if (c.state == 0 || c.level != 0)
            return kNotLevelZero;
        const uint32_t lowest = std::min(std::min(c.vertex[0], c.vertex[1]), std::min(c.vertex[2], c.vertex[3]));
        return lowest < uint32_t(kFrameVertexCount) ? kFrameCell : kInnerCell;
    };
    // Which of a cell's vertices are samples, a bit each; a face of samples only
    // is one whose opposite vertex is the only one that may be missing.
    auto sampleMask = [&](const CQD_Facet& c) {
        return unsigned(isSample[c.vertex[0]]) | unsigned(isSample[c.vertex[1]]) << 1 |
            unsigned(isSample[c.vertex[2]]) << 2 | unsigned(isSample[c.vertex[3]]) << 3;
    };
    // Each face once, from the cell with the lower id; its vertices in the order
    // of a cell beside it that has no frame vertex. `kind` is the cell's, and
    // its face f is one of samples.
    auto sampleFace = [&](uint32_t id, uint8_t kind, int f, uint32_t (&out)[3]) {
        const CQD_Facet& c = cells_[id];
        const uint32_t n = c.neighbour[f];
        if (n == kNoCell || n < id)
            return false;
        if (kind == kInnerCell) {
            for (int k = 1; k < 4; ++k)
                out[k - 1] = c.vertex[(f + k) % 4];
            return true;
        }
        const CQD_Facet& o = cells_[n];
        if (kindOf(o) != kInnerCell)
            return false;
        int g = 0;
        while (o.neighbour[g] != id)
            ++g;
        for (int k = 1; k < 4; ++k)
            out[k - 1] = o.vertex[(g + k) % 4];
        return true;
    };
    auto face = [&](uint32_t id, int f, uint32_t (&out)[3]) {
        const CQD_Facet& c = cells_[id];
        const uint8_t kind = kindOf(c);
        return kind != kNotLevelZero && (sampleMask(c) | 1u << f) == 0xF && sampleFace(id, kind, f, out);
    };
    auto distance2 = [&](uint32_t a, uint32_t b) { return Distance2(vertices_[a], vertices_[b]); };

    if (tolerance2_ != 0) {
        const double limit = double(tolerance2_);
        // The merges go one after another (each may disqualify later faces), in the
        // order of the faces' corners by their coordinates, each face's corners
        // so ordered too: the outcome is then the geometry's, not the cells'. Only
        // a face that has two vertices within the tolerance now can ever act: the
        // team finds those cells first, and only their faces are ordered.
        std::vector<uint8_t> close(cellSlots, 0);
        tsx::ParallelFor(cellSlots, [&](size_t id) {
            uint32_t v[3];
            for (int f = 0; f < 4; ++f)
                if (face(uint32_t(id), f, v) &&
                    (distance2(v[1], v[0]) < limit || distance2(v[2], v[0]) < limit ||
                     distance2(v[2], v[1]) < limit))
                    close[id] = 1;
        });
        struct Corners {
            uint32_t v[3];
        };
        auto before = [&](uint32_t a, uint32_t b) { return CQD_CoordinatesBefore(vertices_[a], vertices_[b]); };
        std::vector<Corners> faces;
        for (uint32_t id = 0; id < cellSlots; ++id)
            if (close[id])
                for (int f = 0; f < 4; ++f) {
                    Corners c;
                    if (face(id, f, c.v)) {
                        std::sort(std::begin(c.v), std::end(c.v), before);
                        faces.push_back(c);
                    }
                }
        std::sort(faces.begin(), faces.end(), [&](const Corners& a, const Corners& b) {
            for (int k = 0; k < 3; ++k)
                if (a.v[k] != b.v[k])
                    return before(a.v[k], b.v[k]);
            return false;
        });
        for (const Corners& c : faces) {
            const uint32_t(&abd)[3] = c.v;
            if (!sample(abd[0]) || !sample(abd[1]) || !sample(abd[2]))
                continue;
            if (distance2(abd[1], abd[0]) < limit || distance2(abd[2], abd[0]) < limit)
                unmake(abd[0]);
            else if (distance2(abd[2], abd[1]) < limit)
                unmake(abd[1]);
        }
    }
    // The cells in turns of a share each (at least enough blocks for the whole
    // team), every turn's blocks read by the team and joined in cell order;
    // progress goes out after each turn for every thousand faces it passed, as it
    // would face by face.
    constexpr uint32_t kTurns = 32, kBlock = 8192;
    const uint32_t turn = std::max<uint32_t>(8 * kBlock, (cellSlots + kTurns - 1) / kTurns);
    std::vector<std::vector<uint32_t>> parts;
    size_t count = 0;
    for (uint32_t from = 0; from < cellSlots; from += std::min(turn, cellSlots - from)) {
        const uint32_t to = from + std::min(turn, cellSlots - from);
        parts.assign((to - from + kBlock - 1) / kBlock, {});
        tsx::ParallelBlocks(to - from, kBlock, [&](size_t begin, size_t end) {
            std::vector<uint32_t>& part = parts[begin / kBlock];
            // A frame cell's face needs the cell beside it, anywhere in the pool:
            // it waits for the end of the block, that cell asked for meanwhile,
            // so that the misses overlap. (The faces' order within the crust is
            // not kept: the mesh puts them in an order of their own.)
            std::vector<uint64_t> framed;
            uint32_t out[3];
            for (uint32_t id = from + uint32_t(begin); id < from + end; ++id) {
                const CQD_Facet& c = cells_[id];
                const uint8_t kind = kindOf(c);
                if (kind == kNotLevelZero)
                    continue;
                // At least three samples: masks 7, 11, 13, 14 and 15, told by a
                // table in one word (the build has no population count instruction).
                const unsigned mask = sampleMask(c);
                if (!((0xE880u >> mask) & 1))
                    continue;
                for (int f = 0; f < 4; ++f) {
                    if ((mask | 1u << f) != 0xF)
                        continue;
                    if (kind == kInnerCell) {
                        if (sampleFace(id, kind, f, out))
                            part.insert(part.end(), std::begin(out), std::end(out));
                        continue;
                    }
                    const uint32_t n = c.neighbour[f];
                    if (n == kNoCell || n < id)
                        continue;
                    __builtin_prefetch(&cells_[n]);
                    framed.push_back(uint64_t(id) << 2 | uint64_t(f));
                }
            }
            for (uint64_t w : framed)
                if (sampleFace(uint32_t(w >> 2), kFrameCell, int(w & 3), out))
                    part.insert(part.end(), std::begin(out), std::end(out));
        });
        for (const std::vector<uint32_t>& part : parts) {
            triangles.insert(triangles.end(), part.begin(), part.end());
            for (size_t k = count / 1000 + 1; k <= (count + part.size() / 3) / 1000; ++k)
                if (pump && pump(k * 1000)) {
                    triangles.clear();
                    return false;
                }
            count += part.size() / 3;
        }
    }
    if (pump && pump(count)) {
        triangles.clear();
        return false;
    }
    return true;
}

void TSX_Delaunay::ReleaseCells()
{
    cells_.Clear();
    std::vector<uint32_t>().swap(upperReps_);
    scratch_ = CavityScratch{};
    topSample_.clear();
    lowerSample_.clear();
}

bool TSX_Delaunay::InsertPointsNearIndexed(std::span<const TSX_Point> points, const std::function<bool()>& pump)
{
    return NearIndexedRounds(points, pump, nullptr, nullptr);
}

bool TSX_Delaunay::NearIndexedRounds(std::span<const TSX_Point> points, const std::function<bool()>& pump,
                                     std::vector<TSX_Point>* firstNeeded, std::vector<TSX_Point>* firstWaiting)
{
    if (points.size() > size_t(INT32_MAX))
        throw std::length_error("TSX_Delaunay::InsertPointsNearIndexed: too many points");
    // Points outside the frame are left out, as the one-by-one insertion leaves them.
    std::vector<TSX_GridPoint> snapped;
    snapped.reserve(points.size());
    for (const TSX_Point& q : points) {
        TSX_GridPoint p;
        if (bounds_.Snap(q.x, p.x) && bounds_.Snap(q.y, p.y) && bounds_.Snap(q.z, p.z))
            snapped.push_back(p);
    }
    TSX_PointTree waiting(snapped);
    auto indexed = [&](uint32_t v) { return vertices_[v].index != -1 && !(vertices_[v].flags & TSX_FrameVertex); };

    // A cell of three or more indexed vertices stays a cell of the full
    // triangulation exactly when no waiting point lies inside its circumsphere (it
    // is then empty of every point). Else one such point is inserted, one of those
    // nearest the centre: on a closed surface that is the point of the medial
    // cluster that faces the cell, the one its final cells are likeliest to need.
    // A cell once found empty stays so, as points only leave the waiting set.
    constexpr size_t kRecent = 4;
    constexpr size_t kScanLimit = 64;
    size_t scans = 0;
    bool insertAll = false;
    std::vector<uint32_t> check;
    for (uint32_t id = 0; id < cells_.Size(); ++id)
        check.push_back(id);
    std::vector<uint32_t> created;
    std::vector<TSX_Point> round;
    std::vector<uint32_t> chosen; // this round's points, removed from the tree after it
    std::vector<uint8_t> isChosen(snapped.size(), 0);
    size_t inserted = 0;
    // A cell's vertices, read once for the tests of several points.
    struct Corners {
        const TSX_Vertex *v0, *v1, *v2, *v3;
    };
    auto corners = [&](const CQD_Facet& c) {
        return Corners{&vertices_[c.vertex[0]], &vertices_[c.vertex[1]], &vertices_[c.vertex[2]],
                       &vertices_[c.vertex[3]]};
    };
    auto inside = [&](const Corners& v, uint32_t k) {
        return TSX_InSphereSign(bounds_, *v.v0, *v.v1, *v.v2, *v.v3, snapped[k]) < 0;
    };
    auto checked = [&](const CQD_Facet& c) {
        return c.state != 0 && c.level == 0 &&
               indexed(c.vertex[0]) + indexed(c.vertex[1]) + indexed(c.vertex[2]) + indexed(c.vertex[3]) >= 3;
    };
    // A flat cell's point: the first waiting one inside it, found by a scan.
    auto scan = [&](const Corners& v) {
        for (uint32_t k = 0; k < snapped.size(); ++k)
            if (!waiting.Removed(k) && inside(v, k))
                return k;
        return TSX_PointTree::kNone;
    };
    // With several threads, each block of cells chooses on the team as the loop
    // alone would over it (the points it chose just before tried first), and the
    // blocks' choices join in block order, each point once: a few more points
    // than one choice over all cells, as each block starts afresh. Blocks are of
    // a fixed size, so the choice does not depend on the team's size. (The cells
    // around the samples are the same whatever is chosen: the rounds go on until
    // no cell has a waiting point inside.)
    constexpr size_t kChoiceBlock = 16384;
    std::vector<std::vector<uint32_t>> picks;
    std::vector<size_t> flats;
    // A cell's point for this round: kNone when the cell is not checked or a point just chosen
    // (`recent`, tried first: neighbouring cells often share one) already lies inside it, else the
    // waiting point its search finds. Too flat a cell to bound takes a scan, counted in `flat`;
    // beyond kScanLimit of them the checks cost more than inserting everything: kOverLimit.
    constexpr uint32_t kOverLimit = TSX_PointTree::kNone - 1;
    auto pick = [&](const CQD_Facet& c, const std::vector<uint32_t>& recent, size_t& flat) {
        if (!checked(c))
            return TSX_PointTree::kNone;
        const Corners v = corners(c);
        // The ball that holds the cell's sphere rules out most recent points
        // without an exact test, as it rules out the tree's.
        SphereReach sphere;
        const bool bounded = sphereReach(*v.v0, *v.v1, *v.v2, *v.v3, sphere);
        for (size_t r = recent.size(); r > 0 && r + kRecent > recent.size(); --r) {
            const uint32_t k = recent[r - 1];
            if ((!bounded || TSX_PointTree::Within(snapped[k], sphere.centre, sphere.reach2)) && inside(v, k))
                return TSX_PointTree::kNone;
        }
        if (bounded)
            return waiting.NearAccepted(sphere.centre, sphere.reach2, [&](uint32_t k) { return inside(v, k); });
        if (++flat > kScanLimit)
            return kOverLimit;
        return scan(v);
    };
    auto choose = [&](uint32_t found) {
        if (found != TSX_PointTree::kNone && !isChosen[found]) {
            isChosen[found] = 1;
            chosen.push_back(found);
            round.push_back({snapped[found].x, snapped[found].y, snapped[found].z});
        }
    };
    for (;;) {
        round.clear();
        if (tsx::TeamFor(check.size()) > 1) {
            const size_t blocks = (check.size() + kChoiceBlock - 1) / kChoiceBlock;
            picks.assign(blocks, {});
            flats.assign(blocks, 0);
            tsx::ParallelBlocks(check.size(), kChoiceBlock, [&](size_t begin, size_t end) {
                std::vector<uint32_t>& mine = picks[begin / kChoiceBlock];
                size_t& flat = flats[begin / kChoiceBlock];
                for (size_t i = begin; i < end; ++i) {
                    const uint32_t found = pick(cells_[check[i]], mine, flat);
                    if (found == kOverLimit)
                        break;
                    if (found != TSX_PointTree::kNone)
                        mine.push_back(found);
                }
            });
            size_t flatCount = 0;
            for (size_t f : flats)
                flatCount += f;
            scans += flatCount;
            insertAll = scans > kScanLimit;
            for (const std::vector<uint32_t>& mine : picks)
                for (uint32_t k : mine)
                    choose(k);
        } else {
            for (size_t i = 0; i < check.size(); ++i) {
                const uint32_t found = pick(cells_[check[i]], chosen, scans);
                if (found == kOverLimit) {
                    insertAll = true;
                    break;
                }
                choose(found);
            }
        }
        if (firstNeeded) {
            // Only the first round's choice is wanted, unless it is to insert everything.
            if (insertAll || chosen.size() > snapped.size() / 4)
                return false;
            *firstNeeded = round;
            for (uint32_t k = 0; k < snapped.size(); ++k)
                if (!isChosen[k])
                    firstWaiting->push_back({snapped[k].x, snapped[k].y, snapped[k].z});
            return true;
        }
        for (uint32_t k : chosen)
            waiting.Remove(k);
        inserted += chosen.size();
        chosen.clear();
        if (round.empty() && !insertAll)
            break;
        // When a large share turns out to be needed (points spread along a medial
        // sheet rather than gathered), the checks cost more than they save: the
        // rest goes in at once, which is the full insertion itself.
        if (insertAll || inserted > snapped.size() / 4) {
            for (uint32_t k = 0; k < snapped.size(); ++k)
                if (!waiting.Removed(k))
                    round.push_back({snapped[k].x, snapped[k].y, snapped[k].z});
            InsertUnindexedPoints(round);
            return !(pump && pump());
        }
        created.clear();
        {
            struct Logging {
                std::vector<uint32_t>*& log;
                ~Logging() { log = nullptr; }
            } logging{newCells_};
            newCells_ = &created;
            InsertUnindexedPoints(round);
        }
        // A slot freed and reused within the round is logged twice; the next round
        // reads the cells in pool order.
        std::vector<uint64_t> fresh(cells_.Size() / 64 + 1, 0);
        for (uint32_t id : created)
            fresh[id / 64] |= uint64_t(1) << (id % 64);
        check.clear();
        for (size_t word = 0; word < fresh.size(); ++word)
            for (uint64_t bits = fresh[word]; bits != 0; bits &= bits - 1)
                check.push_back(uint32_t(word * 64 + size_t(std::countr_zero(bits))));
        if (pump && pump())
            return false;
    }
    return true;
}
