// CGAL's triangulation and advancing-front reconstruction behind plain calls, compiled apart as its users build it.
#pragma once

#include "framework/geometry/qd_point.h"

#include <array>
#include <cstddef>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace cgal_peer {

// The Delaunay triangulation of the points built in one go (CGAL sorts them spatially);
// atPeak runs while it is alive. Returns its vertex count.
size_t BulkDelaunay(const std::vector<_S_fPoint>& points, const std::function<void()>& atPeak);

// CGAL's parallel triangulation (its TBB form, with its lock grid of 50^3 cells over the
// points' box, as CGAL's own example sets it) of the points in one go, on a TBB arena of
// `threads`. Returns its vertex count.
size_t ParallelDelaunay(const std::vector<_S_fPoint>& points, int threads);

// The same points inserted one at a time in their order, located through CGAL's hierarchy.
size_t PointwiseDelaunay(const std::vector<_S_fPoint>& points, const std::function<void()>& atPeak);

// The finite cells of the triangulation of the indexed points, each as its four indices
// sorted, those with a negative index left out. Returns the vertex count.
using Quad = std::array<int, 4>;
size_t IndexedCells(const std::vector<std::pair<std::array<double, 3>, int>>& points, std::set<Quad>& cells);

// The advancing-front surface of the points; returns its facet count.
size_t AdvancingFront(const std::vector<_S_fPoint>& points);

} // namespace cgal_peer
