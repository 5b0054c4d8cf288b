// Fuzz target: arbitrary point sets, lattice-degenerate or raw floats, must give a valid triangulation on both insertion paths.
#include "core/mesh/tests/indexed_cells.h"
#include "core/mesh/tsx_delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

struct Point3 {
    float x, y, z;
};

// A few points already reach the insertion cases (inside the frame, degenerate, merged, near
// indexed); an input's cost grows with its points, and this bound keeps the target above a
// thousand inputs a second under the sanitizers (the hierarchy's upper levels are left to the
// mesh tests, which insert thousands of points).
constexpr size_t kMaxPoints = 8;

// Every triangulation of the target has the same settings but its tolerance.
TSX_Delaunay triangulation(float bound, float tolerance)
{
    return TSX_Delaunay(bound, tolerance, 0, 0, 33, 5, 200, 0.1f, 20, 64);
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The first half indexed, the second unindexed: inserting only the unindexed points that a cell of
// three indexed vertices holds gives those cells of inserting them all.
void checkNearIndexed(float bound, const std::vector<TSX_Point>& input)
{
    const size_t half = input.size() / 2;
    const std::span<const TSX_Point> samples(input.data(), half), extra(input.data() + half, input.size() - half);
    TSX_Delaunay full = triangulation(bound, 0);
    TSX_Delaunay near = triangulation(bound, 0);
    full.InsertPoints(samples);
    near.InsertPoints(samples);
    full.InsertUnindexedPoints(extra);
    require(near.InsertPointsNearIndexed(extra, {}));
    require(near.CheckDelaunay() > 0);
    require(cellsNearIndexed(near) == cellsNearIndexed(full));
}

} // namespace

// Layout: byte 0 chooses the tolerance, whether the rest are raw floats (12 bytes a point) or
// lattice points (3 signed bytes a point, scaled by byte 1), and (bit 3) which insertion paths are
// compared: one at a time against the bulk path, or the near-indexed path against the full one.
// At most kMaxPoints points are read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const float tolerances[] = {0, 0, 0.5f, 3};
    const float tolerance = tolerances[data[0] & 3];
    const bool raw = data[0] & 4;
    const bool nearIndexed = data[0] & 8;
    const float scale = std::ldexp(1.0f, int(data[1] % 40) - 20);
    std::vector<Point3> points;
    for (size_t at = 2; points.size() < kMaxPoints;) {
        if (raw) {
            if (at + 12 > size)
                break;
            float v[3];
            std::memcpy(v, data + at, sizeof v);
            points.push_back({v[0], v[1], v[2]});
            at += 12;
        } else {
            if (at + 3 > size)
                break;
            points.push_back({float(int8_t(data[at])) * scale, float(int8_t(data[at + 1])) * scale,
                              float(int8_t(data[at + 2])) * scale});
            at += 3;
        }
    }
    // The smoother's bound: 1.2 times the largest coordinate (raw floats use a fixed one).
    float m = 0;
    for (const Point3& p : points)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const float bound = raw ? 1000.0f : 1.2f * m;

    std::vector<TSX_Point> input;
    for (const Point3& p : points)
        input.push_back({p.x, p.y, p.z});
    if (nearIndexed) {
        checkNearIndexed(bound, input);
        return 0;
    }

    TSX_Delaunay t = triangulation(bound, tolerance);
    int32_t inserted = 0;
    for (const Point3& p : points) {
        const int32_t before = t.GetVertexCount();
        const TSX_Vertex* v = t.InsertPoint(p.x, p.y, p.z, before);
        const int32_t after = t.GetVertexCount();
        require(after == before || after == before + 1);
        if (!v) {
            require(after == before);
            continue;
        }
        if (after > before) {
            require(v->index == before);
            ++inserted;
        } else {
            require(!(v->flags & TSX_FrameVertex));
        }
    }
    require(t.GetVertexCount() == inserted);
    require(t.CheckDelaunay() > 0);

    // The bulk path: every point kept or within the tolerance of its answer, and
    // with tolerance 0 the same vertices as one at a time.
    TSX_Delaunay bulk = triangulation(bound, tolerance);
    std::vector<TSX_Vertex*> answers(input.size());
    std::vector<uint8_t> kept(input.size());
    bulk.InsertPoints(input, answers, kept);
    int32_t keptCount = 0;
    const double limit = double(tolerance * tolerance);
    for (size_t i = 0; i < input.size(); ++i) {
        const TSX_Vertex* v = answers[i];
        if (!v) {
            require(!kept[i]);
            continue;
        }
        require(!(v->flags & TSX_FrameVertex));
        if (kept[i]) {
            require(v->index == int32_t(i));
            ++keptCount;
            continue;
        }
        require(v->index < int32_t(i));
        TSX_GridPoint q;
        require(bulk.Bounds().Snap(input[i].x, q.x) && bulk.Bounds().Snap(input[i].y, q.y) &&
                bulk.Bounds().Snap(input[i].z, q.z));
        const double dx = double(q.x) - v->x, dy = double(q.y) - v->y, dz = double(q.z) - v->z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        require(d2 == 0 || d2 < limit);
    }
    require(bulk.GetVertexCount() == keptCount);
    if (tolerance == 0)
        require(keptCount == inserted);
    require(bulk.CheckDelaunay() > 0);

    return 0;
}
