// The point smoother: a voxel grid of at most 100 cells a side bounds each point's neighbour search to 8 cells.
#include "core/point_smoother.h"

#include "core/mesh/tsx_delaunay.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace core {
namespace {

constexpr int kMaxCells = 100;

struct Box {
    float min[3], max[3];
};

Box BoundingBox(std::span<const double> xyz)
{
    double lo[3] = {xyz[0], xyz[1], xyz[2]}, hi[3] = {xyz[0], xyz[1], xyz[2]};
    for (size_t i = 3; i + 2 < xyz.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], xyz[i + size_t(a)]);
            hi[a] = std::max(hi[a], xyz[i + size_t(a)]);
        }
    Box box;
    for (int a = 0; a < 3; ++a)
        box.min[a] = float(lo[a]), box.max[a] = float(hi[a]);
    return box;
}

// The voxel grid: cells of every point, in input order within a cell (one block, offsets per cell).
class VoxelGrid {
public:
    VoxelGrid(const std::vector<TSX_Point>& points, const Box& box, float radius) : m_box(box)
    {
        m_extent = std::max({box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]});
        const double cells = std::floor(double(m_extent) / (2.0 * double(radius)));
        m_d = int(std::clamp(cells, 1.0, double(kMaxCells)));
        platform::log("Voxel dimension = %d\n", m_d);
        const size_t n = size_t(m_d) * size_t(m_d) * size_t(m_d);
        m_start.assign(n + 1, 0);
        std::vector<uint32_t> cellOf(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            int c[3];
            Cell(points[i], c, nullptr);
            cellOf[i] = uint32_t(Index(c));
            ++m_start[cellOf[i] + 1];
        }
        for (size_t c = 0; c < n; ++c)
            m_start[c + 1] += m_start[c];
        m_points.resize(points.size());
        std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
        for (size_t i = 0; i < points.size(); ++i)
            m_points[fill[cellOf[i]]++] = points[i];
    }

    // The weighted mean of the points within `radius` of p, over its cell and the nearer neighbours.
    TSX_Point Smooth(const TSX_Point& p, float radius) const
    {
        int c[3], side[3];
        Cell(p, c, side);
        double sum[3] = {0, 0, 0}, weights = 0;
        const float r2 = radius * radius;
        for (int dz = 0; dz < 2; ++dz)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int q[3] = {c[0] + dx * side[0], c[1] + dy * side[1], c[2] + dz * side[2]};
                    if (std::min({q[0], q[1], q[2]}) < 0 || std::max({q[0], q[1], q[2]}) >= m_d)
                        continue;
                    const size_t cell = Index(q);
                    for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                        const TSX_Point& o = m_points[k];
                        const float ex = o.x - p.x, ey = o.y - p.y, ez = o.z - p.z;
                        const float d2 = ex * ex + ey * ey + ez * ez;
                        if (d2 > r2)
                            continue;
                        const float t = std::sqrt(d2) / radius;
                        const float w = 1 - 3 * t * t + 2 * t * t * t;
                        sum[0] += double(w) * o.x, sum[1] += double(w) * o.y, sum[2] += double(w) * o.z;
                        weights += w;
                    }
                }
        // The point itself is always among them with weight 1.
        if (!(weights > 0))
            return p;
        return {float(sum[0] / weights), float(sum[1] / weights), float(sum[2] / weights)};
    }

private:
    // The point's cell and, per axis, the side of its nearer neighbour (-1 or +1; 0 when none).
    void Cell(const TSX_Point& p, int c[3], int side[3]) const
    {
        const float v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            // A cloud of one place (extent 0) is one cell.
            const float at = m_extent > 0 ? (v[a] - m_box.min[a]) * float(m_d) / m_extent : 0.0f;
            int index = std::isfinite(at) ? int(std::floor(at)) : 0;
            index = std::clamp(index, 0, m_d - 1);
            c[a] = index;
            if (side)
                side[a] = at - float(index) < 0.5f ? -1 : 1;
        }
    }
    size_t Index(const int c[3]) const { return (size_t(c[2]) * size_t(m_d) + size_t(c[1])) * size_t(m_d) + size_t(c[0]); }

    Box m_box;
    float m_extent = 0;
    int m_d = 1;
    std::vector<uint32_t> m_start;
    std::vector<TSX_Point> m_points;
};

} // namespace

bool SmoothPoints(std::span<const double> xyz, const SmootherRequest& request, std::vector<double>& out,
                  std::span<uint8_t> kept, const SmootherCheckpoint& checkpoint)
{
    out.clear();
    const size_t n = xyz.size() / 3;
    if (n == 0)
        return true;
    std::vector<TSX_Point> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = {float(xyz[3 * i]), float(xyz[3 * i + 1]), float(xyz[3 * i + 2])};
    const Box box = BoundingBox(xyz);

    std::unique_ptr<TSX_Delaunay> triangulation;
    if (request.removeDuplicates) {
        float largest = 0;
        for (int a = 0; a < 3; ++a)
            largest = std::max({largest, std::fabs(box.min[a]), std::fabs(box.max[a])});
        // A cloud at the origin still needs a frame around it.
        const float bound = largest > 0 ? 1.2f * largest : 1.0f;
        triangulation = std::make_unique<TSX_Delaunay>(bound, request.duplicateTolerance, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
    }
    if (!checkpoint(0.25))
        return false;
    std::unique_ptr<VoxelGrid> grid;
    if (request.smooth)
        grid = std::make_unique<VoxelGrid>(points, box, request.radius);
    if (!checkpoint(0.5))
        return false;

    // The bulk insertion decides the merges in input order; each point keeps its place in the output.
    std::vector<uint8_t> madeVertex;
    if (triangulation) {
        madeVertex.assign(n, 0);
        triangulation->InsertPoints(points, {}, madeVertex);
    }
    out.reserve(3 * n);
    for (size_t i = 0; i < n; ++i) {
        if (triangulation) {
            if (!kept.empty())
                kept[i] = madeVertex[i];
            if (!madeVertex[i])
                continue;
        }
        const TSX_Point p = grid ? grid->Smooth(points[i], request.radius) : points[i];
        out.push_back(p.x), out.push_back(p.y), out.push_back(p.z);
    }
    if (!checkpoint(0.9)) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace core
