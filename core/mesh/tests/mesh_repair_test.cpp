// Tests of the mesh's primitives, poles, cut, hole filling, archive, points text and progress, on small fixtures and spheres.
#include "core/mesh/cqd_mesh.h"

#include "core/mesh/cqd_point_text.h"
#include "core/mesh/cqd_vec3.h"
#include "core/mesh/tests/mesh_fixtures.h"
#include "framework/geometry/qd_point.h"
#include "platform/archive.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::MemoryStream;

using mesh_fixtures::sphere;

std::unique_ptr<CQD_Mesh> build(const std::vector<_S_fPoint>& points, double bound)
{
    auto mesh = std::make_unique<CQD_Mesh>(bound, 0);
    mesh->CreateTriangulation();
    EXPECT_TRUE(mesh->AddPoints(points));
    EXPECT_TRUE(mesh->Build());
    return mesh;
}

// Boundary edges (one triangle) and edges carrying more than two, over live triangles.
struct EdgeCensus {
    size_t boundary = 0, nonManifold = 0, edges = 0;
};

EdgeCensus census(const CQD_Mesh& mesh)
{
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& tri = mesh.Triangle(t);
        if (!tri.IsLive())
            continue;
        for (int e = 0; e < 3; ++e)
            ++uses[std::minmax(tri.vertex[(e + 1) % 3], tri.vertex[(e + 2) % 3])];
    }
    EdgeCensus c;
    c.edges = uses.size();
    for (const auto& [edge, n] : uses) {
        c.boundary += n == 1;
        c.nonManifold += n > 2;
    }
    return c;
}

std::set<std::array<uint32_t, 3>> liveSets(const CQD_Mesh& mesh)
{
    std::set<std::array<uint32_t, 3>> sets;
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& tri = mesh.Triangle(t);
        if (!tri.IsLive())
            continue;
        std::array<uint32_t, 3> s{tri.vertex[0], tri.vertex[1], tri.vertex[2]};
        std::sort(s.begin(), s.end());
        sets.insert(s);
    }
    return sets;
}

const std::unique_ptr<CQD_Mesh>& sphereMesh()
{
    static const std::unique_ptr<CQD_Mesh> mesh = build(sphere(2000, 80), 96);
    return mesh;
}

std::vector<uint8_t> store(CQD_Mesh& mesh)
{
    MemoryStream stream;
    {
        Archive archive(Archive::Mode::Store, stream);
        mesh.Serialize(archive);
        archive.Flush();
    }
    return stream.bytes();
}

void load(CQD_Mesh& mesh, const std::vector<uint8_t>& bytes)
{
    MemoryStream stream(bytes);
    Archive archive(Archive::Mode::Load, stream);
    mesh.Serialize(archive);
}

double length(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

TEST(MeshPoles, HullSamplesPointAlongTheMeanOutwardNormal)
{
    // On a sphere every sample is a hull vertex: its first pole lies one mean
    // outward normal away, along the radius.
    const CQD_Mesh& mesh = *sphereMesh();
    size_t samples = 0;
    for (uint32_t v = 0; v < mesh.VertexRecordCount(); ++v) {
        const CQD_MeshVertex& x = mesh.Vertex(v);
        if (x.index < 0 || x.triangles.empty())
            continue;
        ASSERT_TRUE(x.flags & TSX_HullVertex);
        const TSX_Point& p = mesh.PolesByIndex()[size_t(x.index)];
        const double dx = p.x - x.x, dy = p.y - x.y, dz = p.z - x.z;
        const double cosine = (dx * x.x + dy * x.y + dz * x.z) / (length(dx, dy, dz) * length(x.x, x.y, x.z));
        EXPECT_GT(std::fabs(cosine), 0.95);
        EXPECT_LE(length(dx, dy, dz), 1.0 + 1e-5);
        ++samples;
    }
    EXPECT_EQ(samples, 2000u);

}

TEST(MeshPrimitives, AddTriangleRefusesRepeatsFlatOnesAndThirdTrianglesOnAnEdge)
{
    CQD_Mesh mesh(10, 0);
    const uint32_t a = mesh.NewVertex(0, 0, 0), b = mesh.NewVertex(1, 0, 0), c = mesh.NewVertex(0, 1, 0);
    const uint32_t d = mesh.NewVertex(0, -1, 0), e = mesh.NewVertex(0, 0, 1), f = mesh.NewVertex(2, 0, 0);
    const uint32_t g = mesh.NewVertex(1, 1, 0);
    EXPECT_EQ(mesh.Vertex(g).index, 6);
    EXPECT_EQ(mesh.VertexCount(), 7);
    EXPECT_EQ(mesh.AddTriangle(a, a, b), CQD_Mesh::kNone);
    EXPECT_EQ(mesh.AddTriangle(a, b, f), CQD_Mesh::kNone); // colinear
    const uint32_t t1 = mesh.AddTriangle(a, b, c);
    const uint32_t t2 = mesh.AddTriangle(b, a, d);
    const uint32_t t3 = mesh.AddTriangle(b, g, c);
    ASSERT_NE(t1, CQD_Mesh::kNone);
    ASSERT_NE(t2, CQD_Mesh::kNone);
    ASSERT_NE(t3, CQD_Mesh::kNone);
    // Edge a-b is edge 2 of t1 (opposite c): it lists t2, and t2 lists t1.
    EXPECT_EQ(mesh.Triangle(t1).edge[2].size(), 1u);
    EXPECT_EQ(mesh.Triangle(t1).edge[2].front(), t2);
    EXPECT_EQ(mesh.Triangle(t2).edge[2].front(), t1);
    EXPECT_EQ(mesh.Triangle(t1).edge[0].front(), t3);

    EXPECT_EQ(mesh.AddTriangle(a, b, e), CQD_Mesh::kNone);
    for (uint32_t t : {t1, t2, t3})
        EXPECT_TRUE(mesh.Triangle(t).flags & CQD_TriangleMarked) << t;

    mesh.RemoveTriangle(t1);
    EXPECT_FALSE(mesh.Triangle(t1).IsLive());
    EXPECT_EQ(mesh.Triangle(t1).vertex[0], CQD_Mesh::kNone);
    EXPECT_TRUE(mesh.Triangle(t2).edge[2].empty());
    EXPECT_TRUE(mesh.Triangle(t3).edge[0].empty());
    EXPECT_EQ(mesh.Vertex(c).triangles.size(), 1u);
    EXPECT_NE(mesh.AddTriangle(a, b, e), CQD_Mesh::kNone);
}

TEST(MeshManifold, CrustWithoutAClosedHullTriangleIsLeftAsItWas)
{
    // No vertex of these is a hull vertex: no seed, nothing removed or turned.
    CQD_Mesh mesh(10, 0);
    for (int i = 0; i < 5; ++i)
        mesh.NewVertex(std::cos(i * 1.2566), std::sin(i * 1.2566), 0);
    const uint32_t centre = mesh.NewVertex(0, 0, 0.5);
    mesh.AddTriangle(0, 1, centre);
    mesh.AddTriangle(2, 1, centre); // the other way round
    mesh.AddTriangle(2, 3, centre);
    const auto before = liveSets(mesh);
    const uint32_t first = mesh.Triangle(1).vertex[0];
    mesh.ExtractManifold();
    EXPECT_EQ(liveSets(mesh), before);
    EXPECT_EQ(mesh.Triangle(1).vertex[0], first);
}

TEST(MeshCut, KeepsTheNonNegativeSideAndClosesNothing)
{
    const auto mesh = build(sphere(2000, 80), 96);
    ASSERT_EQ(census(*mesh).boundary, 0u);
    ASSERT_TRUE(mesh->CutByPlane(0, 0, 1, 0));
    size_t used = 0;
    for (uint32_t v = 0; v < mesh->VertexRecordCount(); ++v) {
        const CQD_MeshVertex& x = mesh->Vertex(v);
        if (x.triangles.empty())
            continue;
        EXPECT_GE(x.z, -1e-6) << v;
        ++used;
    }
    EXPECT_GT(used, 900u);
    // One hemisphere: a disc, every edge shared by two triangles but the rim.
    const EdgeCensus c = census(*mesh);
    EXPECT_EQ(c.nonManifold, 0u);
    EXPECT_GT(c.boundary, 30u);
    size_t faces = liveSets(*mesh).size();
    EXPECT_EQ(long(used) - long(c.edges) + long(faces), 1);
    // The rim lies on the plane.
    std::map<uint32_t, int> rim;
    for (uint32_t t = 0; t < mesh->TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& tri = mesh->Triangle(t);
        if (tri.IsLive())
            for (int e = 0; e < 3; ++e)
                if (tri.edge[e].empty()) {
                    EXPECT_NEAR(mesh->Vertex(tri.vertex[(e + 1) % 3]).z, 0, 1e-5);
                    EXPECT_NEAR(mesh->Vertex(tri.vertex[(e + 2) % 3]).z, 0, 1e-5);
                }
    }
}

TEST(MeshCut, PlanesThatKeepEverythingOrNothing)
{
    const auto mesh = build(sphere(2000, 80), 96);
    const size_t faces = mesh->LiveTriangleCount();
    ASSERT_TRUE(mesh->CutByPlane(0, 0, 1, 100));
    EXPECT_EQ(mesh->LiveTriangleCount(), faces);
    EXPECT_EQ(census(*mesh).boundary, 0u);
    ASSERT_TRUE(mesh->CutByPlane(0, 0, 1, -100));
    EXPECT_EQ(mesh->LiveTriangleCount(), 0u);
}

// Two triangles of the sphere mesh that share an edge, chosen so that splitting
// their quadrilateral along either diagonal leaves no corner above 110 degrees,
// with diagonals of clearly different length.
struct Quad {
    uint32_t t, s;
    std::array<uint32_t, 4> loop; // around the quadrilateral
};

double cornerCosineMin(const CQD_Mesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    const uint32_t v[3] = {a, b, c};
    double lowest = 1;
    for (int k = 0; k < 3; ++k) {
        const CQD_MeshVertex &p = mesh.Vertex(v[k]), &q = mesh.Vertex(v[(k + 1) % 3]), &r = mesh.Vertex(v[(k + 2) % 3]);
        const double e1[3] = {q.x - p.x, q.y - p.y, q.z - p.z}, e2[3] = {r.x - p.x, r.y - p.y, r.z - p.z};
        lowest = std::min(lowest, (e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2]) /
                                      (length(e1[0], e1[1], e1[2]) * length(e2[0], e2[1], e2[2])));
    }
    return lowest;
}

double distance(const CQD_Mesh& mesh, uint32_t a, uint32_t b)
{
    const CQD_MeshVertex &p = mesh.Vertex(a), &q = mesh.Vertex(b);
    return length(p.x - q.x, p.y - q.y, p.z - q.z);
}

Quad findQuad(const CQD_Mesh& mesh)
{
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& T = mesh.Triangle(t);
        if (!T.IsLive())
            continue;
        const uint32_t s = T.edge[2].front();
        const uint32_t a = T.vertex[0], b = T.vertex[1], c = T.vertex[2];
        uint32_t far = 0;
        for (uint32_t v : mesh.Triangle(s).vertex)
            if (v != a && v != b)
                far = v;
        const std::array<uint32_t, 4> loop{c, a, far, b};
        const double limit = std::cos(110 * 3.14159265358979 / 180);
        if (cornerCosineMin(mesh, c, a, far) > limit && cornerCosineMin(mesh, c, far, b) > limit &&
            cornerCosineMin(mesh, a, far, b) > limit && cornerCosineMin(mesh, c, a, b) > limit &&
            std::fabs(distance(mesh, a, b) - distance(mesh, c, far)) > 0.2 * distance(mesh, a, b))
            return {t, s, loop};
    }
    return {CQD_Mesh::kNone, CQD_Mesh::kNone, {}};
}

TEST(MeshHoles, ThreeAndFourVertexHolesCloseAsSpecified)
{
    auto mesh = build(sphere(2000, 80), 96);
    const size_t faces = mesh->LiveTriangleCount();

    // One triangle out: closed again by the same triangle.
    uint32_t one = 0;
    while (!mesh->Triangle(one).IsLive())
        ++one;
    std::array<uint32_t, 3> removed{mesh->Triangle(one).vertex[0], mesh->Triangle(one).vertex[1],
                                    mesh->Triangle(one).vertex[2]};
    std::sort(removed.begin(), removed.end());
    mesh->RemoveTriangle(one);
    ASSERT_EQ(census(*mesh).boundary, 3u);
    mesh->FillHoles();
    EXPECT_EQ(census(*mesh).boundary, 0u);
    EXPECT_EQ(mesh->LiveTriangleCount(), faces);
    EXPECT_TRUE(liveSets(*mesh).count(removed));

    // Two out: the quadrilateral is split on its shorter diagonal.
    const Quad quad = findQuad(*mesh);
    ASSERT_NE(quad.t, CQD_Mesh::kNone);
    mesh->RemoveTriangle(quad.t);
    mesh->RemoveTriangle(quad.s);
    ASSERT_EQ(census(*mesh).boundary, 4u);
    mesh->FillHoles();
    EXPECT_EQ(census(*mesh).boundary, 0u);
    EXPECT_EQ(mesh->LiveTriangleCount(), faces);
    const auto& l = quad.loop;
    const bool firstDiagonal = distance(*mesh, l[1], l[3]) <= distance(*mesh, l[0], l[2]);
    auto sorted = [](uint32_t a, uint32_t b, uint32_t c) {
        std::array<uint32_t, 3> s{a, b, c};
        std::sort(s.begin(), s.end());
        return s;
    };
    const auto sets = liveSets(*mesh);
    if (firstDiagonal) {
        EXPECT_TRUE(sets.count(sorted(l[0], l[1], l[3])));
        EXPECT_TRUE(sets.count(sorted(l[1], l[2], l[3])));
    } else {
        EXPECT_TRUE(sets.count(sorted(l[0], l[1], l[2])));
        EXPECT_TRUE(sets.count(sorted(l[0], l[2], l[3])));
    }
}

TEST(MeshHoles, AHoleLongerThanTheLimitStaysOpenAndItsTrianglesAreHeld)
{
    auto mesh = build(sphere(20000, 80), 96);
    // A hemisphere: its rim on the cut plane has well over 100 vertices.
    ASSERT_TRUE(mesh->CutByPlane(0, 0, 1, 0));
    const size_t rim = census(*mesh).boundary;
    ASSERT_GT(rim, size_t(CQD_Mesh::kHoleLoopLimit));
    const uint32_t before = mesh->TriangleRecordCount();
    mesh->FillHoles();
    EXPECT_EQ(census(*mesh).boundary, rim);
    // The rim's triangles are held; the edge flips that end the filling may have
    // replaced some of them since.
    size_t held = 0;
    for (uint32_t t = 0; t < before; ++t) {
        const CQD_MeshTriangle& tri = mesh->Triangle(t);
        if (!tri.IsLive())
            continue;
        const bool onRim = tri.edge[0].empty() || tri.edge[1].empty() || tri.edge[2].empty();
        if (onRim) {
            EXPECT_TRUE(tri.flags & CQD_TriangleHeld) << t;
            ++held;
        }
    }
    EXPECT_GT(held, 0u);
}

TEST(MeshArchive, RoundTripKeepsOnlyLiveTrianglesAndTheirVerticesRenumbered)
{
    auto mesh = build(sphere(2000, 80), 96);
    mesh->names[0] = u"part";
    mesh->names[1] = u"scan 1";
    // Remove a few triangles, leaving one vertex without any.
    uint32_t lonely = 0;
    while (mesh->Vertex(lonely).triangles.empty())
        ++lonely;
    const CQD_IdList around = mesh->Vertex(lonely).triangles;
    for (uint32_t t : around)
        mesh->RemoveTriangle(t);
    const auto expected = liveSets(*mesh);
    std::set<std::array<float, 9>> geometry;
    auto geometryOf = [](const CQD_Mesh& m) {
        std::set<std::array<float, 9>> g;
        for (uint32_t t = 0; t < m.TriangleRecordCount(); ++t) {
            const CQD_MeshTriangle& tri = m.Triangle(t);
            if (!tri.IsLive())
                continue;
            std::array<float, 9> c;
            for (int k = 0; k < 3; ++k) {
                const CQD_MeshVertex& v = m.Vertex(tri.vertex[k]);
                c[3 * k] = v.x;
                c[3 * k + 1] = v.y;
                c[3 * k + 2] = v.z;
            }
            g.insert(c);
        }
        return g;
    };
    const auto bytes = store(*mesh);
    CQD_Mesh loaded(0, 0);
    load(loaded, bytes);
    EXPECT_EQ(loaded.names[0], u"part");
    EXPECT_EQ(loaded.names[1], u"scan 1");
    EXPECT_EQ(loaded.TriangleRecordCount(), expected.size());
    EXPECT_EQ(loaded.LiveTriangleCount(), expected.size());
    EXPECT_EQ(geometryOf(loaded), geometryOf(*mesh)); // same triangles, same vertex order in each
    // Only used vertices, numbered densely.
    EXPECT_EQ(loaded.VertexRecordCount(), 2000u - 1);
    for (uint32_t v = 0; v < loaded.VertexRecordCount(); ++v) {
        EXPECT_EQ(loaded.Vertex(v).index, int32_t(v));
        EXPECT_FALSE(loaded.Vertex(v).triangles.empty());
    }
    const EdgeCensus before = census(*mesh), after = census(loaded);
    EXPECT_EQ(after.boundary, before.boundary);
    EXPECT_EQ(after.edges, before.edges);
    // Stored again, the bytes are the same.
    EXPECT_EQ(store(loaded), bytes);
}

// A one-triangle archive written out field by field.
std::vector<uint8_t> oneTriangleArchive(uint16_t version, uint32_t vertexIndex, uint32_t neighbour = 0xFFFFFFFFu,
                                        uint8_t triangleFlags = CQD_TriangleLoaded | CQD_TriangleVisited,
                                        uint8_t vertexFlags = 0x10)
{
    MemoryStream stream;
    Archive a(Archive::Mode::Store, stream);
    a.WriteU16(version);
    a.WriteString(u"n1");
    a.WriteString(u"");
    a.WriteDouble(0.5);
    a.WriteDouble(100);
    a.WriteU32(3);
    const float xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (uint32_t v = 0; v < 3; ++v) {
        for (float c : xyz[v])
            a.WriteFloat(c);
        a.WriteU32(v);
        a.WriteU8(vertexFlags);
    }
    a.WriteU32(1);
    a.WriteU16(1);
    a.WriteU8(triangleFlags);
    a.WriteU32(0);
    a.WriteU32(1);
    a.WriteU32(vertexIndex);
    for (int e = 0; e < 3; ++e) {
        if (e == 0 && neighbour != 0xFFFFFFFFu) {
            a.WriteU32(1);
            a.WriteU32(neighbour);
        } else {
            a.WriteU32(0);
        }
    }
    if (version == 2)
        a.WriteObject(nullptr);
    a.Flush();
    return stream.bytes();
}

TEST(MeshArchive, ByteLayoutOfAOneTriangleMesh)
{
    CQD_Mesh mesh(100, 0.5);
    mesh.names[0] = u"n1";
    mesh.NewVertex(5, 5, 5); // unused: not stored
    mesh.NewVertex(0, 0, 0);
    mesh.NewVertex(1, 0, 0);
    mesh.NewVertex(0, 1, 0);
    ASSERT_NE(mesh.AddTriangle(1, 2, 3), CQD_Mesh::kNone);
    EXPECT_EQ(store(mesh), oneTriangleArchive(2, 2, 0xFFFFFFFFu, 0, 0));

    // The loader clears flag 2 and keeps the others.
    CQD_Mesh loaded(0, 0);
    load(loaded, oneTriangleArchive(2, 2));
    ASSERT_EQ(loaded.LiveTriangleCount(), 1u);
    EXPECT_EQ(loaded.Triangle(0).flags, CQD_TriangleVisited);
    EXPECT_EQ(loaded.Vertex(0).flags, 0x10);
    EXPECT_EQ(store(loaded), oneTriangleArchive(2, 2, 0xFFFFFFFFu, CQD_TriangleVisited));
    // Version 1 has no attached object.
    load(loaded, oneTriangleArchive(1, 2));
    EXPECT_EQ(loaded.LiveTriangleCount(), 1u);
    EXPECT_EQ(loaded.AttachedObject(), nullptr);
}

TEST(MeshArchive, BadArchivesAreRefusedAndLeaveTheMeshEmpty)
{
    struct Case {
        std::vector<uint8_t> bytes;
        ArchiveException::Cause cause;
    };
    auto truncated = oneTriangleArchive(2, 2);
    truncated.resize(truncated.size() - 9);
    const Case cases[] = {
        {oneTriangleArchive(2, 3), ArchiveException::Cause::BadIndex},          // vertex 3 of 3
        {oneTriangleArchive(2, 0x7FFFFFFF), ArchiveException::Cause::BadIndex}, // far out
        {oneTriangleArchive(2, 1), ArchiveException::Cause::BadIndex},          // repeated vertex
        {oneTriangleArchive(2, 2, 1), ArchiveException::Cause::BadIndex},       // neighbour 1 of 1
        {oneTriangleArchive(3, 2), ArchiveException::Cause::BadSchema},
        {truncated, ArchiveException::Cause::EndOfFile},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CQD_Mesh mesh(0, 0);
        load(mesh, oneTriangleArchive(2, 2));
        try {
            load(mesh, cases[i].bytes);
            ADD_FAILURE() << "case " << i << " loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), cases[i].cause) << i;
        }
        EXPECT_EQ(mesh.TriangleRecordCount(), 0u) << i;
        EXPECT_EQ(mesh.VertexRecordCount(), 0u) << i;
    }
    // A missing vertex (-1) is allowed: that triangle is no surface.
    CQD_Mesh mesh(0, 0);
    load(mesh, oneTriangleArchive(2, 0xFFFFFFFFu));
    EXPECT_EQ(mesh.LiveTriangleCount(), 0u);
}

TEST(MeshPointText, LinesChunksAndTheEndByte)
{
    const std::string text = "1 2 3\nnot a point\n4.5 -5 6e1\n" + std::string(85, ' ') + "\n7 8 9\xff\n10 11 12\n";
    const CQD_PointText parsed =
        CQD_ParsePointText(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // The 85 spaces are an 80-byte line and a 5-byte one.
    EXPECT_EQ(parsed.lines, 6u);
    ASSERT_EQ(parsed.points.size(), 3u);
    EXPECT_FLOAT_EQ(parsed.points[1].z, 60);
    EXPECT_FLOAT_EQ(parsed.points[2].x, 7);

    // Loaded into a mesh, samples are numbered densely (each by its own index).
    const auto path = std::filesystem::temp_directory_path() / ("mesh_points_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        for (const _S_fPoint& p : sphere(300, 10))
            out << p.x << ' ' << p.y << ' ' << p.z << '\n';
        out << "1e9\n";
    }
    CQD_Mesh mesh(12, 0);
    EXPECT_FALSE(mesh.LoadPoints(path.string())); // no triangulation yet
    mesh.CreateTriangulation();
    ASSERT_TRUE(mesh.LoadPoints(path.string()));
    EXPECT_EQ(mesh.PointsSubmitted(), 301);
    EXPECT_EQ(mesh.VertexCount(), 300);
    ASSERT_TRUE(mesh.Build());
    std::set<int32_t> indices;
    for (uint32_t v = 0; v < mesh.VertexRecordCount(); ++v)
        if (!mesh.Vertex(v).triangles.empty())
            indices.insert(mesh.Vertex(v).index);
    EXPECT_EQ(indices.size(), 300u);
    EXPECT_EQ(*indices.rbegin(), 299);
    std::filesystem::remove(path);
    EXPECT_FALSE(mesh.LoadPoints(path.string()));
}

class RecordingProgress : public CQD_MeshProgress {
public:
    explicit RecordingProgress(int cancelAtPump) : cancelAtPump_(cancelAtPump) {}
    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam});
    }
    bool PumpMessages() override { return ++pumps == cancelAtPump_; }

    struct Message {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Message> messages;
    int pumps = 0;

private:
    int cancelAtPump_;
};

TEST(MeshProgress, MessagesOfABuildAndACancelledOne)
{
    const auto points = sphere(3000, 80);
    RecordingProgress progress(-1);
    CQD_Mesh mesh(96, 0);
    mesh.SetProgress(&progress);
    mesh.CreateTriangulation();
    ASSERT_TRUE(mesh.AddPoints(points));
    ASSERT_TRUE(mesh.Build());
    std::vector<intptr_t> percents, crust;
    bool manifold = false;
    for (const auto& m : progress.messages) {
        if (m.message == CQD_MeshMessagePercent)
            percents.push_back(m.lParam);
        if (m.message == CQD_MeshMessageProgress && m.wParam == CQD_MeshStageCrust)
            crust.push_back(m.lParam);
        manifold = manifold || (m.message == CQD_MeshMessageProgress && m.wParam == CQD_MeshStageManifold);
    }
    ASSERT_EQ(percents.size(), 25u);
    for (size_t i = 0; i < percents.size(); ++i)
        EXPECT_EQ(percents[i], intptr_t(50 + 2 * i));
    ASSERT_GE(crust.size(), 2u);
    EXPECT_EQ(crust.front(), 1000);
    EXPECT_TRUE(manifold);

    // A cancel during pole insertion resets the mesh.
    RecordingProgress cancelling(progress.pumps / 2);
    CQD_Mesh cancelled(96, 0);
    cancelled.SetProgress(&cancelling);
    cancelled.CreateTriangulation();
    ASSERT_TRUE(cancelled.AddPoints(points));
    EXPECT_FALSE(cancelled.Build());
    EXPECT_EQ(cancelled.VertexCount(), 0);
    EXPECT_EQ(cancelled.Triangulation(), nullptr);
    EXPECT_EQ(cancelled.LiveTriangleCount(), 0u);
}

} // namespace

// The mesh's private record builders, for the test below.
struct CQD_MeshAccess {
    static void InsertCrustRecords(CQD_Mesh& mesh, std::span<const uint32_t> crust) { mesh.InsertCrustRecords(crust); }
    static void InsertRecord(CQD_Mesh& mesh, uint32_t a, uint32_t b, uint32_t d) { mesh.InsertRecord(a, b, d); }
    static std::vector<uint8_t> SplitFanVertices(const CQD_Mesh& mesh, bool skipMarked)
    {
        return mesh.SplitFanVertices(skipMarked);
    }
    static size_t FanCount(const CQD_Mesh& mesh, uint32_t v, bool skipMarked) { return mesh.FanCount(v, skipMarked); }
    static bool FillBehind(CQD_Mesh& mesh, uint32_t t, int edge) { return mesh.FillBehind(t, edge); }
    static void SetRebuildWithPoles(CQD_Mesh& mesh, bool rebuild) { mesh.rebuildWithPoles_ = rebuild; }
    static std::vector<TSX_Point>& Poles(CQD_Mesh& mesh) { return mesh.poles_; }
    static std::vector<uint8_t> TriangleAngleSteps(const CQD_Mesh& mesh) { return mesh.TriangleAngleSteps(); }
    static std::vector<uint8_t> TriangleAngleSteps(const CQD_Mesh& mesh, bool fourAtATime)
    {
        return mesh.TriangleAngleSteps(fourAtATime);
    }
    static void SetSeed(CQD_Mesh& mesh, uint32_t t) { mesh.seed_ = t; }
    static void Prune(CQD_Mesh& mesh) { mesh.Prune(); }
    static uint32_t FindSeed(const CQD_Mesh& mesh, const std::vector<uint8_t>& steps, bool singleNeighbours)
    {
        return mesh.FindSeed(steps, singleNeighbours);
    }
    static void MarkHull(CQD_Mesh& mesh)
    {
        for (CQD_MeshVertex& v : mesh.vertices_)
            v.flags |= TSX_HullVertex;
    }
    static bool OrientWalk(CQD_Mesh& mesh) { return mesh.OrientWalk(); }
    static void RemoveInconsistent(CQD_Mesh& mesh)
    {
        mesh.ClearFlags(CQD_TriangleVisited);
        mesh.RemoveInconsistent();
    }

    // The crust of the mesh's triangulation as sorted sample-index triples, its
    // poles put in the way Build puts them (the rebuild, when the poles allow it) or
    // one by one into the finished triangulation. `rebuilt` tells which was taken.
    // With `poleOnASample`, the rebuild also gets a pole where a sample lies.
    static std::set<std::array<int32_t, 3>> Crust(CQD_Mesh& mesh, bool rebuild, bool& rebuilt,
                                                  bool poleOnASample = false)
    {
        TSX_Delaunay::PoleSplit split;
        EXPECT_TRUE(mesh.triangulation_->ComputePoles(mesh.poles_, mesh.vertexCount_, {}, rebuild ? &split : nullptr));
        rebuilt = split.pending;
        if (split.pending) {
            for (uint32_t v = 0; poleOnASample && v < mesh.triangulation_->VertexRecordCount(); ++v) {
                const TSX_Vertex& x = mesh.triangulation_->VertexRecord(v);
                if (x.index != -1 && !(x.flags & TSX_FrameVertex)) {
                    split.needed.push_back({x.x, x.y, x.z});
                    break;
                }
            }
            mesh.RebuildWithPoles(split.needed);
            EXPECT_TRUE(mesh.triangulation_->FinishPoles(split.waiting, {}));
        }
        std::vector<uint32_t> crust;
        EXPECT_TRUE(mesh.triangulation_->ExtractCrust(crust, {}));
        std::set<std::array<int32_t, 3>> faces;
        for (size_t i = 0; i + 2 < crust.size(); i += 3) {
            std::array<int32_t, 3> f;
            for (int k = 0; k < 3; ++k)
                f[size_t(k)] = mesh.triangulation_->VertexRecord(crust[i + size_t(k)]).index;
            std::sort(f.begin(), f.end());
            faces.insert(f);
        }
        return faces;
    }
};

namespace {

// Every record and list of two meshes, in storage order.
void ExpectSameRecords(const CQD_Mesh& a, const CQD_Mesh& b)
{
    ASSERT_EQ(a.TriangleRecordCount(), b.TriangleRecordCount());
    ASSERT_EQ(a.VertexRecordCount(), b.VertexRecordCount());
    auto ids = [](const CQD_IdList& list) { return std::vector<uint32_t>(list.begin(), list.end()); };
    for (uint32_t t = 0; t < a.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle &x = a.Triangle(t), &y = b.Triangle(t);
        ASSERT_TRUE(std::equal(std::begin(x.vertex), std::end(x.vertex), std::begin(y.vertex))) << "triangle " << t;
        ASSERT_EQ(x.flags, y.flags) << "triangle " << t;
        for (int e = 0; e < 3; ++e)
            ASSERT_EQ(ids(x.edge[e]), ids(y.edge[e])) << "triangle " << t << " edge " << e;
    }
    for (uint32_t v = 0; v < a.VertexRecordCount(); ++v)
        ASSERT_EQ(ids(a.Vertex(v).triangles), ids(b.Vertex(v).triangles)) << "vertex " << v;
}

TEST(MeshRecords, BulkRecordsAndRemovalsAreThoseOfOneTriangleAtATime)
{
    // A soup on few vertices: most edges carry three triangles or more, some one.
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> corner(0, 11);
    std::vector<uint32_t> crust;
    while (crust.size() < 3 * 200) {
        const uint32_t a = corner(rng), b = corner(rng), d = corner(rng);
        if (a != b && b != d && a != d)
            crust.insert(crust.end(), {a, b, d});
    }
    CQD_Mesh bulk(10, 0), oneByOne(10, 0);
    for (CQD_Mesh* mesh : {&bulk, &oneByOne})
        for (int v = 0; v < 14; ++v) // two vertices without triangles
            mesh->NewVertex(v, v * v, 1);
    CQD_MeshAccess::InsertCrustRecords(bulk, crust);
    for (size_t i = 0; i < crust.size(); i += 3)
        CQD_MeshAccess::InsertRecord(oneByOne, crust[i], crust[i + 1], crust[i + 2]);
    ExpectSameRecords(bulk, oneByOne);

    // Removing a third of them at once leaves what removing each in turn leaves
    // (one of them already removed).
    std::vector<uint8_t> remove(bulk.TriangleRecordCount(), 0);
    for (uint32_t t = 0; t < remove.size(); ++t)
        remove[t] = rng() % 3 == 0;
    remove[7] = 1;
    bulk.RemoveTriangle(7);
    bulk.RemoveTriangles(remove);
    for (uint32_t t = 0; t < remove.size(); ++t)
        if (remove[t])
            oneByOne.RemoveTriangle(t);
    ExpectSameRecords(bulk, oneByOne);
    EXPECT_FALSE(bulk.Triangle(7).IsLive());
    EXPECT_EQ(bulk.Triangle(7).vertex[0], CQD_Mesh::kNone);

    // A few at once (found from their own lists rather than by reading all).
    std::vector<uint8_t> few(bulk.TriangleRecordCount(), 0);
    for (uint32_t t : {2u, 3u, 50u, 51u, 199u})
        few[t] = 1;
    bulk.RemoveTriangles(few);
    for (uint32_t t = 0; t < few.size(); ++t)
        if (few[t])
            oneByOne.RemoveTriangle(t);
    ExpectSameRecords(bulk, oneByOne);
}

// A boundary walk S -> P -> V that cannot go on at V: V is where two pieces touch (four
// boundary edges), and the plane of the candidates stands square to P - V, so no
// polar angle can be measured from P. The corner at P is closed by one triangle.
TEST(MeshHoles, AWalkThatCannotGoOnClosesItsLastCornerWithOneTriangle)
{
    CQD_Mesh mesh(10, 0);
    const uint32_t v = mesh.NewVertex(0, 0, 0), p = mesh.NewVertex(0, 0, 1);
    const uint32_t x = mesh.NewVertex(10, 0, 0.5), a = mesh.NewVertex(-10, 0, 0.5), b = mesh.NewVertex(0, 10, 0.5);
    const uint32_t s = mesh.NewVertex(5, -5, 0.8);
    const uint32_t t0 = mesh.AddTriangle(x, s, p); // its edge 0 (s, p) starts the walk
    const uint32_t t1 = mesh.AddTriangle(p, v, x);
    const uint32_t t2 = mesh.AddTriangle(a, v, b);
    ASSERT_NE(t0, CQD_Mesh::kNone);
    ASSERT_NE(t1, CQD_Mesh::kNone);
    ASSERT_NE(t2, CQD_Mesh::kNone);
    ASSERT_TRUE(mesh.Triangle(t0).edge[0].empty());

    EXPECT_TRUE(CQD_MeshAccess::FillBehind(mesh, t0, 0));
    ASSERT_EQ(mesh.LiveTriangleCount(), 4u);
    const uint32_t added = mesh.TriangleRecordCount() - 1;
    std::array<uint32_t, 3> corners{mesh.Triangle(added).vertex[0], mesh.Triangle(added).vertex[1],
                                    mesh.Triangle(added).vertex[2]};
    std::array<uint32_t, 3> expected{p, v, s};
    std::sort(corners.begin(), corners.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(corners, expected);
    for (uint32_t t : {t0, t1})
        EXPECT_FALSE(mesh.Triangle(t).flags & CQD_TriangleHeld) << t;
    // It joins both triangles of the walk: across (s, p) and across (p, v).
    EXPECT_EQ(mesh.Triangle(t0).edge[0].size(), 1u);
    EXPECT_EQ(mesh.Triangle(t1).edge[2].size(), 1u);

    // The whole filling ends, with every edge still carrying at most two triangles.
    mesh.FillHoles();
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        if (!mesh.Triangle(t).IsLive())
            continue;
        for (const auto& e : mesh.Triangle(t).edge)
            EXPECT_LE(e.size(), 1u) << t;
    }
}

TEST(MeshGrowth, AnglesCloseToAStepsEndFallOnTheSideTheirArcCosineGives)
{
    // A right triangle in the plane z = 0 whose corners' poles all lean by theta
    // from its normal: its angle is theta, within a float of the pole's rounding.
    // Around the ends of the 2-degree steps (10, 44, 88 and 90 degrees) and at
    // the origin, closer than the near arc cosine can tell and farther: each must
    // land in the step of the float angle that the exact arc cosine gives.
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> thetas{0, 1e-9, 1, 45, 89.9999, 90};
    for (double end : {10.0, 44.0, 88.0})
        for (int k = -12; k <= 12; ++k)
            thetas.push_back(end + k * (k % 2 ? 1e-6 : 2e-5));
    for (double theta : thetas) {
        CQD_Mesh mesh(100, 0);
        const double corners[3][2] = {{0, 0}, {8, 0}, {0, 8}};
        for (const auto& c : corners)
            mesh.NewVertex(c[0], c[1], 0);
        const double r = theta * kPi / 180;
        auto& poles = CQD_MeshAccess::Poles(mesh);
        for (const auto& c : corners)
            poles.push_back({float(c[0] + 4 * std::sin(r)), float(c[1]), float(4 * std::cos(r))});
        const uint32_t crust[3] = {0, 1, 2};
        CQD_MeshAccess::InsertCrustRecords(mesh, crust);
        // The cosine from the pole as stored, as the angle reads it.
        const TSX_Point& p = poles[0];
        const double u[3] = {double(p.x), double(p.y), double(p.z)};
        const double cosine = std::min(1.0, std::fabs(u[2]) / std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]));
        const float angle = float(std::acos(cosine) / (kPi / 180));
        EXPECT_EQ(int(CQD_MeshAccess::TriangleAngleSteps(mesh)[0]), int(std::floor(double(angle) / 2)))
            << "theta " << theta << ", angle " << angle;
    }
}

TEST(MeshGrowth, FourTrianglesAtATimeGiveTheStepsOfOneByOne)
{
    // Triangles of every kind side by side, so that each batch of four mixes them:
    // scattered ones with poles in any direction, right, equilateral and isosceles
    // ones (corners that tie for the square one), flat and repeated corners (no normal),
    // corners without a pole, angles a hair from a step's end (the exact arc
    // cosine's lanes); removed records between them, and a count that leaves a
    // short last batch.
    constexpr double kPi = 3.14159265358979323846;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-10, 10), angle(0, 2 * kPi);
    CQD_Mesh mesh(100, 0);
    auto& poles = CQD_MeshAccess::Poles(mesh);
    std::vector<uint32_t> crust;
    auto add = [&](const double (&corners)[3][3], const double (&toPole)[3][3]) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = mesh.NewVertex(corners[k][0], corners[k][1], corners[k][2]);
            poles.push_back({float(corners[k][0] + toPole[k][0]), float(corners[k][1] + toPole[k][1]),
                             float(corners[k][2] + toPole[k][2])});
            crust.push_back(v);
        }
    };
    for (int i = 0; i < 300; ++i) {
        double corners[3][3], toPole[3][3];
        for (auto& c : corners)
            for (double& x : c)
                x = coordinate(rng);
        for (auto& u : toPole)
            for (double& x : u)
                x = coordinate(rng);
        switch (i % 6) {
        case 1: // right, with its legs equal
            corners[1][0] = corners[0][0] + 3, corners[1][1] = corners[0][1], corners[1][2] = corners[0][2];
            corners[2][0] = corners[0][0], corners[2][1] = corners[0][1] + 3, corners[2][2] = corners[0][2];
            break;
        case 2: // equilateral
            for (int k = 0; k < 3; ++k) {
                corners[k][0] = corners[0][0] + 2 * std::cos(k * 2 * kPi / 3);
                corners[k][1] = corners[0][1] + 2 * std::sin(k * 2 * kPi / 3);
                corners[k][2] = corners[0][2];
            }
            break;
        case 3: // flat, or two corners in one place
            for (int a = 0; a < 3; ++a)
                corners[2][a] = i % 12 == 3 ? corners[1][a] : 2 * corners[1][a] - corners[0][a];
            break;
        case 4: { // in z = 0, its poles leaning by a hair less or more than 44 degrees
            const double theta = (44 + (i % 4 - 1.5) * 1e-6) * kPi / 180, phi = angle(rng);
            for (int k = 0; k < 3; ++k) {
                corners[k][2] = 0;
                toPole[k][0] = 4 * std::sin(theta) * std::cos(phi);
                toPole[k][1] = 4 * std::sin(theta) * std::sin(phi);
                toPole[k][2] = 4 * std::cos(theta);
            }
            break;
        }
        case 5: // tall isosceles, its base corners' sines equal to the bit
            for (int k = 0; k < 3; ++k) {
                const double offsets[3][2] = {{0, 0}, {4, 0}, {2, 6}};
                corners[k][0] = std::floor(corners[0][0]) + offsets[k][0];
                corners[k][1] = std::floor(corners[0][1]) + offsets[k][1];
                corners[k][2] = std::floor(corners[0][2]);
            }
            break;
        default:
            break;
        }
        add(corners, toPole);
    }
    // Corners without a pole: past the poles' end.
    for (int i = 0; i < 7; ++i) {
        const uint32_t a = mesh.NewVertex(i, 0, 0), b = mesh.NewVertex(i, 1, 0);
        crust.insert(crust.end(), {a, b, uint32_t(3 * i)});
    }
    CQD_MeshAccess::InsertCrustRecords(mesh, crust);
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); t += 7)
        mesh.RemoveTriangle(t);
    const std::vector<uint8_t> four = CQD_MeshAccess::TriangleAngleSteps(mesh, true);
    const std::vector<uint8_t> one = CQD_MeshAccess::TriangleAngleSteps(mesh, false);
    ASSERT_EQ(four.size(), one.size());
    std::set<int> seen;
    for (uint32_t t = 0; t < one.size(); ++t) {
        EXPECT_EQ(int(four[t]), int(one[t])) << "triangle " << t;
        seen.insert(one[t]);
    }
    // The table reaches more than a few steps.
    EXPECT_GT(seen.size(), 20u);
}

TEST(MeshRecords, SplitFanVerticesAreThoseWhoseFanWalkFindsSeveral)
{
    // A soup on few vertices (edges of many triangles, vertices of several fans),
    // some triangles marked by refused additions, some removed; the fans from the
    // corners alone against the walk over the edge lists.
    std::mt19937 rng(11);
    std::uniform_int_distribution<uint32_t> corner(0, 29);
    CQD_Mesh mesh(10, 0);
    for (int v = 0; v < 31; ++v) // the last without triangles
        mesh.NewVertex(v, v * v, (v * 7) % 5);
    // and two closed fans of six apart, the second with every other triangle
    // turned over: one fan at each of their vertices
    for (int fan = 0; fan < 2; ++fan) {
        mesh.NewVertex(0, 0, 50 + fan);
        for (int k = 0; k < 6; ++k)
            mesh.NewVertex(std::cos(k * 1.047), std::sin(k * 1.047), 50 + fan);
    }
    std::vector<uint32_t> crust;
    while (crust.size() < 3 * 120) {
        const uint32_t a = corner(rng), b = corner(rng), d = corner(rng);
        if (a != b && b != d && a != d)
            crust.insert(crust.end(), {a, b, d});
    }
    CQD_MeshAccess::InsertCrustRecords(mesh, crust);
    for (uint32_t k = 0; k < 6; ++k) {
        mesh.AddTriangle(31, 32 + k, 32 + (k + 1) % 6);
        if (k % 2)
            mesh.AddTriangle(38, 39 + (k + 1) % 6, 39 + k);
        else
            mesh.AddTriangle(38, 39 + k, 39 + (k + 1) % 6);
    }
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); t += 9)
        mesh.RemoveTriangle(t);
    for (int i = 0; i < 4; ++i)
        mesh.AddTriangle(crust[3 * size_t(i) + 1], crust[3 * size_t(i) + 2], corner(rng));
    size_t marked = 0, splits[2] = {};
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t)
        marked += mesh.Triangle(t).IsLive() && (mesh.Triangle(t).flags & CQD_TriangleMarked);
    EXPECT_GT(marked, 0u);
    for (bool skipMarked : {false, true}) {
        const std::vector<uint8_t> split = CQD_MeshAccess::SplitFanVertices(mesh, skipMarked);
        ASSERT_EQ(split.size(), mesh.VertexRecordCount());
        for (uint32_t v = 0; v < mesh.VertexRecordCount(); ++v) {
            const bool several =
                mesh.Vertex(v).triangles.size() >= 2 && CQD_MeshAccess::FanCount(mesh, v, skipMarked) >= 2;
            EXPECT_EQ(split[v] != 0, several) << "vertex " << v << (skipMarked ? ", marked skipped" : "");
            splits[skipMarked] += several;
        }
    }
    // Both answers occur, or the comparison shows little.
    EXPECT_GT(splits[1], 0u);
    EXPECT_LE(splits[0], mesh.VertexRecordCount() - 15);
}

TEST(MeshManifold, AVertexOfTwoFansKeepsTheLargerOne)
{
    // Three triangles round vertex 0 in the plane z = 0 and two in the plane
    // x = 0, meeting at vertex 0 only.
    CQD_Mesh mesh(10, 0);
    const double at[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, 0, 1}, {0, 1, 1}};
    for (const auto& p : at)
        mesh.NewVertex(p[0], p[1], p[2]);
    uint32_t larger[3], smaller[2];
    larger[0] = mesh.AddTriangle(0, 1, 2);
    smaller[0] = mesh.AddTriangle(0, 5, 6);
    larger[1] = mesh.AddTriangle(0, 2, 3);
    smaller[1] = mesh.AddTriangle(0, 6, 7);
    larger[2] = mesh.AddTriangle(0, 3, 4);
    mesh.RepairNonManifoldVertices();
    for (uint32_t t : larger)
        EXPECT_TRUE(mesh.Triangle(t).IsLive());
    for (uint32_t t : smaller)
        EXPECT_FALSE(mesh.Triangle(t).IsLive());
    EXPECT_EQ(mesh.Vertex(0).triangles.size(), 3u);
}

// A band of eight quads round the z axis, two triangles each, as the walk from
// triangle 0 finds it: a plain ring with every other triangle turned over, the
// same with a third triangle on one edge, and one with a half twist (a Moebius
// band, which no orientation makes consistent).
enum class Band { Ring, RingWithAThirdTriangle, Twisted };

void bandMesh(CQD_Mesh& mesh, Band band)
{
    constexpr int n = 8;
    const bool twisted = band == Band::Twisted;
    for (int i = 0; i < n; ++i)
        for (double v : {-1.0, 1.0}) {
            const double u = 2 * 3.14159265358979323846 * i / n;
            const double r = 2 + 0.5 * v * (twisted ? std::cos(u / 2) : 1);
            mesh.NewVertex(r * std::cos(u), r * std::sin(u), twisted ? 0.5 * v * std::sin(u / 2) : 0);
        }
    for (uint32_t i = 0; i < uint32_t(n); ++i) {
        const uint32_t a = 2 * i, b = 2 * i + 1;
        uint32_t c = 2 * ((i + 1) % n), d = c + 1;
        if (twisted && i + 1 == uint32_t(n))
            std::swap(c, d);
        ASSERT_NE(mesh.AddTriangle(a, c, b), CQD_Mesh::kNone);
        // Every other one turned over: the walk turns it back.
        ASSERT_NE(i % 2 ? mesh.AddTriangle(b, c, d) : mesh.AddTriangle(b, d, c), CQD_Mesh::kNone);
    }
    if (band == Band::RingWithAThirdTriangle) {
        // Past AddTriangle, which refuses a third triangle on an edge.
        mesh.NewVertex(2.5, 0, 1);
        CQD_MeshAccess::InsertRecord(mesh, 0, 1, 2 * n);
    }
    CQD_MeshAccess::SetSeed(mesh, 0);
}

TEST(MeshManifold, AnOrientationWalkThatMetNoInconsistentNeighbourLeavesNothingToRemove)
{
    const struct {
        Band band;
        bool consistent;
    } cases[] = {{Band::Ring, true}, {Band::RingWithAThirdTriangle, false}, {Band::Twisted, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.band));
        CQD_Mesh walked(10, 0), removed(10, 0);
        bandMesh(walked, c.band);
        bandMesh(removed, c.band);
        EXPECT_EQ(CQD_MeshAccess::OrientWalk(walked), c.consistent);
        CQD_MeshAccess::OrientWalk(removed);
        CQD_MeshAccess::RemoveInconsistent(removed);
        if (c.consistent) {
            ExpectSameRecords(walked, removed); // the same triangles, turned and visited alike
        } else if (c.band == Band::Twisted) {
            EXPECT_LT(removed.LiveTriangleCount(), walked.LiveTriangleCount());
        }
    }
}

// A flat grid of w x h quads, two triangles each, in the mesh's records.
void gridMesh(CQD_Mesh& mesh, uint32_t w, uint32_t h, std::vector<uint32_t>& faces)
{
    for (uint32_t j = 0; j <= h; ++j)
        for (uint32_t i = 0; i <= w; ++i)
            mesh.NewVertex(i, j, 0);
    auto at = [w](uint32_t i, uint32_t j) { return j * (w + 1) + i; };
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i)
            faces.insert(faces.end(),
                         {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
}

TEST(MeshManifold, TheSeedOnATeamIsTheFirstOfTheLowestStep)
{
    // 36,000 triangles, enough for a team to share the search: the lowest step
    // on a boundary triangle (not a candidate), then twice in later ranges, on
    // inner triangles.
    CQD_Mesh mesh(1000, 0);
    std::vector<uint32_t> faces;
    gridMesh(mesh, 150, 120, faces);
    CQD_MeshAccess::InsertCrustRecords(mesh, faces);
    CQD_MeshAccess::MarkHull(mesh);
    std::vector<uint8_t> steps(mesh.TriangleRecordCount(), 5);
    steps[1] = 0; // on the grid's edge
    steps[20001] = steps[33003] = 1;
    const int before = omp_get_max_threads();
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        EXPECT_EQ(CQD_MeshAccess::FindSeed(mesh, steps, true), 20001u) << threads << " threads";
        EXPECT_EQ(CQD_MeshAccess::FindSeed(mesh, steps, false), 1u) << threads << " threads";
    }
    omp_set_num_threads(before);
}

TEST(MeshManifold, TrianglesTheGrowthLeavesKeepTheirNumberAmongTheLive)
{
    // Two flat grids apart, their triangles taken in turn: the growth reaches the
    // first grid only. Its triangles are numbered among themselves; the second
    // grid's, removed, keep their places among all the live triangles, which is
    // every triangle's number when there is no seed (no hull vertex).
    for (bool hull : {true, false}) {
        CQD_Mesh mesh(100, 0);
        std::vector<uint32_t> first, second;
        gridMesh(mesh, 3, 2, first);
        const uint32_t base = mesh.VertexRecordCount();
        gridMesh(mesh, 3, 2, second);
        std::vector<uint32_t> faces;
        for (size_t t = 0; t < first.size() / 3; ++t) {
            faces.insert(faces.end(), first.begin() + 3 * t, first.begin() + 3 * t + 3);
            for (int k = 0; k < 3; ++k)
                faces.push_back(base + second[3 * t + k]);
        }
        CQD_MeshAccess::InsertCrustRecords(mesh, faces);
        // Poles straight above: every angle 0.
        for (uint32_t v = 0; v < mesh.VertexRecordCount(); ++v)
            CQD_MeshAccess::Poles(mesh).push_back({mesh.Vertex(v).x, mesh.Vertex(v).y, 5});
        if (hull)
            CQD_MeshAccess::MarkHull(mesh);
        mesh.ExtractManifold();
        for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
            const bool reached = hull && t % 2 == 0;
            EXPECT_EQ(mesh.Triangle(t).IsLive(), !hull || reached) << t;
            EXPECT_EQ(mesh.Triangle(t).number, int32_t(reached ? t / 2 : t)) << "triangle " << t << ", hull " << hull;
        }
    }
}

TEST(MeshManifold, PruningOnATeamRemovesWhatItRemovesAlone)
{
    // A flat grid of 36,000 triangles, enough for a team, and after them copies
    // of some, early and late in the records: each copy's edges carry three
    // triangles, so the first pass takes the first of each pair it meets (the
    // grid's), and the copy, its edges then plain, stays.
    auto grid = [](CQD_Mesh& mesh) {
        std::vector<uint32_t> faces;
        gridMesh(mesh, 150, 120, faces);
        for (uint32_t q : {1000u, 1500u, 17000u, 17003u, 35000u})
            faces.insert(faces.end(), {faces[3 * q + 2], faces[3 * q], faces[3 * q + 1]});
        CQD_MeshAccess::InsertCrustRecords(mesh, faces);
    };
    const int before = omp_get_max_threads();
    CQD_Mesh alone(1000, 0), team(1000, 0);
    grid(alone);
    grid(team);
    omp_set_num_threads(1);
    CQD_MeshAccess::Prune(alone);
    omp_set_num_threads(4);
    CQD_MeshAccess::Prune(team);
    omp_set_num_threads(before);
    EXPECT_EQ(alone.LiveTriangleCount(), alone.TriangleRecordCount() - 5);
    EXPECT_FALSE(alone.Triangle(1000).IsLive());
    ExpectSameRecords(alone, team);
}

// Scanner lines across a rounded block (|x/a|^6 + |y/b|^6 + |z/c|^6 = 1): flat
// faces on a regular grid, whose crust has many edges of three triangles or more,
// folds and split fans for the repair to remove.
std::vector<_S_fPoint> blockLines(double step)
{
    const double a = 40, b = 25, c = 15, p = 6;
    std::vector<_S_fPoint> points;
    for (double y = -b + step * 2.5; y < b; y += 5 * step) {
        const double rest = 1 - std::pow(std::fabs(y / b), p);
        std::vector<std::array<double, 2>> curve;
        for (int k = 0; k <= 2048; ++k) {
            const double angle = 2 * 3.14159265358979323846 * k / 2048;
            const double f = std::pow(std::fabs(std::cos(angle) / a), p) + std::pow(std::fabs(std::sin(angle) / c), p);
            const double r = std::pow(rest / f, 1 / p);
            curve.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        double carried = 0;
        for (size_t k = 0; k + 1 < curve.size(); ++k) {
            const double length = std::hypot(curve[k + 1][0] - curve[k][0], curve[k + 1][1] - curve[k][1]);
            double at = carried;
            for (; at < length; at += step) {
                const double t = at / length;
                points.push_back({float(curve[k][0] + t * (curve[k + 1][0] - curve[k][0])), float(y),
                                  float(curve[k][1] + t * (curve[k + 1][1] - curve[k][1]))});
            }
            carried = at - length;
        }
    }
    return points;
}

TEST(MeshThreads, TheSameMeshOnOneThreadAsOnSeveral)
{
    // Large enough for every spread step to take several threads, and the larger
    // sphere for its samples to go in on the team, whose cells come out in
    // another numbering than the serial insertion's.
    struct Cloud {
        const char* name;
        std::vector<_S_fPoint> points;
    };
    const Cloud clouds[] = {{"sphere", sphere(20000, 80)},
                            {"block", blockLines(0.35)},
                            {"larger sphere", sphere(int(TSX_Delaunay::kTeamBatch) + 4000, 80)}};
    const int before = omp_get_max_threads();
    for (const Cloud& cloud : clouds) {
        SCOPED_TRACE(cloud.name);
        ASSERT_GT(cloud.points.size(), 15000u);
        omp_set_num_threads(1);
        const auto one = build(cloud.points, 96);
        omp_set_num_threads(4);
        const auto four = build(cloud.points, 96);
        omp_set_num_threads(before);
        EXPECT_EQ(one->CrustNonManifoldEdgeShare(), four->CrustNonManifoldEdgeShare());
        EXPECT_GT(one->LiveTriangleCount(), cloud.points.size());
        ExpectSameRecords(*one, *four);
    }
}

// A build of the points on `threads` threads, its poles put in by the rebuild or
// into the samples' own triangulation.
std::unique_ptr<CQD_Mesh> buildWith(const std::vector<_S_fPoint>& points, double tolerance, bool rebuild, int threads)
{
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    auto mesh = std::make_unique<CQD_Mesh>(96, tolerance);
    mesh->CreateTriangulation();
    CQD_MeshAccess::SetRebuildWithPoles(*mesh, rebuild);
    EXPECT_TRUE(mesh->AddPoints(points));
    EXPECT_TRUE(mesh->Build());
    omp_set_num_threads(before);
    return mesh;
}

// Everything two builds of the same points leave, record for record.
void ExpectSameBuild(const CQD_Mesh& a, const CQD_Mesh& b)
{
    ExpectSameRecords(a, b);
    for (uint32_t t = 0; t < a.TriangleRecordCount(); ++t)
        ASSERT_EQ(a.Triangle(t).number, b.Triangle(t).number) << "triangle " << t;
    for (uint32_t v = 0; v < a.VertexRecordCount(); ++v) {
        const CQD_MeshVertex &x = a.Vertex(v), &y = b.Vertex(v);
        ASSERT_TRUE(x.x == y.x && x.y == y.y && x.z == y.z) << "vertex " << v;
        ASSERT_EQ(x.index, y.index) << "vertex " << v;
        ASSERT_EQ(x.flags, y.flags) << "vertex " << v;
    }
    ASSERT_EQ(a.PolesByIndex().size(), b.PolesByIndex().size());
    for (size_t i = 0; i < a.PolesByIndex().size(); ++i) {
        const TSX_Point &p = a.PolesByIndex()[i], &q = b.PolesByIndex()[i];
        ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "pole " << i;
    }
    EXPECT_EQ(a.CrustNonManifoldEdgeShare(), b.CrustNonManifoldEdgeShare());
}

TEST(MeshBuild, RecordsFollowFromTheFacesNotFromTheCellNumbering)
{
    // The same faces reached through other cell numberings: the poles in a new
    // triangulation or in the samples' own (gathered poles, the sphere's, and
    // spread ones, the block's), with and without a tolerance that merges;
    // on one thread and on the team.
    struct Cloud {
        const char* name;
        std::vector<_S_fPoint> points;
    };
    const Cloud clouds[] = {{"sphere", sphere(3000, 80)}, {"block", blockLines(1.2)}};
    for (const Cloud& cloud : clouds)
        for (const double tolerance : {0.0, 0.6}) {
            SCOPED_TRACE(std::string(cloud.name) + " tolerance " + std::to_string(tolerance));
            const auto rebuilt = buildWith(cloud.points, tolerance, true, 1);
            EXPECT_GT(rebuilt->LiveTriangleCount(), cloud.points.size());
            ExpectSameBuild(*rebuilt, *buildWith(cloud.points, tolerance, false, 1));
            ExpectSameBuild(*rebuilt, *buildWith(cloud.points, tolerance, false, 4));
        }
    // Large enough for the samples to go in on the team.
    const std::vector<_S_fPoint> large = blockLines(0.24);
    ASSERT_GE(large.size(), TSX_Delaunay::kTeamBatch);
    ExpectSameBuild(*buildWith(large, 0, true, 1), *buildWith(large, 0, false, 4));
}

// FNV-1a over every record and list of a built mesh, in storage order: the
// triangles (corners, flags, numbers, edge lists), the vertices (coordinate bits,
// numbers, flags, triangle lists) and the poles.
uint64_t RecordsFingerprint(const CQD_Mesh& mesh)
{
    uint64_t h = 14695981039346656037ull;
    auto mix = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            h ^= static_cast<const uint8_t*>(data)[i];
            h *= 1099511628211ull;
        }
    };
    auto word = [&](uint32_t w) { mix(&w, sizeof w); };
    auto list = [&](const CQD_IdList& ids) {
        word(ids.size());
        for (uint32_t id : ids)
            word(id);
    };
    word(mesh.TriangleRecordCount());
    for (uint32_t t = 0; t < mesh.TriangleRecordCount(); ++t) {
        const CQD_MeshTriangle& x = mesh.Triangle(t);
        mix(x.vertex, sizeof x.vertex);
        word(x.flags);
        word(uint32_t(x.number));
        for (const CQD_IdList& e : x.edge)
            list(e);
    }
    word(mesh.VertexRecordCount());
    for (uint32_t v = 0; v < mesh.VertexRecordCount(); ++v) {
        const CQD_MeshVertex& x = mesh.Vertex(v);
        const float xyz[3] = {x.x, x.y, x.z};
        mix(xyz, sizeof xyz);
        word(uint32_t(x.index));
        word(x.flags);
        list(x.triangles);
    }
    for (const TSX_Point& p : mesh.PolesByIndex())
        mix(&p, sizeof p);
    const double share = mesh.CrustNonManifoldEdgeShare();
    mix(&share, sizeof share);
    return h;
}

TEST(MeshVectors, UnitDotSignIsThatOfTheUnitVectors)
{
    // Pairs from plainly apart to orthogonal within rounding, where the raw
    // product's sign and the unit vectors' may differ: the answer is always the
    // unit vectors'.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1), e(-30, 3);
    int nearZero = 0;
    for (int i = 0; i < 200000; ++i) {
        double a[3] = {u(rng), u(rng), u(rng)}, r[3] = {u(rng), u(rng), u(rng)}, b[3];
        CQD_Cross(a, r, b); // orthogonal to a, then tilted by a tiny share of a
        const double tilt = std::pow(10.0, e(rng)) * (rng() % 2 ? 1 : -1);
        const double scaleA = std::pow(10.0, e(rng) / 3), scaleB = std::pow(10.0, e(rng) / 3);
        for (int k = 0; k < 3; ++k) {
            b[k] = (b[k] + tilt * a[k]) * scaleB;
            a[k] *= scaleA;
        }
        for (int mode = 0; mode < 4; ++mode) {
            const bool na = mode & 1, nb = mode & 2;
            double x[3] = {a[0], a[1], a[2]}, y[3] = {b[0], b[1], b[2]};
            if (na)
                CQD_Normalize(x);
            if (nb)
                CQD_Normalize(y);
            const double unit = CQD_Dot(x, y);
            nearZero += std::fabs(unit) < 1e-13;
            ASSERT_EQ(CQD_UnitDotNegative(a, na, b, nb), unit < 0) << i << " mode " << mode;
        }
    }
    EXPECT_GT(nearZero, 1000);
}

TEST(MeshBuild, FixedCloudsGiveTheRecordsTheyAlwaysGave)
{
    // Taken from a build known to be right; a faster pass must leave every record
    // and list as it was. The sphere's poles gather (the split), the block's
    // spread along its medial sheet (all into the rebuild); the tolerance merges.
    struct Case {
        const char* name;
        std::vector<_S_fPoint> points;
        double tolerance;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {"sphere", sphere(20000, 80), 0, 0x7e16e4eb128ce81full},
        {"block", blockLines(0.35), 0, 0xd6af62d4b24ec9d2ull},
        {"block within 0.05", blockLines(0.35), 0.05, 0xd1602f22063018b0ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQD_Mesh mesh(96, c.tolerance);
        mesh.CreateTriangulation();
        ASSERT_TRUE(mesh.AddPoints(c.points));
        ASSERT_TRUE(mesh.Build());
        EXPECT_GT(mesh.LiveTriangleCount(), c.points.size());
        EXPECT_EQ(RecordsFingerprint(mesh), c.fingerprint) << std::hex << RecordsFingerprint(mesh);
    }
}

TEST(MeshPoles, RebuildGivesTheCrustOfPolesInsertedOneByOneWithAndWithoutATolerance)
{
    // Gathered poles (the sphere's centre: the first round's choice goes into the
    // rebuild) and spread ones (the block's medial sheet: all of them do). Every
    // tenth point has a twin a third of the tolerance away, which the tolerance
    // merges; the tolerance is large enough for poles of the flat faces to lie
    // within it of samples, which must not merge them.
    struct Cloud {
        const char* name;
        std::vector<_S_fPoint> points;
    };
    const Cloud clouds[] = {{"sphere", sphere(3000, 80)}, {"block", blockLines(1.2)}};
    for (const Cloud& cloud : clouds) {
        for (const double tolerance : {0.0, 0.6}) {
            SCOPED_TRACE(std::string(cloud.name) + " tolerance " + std::to_string(tolerance));
            std::vector<_S_fPoint> points = cloud.points;
            if (tolerance > 0) {
                for (size_t i = 0; i < cloud.points.size(); i += 10)
                    points.push_back({cloud.points[i].x + float(tolerance / 3), cloud.points[i].y, cloud.points[i].z});
            }
            std::set<std::array<int32_t, 3>> crust[2];
            bool rebuilt[2] = {};
            for (int rebuild = 0; rebuild < 2; ++rebuild) {
                CQD_Mesh mesh(96, tolerance);
                mesh.CreateTriangulation();
                ASSERT_TRUE(mesh.AddPoints(points));
                // The twins merge (and on the block's tight ends a few samples too).
                EXPECT_LE(size_t(mesh.VertexCount()), cloud.points.size());
                crust[rebuild] = CQD_MeshAccess::Crust(mesh, rebuild == 1, rebuilt[rebuild]);
            }
            EXPECT_FALSE(rebuilt[0]);
            EXPECT_TRUE(rebuilt[1]);
            EXPECT_GT(crust[0].size(), cloud.points.size());
            EXPECT_TRUE(crust[0] == crust[1]);
        }
    }
}

TEST(MeshPoles, APoleOnASampleLeavesTheRebuiltCrustAsItWas)
{
    // The few gathered poles go into the rebuild ahead of the samples; one that
    // coincides with a sample must neither take the sample's place nor change a face.
    std::set<std::array<int32_t, 3>> crust[2];
    for (int extra = 0; extra < 2; ++extra) {
        CQD_Mesh mesh(96, 0);
        mesh.CreateTriangulation();
        ASSERT_TRUE(mesh.AddPoints(sphere(3000, 80)));
        bool rebuilt = false;
        crust[extra] = CQD_MeshAccess::Crust(mesh, true, rebuilt, extra == 1);
        EXPECT_TRUE(rebuilt);
    }
    EXPECT_GT(crust[0].size(), 3000u);
    EXPECT_TRUE(crust[0] == crust[1]);
}

} // namespace
