// CGAL's side of the mesh benchmarks, in a translation unit of its own so that it gets CGAL users' flags.
#include "core/mesh/bench/cgal_peer.h"

#include <CGAL/Advancing_front_surface_reconstruction.h>
#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Delaunay_triangulation_cell_base_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>

#include <tbb/task_arena.h>

#include <algorithm>
#include <iterator>

namespace cgal_peer {
namespace {
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_3<int, K>;
using Tds = CGAL::Triangulation_data_structure_3<Vb>;
using Indexed = CGAL::Delaunay_triangulation_3<K, Tds>;
using Hierarchy = CGAL::Delaunay_triangulation_3<K, CGAL::Default, CGAL::Fast_location>;
using ParallelTds = CGAL::Triangulation_data_structure_3<CGAL::Triangulation_vertex_base_3<K>,
                                                         CGAL::Delaunay_triangulation_cell_base_3<K>, CGAL::Parallel_tag>;
using Parallel = CGAL::Delaunay_triangulation_3<K, ParallelTds>;

// Keeps the caller's order. BulkDelaunay and ParallelDelaunay convert inside the timed call, as
// the bulk runs they are compared with copy their points to TSX_Point there.
std::vector<K::Point_3> toCgal(const std::vector<_S_fPoint>& points)
{
    std::vector<K::Point_3> cgal;
    cgal.reserve(points.size());
    for (const _S_fPoint& p : points)
        cgal.emplace_back(p.x, p.y, p.z);
    return cgal;
}
} // namespace

size_t BulkDelaunay(const std::vector<_S_fPoint>& points, const std::function<void()>& atPeak)
{
    const std::vector<K::Point_3> cgal = toCgal(points);
    Indexed dt(cgal.begin(), cgal.end());
    // Must run before dt goes out of scope: the benchmark reads the heap peak in it. The converted
    // points are still alive too and count towards that peak.
    atPeak();
    // Counts finite vertices, so points with equal coordinates count once.
    return dt.number_of_vertices();
}

size_t ParallelDelaunay(const std::vector<_S_fPoint>& points, int threads)
{
    const std::vector<K::Point_3> cgal = toCgal(points);
    // Declared outside the arena call because the triangulation holds a pointer to it and must be
    // destroyed first.
    Parallel::Lock_data_structure locks(CGAL::bbox_3(cgal.begin(), cgal.end()), 50);
    size_t vertices = 0;
    tbb::task_arena arena(threads);
    arena.execute([&] {
        // Built and destroyed inside the arena, so both run under its thread limit; only the count
        // leaves through the capture.
        Parallel dt(cgal.begin(), cgal.end(), &locks);
        vertices = dt.number_of_vertices();
    });
    return vertices;
}

size_t PointwiseDelaunay(const std::vector<_S_fPoint>& points, const std::function<void()>& atPeak)
{
    Hierarchy dt;
    // No conversion array and no sorting: each point goes in as the caller ordered it.
    for (const _S_fPoint& p : points)
        dt.insert(K::Point_3(p.x, p.y, p.z));
    atPeak();
    return dt.number_of_vertices();
}

size_t IndexedCells(const std::vector<std::pair<std::array<double, 3>, int>>& points, std::set<Quad>& cells)
{
    std::vector<std::pair<K::Point_3, int>> cgal;
    cgal.reserve(points.size());
    for (const auto& [p, index] : points)
        cgal.push_back({K::Point_3(p[0], p[1], p[2]), index});
    // From point and index pairs, CGAL stores each index as its vertex's info, which the cell loop
    // reads back.
    Indexed dt(cgal.begin(), cgal.end());
    for (auto c = dt.finite_cells_begin(); c != dt.finite_cells_end(); ++c) {
        Quad q{c->vertex(0)->info(), c->vertex(1)->info(), c->vertex(2)->info(), c->vertex(3)->info()};
        // Sorting makes equal cells compare equal whatever their vertex order: 7, 2, 9, 4 becomes
        // 2, 4, 7, 9. It also puts the smallest index first, so testing q[0] alone drops a cell
        // touching a frame corner, indexed -1.
        std::sort(q.begin(), q.end());
        if (q[0] >= 0)
            cells.insert(q);
    }
    // Includes vertices with a negative index. Coinciding points make it smaller than the input
    // size, which the cell check tests for.
    return dt.number_of_vertices();
}

size_t AdvancingFront(const std::vector<_S_fPoint>& points)
{
    const std::vector<K::Point_3> input = toCgal(points);
    std::vector<std::array<std::size_t, 3>> facets;
    // Each facet arrives as three indices into input; only their number is used.
    CGAL::advancing_front_surface_reconstruction(input.begin(), input.end(), std::back_inserter(facets));
    return facets.size();
}

} // namespace cgal_peer
