// Fuzz target: arbitrary point sets, lattice-degenerate or raw floats, must give a valid triangulation.
#include "core/mesh/tsx_delaunay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Point3 {
    float x, y, z;
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Layout: byte 0 chooses the tolerance and whether the rest are raw floats
// (12 bytes a point) or lattice points (3 signed bytes a point, scaled by byte 1).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const float tolerances[] = {0, 0, 0.5f, 3};
    const float tolerance = tolerances[data[0] & 3];
    const bool raw = data[0] & 4;
    const float scale = std::ldexp(1.0f, int(data[1] % 40) - 20);
    std::vector<Point3> points;
    for (size_t at = 2; points.size() < 3000;) {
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

    TSX_Delaunay t(bound, tolerance, 0, 0, 33, 5, 200, 0.1f, 20, 64);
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
    return 0;
}
