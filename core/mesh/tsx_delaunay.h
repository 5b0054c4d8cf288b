// Incremental 3D Delaunay triangulation in a cubic frame, located through a random hierarchy of coarser levels.
#pragma once

#include "core/mesh/tsx_pool.h"
#include "core/mesh/tsx_predicates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// Vertex flags.
enum : uint8_t {
    TSX_InTopSample = 1,
    TSX_InLowerSample = 2,
    TSX_FrameVertex = 4,
    TSX_HullVertex = 0x10,
};

// A vertex: snapped coordinates, the caller's index (-1 for frame vertices and
// points inserted with index -1) and the highest hierarchy level it belongs to.
struct TSX_Vertex : TSX_GridPoint {
    int32_t index = -1;
    int16_t level = 0;
    uint8_t flags = 0;
    uint8_t cavityNumber = 0; // 1 + its number on the boundary of the cavity being filled, else 0
    uint32_t rep0 = 0;      // a live level-0 cell that contains the vertex
    uint32_t upperReps = 0; // offset of its level 1..level representatives
};

// A tetrahedral cell. Vertices are ordered so that their orientation is +1;
// neighbour i shares the face opposite vertex i (kNoCell outside the frame).
struct CQD_Facet {
    uint32_t vertex[4];
    uint32_t neighbour[4];
    // 0: in conflict with the point being inserted, or free; the current stamp:
    // tested and not in conflict during this insertion; anything else: live.
    int32_t state;
    uint8_t level;
};

// A point as the caller gives it, before snapping.
struct TSX_Point {
    float x, y, z;
};

class TSX_CellLocks;

using TSX_CellCallback = void (*)(const float coordinates[12], void* user1, void* user2);
using TSX_VertexCallback = void (*)(float x, float y, float z, void* user1, void* user2);

class TSX_Delaunay {
public:
    static constexpr uint32_t kNoCell = 0xFFFFFFFFu;
    static constexpr uint32_t kNoVertex = 0xFFFFFFFFu;
    static constexpr int kMaxLevels = 10;
    static constexpr int32_t kFrameVertexCount = 9;

    // Every caller passes (bound, tolerance, 0, 0, 33, 5, 200, 0.1, 20, 5000), but the
    // mesher on one thread, which passes 1 level.
    // `reserved` is not used. `blockSize` is the step in which the vertex records'
    // storage grows (the cells' in seven times as many); both live in address
    // ranges of their own (TSX_RecordRange), which a triangulation that gives its
    // cells back or is destroyed leaves, freed lazily, to the next one, so that one
    // build after another does not take every page fresh from the system.
    // With `levels` 1 there is no hierarchy above level 0: everything answers as
    // with more levels (the same cells, merges and vertex records), the serial bulk
    // insertion a few percent faster (it locates each point from the one before
    // it and builds no upper levels); a point with no such start (InsertPoint, a
    // batch's first) walks level 0 from the nearest of up to 300 sampled vertices,
    // some n^(1/3) / 7 cells, and Schedule::Team inserts one point at a time.
    TSX_Delaunay(float bound, float tolerance, int32_t reserved, int32_t seed, int32_t ratio, int32_t levels,
                 int32_t topWalkMinimum, float sampleGrowth, int32_t sampleMinimum, int32_t blockSize);
    virtual ~TSX_Delaunay();
    TSX_Delaunay(const TSX_Delaunay&) = delete;
    TSX_Delaunay& operator=(const TSX_Delaunay&) = delete;

    // Inserts the point, or returns the existing vertex it coincides with after
    // snapping or lies closer than the tolerance to. Returns null, inserting
    // nothing, for a point that is not strictly inside the frame (or NaN).
    TSX_Vertex* InsertPoint(float x, float y, float z, int32_t index);

    // Inserts a batch in an order of its own choosing (spatially sorted), far faster
    // than one point at a time. Merging is decided first, in the given order: a
    // point is dropped when it lies strictly closer than the tolerance to a vertex
    // already in the triangulation or to an earlier kept point of the batch, and is
    // answered with the nearest such one (ties to the earlier). So every dropped
    // point lies within the tolerance of its answer, which InsertPoint, looking only
    // around the containing cell, does not promise; with tolerance 0 (exact
    // coincidence after snapping) the kept points are exactly InsertPoint's. The
    // cells are always those of inserting the kept points one at a time. A kept
    // point's vertex gets its position in `points` as index. Optional outputs, one
    // entry per point (std::invalid_argument for another length): `vertices`, the
    // vertex the point became or merged with (null outside the frame), and `kept`,
    // 1 when the point made a new vertex. With Merging::CoincidencesOnly the
    // tolerance is not applied to this batch (only points that coincide after
    // snapping merge), as for points inserted with index -1; the triangulation keeps
    // its tolerance for what follows.
    //
    // With Schedule::Team, a batch of at least kTeamBatch points to insert (and not
    // smaller than a quarter of the vertices already there) is inserted on the
    // OpenMP team (omp_get_max_threads() threads), and its cells are then numbered
    // canonically: the same vertex records and the same cells on every level as
    // Schedule::Serial gives, and, cell numbering and representatives included, the
    // same triangulation on any team size, one thread included. On one thread the
    // team's bookkeeping and the canonical numbering make the insertion about a
    // fifth slower, and the numbering holds the cells twice for a moment, so the
    // serial schedule stays the default. Schedule::TeamAsBuilt is Team without the
    // canonical numbering: the same cells and vertex records, but the cells'
    // numbering (and representatives) depend on the team's size; for callers whose
    // results follow from the faces alone. Call it from outside any OpenMP
    // parallel region.
    enum class Merging { WithinTolerance, CoincidencesOnly };
    enum class Schedule {
        Serial,
        Team,
        TeamAsBuilt
    };
    static constexpr size_t kTeamBatch = 32768;
    void InsertPoints(std::span<const TSX_Point> points, std::span<TSX_Vertex*> vertices = {},
                      std::span<uint8_t> kept = {}, Merging merging = Merging::WithinTolerance,
                      Schedule schedule = Schedule::Serial);

    // Inserts a batch with index -1, as InsertPoint(x, y, z, -1) would each point: no
    // tolerance merge, a point coinciding with a vertex after snapping keeps that
    // vertex, one outside the frame is skipped. Spatially sorted like InsertPoints.
    void InsertUnindexedPoints(std::span<const TSX_Point> points);

    // Gives the same level-0 cells around the indexed vertices as inserting every
    // point with InsertUnindexedPoints: each cell with three or more indexed vertices
    // is one of that triangulation's, and so is every face of three indexed vertices
    // with both its cells. Points that cannot change any such cell are not inserted:
    // they are inserted in rounds, only those that lie inside the circumsphere of
    // such a cell, until none does; once over a quarter of them have been needed,
    // the rest go in at once. `pump` is called after each round; true cancels
    // (false returned, the triangulation then unusable for the crust).
    bool InsertPointsNearIndexed(std::span<const TSX_Point> points, const std::function<bool()>& pump);
    // The first round of InsertPointsNearIndexed without inserting it: `needed` gets
    // the points the first round would insert, `waiting` the others (both snapped;
    // points outside the frame are left out). False, with both empty, when that
    // round would insert everything instead (too many needed, or too many cells too
    // flat to bound). Inserting the needed points together with the indexed ones in
    // a fresh triangulation, then the waiting ones with InsertPointsNearIndexed,
    // gives the same cells around the indexed vertices.
    bool ChooseFirstRound(std::span<const TSX_Point> points, std::vector<TSX_Point>& needed,
                          std::vector<TSX_Point>& waiting);

    // Surface reconstruction on the level-0 triangulation (tsx_delaunay_crust.cpp).
    // Flags the hull vertices and computes the two poles of every vertex of the
    // caller's (index not -1) from the circumcentres of its cells; polesByIndex gets
    // the first pole of each indexed vertex at its index (indices at or above
    // indexCount are not stored), and the poles meant for insertion go in with
    // index -1: all of them, or, when they gather in a few places, through
    // InsertPointsNearIndexed, which leaves out those that change no face of three
    // indexed vertices and no cell beside one (the crust is the same either way).
    // `pump` is called now and then with the
    // progress in percent (0, then every even percent from 50 to 98); returning
    // true cancels, which leaves the triangulation unusable for the crust (the
    // caller drops it). False when cancelled.
    //
    // With `split`, no pole is inserted: split->pending is set and split->needed gets
    // the poles to insert for the caller to rebuild the triangulation with them and
    // its vertices through the bulk insertion (far cheaper than inserting poles into
    // the finished triangulation), then to finish with FinishPoles. That is every
    // pole, or, when they gather, the first round's choice (see ChooseFirstRound),
    // the others then in split->waiting. Progress then stops at 50.
    struct PoleSplit {
        bool pending = false;
        std::vector<TSX_Point> needed, waiting;
    };
    bool ComputePoles(std::vector<TSX_Point>& polesByIndex, int32_t indexCount,
                      const std::function<bool(int percent)>& pump, PoleSplit* split = nullptr);
    // The rest of ComputePoles after a split, on the rebuilt triangulation:
    // InsertPointsNearIndexed of the waiting poles, progress from 52 to 98.
    bool FinishPoles(std::span<const TSX_Point> waiting, const std::function<bool(int percent)>& pump);
    // The crust: every level-0 face of three indexed vertices that borders a cell
    // without frame vertices, as vertex ids (see VertexRecord), appended to
    // `triangles`. With a tolerance, first one of two indexed face vertices closer
    // than it is given index -1 and makes no face, the faces taken in the order of
    // their corners' coordinates. `pump` is called with the count so far at every
    // 1000th face; true cancels (triangles cleared, false).
    bool ExtractCrust(std::vector<uint32_t>& triangles, const std::function<bool(size_t count)>& pump);
    // Gives the cells and the insertion scratch back, keeping only the vertex records
    // for the crust's taker; the triangulation cannot be used for anything else after.
    void ReleaseCells();
    // Vertex records in storage order: frame vertices, then vertices in insertion order.
    uint32_t VertexRecordCount() const { return vertices_.Size(); }
    const TSX_Vertex& VertexRecord(uint32_t id) const { return vertices_[id]; }

    // Inserted vertices: the level-0 count minus the nine frame vertices.
    int32_t GetVertexCount() const;

    // Checks every level from the top down: each live cell has orientation +1, its
    // neighbour links are mutual, and no vertex across a face lies inside its
    // circumsphere. Returns the number of live level-0 cells, 0 on any failure.
    int32_t CheckDelaunay() const;

    // Calls cellCallback with the twelve coordinates of every live cell of the
    // level and vertexCallback with every vertex of those cells, once each.
    void Traverse(int level, TSX_CellCallback cellCallback, TSX_VertexCallback vertexCallback, void* user1,
                  void* user2) const;

    // Every live cell of a level, its four vertices in cell order.
    void ForEachCell(int level, const std::function<void(const TSX_Vertex* const (&)[4])>& visit) const;

    int TopLevel() const { return topLevel_; }
    int32_t LevelVertexCount(int level) const;
    const TSX_PredicateBounds& Bounds() const { return bounds_; }
    float Tolerance() const { return tolerance_; }

private:
    // InsertPointsNearIndexed's rounds; with firstNeeded, see ChooseFirstRound.
    bool NearIndexedRounds(std::span<const TSX_Point> points, const std::function<bool()>& pump,
                           std::vector<TSX_Point>* firstNeeded, std::vector<TSX_Point>* firstWaiting);
    struct EdgeSlot {
        uint64_t key = 0; // the edge's two vertices, lower id first
        uint32_t cell = 0;
        uint32_t stampAndFace = 0; // in use during the cavity of this stamp; the cell's face in the low 2 bits
    };
    struct BoundaryFace {
        uint32_t conflictCell;
        int face;
        uint32_t newCell;
    };
    static constexpr size_t kMaxCavityVertices = 255;
    // Returned by Locate when a cell it needed is held by another inserting thread.
    static constexpr uint32_t kBusy = 0xFFFFFFFEu;
    // What one inserting thread works with: the insertion scratch, kept to avoid
    // allocating per insertion, its stamp and its free cells. The serial path has
    // one (scratch_); each thread of the parallel insertion its own.
    // Cache-line aligned: the team keeps one each side by side, written on every insertion.
    struct alignas(64) CavityScratch {
        std::vector<uint32_t> conflicts;
        std::vector<uint32_t> stack;
        std::vector<BoundaryFace> boundary;
        std::vector<EdgeSlot> edges;
        std::vector<uint32_t> edgeCells;   // m x m, by the directed edge's cavity numbers
        std::vector<uint32_t> faceNumbers; // per boundary face, its three vertices' cavity numbers, a byte each
        // The numbered ones, to reset after; a face's three may go past the limit
        // before the numbering stops.
        uint32_t cavityVertices[kMaxCavityVertices + 3] = {};
        // The frame vertices' cavity numbers: several threads' cavities may hold
        // the same frame vertex at once, so they are not kept in its record.
        uint8_t frameNumbers[kFrameVertexCount] = {};
        uint32_t edgeStamp = 0;
        int32_t stamp = 2;
        int32_t stampStep = 1;
        uint32_t freeCells = kNoCell; // linked through neighbour[0]
        uint32_t freeCount = 0;
        int32_t inserted = 0;         // vertices this scratch has inserted on the round's level
        // Parallel insertion only: the locks this thread takes (null on the serial
        // path; owned by the insertion, alive while it runs) and the run of fresh
        // pool slots it draws new cells from.
        TSX_CellLocks* locks = nullptr;
        uint32_t nextFresh = 0, freshEnd = 0;
    };

    void BuildLevel();
    int DrawLevel();
    int AddLevelFor(int drawn);
    // Down to level `lowest` (found[lowest] the last cell found).
    uint32_t LocateThroughHierarchy(const TSX_GridPoint& p, int level, uint32_t (&found)[kMaxLevels],
                                    int lowest = 0) const;
    uint32_t AddVertex(const TSX_GridPoint& p, int32_t index, int level, const uint32_t (&found)[kMaxLevels]);
    uint32_t NewVertexRecord(const TSX_GridPoint& p, int32_t index, int level);
    void LinkVertex(uint32_t id, const uint32_t (&found)[kMaxLevels]);
    uint32_t NewCell(CavityScratch& s, int level, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3);
    uint32_t Representative(uint32_t vertex, int level) const;
    void SetRepresentative(uint32_t vertex, int level, uint32_t cell);
    // What each slot of the cell pool holds, for the crust's passes.
    enum : uint8_t { kNotLevelZero = 0, kInnerCell = 1, kFrameCell = 2 };
    std::vector<uint8_t> LevelZeroCellKinds() const;
    // Each vertex's place in the order of its grid coordinates (x first), equal places for equal ones.
    std::vector<uint32_t> CoordinateRanks() const;
    bool PolesGather(std::span<const TSX_Point> poles) const;
    void InsertSorted(std::span<const TSX_GridPoint> snapped, std::span<uint32_t> order,
                      std::vector<uint32_t>& target, bool indexed, Schedule schedule = Schedule::Serial);
    // The bulk insertion of a large batch (tsx_delaunay_parallel.cpp): the points
    // of level 2 and above, and every point while the hierarchy is low, go in one
    // by one in the sorted order; the rest on the OpenMP team: the points of level
    // 1 into level 1, then into level 0, then the others into level 0 round by
    // round, each thread inserting a run of the curve, a point whose cells another
    // thread holds left for the serial pass that ends the round. The
    // cells are the same whatever the schedule (the triangulation of a point set is
    // unique), and Canonicalise, called after it for Schedule::Team, numbers cells
    // and representatives from the cells alone, so the result does not depend on
    // the team's size.
    void InsertSortedInParallel(std::span<const TSX_GridPoint> snapped, std::span<uint32_t> order,
                                std::span<const uint32_t> roundEnds, std::vector<uint32_t>& target);
    // A round of vertices inserted on `level` (0 or 1); each run's first point is
    // located from the nearest vertex of its cell on `startLevel`, every vertex of
    // which must be on `level` already.
    void InsertRound(std::span<const uint32_t> vertexIds, int level, int startLevel);
    bool TryInsertLocked(CavityScratch& s, TSX_CellLocks& locks, uint32_t vertex, uint32_t& start, int level,
                         int startLevel);
    void InsertSerially(uint32_t vertex, uint32_t& hint, int level, int startLevel);
    uint32_t StartVertexNear(const TSX_GridPoint& p, int level, bool frame) const;
    bool AdmitCell(TSX_CellLocks& locks, uint32_t cell) const;
    // AdmitCell for a cell across a face of a cell the thread holds, given the sum
    // of that face's vertex ids: only the vertex it does not share is looked at.
    bool AdmitNeighbour(TSX_CellLocks& locks, uint32_t cell, uint32_t faceSum) const;
    // Makes sure the thread can make `count` cells from a run of its own; false
    // when the pool's range cannot hold them (the point then waits for the serial
    // pass).
    bool EnsureCells(CavityScratch& s, size_t count);
    // Renumbers the cells: only live cells are kept, ordered by their largest vertex,
    // then level and the other vertices, each with its vertices ascending but for
    // the last two, exchanged where that keeps its orientation; every representative
    // the lowest cell holding its vertex; every state plainly live.
    void Canonicalise();
    void ResetStamps();
    uint32_t NearestSample(const std::vector<uint32_t>& sample, const TSX_GridPoint& p) const;
    // With locks, kBusy when a cell on the way is another thread's.
    uint32_t Locate(uint32_t start, const TSX_GridPoint& p, int& coincident, TSX_CellLocks* locks = nullptr) const;
    uint32_t NearestCellVertex(const CQD_Facet& cell, const TSX_GridPoint& p) const;
    const TSX_Vertex* FindWithinTolerance(const CQD_Facet& cell, const TSX_GridPoint& p);
    // False (the cavity given back) when a cell it needed is another thread's.
    bool FindConflicts(CavityScratch& s, uint32_t found, const TSX_GridPoint& p);
    bool CavityHasVertexWithin(const TSX_GridPoint& p) const;
    void RestoreConflicts(CavityScratch& s);
    void FillCavity(CavityScratch& s, int level, uint32_t vertex);
    void LinkThroughEdgeHash(CavityScratch& s);
    void NextStamp();
    bool IsLive(const CQD_Facet& cell) const { return cell.state != 0; }
    double Distance2(const TSX_Vertex& v, const TSX_GridPoint& p) const;
    int Orientation(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const;

    float tolerance_;
    float tolerance2_; // 0 disables the tolerance test
    int topLevel_ = -1;
    int maxLevel_;
    int32_t ratio_;
    int32_t randomState_;
    int32_t topWalkMinimum_;
    float sampleGrowth_;
    int32_t sampleMinimum_;
    uint32_t sampleCapacity_ = 300;
    TSX_PredicateBounds bounds_;
    int32_t levelCounts_[kMaxLevels] = {};
    std::vector<uint32_t> topSample_;
    std::vector<uint32_t> lowerSample_;
    uint32_t corners_[8] = {};
    uint32_t frameCentre_ = 0;

    TSX_Pool<TSX_Vertex> vertices_;
    TSX_Pool<CQD_Facet> cells_;
    std::vector<uint32_t> upperReps_;
    CavityScratch scratch_; // the serial path's
    // Per vertex, its cell of the lock grid, during a parallel round; kept from round
    // to round of one batch, so that each round only writes it.
    std::unique_ptr<uint32_t[]> lockSlots_;
    uint32_t lockSlotRoom_ = 0;
    // When set, every new cell's id is appended; the caller of the insertion owns
    // the list and shall guarantee that the pointer remains valid as long as the
    // insertion runs (it is cleared after).
    std::vector<uint32_t>* newCells_ = nullptr;
};
