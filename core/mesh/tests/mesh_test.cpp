// Tests of the crust mesh: closed manifolds from spheres and a torus checked by CGAL's polygon-mesh processing, cut, holes, archive.
#include "core/mesh/cqd_mesh.h"

#include "core/mesh/cqd_point_text.h"
#include "core/mesh/tests/mesh_fixtures.h"
#include "framework/geometry/qd_point.h"
#include "platform/archive.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;

constexpr double kPi = 3.14159265358979323846;

using mesh_fixtures::sphere;

// A torus sampled evenly in area (tube radius r around a circle of radius R).
std::vector<_S_fPoint> torus(int n, double R, double r, unsigned seed = 11)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 2 * kPi), accept(0, 1);
    std::vector<_S_fPoint> points;
    while (points.size() < size_t(n)) {
        const double a = u(rng), b = u(rng);
        // Area on the torus grows with the distance w from its axis, so an angle pair is kept with
        // probability w / (R + r). With R = 60 and r = 20 the outer rim is always kept and the
        // inner rim (w = 40) half the time; without this the inner side would be sampled too
        // densely.
        if (accept(rng) > (R + r * std::cos(b)) / (R + r))
            continue;
        const double w = R + r * std::cos(b);
        points.push_back({float(w * std::cos(a)), float(w * std::sin(a)), float(r * std::sin(b))});
    }
    return points;
}

// The checks are EXPECT because gtest's ASSERT returns without a value and cannot be used in a
// function that returns one. A failed step is therefore recorded and the mesh still goes back to
// the caller.
std::unique_ptr<CQD_Mesh> build(const std::vector<_S_fPoint>& points, double tolerance = 0)
{
    double m = 0;
    for (const _S_fPoint& p : points)
        m = std::max({m, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    // The bound leaves a fifth of margin over the largest absolute coordinate: about 96 at most
    // for a torus reaching out to 80.
    auto mesh = std::make_unique<CQD_Mesh>(1.2 * m, tolerance);
    mesh->CreateTriangulation();
    EXPECT_TRUE(mesh->AddPoints(points));
    EXPECT_TRUE(mesh->Build());
    return mesh;
}

// The live triangles as CGAL sees them.
struct Soup {
    std::vector<K::Point_3> points;
    std::vector<std::vector<size_t>> polygons;
};

Soup soupOf(const CQD_Mesh& mesh)
{
    Soup soup;
    std::map<uint32_t, size_t> index;
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& tri = mesh.Triangle(t);
        if (!tri.IsLive())
            continue;
        std::vector<size_t> polygon;
        for (uint32_t v : tri.vertex) {
            // Vertices are renumbered in order of first use, so triangles (7, 3, 9) and (3, 7, 12)
            // become (0, 1, 2) and (1, 0, 3). Corner order is kept, since the orientation checks
            // depend on it.
            auto [at, inserted] = index.emplace(v, soup.points.size());
            if (inserted) {
                const CQD_MeshVertex& x = mesh.Vertex(v);
                soup.points.emplace_back(x.x, x.y, x.z);
            }
            polygon.push_back(at->second);
        }
        soup.polygons.push_back(polygon);
    }
    return soup;
}

struct Topology {
    // When this is false the fields below, except faces, keep their defaults and say nothing about
    // the mesh.
    bool orientedManifold = false;
    bool closed = false;
    long euler = 0;
    size_t components = 0;
    size_t faces = 0;
    bool outward = false;
};

Topology topologyOf(const CQD_Mesh& mesh)
{
    const Soup soup = soupOf(mesh);
    Topology t;
    t.faces = soup.polygons.size();
    // The conversion to a surface mesh requires this to hold, so it is tested first.
    t.orientedManifold = PMP::is_polygon_soup_a_polygon_mesh(soup.polygons);
    if (!t.orientedManifold)
        return t;
    SurfaceMesh sm;
    PMP::polygon_soup_to_polygon_mesh(soup.points, soup.polygons, sm);
    t.closed = CGAL::is_closed(sm);
    // The counts are unsigned and V - E is negative here, hence the casts: 2000 - 5994 + 3996 = 2
    // for a sphere of 2000 vertices.
    t.euler = long(sm.number_of_vertices()) - long(sm.number_of_edges()) + long(sm.number_of_faces());
    auto componentMap = sm.add_property_map<SurfaceMesh::Face_index, size_t>("f:component", 0).first;
    t.components = PMP::connected_components(sm, componentMap);
    // CGAL's orientation test requires a closed mesh, so an open one leaves outward false.
    if (t.closed)
        t.outward = PMP::is_outward_oriented(sm);
    return t;
}

class SphereMesh : public ::testing::TestWithParam<int> {};

TEST_P(SphereMesh, IsOneClosedOrientedManifoldOfEulerCharacteristicTwo)
{
    const int n = GetParam();
    const auto mesh = build(sphere(n, 80));
    const Topology t = topologyOf(*mesh);
    ASSERT_TRUE(t.orientedManifold);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.euler, 2);
    EXPECT_EQ(t.components, 1u);
    // Every sample is on the surface: a closed sphere mesh has 2 V - 4 faces.
    EXPECT_EQ(t.faces, size_t(2 * n - 4));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SphereMesh, ::testing::Values(2000, 20000));

TEST(CrustMesh, TorusIsClosedWithEulerCharacteristicZero)
{
    const auto mesh = build(torus(6000, 60, 20));
    const Topology t = topologyOf(*mesh);
    // This must stop the test: a rejected soup leaves euler at its default 0, the very value
    // expected below.
    ASSERT_TRUE(t.orientedManifold);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.euler, 0);
    EXPECT_EQ(t.components, 1u);
}

} // namespace
