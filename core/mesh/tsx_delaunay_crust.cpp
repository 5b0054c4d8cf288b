// The triangulation's surface-reconstruction steps: hull flags, circumcentres, the two poles of each vertex, the crust faces.
#include "core/mesh/tsx_delaunay.h"

#include <cmath>

namespace {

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

} // namespace

std::vector<uint8_t> TSX_Delaunay::LevelZeroCellKinds() const
{
    std::vector<uint8_t> kind(cells_.Size(), kNotLevelZero);
    for (uint32_t id = 0; id < cells_.Size(); ++id) {
        const CQD_Facet& c = cells_[id];
        if (c.state == 0 || c.level != 0)
            continue;
        kind[id] = kInnerCell;
        for (uint32_t v : c.vertex)
            if (vertices_[v].flags & TSX_FrameVertex)
                kind[id] = kFrameCell;
    }
    return kind;
}

bool TSX_Delaunay::ComputePoles(std::vector<TSX_Point>& polesByIndex, int32_t indexCount,
                                const std::function<bool(int percent)>& pump)
{
    const double R = bounds_.R;
    polesByIndex.assign(size_t(std::max(indexCount, 0)), TSX_Point{0, 0, 0});
    const uint32_t cellSlots = cells_.Size();
    const uint32_t vertexCount = vertices_.Size();

    std::vector<uint8_t> kind = LevelZeroCellKinds();

    // Hull vertices: those on a face towards the outside or towards a cell that
    // reaches the frame.
    for (uint32_t v = 0; v < vertexCount; ++v)
        vertices_[v].flags &= uint8_t(~TSX_HullVertex);
    for (uint32_t id = 0; id < cellSlots; ++id) {
        if (kind[id] == kNotLevelZero)
            continue;
        const CQD_Facet& c = cells_[id];
        for (int f = 0; f < 4; ++f) {
            const uint32_t n = c.neighbour[f];
            if (n != kNoCell && kind[n] != kFrameCell)
                continue;
            for (int k = 1; k < 4; ++k)
                vertices_[c.vertex[(f + k) % 4]].flags |= TSX_HullVertex;
        }
    }

    // One pass over the cells gathers, per vertex, the largest circumsphere around
    // it (the first on a tie) and the outward normals of the hull faces it lies on.
    std::vector<Sphere> spheres(cellSlots);
    std::vector<uint32_t> widest(vertexCount, kNoCell);
    std::vector<Vec3> normalSum(vertexCount, Vec3{0, 0, 0});
    std::vector<uint32_t> normalCount(vertexCount, 0);
    for (uint32_t id = 0; id < cellSlots; ++id) {
        if (kind[id] == kNotLevelZero)
            continue;
        const CQD_Facet& c = cells_[id];
        const Sphere s = circumsphere(vertices_[c.vertex[0]], vertices_[c.vertex[1]], vertices_[c.vertex[2]],
                                      vertices_[c.vertex[3]]);
        spheres[id] = s;
        for (uint32_t v : c.vertex)
            if (widest[v] == kNoCell || s.r2 > spheres[widest[v]].r2)
                widest[v] = id;
        if (kind[id] != kFrameCell)
            continue;
        for (int k = 0; k < 4; ++k) {
            const uint32_t n = c.neighbour[k];
            if (!(vertices_[c.vertex[k]].flags & TSX_FrameVertex) || n == kNoCell || kind[n] != kInnerCell)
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
            normal = {side * normal.x / length, side * normal.y / length, side * normal.z / length};
            for (int m = 1; m < 4; ++m) {
                const uint32_t v = c.vertex[(k + m) % 4];
                normalSum[v] = {normalSum[v].x + normal.x, normalSum[v].y + normal.y, normalSum[v].z + normal.z};
                ++normalCount[v];
            }
        }
    }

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

    // First poles, then the second: the farthest centre of a cell without frame
    // vertices on the other side of the vertex. Poles are cell centres, so a cell
    // serving several vertices gives one pole.
    std::vector<Vec3> first(vertexCount, Vec3{0, 0, 0});
    std::vector<uint8_t> poleCell(cellSlots, 0);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        TSX_Vertex& x = vertices_[v];
        if ((x.flags & TSX_FrameVertex) || widest[v] == kNoCell)
            continue;
        Vec3 p{0, 0, 0};
        if (x.flags & TSX_HullVertex) {
            // Along the mean outward normal; not a pole to insert.
            if (normalCount[v] > 0) {
                const double n = double(normalCount[v]);
                p = {x.x + normalSum[v].x / n, x.y + normalSum[v].y / n, x.z + normalSum[v].z / n};
            }
        } else {
            p = centre(widest[v]);
            poleCell[widest[v]] = 1;
        }
        p = pullIn(p);
        first[v] = p;
        if (x.index >= 0 && x.index < indexCount)
            polesByIndex[size_t(x.index)] = {float(p.x), float(p.y), float(p.z)};
        if ((v & 0xFFFF) == 0 && pump && pump(0))
            return false;
    }
    std::vector<Vec3>().swap(normalSum);
    std::vector<uint32_t>().swap(normalCount);
    std::fill(widest.begin(), widest.end(), kNoCell);
    std::vector<float> farthest(vertexCount, -1.0f);
    for (uint32_t id = 0; id < cellSlots; ++id) {
        if (kind[id] != kInnerCell)
            continue;
        const Vec3 c = centre(id);
        for (uint32_t v : cells_[id].vertex) {
            const TSX_Vertex& x = vertices_[v];
            const Vec3 toCentre{c.x - x.x, c.y - x.y, c.z - x.z};
            const Vec3 toPole{first[v].x - x.x, first[v].y - x.y, first[v].z - x.z};
            const float d2 = float(dot(toCentre, toCentre));
            if (-dot(toCentre, toPole) > 0 && d2 > farthest[v]) {
                farthest[v] = d2;
                widest[v] = id;
            }
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        if (widest[v] != kNoCell)
            poleCell[widest[v]] = 1;
    std::vector<float>().swap(farthest);
    std::vector<Vec3>().swap(first);
    std::vector<uint32_t>().swap(widest);

    std::vector<TSX_Point> poles;
    for (uint32_t id = 0; id < cellSlots; ++id) {
        if (!poleCell[id])
            continue;
        const Vec3 p = pullIn(centre(id));
        if (inside(p))
            poles.push_back({float(p.x), float(p.y), float(p.z)});
    }
    std::vector<Sphere>().swap(spheres);
    std::vector<uint8_t>().swap(kind);
    std::vector<uint8_t>().swap(poleCell);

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

bool TSX_Delaunay::ExtractCrust(std::vector<uint32_t>& triangles, const std::function<bool(size_t count)>& pump)
{
    const uint32_t cellSlots = cells_.Size();
    std::vector<uint8_t> kind = LevelZeroCellKinds();
    auto sample = [&](uint32_t v) {
        return vertices_[v].index != -1 && !(vertices_[v].flags & TSX_FrameVertex);
    };
    // Each face once, from the cell with the lower id; its vertices in the order
    // of a cell beside it that has no frame vertex.
    auto face = [&](uint32_t id, int f, uint32_t (&out)[3]) {
        const CQD_Facet& c = cells_[id];
        const uint32_t n = c.neighbour[f];
        if (n == kNoCell || n < id)
            return false;
        for (int k = 1; k < 4; ++k)
            if (!sample(c.vertex[(f + k) % 4]))
                return false;
        if (kind[id] == kInnerCell) {
            for (int k = 1; k < 4; ++k)
                out[k - 1] = c.vertex[(f + k) % 4];
            return true;
        }
        if (kind[n] != kInnerCell)
            return false;
        const CQD_Facet& o = cells_[n];
        int g = 0;
        while (o.neighbour[g] != id)
            ++g;
        for (int k = 1; k < 4; ++k)
            out[k - 1] = o.vertex[(g + k) % 4];
        return true;
    };
    auto distance2 = [&](uint32_t a, uint32_t b) { return Distance2(vertices_[a], vertices_[b]); };

    uint32_t abd[3];
    if (tolerance2_ != 0) {
        const double limit = double(tolerance2_);
        for (uint32_t id = 0; id < cellSlots; ++id)
            if (kind[id] != kNotLevelZero)
                for (int f = 0; f < 4; ++f)
                    if (face(id, f, abd)) {
                        if (distance2(abd[1], abd[0]) < limit || distance2(abd[2], abd[0]) < limit)
                            vertices_[abd[0]].index = -1;
                        else if (distance2(abd[2], abd[1]) < limit)
                            vertices_[abd[1]].index = -1;
                    }
    }
    size_t count = 0;
    for (uint32_t id = 0; id < cellSlots; ++id) {
        if (kind[id] == kNotLevelZero)
            continue;
        for (int f = 0; f < 4; ++f) {
            if (!face(id, f, abd))
                continue;
            triangles.insert(triangles.end(), std::begin(abd), std::end(abd));
            if (++count % 1000 == 0 && pump && pump(count)) {
                triangles.clear();
                return false;
            }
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
    freeCells_ = kNoCell;
    std::vector<uint32_t>().swap(upperReps_);
    std::vector<uint32_t>().swap(conflicts_);
    std::vector<uint32_t>().swap(stack_);
    std::vector<BoundaryFace>().swap(boundary_);
    std::vector<EdgeSlot>().swap(edges_);
    topSample_.clear();
    lowerSample_.clear();
}
