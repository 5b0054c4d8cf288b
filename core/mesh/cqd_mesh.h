// CQD_Mesh: a crust surface mesh of a point cloud, repaired into one oriented manifold sheet, with plane cut and archive.
#pragma once

#include "core/mesh/cqd_id_list.h"
#include "core/mesh/tsx_delaunay.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CQD_Point;
struct _S_fPoint;
namespace platform {
class Archive;
class Object;
} // namespace platform

// Progress messages of a mesh build (sent to its progress sink) and the cancel request.
enum : uint32_t {
    CQD_MeshMessagePercent = 37890,  // wParam 0, lParam percent 50..99 during pole insertion
    CQD_MeshMessageCancel = 37891,   // arriving at the progress window: cancel the build
    CQD_MeshMessageProgress = 37892, // wParam a stage (CQD_MeshStage...), lParam its figure
};
enum : uint32_t {
    CQD_MeshStagePoles = 3,    // lParam 2 x (percent - 50)
    CQD_MeshStageCrust = 4,    // lParam triangles collected so far
    CQD_MeshStageManifold = 5, // lParam 0
};

// Where a mesh build reports progress and learns of a cancel request: the
// progress window of the original form. Called on the building thread only.
class CQD_MeshProgress {
public:
    virtual ~CQD_MeshProgress() = default;
    // One of the messages above, sent at once.
    virtual void Send(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // Dispatches the messages waiting for the window; true when one was CQD_MeshMessageCancel.
    virtual bool PumpMessages() = 0;
};

// Triangle flags.
enum : uint8_t {
    CQD_TriangleRemoved = 1,
    CQD_TriangleLoaded = 2, // cleared when read from an archive
    CQD_TriangleHeld = 8,   // on a hole too long to fill
    CQD_TriangleVisited = 0x10,
    CQD_TriangleMarked = 0x20,
};

// A triangle: three vertex ids (kNone once removed) and, for edge i (opposite
// vertex i), every other triangle on that edge. Lists are complete: each triangle
// on an edge lists every other one.
struct CQD_MeshTriangle {
    uint32_t vertex[3];
    CQD_IdList edge[3];
    uint8_t flags = 0;
    int32_t number = 0; // running number of the passes and of the archive
    bool IsLive() const { return !(flags & CQD_TriangleRemoved); }
};

// A mesh vertex: coordinates, the sample's number (-1 for samples the crust's
// tolerance removed), flags (TSX_HullVertex) and the live triangles using it.
struct CQD_MeshVertex {
    float x = 0, y = 0, z = 0;
    int32_t index = -1;
    uint8_t flags = 0;
    CQD_IdList triangles;
};

class CQD_Mesh {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int kHoleLoopLimit = 100;

    CQD_Mesh(double bound, double tolerance);
    // Copies bound and tolerance only.
    CQD_Mesh(const CQD_Mesh& other);
    CQD_Mesh& operator=(const CQD_Mesh&) = delete;
    virtual ~CQD_Mesh();

    // The progress sink, observed: the caller keeps it alive while the mesh uses
    // it (null: none, the default).
    void SetProgress(CQD_MeshProgress* progress) { progress_ = progress; }

    // Reset, then a new triangulation with (bound, tolerance, 0, 0, 33, 5, 200, 0.1, 20, 5000).
    void CreateTriangulation();
    // Inserts the points, numbered from the current vertex count in the order given
    // (a point within the tolerance of one before it is merged and takes no number),
    // then pumps the progress window. False without a triangulation, or when a cancel
    // arrived (the triangulation is then dropped). The second form deletes the points.
    bool AddPoints(std::span<const _S_fPoint> points);
    bool AddPoints(std::vector<std::unique_ptr<CQD_Point>> points);
    // Text lines "x y z" (as "%f %f %f"); a line that does not parse is skipped, a
    // byte 0xFF ends the file after its line. False when the file cannot be read or
    // there is no triangulation.
    bool LoadPoints(const std::string& path);
    // Poles, crust, manifold extraction, non-manifold vertex repair, hole filling.
    // True when a mesh was built (it may have no triangles); false with no points,
    // no triangulation, or on cancel (the mesh is then Reset). Its independent passes
    // run on the calling thread's OpenMP team (the cores the process may use, or
    // OMP_NUM_THREADS), and so do AddPoints' and the rebuild's bulk insertions when
    // the team has several threads; the mesh is the same whatever the team's size,
    // and the progress sink is called on the calling thread only.
    bool Build();
    // Keeps the side where a x + b y + c z + d >= 0 (the normal (a, b, c) made unit),
    // splitting the triangles that cross the plane, and orients the mesh again.
    bool CutByPlane(double a, double b, double c, double d);
    // The archive form (version 2 stored, 1 and 2 loaded). Loading replaces the
    // mesh; a damaged archive throws platform::ArchiveException (BadSchema for an
    // unknown version, BadIndex for a vertex or triangle number out of range) and
    // leaves the mesh empty.
    void Serialize(platform::Archive& archive);
    // Deletes the triangulation, the vertices and the triangles.
    void Reset();
    void DropTriangulation();
    bool PumpMessages();

    // Primitives. AddTriangle refuses (kNone) two equal vertices, a zero normal, or
    // an edge that already carries two triangles (those and their neighbours are
    // then marked CQD_TriangleMarked); else returns the new triangle's id.
    uint32_t AddTriangle(uint32_t a, uint32_t b, uint32_t d);
    void RemoveTriangle(uint32_t id);
    // RemoveTriangle on every live triangle t with remove[t] set (one entry per
    // record), at once.
    void RemoveTriangles(const std::vector<uint8_t>& remove);
    // A vertex after all others, index = the vertex count, which grows by one.
    uint32_t NewVertex(double x, double y, double z);

    // Records in storage order, removed triangles and unused vertices included.
    // After Build the vertices are the samples in the order of their numbers (the
    // frame's and the poles' records, which carry no triangle, are not kept), and
    // the crust's triangles come first, ordered by their corners' ids: the same
    // records whatever the number of threads.
    uint32_t TriangleRecordCount() const { return uint32_t(triangles_.size()); }
    const CQD_MeshTriangle& Triangle(uint32_t id) const { return triangles_[id]; }
    uint32_t VertexRecordCount() const { return uint32_t(vertices_.size()); }
    const CQD_MeshVertex& Vertex(uint32_t id) const { return vertices_[id]; }
    uint32_t LiveTriangleCount() const;
    int32_t VertexCount() const { return vertexCount_; }
    int32_t PointsSubmitted() const { return pointsSubmitted_; }
    const TSX_Delaunay* Triangulation() const { return triangulation_.get(); }
    // The first pole of each sample, by its index.
    const std::vector<TSX_Point>& PolesByIndex() const { return poles_; }
    // Edges carrying more than two triangles, over all edges, as the crust left them
    // before the repair of the last Build (0 before any).
    double CrustNonManifoldEdgeShare() const { return crustNonManifoldShare_; }

    std::u16string names[2];
    platform::Object* AttachedObject() const { return attached_.get(); }
    void SetAttachedObject(std::unique_ptr<platform::Object> object);

    // The stages of Build, public for the tests that drive them one by one.
    void ExtractManifold();
    void RepairNonManifoldVertices();
    void FillHoles();
    void Orient();

private:
    friend struct CQD_MeshAccess;

    bool InsertPoints(std::span<const TSX_Point> points);
    uint32_t InsertRecord(uint32_t a, uint32_t b, uint32_t d);
    // The records of the crust's triangles (vertex triples) into an empty mesh:
    // the same records and lists as InsertRecord on each in turn. Returns the
    // share of their edges that carry more than two triangles (0 for none).
    double InsertCrustRecords(std::span<const uint32_t> crust);
    void LinkEdges(uint32_t id);
    // The triangulation's samples (ids) by their numbers, which follow the caller's order.
    std::vector<uint32_t> SamplesByNumber() const;
    // The mesh's vertex records: the samples (`samples`, triangulation ids), in
    // that order. Returns each triangulation vertex's mesh
    // id (kNone for those not taken).
    std::vector<uint32_t> TakeOverSamples(std::span<const uint32_t> samples);
    // The crust's faces (triangulation ids) in the mesh's ids, in an order and
    // orientation of their corners alone: the crust's records then follow from
    // the triangulation's faces, not from how its cells are numbered.
    void CanonicalCrust(std::vector<uint32_t>& crust, std::span<const uint32_t> meshId) const;
    // The bulk insertion's schedule: on the team when it has several threads.
    static TSX_Delaunay::Schedule InsertionSchedule();
    std::unique_ptr<TSX_Delaunay> NewTriangulation() const;
    // Replaces the triangulation by one of its vertices (indices and hull flags
    // kept) and `poles` (index -1), built by the bulk insertion.
    void RebuildWithPoles(std::span<const TSX_Point> poles);

    // Geometry and topology helpers of the repair stages (cqd_mesh_topology.cpp;
    // Consistent, Opposite, NonManifoldEdges and BoundaryEdges inline in cqd_mesh_edges.h).
    int EdgeOf(const CQD_MeshTriangle& t, uint32_t u, uint32_t w) const;
    bool Consistent(uint32_t t, int edge, uint32_t s) const;
    uint32_t Opposite(uint32_t s, uint32_t u, uint32_t w) const;
    int NonManifoldEdges(uint32_t t) const;
    int BoundaryEdges(uint32_t t) const;
    void Flip(uint32_t t);
    bool NormalOf(uint32_t t, double (&n)[3]) const;
    bool PoleDirection(uint32_t v, double (&u)[3]) const;
    bool HasHullCorners(uint32_t t) const;
    bool SingleNeighbours(uint32_t t) const;
    uint32_t FindSeed(const std::vector<uint8_t>& steps, bool singleNeighbours) const;
    uint32_t FirstClosedHullTriangle() const;
    // A vertex's unit direction to its pole, as PoleDirection gives it (zero: none).
    struct PoleDirectionOf {
        double u[3] = {0, 0, 0};
    };
    // Each live triangle's angle to its corners' poles in 2-degree steps: the
    // floor of half the angle in degrees as a float (0 for removed ones).
    std::vector<uint8_t> TriangleAngleSteps() const;
    // The same four triangles at a time (with AVX2, where the processor has it:
    // cqd_mesh_angles.cpp) or one by one.
    std::vector<uint8_t> TriangleAngleSteps(bool fourAtATime) const;
    uint8_t TriangleAngleStep(uint32_t t, const std::vector<PoleDirectionOf>& directions) const;
    // Orient's walk; true when every triangle it reached has edges of at most one
    // other triangle, each consistent with it once turned: RemoveInconsistent from
    // the same start would then remove nothing and visit the same triangles.
    bool OrientWalk();
    void OrientByVertex(uint32_t t, int corner);
    void OrientNewTriangle(uint32_t t);
    void ClearFlags(uint8_t flags);
    // For walks over a list of triangles: asks for the record of list[at + 2k] and
    // for the records across the edges of list[at + k] (k a few places), whose
    // reads the walk would otherwise wait on one by one.
    void PrefetchAhead(const std::vector<uint32_t>& list, size_t at) const;

    // Manifold extraction steps (cqd_mesh_manifold.cpp).
    // Visits (and orients) what the growth reaches from seed_, the only triangle
    // visited before.
    void GrowFromSeed(const std::vector<uint8_t>& steps);
    // Each triangle's unit normal as NormalOf gives it (valid 0: none, or removed),
    // taken once for the fold passes, which move no corner; and across each edge
    // the first triangle of its list that folds back onto it, which nothing in
    // the passes changes either (they only mark triangles gone): `across[3 t + m]`
    // is its place in edge m's list plus one, 0 for none, kNotTaken where the
    // first look stopped at an earlier edge of t.
    struct FoldNormals {
        static constexpr uint32_t kNotTaken = ~0u;
        struct Normal {
            double n[3];
        };
        std::vector<Normal> normal;
        std::vector<uint8_t> valid;
        std::vector<uint32_t> across;
    };
    // One pass over the triangles marked in `changed` (cleared as they are read;
    // the neighbours of a removed triangle are marked); true when it removed one.
    // Removed triangles are marked in `folded` and left in the lists, for
    // RemoveTriangles to take out after the last pass.
    bool RemoveFolds(const FoldNormals& normals, std::vector<uint8_t>& changed, std::vector<uint8_t>& folded);
    // The place, from `from` on, in edge m's list of t of the first triangle that
    // folds back onto t, or kNone; triangles marked in `folded` (when given) count
    // as gone.
    uint32_t FoldAcross(uint32_t t, int m, const FoldNormals& normals, const uint8_t* folded, uint32_t from = 0) const;
    bool LocalRepairs();
    void Prune();
    void RemoveInconsistent();

    // Hole filling (cqd_mesh_holes.cpp).
    bool FillPass();
    bool FillBehind(uint32_t t, int edge);
    // One triangle (current, next, previous) over the last three vertices of a
    // boundary walk that cannot go on; false when there are fewer or it is refused.
    bool CloseGap(const std::vector<uint32_t>& loop);
    bool NextBoundaryVertex(uint32_t previous, uint32_t vertex, uint32_t through, uint32_t& next,
                            uint32_t& nextTriangle) const;
    void TriangulateLoop(const std::vector<uint32_t>& loop);
    bool FlipEdges();
    void MarkSplitFans();
    std::vector<std::vector<uint32_t>> Fans(uint32_t v, bool skipMarked) const;
    // Fans(v, skipMarked).size(), without allocating for the usual few triangles.
    size_t FanCount(uint32_t v, bool skipMarked) const;
    // For every vertex: 1 where it has two triangles or more and FanCount(v,
    // skipMarked) >= 2, else 0.
    std::vector<uint8_t> SplitFanVertices(bool skipMarked) const;

    double tolerance_;
    double bound_;
    int32_t vertexCount_ = 0;
    int32_t pointsSubmitted_ = 0;
    std::unique_ptr<TSX_Delaunay> triangulation_;
    std::unique_ptr<platform::Object> attached_;
    std::vector<TSX_Point> poles_;
    // The crust's vertex lists of triangles, one block that the lists adopt
    // (InsertCrustRecords): declared before the records, so it outlives them.
    std::vector<uint32_t> vertexLists_;
    // The crust's long edge lists, lent the same way from a block per range of
    // triangles (InsertCrustRecords).
    std::vector<std::vector<uint32_t>> edgeLists_;
    std::vector<CQD_MeshTriangle> triangles_;
    std::vector<CQD_MeshVertex> vertices_;
    uint32_t seed_ = kNone;
    double crustNonManifoldShare_ = 0;
    // The poles go into a new triangulation with the samples (true), or into the
    // samples' own; the crust is the same.
    bool rebuildWithPoles_ = true;
    CQD_MeshProgress* progress_ = nullptr; // the caller's, see SetProgress
};
