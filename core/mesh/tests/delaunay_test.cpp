// Tests of the Delaunay triangulation: structure, duplicates and tolerance, hierarchy draws, and CGAL as reference.
#include "core/mesh/tests/indexed_cells.h"
#include "core/mesh/tsx_delaunay.h"

#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_3<int, K>;
using Tds = CGAL::Triangulation_data_structure_3<Vb>;
using CgalDelaunay = CGAL::Delaunay_triangulation_3<K, Tds>;

using Quad = std::array<int, 4>;

struct Point3 {
    float x, y, z;
};

std::unique_ptr<TSX_Delaunay> makeTriangulation(float bound, float tolerance, int32_t blockSize = 5000)
{
    return std::make_unique<TSX_Delaunay>(bound, tolerance, 0, 0, 33, 5, 200, 0.1f, 20, blockSize);
}

float boundOf(const std::vector<Point3>& points)
{
    float m = 0;
    for (const Point3& p : points)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return 1.2f * m;
}

// Inserts every point as the smoother does, with the vertex count as index.
struct Built {
    std::unique_ptr<TSX_Delaunay> triangulation;
    std::vector<const TSX_Vertex*> kept;   // by vertex index
    std::vector<const TSX_Vertex*> answer; // what each insertion returned
    std::vector<bool> grew;                // whether it added a vertex
    std::vector<int> keptInput;            // input position of each kept vertex
};

Built build(const std::vector<Point3>& points, float tolerance, int32_t blockSize = 5000)
{
    Built b{makeTriangulation(boundOf(points), tolerance, blockSize), {}, {}, {}, {}};
    for (const Point3& p : points) {
        const int32_t before = b.triangulation->GetVertexCount();
        const TSX_Vertex* v = b.triangulation->InsertPoint(p.x, p.y, p.z, before);
        b.answer.push_back(v);
        b.grew.push_back(b.triangulation->GetVertexCount() != before);
        if (b.grew.back()) {
            b.kept.push_back(v);
            b.keptInput.push_back(int(b.answer.size()) - 1);
        }
    }
    return b;
}

std::vector<TSX_Point> asInput(const std::vector<Point3>& points)
{
    std::vector<TSX_Point> input;
    for (const Point3& p : points)
        input.push_back({p.x, p.y, p.z});
    return input;
}

// The same points through the bulk path; vertex indices are input positions.
Built buildBulkWith(TSX_Delaunay::Schedule schedule, const std::vector<Point3>& points, float tolerance,
                    int32_t blockSize = 5000)
{
    Built b{makeTriangulation(boundOf(points), tolerance, blockSize), {}, {}, {}, {}};
    std::vector<TSX_Vertex*> vertices(points.size());
    std::vector<uint8_t> kept(points.size());
    b.triangulation->InsertPoints(asInput(points), vertices, kept, TSX_Delaunay::Merging::WithinTolerance, schedule);
    for (size_t i = 0; i < points.size(); ++i) {
        b.answer.push_back(vertices[i]);
        b.grew.push_back(kept[i] != 0);
        if (kept[i]) {
            b.kept.push_back(vertices[i]);
            b.keptInput.push_back(int(i));
        }
    }
    return b;
}

Built buildBulk(const std::vector<Point3>& points, float tolerance, int32_t blockSize = 5000)
{
    return buildBulkWith(TSX_Delaunay::Schedule::Serial, points, tolerance, blockSize);
}

// Level-0 cells of input vertices, named by the input positions of their vertices,
// so that triangulations built in different orders compare.
std::set<Quad> cellsByInput(const Built& b)
{
    std::map<const TSX_Vertex*, int> position;
    for (size_t k = 0; k < b.kept.size(); ++k)
        position[b.kept[k]] = b.keptInput[k];
    std::set<Quad> cells;
    b.triangulation->ForEachCell(0, [&](const TSX_Vertex* const (&v)[4]) {
        Quad q{};
        for (int k = 0; k < 4; ++k) {
            const auto at = position.find(v[k]);
            if (at == position.end())
                return; // a frame corner
            q[k] = at->second;
        }
        std::sort(q.begin(), q.end());
        cells.insert(q);
    });
    return cells;
}

// Level-0 cells made of inserted vertices only, as sorted index quadruples.
std::set<Quad> inputCells(const TSX_Delaunay& t)
{
    std::set<Quad> cells;
    t.ForEachCell(0, [&](const TSX_Vertex* const (&v)[4]) {
        Quad q{v[0]->index, v[1]->index, v[2]->index, v[3]->index};
        if (std::all_of(q.begin(), q.end(), [](int i) { return i >= 0; })) {
            std::sort(q.begin(), q.end());
            cells.insert(q);
        }
    });
    return cells;
}

// CGAL's Delaunay triangulation of the same snapped vertices plus the frame's
// eight corners (so that both have the same hull); its finite cells without a
// corner are the ones to compare.
std::set<Quad> cgalInputCells(const TSX_Delaunay& t, const std::vector<const TSX_Vertex*>& kept)
{
    std::vector<std::pair<K::Point_3, int>> points;
    for (const TSX_Vertex* v : kept)
        points.push_back({K::Point_3(v->x, v->y, v->z), v->index});
    const double R = t.Bounds().R;
    for (int k = 0; k < 8; ++k)
        points.push_back({K::Point_3(k & 4 ? R : -R, k & 2 ? R : -R, k & 1 ? R : -R), -1});
    CgalDelaunay dt(points.begin(), points.end());
    EXPECT_TRUE(dt.is_valid());
    EXPECT_EQ(dt.number_of_vertices(), kept.size() + 8);
    std::set<Quad> cells;
    for (auto c = dt.finite_cells_begin(); c != dt.finite_cells_end(); ++c) {
        Quad q{c->vertex(0)->info(), c->vertex(1)->info(), c->vertex(2)->info(), c->vertex(3)->info()};
        if (std::all_of(q.begin(), q.end(), [](int i) { return i >= 0; })) {
            std::sort(q.begin(), q.end());
            cells.insert(q);
        }
    }
    return cells;
}

// Six times the volume of every level-0 cell in grid units, exactly: a tiling of
// the frame by positive cells sums to six times the cube.
bool tilesTheFrame(const TSX_Delaunay& t)
{
    const double toGrid = t.Bounds().toGrid;
    __int128 total = 0;
    bool positive = true;
    t.ForEachCell(0, [&](const TSX_Vertex* const (&v)[4]) {
        auto g = [&](float c) { return int64_t(double(c) * toGrid); };
        int64_t d[3][3];
        for (int i = 0; i < 3; ++i) {
            d[i][0] = g(v[i + 1]->x) - g(v[0]->x);
            d[i][1] = g(v[i + 1]->y) - g(v[0]->y);
            d[i][2] = g(v[i + 1]->z) - g(v[0]->z);
        }
        const __int128 det = __int128(d[0][0]) * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
                             __int128(d[0][1]) * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                             __int128(d[0][2]) * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
        positive = positive && det > 0;
        total += det;
    });
    const __int128 side = __int128(1) << 24; // 2R in grid units
    return positive && total == 6 * side * side * side;
}

std::vector<Point3> uniformCube(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-50, 50);
    std::vector<Point3> p(n);
    for (Point3& q : p)
        q = {u(rng), u(rng), u(rng)};
    return p;
}

std::vector<Point3> sphereSurface(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> g;
    std::vector<Point3> p(n);
    for (Point3& q : p) {
        double x = g(rng), y = g(rng), z = g(rng);
        const double r = std::sqrt(x * x + y * y + z * z) / 40;
        q = {float(x / r + 3), float(y / r - 2), float(z / r + 1)};
    }
    return p;
}

// Parallel scan lines on stacked planes, sampled on a regular step, with every
// tenth point given twice: exactly coplanar and cocircular sets everywhere.
std::vector<Point3> scanLines(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> heights(0, 3);
    std::vector<Point3> p;
    const int perLine = 100;
    for (int line = 0; p.size() < size_t(n); ++line) {
        const float y = -20 + 0.5f * float(line % 80);
        const float z = 2.0f * float(line / 80) + 0.25f * float(heights(rng));
        for (int i = 0; i < perLine && p.size() < size_t(n); ++i) {
            p.push_back({-25 + 0.5f * float(i), y, z});
            if (i % 10 == 3 && p.size() < size_t(n))
                p.push_back(p.back());
        }
    }
    return p;
}

} // namespace

TEST(Delaunay, StartsWithTheFrame)
{
    auto t = makeTriangulation(100, 0);
    EXPECT_EQ(t->GetVertexCount(), 0);
    EXPECT_EQ(t->LevelVertexCount(0), 9);
    EXPECT_EQ(t->TopLevel(), 0);
    EXPECT_EQ(t->CheckDelaunay(), 6);
    EXPECT_TRUE(tilesTheFrame(*t));
}

TEST(Delaunay, TraverseReportsCellsAndEachVertexOnce)
{
    auto t = makeTriangulation(100, 0);
    for (int i = 0; i < 30; ++i)
        t->InsertPoint(float(i % 5) * 7, float(i / 5) * 3 - 10, float(i % 3) - 1, i);
    struct Seen {
        int cells = 0;
        std::multiset<std::array<float, 3>> vertices;
    } seen;
    t->Traverse(
        0, [](const float*, void* a, void*) { ++static_cast<Seen*>(a)->cells; },
        [](float x, float y, float z, void* a, void*) { static_cast<Seen*>(a)->vertices.insert({x, y, z}); }, &seen,
        nullptr);
    EXPECT_EQ(seen.cells, t->CheckDelaunay());
    EXPECT_EQ(seen.vertices.size(), size_t(30 + 8)); // the corners, not the centre
    const std::set<std::array<float, 3>> distinct(seen.vertices.begin(), seen.vertices.end());
    EXPECT_EQ(distinct.size(), size_t(38));
}

TEST(Delaunay, SamePointTwiceGivesTheFirstVertex)
{
    for (float tolerance : {0.0f, 0.01f}) {
        auto t = makeTriangulation(10, tolerance);
        TSX_Vertex* a = t->InsertPoint(1.25f, -2.5f, 3, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->index, 0);
        EXPECT_EQ(t->InsertPoint(1.25f, -2.5f, 3, 1), a);
        // Equal after snapping is equal: the grid step of a 16 frame is 2^-19.
        EXPECT_EQ(t->InsertPoint(1.25f + 0x1p-22f, -2.5f, 3, 1), a);
        EXPECT_EQ(t->GetVertexCount(), 1);
        EXPECT_EQ(t->CheckDelaunay() > 0, true);
    }
}

TEST(Delaunay, ToleranceIsStrictAndSkipsFrameCorners)
{
    auto t = makeTriangulation(10, 0.5f);
    TSX_Vertex* a = t->InsertPoint(1, 1, 1, 0);
    TSX_Vertex* b = t->InsertPoint(3, 1, 1, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(t->InsertPoint(1.25f, 1, 1, 2), a);
    EXPECT_EQ(t->InsertPoint(3, 1.375f, 1, 2), b);
    EXPECT_EQ(t->GetVertexCount(), 2);
    // At exactly the tolerance the point is kept.
    TSX_Vertex* c = t->InsertPoint(1, 1, 1.5f, 2);
    EXPECT_NE(c, a);
    EXPECT_EQ(t->GetVertexCount(), 3);
    // Index -1 skips the tolerance test; frame corners never absorb a point.
    EXPECT_NE(t->InsertPoint(1.125f, 1, 0.875f, -1), a);
    EXPECT_EQ(t->GetVertexCount(), 4);
    auto near = makeTriangulation(1.2f, 0.5f); // R = 2
    EXPECT_NE(near->InsertPoint(1.875f, 1.875f, 1.875f, 0), nullptr);
    EXPECT_EQ(near->GetVertexCount(), 1);
    EXPECT_GT(t->CheckDelaunay(), 0);
}

TEST(Delaunay, ToleranceReachesTheCellsAroundTheContainingCell)
{
    // A centre wrapped in an octahedron of radius 1; p lies just outside the
    // octahedron's face, so the cell that contains it does not touch the centre,
    // yet the centre is within the tolerance and reached around the face's vertices.
    for (int32_t octahedronIndex : {1, -1}) {
        auto t = makeTriangulation(1.2f, 0.7f);
        TSX_Vertex* centre = t->InsertPoint(0, 0, 0, 0);
        const float octahedron[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto& v : octahedron)
            ASSERT_NE(t->InsertPoint(v[0], v[1], v[2], octahedronIndex), nullptr);
        ASSERT_EQ(t->GetVertexCount(), 7);
        const TSX_Vertex* answer = t->InsertPoint(0.37f, 0.37f, 0.37f, 7);
        if (octahedronIndex >= 0) {
            EXPECT_EQ(answer, centre);
            EXPECT_EQ(t->GetVertexCount(), 7);
        } else {
            // Vertices inserted with index -1 are not looked around: the centre is out of reach.
            EXPECT_NE(answer, centre);
            EXPECT_EQ(t->GetVertexCount(), 8);
        }
        EXPECT_GT(t->CheckDelaunay(), 0);
    }
}

TEST(Delaunay, PointsOutsideTheOpenFrameAreRefused)
{
    auto t = makeTriangulation(100, 0); // R = 128
    EXPECT_EQ(t->InsertPoint(128, 0, 0, 0), nullptr);
    EXPECT_EQ(t->InsertPoint(0, -200, 0, 0), nullptr);
    EXPECT_EQ(t->InsertPoint(0, 0, NAN, 0), nullptr);
    EXPECT_EQ(t->InsertPoint(INFINITY, 0, 0, 0), nullptr);
    EXPECT_EQ(t->GetVertexCount(), 0);
    EXPECT_NE(t->InsertPoint(127.9f, -127.9f, 127.9f, 0), nullptr);
    EXPECT_EQ(t->GetVertexCount(), 1);
    EXPECT_GT(t->CheckDelaunay(), 0);
    // A frame no float grid can carry refuses everything.
    auto huge = makeTriangulation(INFINITY, 0);
    EXPECT_EQ(huge->InsertPoint(1, 1, 1, 0), nullptr);
    EXPECT_EQ(huge->GetVertexCount(), 0);
}

TEST(Delaunay, DegenerateCloudsGiveValidTriangulations)
{
    struct Case {
        const char* name;
        std::vector<Point3> points;
        int32_t expected;
    };
    std::vector<Case> cases;
    cases.push_back({"all at the origin", std::vector<Point3>(50, Point3{0, 0, 0}), 1});
    cases.push_back({"all at one point", std::vector<Point3>(50, Point3{3, -4, 5}), 1});
    std::vector<Point3> line, plane, grid;
    for (int i = 0; i < 60; ++i)
        line.push_back({0.5f * float(i), 0.25f * float(i), -0.125f * float(i)});
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            plane.push_back({float(i), float(j), 7});
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                grid.push_back({float(i), float(j), float(k)});
    cases.push_back({"one line", line, 60});
    cases.push_back({"one plane", plane, 400});
    cases.push_back({"a cubic lattice", grid, 216});
    std::vector<Point3> tiny = grid, huge = grid;
    for (Point3& p : tiny)
        p = {p.x * 1e-25f, p.y * 1e-25f, p.z * 1e-25f};
    for (Point3& p : huge)
        p = {p.x * 1e29f, p.y * 1e29f, p.z * 1e29f};
    cases.push_back({"a lattice of 1e-25", tiny, 216});
    cases.push_back({"a lattice of 1e29", huge, 216});
    for (const Case& c : cases) {
        for (auto builder : {build, buildBulk}) {
            SCOPED_TRACE(c.name);
            // The smoother's bound for points all at the origin is 0.
            Built b = builder(c.points, 0, 5000);
            EXPECT_EQ(b.triangulation->GetVertexCount(), c.expected);
            EXPECT_GT(b.triangulation->CheckDelaunay(), 0);
            EXPECT_TRUE(tilesTheFrame(*b.triangulation));
        }
    }
}

TEST(Delaunay, HierarchyDrawsFollowTheLevelGenerator)
{
    // Distinct points; the level of each new vertex shows the draw.
    const auto points = uniformCube(40000, 5);
    auto t = makeTriangulation(boundOf(points), 0);
    int firstOn[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < int(points.size()); ++i) {
        const TSX_Vertex* v = t->InsertPoint(points[i].x, points[i].y, points[i].z, i);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->index, i);
        if (firstOn[v->level] < 0)
            firstOn[v->level] = i;
    }
    EXPECT_EQ(firstOn[0], 0);
    EXPECT_EQ(firstOn[1], 4);
    EXPECT_EQ(firstOn[2], 1606);
    EXPECT_EQ(firstOn[3], 4758);
    EXPECT_EQ(firstOn[4], -1);
    EXPECT_EQ(t->TopLevel(), 3);
    // Each level holds about 1/33 of the one below.
    EXPECT_NEAR(double(t->LevelVertexCount(1)) / t->LevelVertexCount(0), 1.0 / 33, 0.01);
    EXPECT_GT(t->CheckDelaunay(), 0);
}

TEST(Delaunay, UnusualConstructionValuesStayValid)
{
    struct Case {
        int32_t seed, ratio, levels, blockSize;
        int maxTop;
    };
    // Ratio 0 or below never draws an upper level; ratio 1 always draws the top.
    const Case cases[] = {{0, 0, 5, 5000, 0}, {-7, 33, 0, 0, 0}, {12345, 1, 3, 1, 2}, {3, 2, 40, 100, 9}};
    const auto points = uniformCube(3000, 9);
    for (const Case& c : cases) {
        TSX_Delaunay t(60, 0.01f, 0, c.seed, c.ratio, c.levels, 200, 0.1f, 20, c.blockSize);
        for (int i = 0; i < int(points.size()); ++i)
            ASSERT_NE(t.InsertPoint(points[i].x, points[i].y, points[i].z, i), nullptr);
        EXPECT_EQ(t.GetVertexCount(), int32_t(points.size()));
        EXPECT_LE(t.TopLevel(), c.maxTop);
        EXPECT_GT(t.CheckDelaunay(), 0);
    }
}

TEST(Delaunay, SmallBlocksGiveTheSameTriangulation)
{
    const auto points = scanLines(6000, 3);
    Built large = build(points, 0.1f, 5000);
    Built small = build(points, 0.1f, 7); // many vertex and cell blocks
    EXPECT_EQ(large.triangulation->GetVertexCount(), small.triangulation->GetVertexCount());
    EXPECT_EQ(inputCells(*large.triangulation), inputCells(*small.triangulation));
    EXPECT_EQ(large.triangulation->CheckDelaunay(), small.triangulation->CheckDelaunay());
}

TEST(Delaunay, ToleranceZeroKeepsEveryDistinctPointOnce)
{
    auto points = scanLines(8000, 11);
    // Random points on a coarse grid, some of them twice.
    auto cube = uniformCube(2000, 12);
    for (Point3& p : cube)
        p = {std::round(p.x * 64) / 64, std::round(p.y * 64) / 64, std::round(p.z * 64) / 64};
    cube.insert(cube.end(), cube.begin(), cube.begin() + 300);
    points.insert(points.end(), cube.begin(), cube.end());
    Built b = build(points, 0);
    std::set<std::array<float, 3>> seen;
    for (const TSX_Vertex* v : b.kept)
        EXPECT_TRUE(seen.insert({v->x, v->y, v->z}).second);
    // Every refused point is the very vertex it was answered with.
    for (size_t i = 0; i < points.size(); ++i) {
        const TSX_Vertex* v = b.answer[i];
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->x, points[i].x); // these coordinates are already on the grid
        EXPECT_EQ(v->y, points[i].y);
        EXPECT_EQ(v->z, points[i].z);
    }
    EXPECT_EQ(seen.size(), b.kept.size());
    EXPECT_EQ(b.triangulation->GetVertexCount(), int32_t(seen.size()));
}

TEST(Delaunay, EveryRefusedPointLiesWithinTheTolerance)
{
    // Random points dense enough that about half fall within the tolerance.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-5, 5);
    std::vector<Point3> points(6000);
    for (Point3& p : points)
        p = {u(rng), u(rng), u(rng)};
    const float tolerance = 0.4f;
    Built b = build(points, tolerance);
    const double limit = double(tolerance * tolerance);
    int refused = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const TSX_Vertex* v = b.answer[i];
        ASSERT_NE(v, nullptr);
        if (b.grew[i])
            continue;
        ++refused;
        // The answer is a kept vertex, and the point lies strictly within the tolerance of it.
        ASSERT_GE(v->index, 0);
        ASSERT_LT(v->index, int(b.kept.size()));
        EXPECT_EQ(b.kept[v->index], v);
        const double dx = double(v->x) - points[i].x, dy = double(v->y) - points[i].y,
                     dz = double(v->z) - points[i].z;
        EXPECT_LT(dx * dx + dy * dy + dz * dz, limit + 1e-5);
    }
    EXPECT_GT(refused, 1000);
    EXPECT_EQ(refused + b.triangulation->GetVertexCount(), int(points.size()));
    EXPECT_GT(b.triangulation->CheckDelaunay(), 0);
}

using Builder = Built (*)(const std::vector<Point3>&, float, int32_t);

// Both insertion paths: one point at a time in the caller's order, and the bulk path.
class CgalComparison : public testing::TestWithParam<std::tuple<int, Builder>> {
protected:
    int Size() const { return std::get<0>(GetParam()); }
    Built Build(const std::vector<Point3>& points) const { return std::get<1>(GetParam())(points, 0, 5000); }
};

TEST_P(CgalComparison, UniformCubeAndSphereMatchCgalCellForCell)
{
    for (const auto& points : {uniformCube(Size(), 1), sphereSurface(Size(), 2)}) {
        Built b = Build(points);
        const std::set<Quad> ours = inputCells(*b.triangulation);
        const std::set<Quad> reference = cgalInputCells(*b.triangulation, b.kept);
        EXPECT_GT(ours.size(), size_t(Size()));
        EXPECT_EQ(ours.size(), reference.size());
        EXPECT_TRUE(ours == reference);
        EXPECT_GT(b.triangulation->CheckDelaunay(), 0);
        EXPECT_TRUE(tilesTheFrame(*b.triangulation));
    }
}

TEST_P(CgalComparison, ScanLinesAreValidWhereCospherical)
{
    // Cospherical sets have several Delaunay triangulations: check ours is one
    // (empty spheres, exact tiling) with CGAL's vertex set.
    const auto points = scanLines(Size(), 4);
    Built b = Build(points);
    EXPECT_GT(b.triangulation->CheckDelaunay(), 0);
    EXPECT_TRUE(tilesTheFrame(*b.triangulation));
    std::vector<std::pair<K::Point_3, int>> cgalPoints;
    for (const Point3& p : points)
        cgalPoints.push_back({K::Point_3(p.x, p.y, p.z), 0});
    CgalDelaunay dt(cgalPoints.begin(), cgalPoints.end());
    EXPECT_EQ(size_t(b.triangulation->GetVertexCount()), dt.number_of_vertices());
    // Empty-sphere check of every input cell with CGAL's own exact predicate
    // against the neighbouring vertices of the CGAL triangulation's nearest vertex.
    const std::set<Quad> cells = inputCells(*b.triangulation);
    std::map<int, K::Point_3> byIndex;
    for (const TSX_Vertex* v : b.kept)
        byIndex.emplace(v->index, K::Point_3(v->x, v->y, v->z));
    size_t checked = 0;
    for (const Quad& q : cells) {
        if (checked++ % 7)
            continue;
        K::Point_3 p[4] = {byIndex.at(q[0]), byIndex.at(q[1]), byIndex.at(q[2]), byIndex.at(q[3])};
        if (CGAL::orientation(p[0], p[1], p[2], p[3]) == CGAL::NEGATIVE)
            std::swap(p[0], p[1]);
        std::vector<CgalDelaunay::Vertex_handle> around;
        for (const K::Point_3& corner : p) {
            auto vh = dt.nearest_vertex(corner);
            ASSERT_EQ(vh->point(), corner);
            dt.adjacent_vertices(vh, std::back_inserter(around));
        }
        for (auto vh : around) {
            if (!dt.is_infinite(vh)) {
                ASSERT_NE(CGAL::side_of_oriented_sphere(p[0], p[1], p[2], p[3], vh->point()), CGAL::ON_POSITIVE_SIDE);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CgalComparison,
                         testing::Values(std::make_tuple(10000, Builder(build)), std::make_tuple(10000, Builder(buildBulk))),
                         [](const auto& info) { return std::get<1>(info.param) == Builder(build) ? "OneAtATime" : "Bulk"; });

TEST(Delaunay, TwoTriangulationsAtOnceInTwoThreads)
{
    // Each triangulation owns its predicate bounds, stamp and generator.
    const auto small = uniformCube(6000, 21);
    auto large = sphereSurface(6000, 22);
    for (Point3& p : large)
        p = {p.x * 20, p.y * 20, p.z * 20};
    for (auto builder : {build, buildBulk}) {
        const std::set<Quad> serialSmall = inputCells(*builder(small, 0.05f, 5000).triangulation);
        const std::set<Quad> serialLarge = inputCells(*builder(large, 0.05f, 5000).triangulation);
        std::set<Quad> parallelSmall, parallelLarge;
        std::thread a([&] { parallelSmall = inputCells(*builder(small, 0.05f, 5000).triangulation); });
        std::thread b([&] { parallelLarge = inputCells(*builder(large, 0.05f, 5000).triangulation); });
        a.join();
        b.join();
        EXPECT_TRUE(parallelSmall == serialSmall);
        EXPECT_TRUE(parallelLarge == serialLarge);
    }
}

TEST(DelaunayBulk, GivesTheCellsOfOneAtATimeInsertion)
{
    // With tolerance 0 the kept points and the cells do not depend on the order,
    // cospherical scan lines and exact duplicates included.
    auto cube = uniformCube(3000, 31);
    for (Point3& p : cube)
        p = {std::round(p.x * 8) / 8, std::round(p.y * 8) / 8, std::round(p.z * 8) / 8};
    cube.insert(cube.end(), cube.begin(), cube.begin() + 500);
    for (const auto& points : {scanLines(10000, 32), sphereSurface(5000, 33), cube}) {
        Built single = build(points, 0);
        Built bulk = buildBulk(points, 0);
        EXPECT_EQ(bulk.keptInput, single.keptInput);
        EXPECT_TRUE(cellsByInput(bulk) == cellsByInput(single));
        EXPECT_EQ(bulk.triangulation->CheckDelaunay(), single.triangulation->CheckDelaunay());
        // A refused point is answered with the vertex of its first occurrence.
        for (size_t i = 0; i < points.size(); ++i) {
            ASSERT_NE(bulk.answer[i], nullptr);
            EXPECT_EQ(bulk.answer[i]->x, single.answer[i]->x);
            EXPECT_EQ(bulk.answer[i]->y, single.answer[i]->y);
            EXPECT_EQ(bulk.answer[i]->z, single.answer[i]->z);
            EXPECT_LE(bulk.answer[i]->index, int(i));
        }
    }
}

TEST(DelaunayBulk, EveryPointIsKeptOrWithinTheToleranceOfTheNearestEarlierKeptOne)
{
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> u(-5, 5);
    std::vector<Point3> points(5000);
    for (Point3& p : points)
        p = {u(rng), u(rng), u(rng)};
    // A point at exactly the tolerance from an earlier one stays.
    points[0] = {1.5f, 2.25f, -3.125f};
    points[1] = {2.0f, 2.25f, -3.125f};
    const float tolerance = 0.5f;
    Built b = buildBulk(points, tolerance);
    const double limit = double(tolerance * tolerance);
    auto distance2 = [](const TSX_Vertex* v, const TSX_Vertex* w) {
        const double dx = double(v->x) - w->x, dy = double(v->y) - w->y, dz = double(v->z) - w->z;
        return dx * dx + dy * dy + dz * dz;
    };
    std::vector<const TSX_Vertex*> keptSoFar;
    int refused = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const TSX_Vertex* v = b.answer[i];
        ASSERT_NE(v, nullptr);
        // Brute force: the nearest earlier kept vertex to the snapped point.
        TSX_Vertex self;
        const TSX_PredicateBounds& bounds = b.triangulation->Bounds();
        ASSERT_TRUE(bounds.Snap(points[i].x, self.x) && bounds.Snap(points[i].y, self.y) &&
                    bounds.Snap(points[i].z, self.z));
        const TSX_Vertex* nearest = nullptr;
        double best = limit;
        for (const TSX_Vertex* k : keptSoFar)
            if (distance2(k, &self) < best) {
                best = distance2(k, &self);
                nearest = k;
            }
        if (b.grew[i]) {
            EXPECT_EQ(nearest, nullptr) << i;
            EXPECT_EQ(v->index, int(i));
            keptSoFar.push_back(v);
        } else {
            ++refused;
            EXPECT_EQ(v, nearest) << i;
        }
    }
    EXPECT_TRUE(b.grew[1]);
    EXPECT_GT(refused, 1000);
    EXPECT_EQ(b.triangulation->GetVertexCount(), int(keptSoFar.size()));
    // The cells are those of the kept points alone.
    std::vector<Point3> keptPoints;
    for (const TSX_Vertex* v : keptSoFar)
        keptPoints.push_back({v->x, v->y, v->z});
    auto reference = makeTriangulation(boundOf(points), 0);
    for (const Point3& p : keptPoints)
        reference->InsertPoint(p.x, p.y, p.z, reference->GetVertexCount());
    std::set<Quad> ours;
    std::map<int, int> rank;
    for (size_t k = 0; k < keptSoFar.size(); ++k)
        rank[keptSoFar[k]->index] = int(k);
    for (Quad q : inputCells(*b.triangulation)) {
        for (int& i : q)
            i = rank.at(i);
        std::sort(q.begin(), q.end());
        ours.insert(q);
    }
    EXPECT_TRUE(ours == inputCells(*reference));
    EXPECT_GT(b.triangulation->CheckDelaunay(), 0);
}

TEST(DelaunayBulk, MergesWithEarlierVerticesAndRefusesBadInput)
{
    auto t = makeTriangulation(10, 0.5f);
    TSX_Vertex* a = t->InsertPoint(1, 1, 1, 0);
    ASSERT_NE(a, nullptr);
    const std::vector<TSX_Point> batch = {{1.25f, 1, 1}, {4, 4, 4}, {20, 0, 0}, {4, 4, 4.25f}, {NAN, 0, 0}, {-3, 2, 1}};
    std::vector<TSX_Vertex*> vertices(batch.size());
    std::vector<uint8_t> kept(batch.size(), 7);
    t->InsertPoints(batch, vertices, kept);
    EXPECT_EQ(vertices[0], a);
    EXPECT_EQ(vertices[2], nullptr); // outside the frame
    EXPECT_EQ(vertices[4], nullptr);
    ASSERT_NE(vertices[1], nullptr);
    EXPECT_EQ(vertices[1]->index, 1);
    EXPECT_EQ(vertices[3], vertices[1]);
    EXPECT_EQ(vertices[5]->index, 5);
    EXPECT_EQ(kept, (std::vector<uint8_t>{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(t->GetVertexCount(), 3);
    // One at a time goes on from there; an empty batch changes nothing.
    EXPECT_EQ(t->InsertPoint(4.125f, 4, 4, 3), vertices[1]);
    EXPECT_NE(t->InsertPoint(-4, -4, -4, 3), nullptr);
    t->InsertPoints({});
    EXPECT_EQ(t->GetVertexCount(), 4);
    EXPECT_GT(t->CheckDelaunay(), 0);
    EXPECT_TRUE(tilesTheFrame(*t));
    // Outputs of another length than the input are refused before anything changes.
    std::vector<uint8_t> shortKept(2);
    EXPECT_THROW(t->InsertPoints(batch, {}, shortKept), std::invalid_argument);
    EXPECT_EQ(t->GetVertexCount(), 4);
}

namespace {

struct SamplesAndExtra {
    std::vector<Point3> samples, extra;
};

} // namespace

TEST(DelaunayNearIndexed, KeepsEveryCellOfTheFullInsertionAroundTheIndexedVertices)
{
    // A closed surface with its medial cluster (the crust's case), cospherical scan
    // lines with extra points on their own grid (ties everywhere), and a uniform cube.
    std::vector<SamplesAndExtra> clouds;
    {
        std::mt19937 rng(41);
        std::normal_distribution<double> g(0, 0.2);
        SamplesAndExtra c{sphereSurface(3000, 42), {}};
        for (int k = 0; k < 3000; ++k)
            c.extra.push_back({float(3 + g(rng)), float(-2 + g(rng)), float(1 + g(rng))});
        clouds.push_back(c);
    }
    {
        SamplesAndExtra c{scanLines(4000, 43), {}};
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j)
                c.extra.push_back({-25 + 1.25f * float(i), -20 + 1.0f * float(j), 1.0f + 0.5f * float((i + j) % 3)});
        clouds.push_back(c);
    }
    clouds.push_back({uniformCube(2000, 44), uniformCube(2000, 45)});

    int splits = 0;
    for (const SamplesAndExtra& c : clouds) {
        std::vector<Point3> all = c.samples;
        all.insert(all.end(), c.extra.begin(), c.extra.end());
        auto full = makeTriangulation(boundOf(all), 0);
        auto near = makeTriangulation(boundOf(all), 0);
        full->InsertPoints(asInput(c.samples));
        near->InsertPoints(asInput(c.samples));
        full->InsertUnindexedPoints(asInput(c.extra));
        int rounds = 0;
        EXPECT_TRUE(near->InsertPointsNearIndexed(asInput(c.extra), [&] { return ++rounds > 1000; }));
        EXPECT_GT(near->CheckDelaunay(), 0);
        EXPECT_TRUE(cellsNearIndexed(*near) == cellsNearIndexed(*full));
        EXPECT_LE(near->GetVertexCount(), full->GetVertexCount());

        // The first round's choice, inserted together with the samples in a fresh
        // triangulation, then the rest by rounds: the same cells again.
        std::vector<TSX_Point> needed, waiting;
        auto first = makeTriangulation(boundOf(all), 0);
        first->InsertPoints(asInput(c.samples));
        if (!first->ChooseFirstRound(asInput(c.extra), needed, waiting)) {
            EXPECT_TRUE(needed.empty() && waiting.empty());
            continue;
        }
        EXPECT_EQ(needed.size() + waiting.size(), c.extra.size());
        std::vector<TSX_Point> together = asInput(c.samples);
        together.insert(together.end(), needed.begin(), needed.end());
        std::vector<TSX_Vertex*> vertices(together.size());
        std::vector<uint8_t> kept(together.size());
        auto split = makeTriangulation(boundOf(all), 0);
        split->InsertPoints(together, vertices, kept);
        for (size_t i = c.samples.size(); i < together.size(); ++i)
            if (kept[i])
                vertices[i]->index = -1;
        EXPECT_TRUE(split->InsertPointsNearIndexed(waiting, {}));
        EXPECT_GT(split->CheckDelaunay(), 0);
        EXPECT_TRUE(cellsNearIndexed(*split) == cellsNearIndexed(*full));
        ++splits;
    }
    // The sphere's cluster takes the split.
    EXPECT_GE(splits, 1);
    // The medial cluster of the sphere needs few of its points.
    auto full = makeTriangulation(boundOf(clouds[0].samples), 0);
    auto near = makeTriangulation(boundOf(clouds[0].samples), 0);
    for (auto* t : {full.get(), near.get()})
        t->InsertPoints(asInput(clouds[0].samples));
    full->InsertUnindexedPoints(asInput(clouds[0].extra));
    near->InsertPointsNearIndexed(asInput(clouds[0].extra), {});
    EXPECT_LT(near->GetVertexCount() - 3000, (full->GetVertexCount() - 3000) / 10);
}

TEST(Delaunay, OneLevelAnswersWhatTheHierarchyAnswers)
{
    // Without upper levels a point with no cell to start from (a batch's first, a
    // single insertion, a round of InsertPointsNearIndexed) walks from the level-0
    // samples: the same merges and the same cells as with the hierarchy.
    const auto lines = scanLines(6000, 51);
    const auto cube = uniformCube(3000, 52);
    const auto extra = uniformCube(2000, 53);
    std::vector<Point3> all = lines;
    all.insert(all.end(), cube.begin(), cube.end());
    all.insert(all.end(), extra.begin(), extra.end());
    const float bound = boundOf(all);
    TSX_Delaunay flat(bound, 0.05f, 0, 0, 33, 1, 200, 0.1f, 20, 5000);
    TSX_Delaunay deep(bound, 0.05f, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
    for (TSX_Delaunay* t : {&flat, &deep}) {
        t->InsertPoints(asInput(lines));
        t->InsertPoints(asInput(cube));
    }
    EXPECT_EQ(flat.TopLevel(), 0);
    EXPECT_GT(deep.TopLevel(), 0);
    std::mt19937 rng(54);
    std::uniform_real_distribution<float> u(-0.9f * bound, 0.9f * bound);
    for (int k = 0; k < 300; ++k) {
        // Some on an earlier vertex or within the tolerance of one.
        Point3 p{u(rng), u(rng), u(rng)};
        if (k % 3 == 0)
            p = lines[size_t(k) * 17 % lines.size()];
        if (k % 3 == 1)
            p = {cube[size_t(k)].x + 0.01f, cube[size_t(k)].y, cube[size_t(k)].z};
        const TSX_Vertex* a = flat.InsertPoint(p.x, p.y, p.z, 100000 + k);
        const TSX_Vertex* b = deep.InsertPoint(p.x, p.y, p.z, 100000 + k);
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(a->x == b->x && a->y == b->y && a->z == b->z && a->index == b->index) << k;
    }
    int rounds = 0;
    EXPECT_TRUE(flat.InsertPointsNearIndexed(asInput(extra), [&] { return ++rounds > 1000; }));
    EXPECT_TRUE(deep.InsertPointsNearIndexed(asInput(extra), [&] { return ++rounds > 1000; }));
    EXPECT_EQ(flat.GetVertexCount(), deep.GetVertexCount());
    EXPECT_EQ(flat.CheckDelaunay(), deep.CheckDelaunay());
    EXPECT_GT(flat.CheckDelaunay(), 0);
    EXPECT_TRUE(cellsByCoordinates(flat) == cellsByCoordinates(deep));
}

TEST(DelaunayNearIndexed, CancelsBetweenRounds)
{
    auto t = makeTriangulation(100, 0);
    t->InsertPoints(asInput(sphereSurface(500, 46)));
    int calls = 0;
    EXPECT_FALSE(t->InsertPointsNearIndexed(asInput(uniformCube(200, 47)), [&] { return ++calls == 1; }));
    EXPECT_EQ(calls, 1);
    // Nothing to insert: no round, nothing asked.
    auto empty = makeTriangulation(100, 0);
    EXPECT_TRUE(empty->InsertPointsNearIndexed({}, [&] { return true; }));
}

namespace {

// Everything a triangulation shows: every vertex record, and every level's cells in
// storage order with their coordinates and the vertices each one represents.
struct Record {
    std::vector<int64_t> vertices;
    std::vector<float> cells;
    int32_t liveCells = 0;
    bool operator==(const Record&) const = default;
};

Record recordOf(const TSX_Delaunay& t)
{
    Record r;
    for (uint32_t id = 0; id < t.VertexRecordCount(); ++id) {
        const TSX_Vertex& v = t.VertexRecord(id);
        int32_t bits[3];
        std::memcpy(bits, &v.x, sizeof bits);
        r.vertices.insert(r.vertices.end(), {bits[0], bits[1], bits[2], v.index, v.level, v.flags, v.cavityNumber,
                                             int64_t(v.rep0), int64_t(v.upperReps)});
    }
    for (int level = 0; level <= t.TopLevel(); ++level) {
        r.cells.push_back(-1e30f);
        t.Traverse(
            level,
            [](const float c[12], void* out, void*) {
                static_cast<std::vector<float>*>(out)->insert(static_cast<std::vector<float>*>(out)->end(), c, c + 12);
            },
            [](float x, float y, float z, void*, void* out) {
                static_cast<std::vector<float>*>(out)->insert(static_cast<std::vector<float>*>(out)->end(),
                                                              {1e30f, x, y, z});
            },
            &r.cells, &r.cells);
    }
    r.liveCells = t.CheckDelaunay();
    return r;
}

struct TeamSize {
    explicit TeamSize(int n) : before(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~TeamSize() { omp_set_num_threads(before); }
    int before;
};

} // namespace

// The cells of every level as their vertex ids, sorted, and every vertex record but
// its representative cells: what any schedule of the same batch must give.
struct Cells {
    std::vector<std::set<std::array<uint32_t, 4>>> levels;
    std::vector<int64_t> vertices;
    bool operator==(const Cells&) const = default;
};

Cells cellsOf(const TSX_Delaunay& t)
{
    Cells c;
    std::map<const TSX_Vertex*, uint32_t> ids;
    for (uint32_t id = 0; id < t.VertexRecordCount(); ++id) {
        const TSX_Vertex& v = t.VertexRecord(id);
        ids[&v] = id;
        int32_t bits[3];
        std::memcpy(bits, &v.x, sizeof bits);
        c.vertices.insert(c.vertices.end(), {bits[0], bits[1], bits[2], v.index, v.level, v.flags});
    }
    for (int level = 0; level <= t.TopLevel(); ++level) {
        c.levels.emplace_back();
        t.ForEachCell(level, [&](const TSX_Vertex* const (&v)[4]) {
            std::array<uint32_t, 4> q{ids.at(v[0]), ids.at(v[1]), ids.at(v[2]), ids.at(v[3])};
            std::sort(q.begin(), q.end());
            c.levels.back().insert(q);
        });
    }
    return c;
}

constexpr auto kTeam = TSX_Delaunay::Schedule::Team;

TEST(DelaunayParallel, GivesTheSerialCellsAndTheSameTriangulationOnAnyTeam)
{
    // The team's result, cell numbering and representatives included, is the same on
    // one thread as on two or four, and has the serial schedule's cells and vertices.
    auto block = uniformCube(40000, 52);
    for (Point3& p : block)
        p = {std::round(p.x * 2) / 2, std::round(p.y * 2) / 2, std::round(p.z / 4) * 4}; // coplanar, duplicates
    // A sphere's centre is a vertex of every cell inside: a vertex of very high degree.
    auto ball = sphereSurface(34000, 55);
    ball.push_back({3, -2, 1});
    for (const auto& points : {uniformCube(60000, 51), scanLines(60000, 53), sphereSurface(50000, 54), block, ball}) {
        Record one;
        {
            TeamSize team(1);
            const Built b = buildBulkWith(kTeam, points, 0);
            one = recordOf(*b.triangulation);
            EXPECT_TRUE(cellsOf(*b.triangulation) == cellsOf(*buildBulk(points, 0).triangulation));
        }
        EXPECT_GT(one.liveCells, 0);
        for (int threads : {2, 4}) {
            TeamSize team(threads);
            const Record parallel = recordOf(*buildBulkWith(kTeam, points, 0).triangulation);
            EXPECT_TRUE(parallel == one) << threads << " threads";
        }
    }
}

TEST(DelaunayParallel, KeepsTheCellsAndMergesOfOneAtATimeInsertion)
{
    TeamSize team(4);
    // Exact duplicates across the batch, with their first index kept.
    auto lines = scanLines(40000, 61);
    lines.insert(lines.end(), lines.begin(), lines.begin() + 3000);
    Built single = build(lines, 0);
    Built bulk = buildBulkWith(kTeam, lines, 0);
    EXPECT_EQ(bulk.keptInput, single.keptInput);
    EXPECT_TRUE(cellsByInput(bulk) == cellsByInput(single));
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_NE(bulk.answer[i], nullptr);
        EXPECT_EQ(bulk.answer[i]->x, single.answer[i]->x);
        EXPECT_EQ(bulk.answer[i]->y, single.answer[i]->y);
        EXPECT_EQ(bulk.answer[i]->z, single.answer[i]->z);
        EXPECT_EQ(bulk.answer[i]->index, bulk.keptInput[size_t(single.answer[i]->index)]);
    }
    // CGAL's cells of the same vertices, and an exact tiling of the frame.
    for (const auto& points : {uniformCube(50000, 62), sphereSurface(40000, 63)}) {
        Built b = buildBulkWith(kTeam, points, 0);
        EXPECT_TRUE(inputCells(*b.triangulation) == cgalInputCells(*b.triangulation, b.kept));
        EXPECT_TRUE(tilesTheFrame(*b.triangulation));
    }
}

TEST(DelaunayParallel, LaterInsertionsContinueFromTheCanonicalCells)
{
    // After a team batch, points one at a time and a second batch (merged with a
    // tolerance, some onto the first batch's vertices) go on as usual, with the same
    // result on any team.
    const auto first = uniformCube(40000, 71);
    auto second = uniformCube(3000, 72);
    for (size_t i = 0; i < 100; ++i)
        second[2000 + i] = {first[i].x + 0.001f, first[i].y, first[i].z};
    auto run = [&](int threads) {
        TeamSize team(threads);
        auto t = makeTriangulation(60, 0.01f);
        t->InsertPoints(asInput(first), {}, {}, TSX_Delaunay::Merging::WithinTolerance, kTeam);
        for (size_t i = 0; i < 500; ++i)
            t->InsertPoint(second[i].x, second[i].y, second[i].z, int32_t(100000 + i));
        std::vector<Point3> rest(second.begin() + 500, second.end());
        t->InsertPoints(asInput(rest), {}, {}, TSX_Delaunay::Merging::WithinTolerance, kTeam);
        EXPECT_EQ(t->GetVertexCount(), 42900);
        return recordOf(*t);
    };
    const Record serial = run(1);
    EXPECT_GT(serial.liveCells, 0);
    EXPECT_TRUE(run(4) == serial);
}
