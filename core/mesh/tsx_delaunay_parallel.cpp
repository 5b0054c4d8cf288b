// Bulk insertion of large batches: level 0 filled on the OpenMP team under cell locks, then a canonical numbering.
#include "core/mesh/tsx_delaunay.h"

#include "core/mesh/tsx_parallel.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace {

// Below this many level-0 points a round, a thread costs more than it saves.
constexpr size_t kPointsPerThread = 2048;
// Runs of the curve per thread: enough for the team to stay busy to the end.
constexpr size_t kRunsPerThread = 8;
// Team passes over a round's deferred points before the rest go in one by one.
constexpr int kTeamRetries = 2;
// Below this many deferred points a thread, a further team pass costs more than it saves.
constexpr size_t kRetryPointsPerThread = 256;
// Fresh pool slots a thread takes at once.
constexpr uint32_t kFreshRun = 1024;
// Lock cells a round aims at (about four points each), at most.
constexpr size_t kMostLockCells = size_t(1) << 21;

} // namespace

// The locks of one parallel round: a grid over the round's points, one owner a
// grid cell (0 when free), and one more for the cells with three or more frame
// vertices. A thread may read or write a cell only while it holds the grid cells
// of all its vertices that are not frame vertices, and the frame lock too when
// three of them are. Every cell a thread reaches is across a face of a cell it
// holds, so it cannot change while its vertex ids are read: a face with a vertex
// not of the frame is held through that vertex, one of frame vertices alone
// through the frame lock. Locks are only tried, never waited for: a thread that
// fails gives back all it holds and leaves the point for later.
class TSX_CellLocks {
public:
    struct Grid {
        std::unique_ptr<std::atomic<int32_t>[]> owners;
        double lo[3] = {};
        double scale[3] = {};
        uint32_t side[3] = {1, 1, 1};
        uint32_t frameSlot = 0;
        std::mutex pool; // taken to add fresh cells to the pool
    };

    TSX_CellLocks(Grid& grid, int32_t owner) : grid_(grid), owner_(owner) {}
    ~TSX_CellLocks() { ReleaseAll(); }
    TSX_CellLocks(const TSX_CellLocks&) = delete;
    TSX_CellLocks& operator=(const TSX_CellLocks&) = delete;

    uint32_t SlotOf(const TSX_GridPoint& p) const
    {
        const float c[3] = {p.x, p.y, p.z};
        uint32_t slot = 0;
        for (int a = 2; a >= 0; --a) {
            const double t = (double(c[a]) - grid_.lo[a]) * grid_.scale[a];
            const uint32_t k = t <= 0 ? 0 : std::min(uint32_t(t), grid_.side[a] - 1);
            slot = slot * grid_.side[a] + k;
        }
        return slot;
    }
    uint32_t FrameSlot() const { return grid_.frameSlot; }
    std::mutex& PoolMutex() { return grid_.pool; }

    [[gnu::always_inline]] bool Lock(uint32_t slot)
    {
        std::atomic<int32_t>& owner = grid_.owners[slot];
        if (owner.load(std::memory_order_relaxed) == owner_)
            return true;
        int32_t expected = 0;
        if (!owner.compare_exchange_strong(expected, owner_, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        held_.push_back(slot);
        return true;
    }

    void ReleaseAll()
    {
        for (uint32_t slot : held_)
            grid_.owners[slot].store(0, std::memory_order_release);
        held_.clear();
    }

private:
    Grid& grid_;
    const int32_t owner_;
    std::vector<uint32_t> held_;
};

namespace {

// Grid cells of about equal edge over the box, fewer along a thin side.
void SizeGrid(TSX_CellLocks::Grid& grid, const double lo[3], const double hi[3], size_t points)
{
    const size_t wanted = std::clamp<size_t>(points / 4, 1, kMostLockCells);
    double extent[3];
    for (int a = 0; a < 3; ++a)
        extent[a] = std::max(hi[a] - lo[a], 0.0);
    // The edge h for which the box holds `wanted` cells, counting an axis thinner
    // than h as one cell.
    bool thin[3] = {false, false, false};
    double h = 0;
    for (int pass = 0; pass < 3; ++pass) {
        double volume = 1;
        int dims = 0;
        for (int a = 0; a < 3; ++a)
            if (!thin[a]) {
                volume *= extent[a];
                ++dims;
            }
        if (dims == 0 || volume <= 0) {
            h = 0;
            break;
        }
        h = std::pow(volume / double(wanted), 1.0 / dims);
        bool changed = false;
        for (int a = 0; a < 3; ++a)
            if (!thin[a] && extent[a] < h) {
                thin[a] = true;
                changed = true;
            }
        if (!changed)
            break;
    }
    size_t slots = 1;
    for (int a = 0; a < 3; ++a) {
        const double cells = h > 0 && !thin[a] ? std::floor(extent[a] / h) : 1;
        grid.side[a] = uint32_t(std::clamp(cells, 1.0, 1024.0));
        grid.lo[a] = lo[a];
        grid.scale[a] = extent[a] > 0 ? double(grid.side[a]) / extent[a] : 0;
        slots *= grid.side[a];
    }
    grid.frameSlot = uint32_t(slots);
    grid.owners = std::make_unique<std::atomic<int32_t>[]>(slots + 1);
    for (size_t k = 0; k <= slots; ++k)
        grid.owners[k].store(0, std::memory_order_relaxed);
}

uint64_t Mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

size_t Hash(const TSX_GridPoint& p)
{
    // +0.0f makes -0 and 0, which compare equal, hash alike.
    const float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    uint32_t bits[3];
    std::memcpy(bits, c, sizeof bits);
    return size_t(Mix(Mix(uint64_t(bits[0]) << 32 | bits[1]) ^ bits[2]));
}

bool SamePlace(const TSX_GridPoint& a, const TSX_GridPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// f(k) for k in [0, n), each a large piece of work: one thread each, up to the team.
template <class F>
void EachHeavyItem(size_t n, F&& f)
{
    tsx::FirstFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(int(std::clamp<size_t>(n, 1, size_t(std::max(1, omp_get_max_threads())))))
    for (std::ptrdiff_t k = 0; k < std::ptrdiff_t(n); ++k)
        failure.run([&] { f(size_t(k)); });
    failure.rethrow();
}

// For every position of the sorted order, the first position of a point at the
// same place (its own when it is the first), found on the team. The positions are
// split by the top bits of their place's hash, each thread a block in order, so
// that each part holds its positions ascending; then each part, a cache-sized
// table of its own, keeps the first position met at each place.
std::vector<uint32_t> FirstOccurrences(std::span<const TSX_GridPoint> snapped, std::span<const uint32_t> order)
{
    const size_t n = order.size();
    constexpr int kMostPartBits = 8;
    int partBits = 0;
    while (partBits < kMostPartBits && (n >> partBits) > 8192)
        ++partBits;
    const size_t parts = size_t(1) << partBits;
    struct Entry {
        uint32_t hash; // the hash's low bits (the top ones chose the part)
        uint32_t position;
    };
    const std::unique_ptr<uint64_t[]> hashes = std::make_unique_for_overwrite<uint64_t[]>(n);
    const std::unique_ptr<Entry[]> entries = std::make_unique_for_overwrite<Entry[]>(n);
    const int team = tsx::TeamFor(n);
    std::vector<std::vector<uint32_t>> counts(static_cast<size_t>(team), std::vector<uint32_t>(parts + 1, 0));
    std::vector<uint32_t> partStart(parts + 1, 0);
    auto partOf = [&](uint64_t h) { return partBits == 0 ? size_t(0) : size_t(h >> (64 - partBits)); };
#pragma omp parallel num_threads(team)
    {
        const size_t t = size_t(omp_get_thread_num());
        const size_t from = n * t / size_t(team), to = n * (t + 1) / size_t(team);
        std::vector<uint32_t>& count = counts[t];
        constexpr size_t kPointAhead = 16;
        for (size_t k = from; k < to; ++k) {
            if (k + kPointAhead < to)
                __builtin_prefetch(&snapped[order[k + kPointAhead]]);
            hashes[k] = Hash(snapped[order[k]]);
            ++count[partOf(hashes[k])];
        }
#pragma omp barrier
#pragma omp single
        tsx::RangeStarts(counts, parts, partStart.data());
        for (size_t k = from; k < to; ++k)
            entries[count[partOf(hashes[k])]++] = {uint32_t(hashes[k]), uint32_t(k)};
    }
    std::vector<uint32_t> first(n);
    EachHeavyItem(parts, [&](size_t part) {
        const uint32_t begin = partStart[part], end = partStart[part + 1];
        size_t size = 16;
        while (size < 2 * size_t(end - begin))
            size *= 2;
        const size_t mask = size - 1;
        constexpr Entry kEmpty = {0, ~0u};
        std::vector<Entry> table(size, kEmpty);
        for (uint32_t e = begin; e < end; ++e) {
            const Entry entry = entries[e];
            const TSX_GridPoint* p = nullptr;
            for (size_t at = entry.hash & mask;; at = (at + 1) & mask) {
                const Entry held = table[at];
                if (held.position == kEmpty.position) {
                    table[at] = entry;
                    first[entry.position] = entry.position;
                    break;
                }
                if (held.hash != entry.hash)
                    continue;
                if (!p)
                    p = &snapped[order[entry.position]];
                if (SamePlace(snapped[order[held.position]], *p)) {
                    first[entry.position] = held.position;
                    break;
                }
            }
        }
    });
    return first;
}

// Vertex ids by their snapped coordinates: finds what an exact coincidence keeps.
class CoordinateTable {
public:
    explicit CoordinateTable(size_t entries)
    {
        size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        slots_.assign(size, TSX_Delaunay::kNoVertex);
        mask_ = size - 1;
    }

    // The vertex at p's place, else kNoVertex (the slot to add it at kept).
    template <class Vertices>
    uint32_t Find(const TSX_GridPoint& p, const Vertices& vertices)
    {
        for (at_ = Hash(p) & mask_;; at_ = (at_ + 1) & mask_) {
            const uint32_t id = slots_[at_];
            if (id == TSX_Delaunay::kNoVertex)
                return id;
            const TSX_Vertex& v = vertices[id];
            if (v.x == p.x && v.y == p.y && v.z == p.z)
                return id;
        }
    }
    // Adds a vertex after a Find of its place that found nothing.
    void AddAtFound(uint32_t id) { slots_[at_] = id; }

private:
    std::vector<uint32_t> slots_;
    size_t mask_ = 0;
    size_t at_ = 0;
};

} // namespace

bool TSX_Delaunay::AdmitCell(TSX_CellLocks& locks, uint32_t cell) const
{
    const CQD_Facet& c = cells_[cell];
    int frame = 0;
    for (uint32_t v : c.vertex) {
        if (v < uint32_t(kFrameVertexCount))
            ++frame;
        else if (!locks.Lock(lockSlots_[v]))
            return false;
    }
    return frame < 3 || locks.Lock(locks.FrameSlot());
}

bool TSX_Delaunay::AdmitNeighbour(TSX_CellLocks& locks, uint32_t cell, uint32_t faceSum) const
{
    // The three vertices of the shared face are the held cell's, so their grid
    // cells are held: what is left is the fourth vertex (the ids' sum less the
    // face's, modulo 2^32) and the frame lock, as AdmitCell takes them.
    const uint32_t* v = cells_[cell].vertex;
    const uint32_t opposite = v[0] + v[1] + v[2] + v[3] - faceSum;
    const uint32_t frame = uint32_t(kFrameVertexCount);
    if (opposite >= frame && !locks.Lock(lockSlots_[opposite]))
        return false;
    const int frameVertices = (v[0] < frame) + (v[1] < frame) + (v[2] < frame) + (v[3] < frame);
    return frameVertices < 3 || locks.Lock(locks.FrameSlot());
}

bool TSX_Delaunay::EnsureCells(CavityScratch& s, size_t count)
{
    if (s.freeCount + (s.freshEnd - s.nextFresh) >= count)
        return true;
    std::lock_guard<std::mutex> hold(s.locks->PoolMutex());
    const size_t run = std::max<size_t>(kFreshRun, count);
    if (size_t(cells_.Size()) + run > cells_.ReservedRecords())
        return false;
    // What is left of the old run goes to the free list, so that no slot is lost.
    for (; s.nextFresh < s.freshEnd; ++s.nextFresh) {
        CQD_Facet& c = cells_[s.nextFresh];
        c.state = 0;
        c.neighbour[0] = s.freeCells;
        s.freeCells = s.nextFresh;
        ++s.freeCount;
    }
    s.nextFresh = cells_.Size();
    for (size_t k = 0; k < run; ++k)
        cells_.Add();
    s.freshEnd = cells_.Size();
    return true;
}

uint32_t TSX_Delaunay::StartVertexNear(const TSX_GridPoint& p, int level, bool frame) const
{
    // The upper levels do not change while level 0 is filled: walk them to the
    // level and start from the nearest vertex of that cell (a frame vertex only
    // when allowed: its cells take the frame lock).
    uint32_t found[kMaxLevels];
    if (LocateThroughHierarchy(p, level, found, level) != kNoVertex || found[level] == kNoCell)
        return kNoVertex;
    const CQD_Facet& c = cells_[found[level]];
    uint32_t best = kNoVertex;
    double bestDistance = 0;
    for (uint32_t v : c.vertex) {
        if (!frame && v < uint32_t(kFrameVertexCount))
            continue;
        const double d = Distance2(vertices_[v], p);
        if (best == kNoVertex || d < bestDistance) {
            best = v;
            bestDistance = d;
        }
    }
    return best;
}

bool TSX_Delaunay::TryInsertLocked(CavityScratch& s, TSX_CellLocks& locks, uint32_t vertex, uint32_t& start,
                                   int level, int startLevel)
{
    const TSX_GridPoint p = vertices_[vertex];
    bool done = false;
    do {
        // The new vertex's own grid cell first: the new cells hold it.
        if (!locks.Lock(lockSlots_[vertex]))
            break;
        if (start == kNoVertex)
            start = StartVertexNear(p, startLevel, false);
        if (start == kNoVertex || !locks.Lock(lockSlots_[start]))
            break;
        // Held through its vertex, the start vertex's cell is settled.
        const uint32_t first = Representative(start, level);
        if (!AdmitCell(locks, first))
            break;
        int coincident = -1;
        const uint32_t found = Locate(first, p, coincident, &locks);
        if (found == kBusy || found == kNoCell || coincident >= 0)
            break;
        s.stamp += s.stampStep;
        if (!FindConflicts(s, found, p))
            break;
        if (!EnsureCells(s, s.boundary.size())) {
            RestoreConflicts(s);
            break;
        }
        FillCavity(s, level, vertex);
        ++s.inserted;
        done = true;
    } while (false);
    locks.ReleaseAll();
    if (done)
        start = vertex;
    return done;
}

void TSX_Delaunay::InsertSerially(uint32_t vertex, uint32_t& previous, int level, int startLevel)
{
    const TSX_GridPoint p = vertices_[vertex];
    NextStamp();
    uint32_t found[kMaxLevels];
    int coincident = -1;
    const uint32_t start = previous != kNoVertex ? previous : StartVertexNear(p, startLevel, true);
    found[0] = start == kNoVertex ? kNoCell : Locate(Representative(start, level), p, coincident);
    if (found[0] == kNoCell || coincident >= 0)
        throw std::logic_error("TSX_Delaunay: a point of the batch was found outside or on a vertex");
    FindConflicts(scratch_, found[0], p);
    FillCavity(scratch_, level, vertex);
    ++levelCounts_[level];
    previous = vertex;
}

void TSX_Delaunay::InsertRound(std::span<const uint32_t> vertexIds, int level, int startLevel)
{
    const size_t n = vertexIds.size();
    const int team = int(std::min<size_t>(size_t(std::max(1, omp_get_max_threads())), n / kPointsPerThread));
    if (team <= 1) {
        uint32_t previous = kNoVertex;
        for (uint32_t id : vertexIds)
            InsertSerially(id, previous, level, startLevel);
        return;
    }
    // Each thread's stamps step by the team's size from its own start, so no two
    // threads ever use the same one; all of them must stay below the wrap.
    // A point takes one stamp per try, and it is tried at most once per pass.
    constexpr int kTeamPasses = 1 + kTeamRetries;
    if (int64_t(scratch_.stamp) + int64_t(team) * int64_t(kTeamPasses * n + 2) >= int64_t(INT32_MAX) - 1)
        ResetStamps();

    TSX_CellLocks::Grid grid;
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t id : vertexIds) {
        const TSX_Vertex& v = vertices_[id];
        const double c[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    SizeGrid(grid, lo, hi, n);
    {
        TSX_CellLocks slots(grid, 0);
        if (lockSlotRoom_ < vertices_.Size()) {
            lockSlots_ = std::make_unique_for_overwrite<uint32_t[]>(vertices_.Size());
            lockSlotRoom_ = vertices_.Size();
        }
        tsx::ParallelFor(vertices_.Size(), [&](size_t id) { lockSlots_[id] = slots.SlotOf(vertices_[uint32_t(id)]); });
    }
    // The range reserved before the threads read cells while one adds them.
    cells_.ReserveFor(size_t(cells_.Size()) * 2 + 16 * n + size_t(team) * kFreshRun * 4);

    const size_t runs = size_t(team) * kRunsPerThread;
    std::vector<std::vector<uint32_t>> deferred(runs);
    std::vector<CavityScratch> scratch(static_cast<size_t>(team));
    for (int t = 0; t < team; ++t) {
        scratch[size_t(t)].stamp = scratch_.stamp + 1 + t;
        scratch[size_t(t)].stampStep = team;
    }
    tsx::FirstFailure failure;
    // A point is deferred when its cavity meets cells another thread holds, most
    // often where two runs meet; by the next pass those threads are elsewhere, so
    // the team tries the deferred points again (in order, cut into runs afresh)
    // before the last few go in one by one.
    std::span<const uint32_t> pending = vertexIds;
    std::vector<uint32_t> deferredAll;
    for (int pass = 0; pass < kTeamPasses && !failure.failed(); ++pass) {
        const size_t count = pending.size();
        if (pass > 0 && count < kRetryPointsPerThread * size_t(team))
            break;
        const size_t runLength = (count + runs - 1) / runs;
#pragma omp parallel num_threads(team)
        {
            CavityScratch& s = scratch[size_t(omp_get_thread_num())];
            TSX_CellLocks locks(grid, omp_get_thread_num() + 1);
            s.locks = &locks;
#pragma omp for schedule(dynamic, 1)
            for (std::ptrdiff_t r = 0; r < std::ptrdiff_t(runs); ++r)
                failure.run([&] {
                    const size_t begin = std::min(count, size_t(r) * runLength),
                                 end = std::min(count, begin + runLength);
                    uint32_t start = kNoVertex;
                    for (size_t k = begin; k < end; ++k)
                        if (!TryInsertLocked(s, locks, pending[k], start, level, startLevel))
                            deferred[size_t(r)].push_back(pending[k]);
                });
            s.locks = nullptr;
        }
        std::vector<uint32_t> next;
        for (std::vector<uint32_t>& run : deferred) {
            next.insert(next.end(), run.begin(), run.end());
            run.clear();
        }
        deferredAll.swap(next);
        pending = deferredAll;
    }

    // The threads' free cells and unused fresh slots join the serial free list.
    int32_t lastStamp = scratch_.stamp;
    for (CavityScratch& s : scratch) {
        for (; s.nextFresh < s.freshEnd; ++s.nextFresh) {
            CQD_Facet& c = cells_[s.nextFresh];
            c.state = 0;
            c.neighbour[0] = scratch_.freeCells;
            scratch_.freeCells = s.nextFresh;
            ++scratch_.freeCount;
        }
        while (s.freeCells != kNoCell) {
            const uint32_t id = s.freeCells;
            s.freeCells = cells_[id].neighbour[0];
            cells_[id].neighbour[0] = scratch_.freeCells;
            scratch_.freeCells = id;
            ++scratch_.freeCount;
        }
        levelCounts_[level] += s.inserted;
        lastStamp = std::max(lastStamp, s.stamp);
    }
    scratch_.stamp = lastStamp;
    failure.rethrow();

    uint32_t previous = kNoVertex;
    for (uint32_t id : pending)
        InsertSerially(id, previous, level, startLevel);
}

void TSX_Delaunay::InsertSortedInParallel(std::span<const TSX_GridPoint> snapped, std::span<uint32_t> order,
                                          std::span<const uint32_t> roundEnds, std::vector<uint32_t>& target)
{
    // In the sorted order, as the one-by-one path goes: every point draws its level,
    // an exact coincidence keeps the first vertex (with the lowest index), and
    // vertex ids follow the order. Every point goes in now while the hierarchy has
    // fewer than three levels (the samples then still follow level 0), and so do
    // points drawn on level 2 or higher; the others only get their vertex record.
    // Then the points of level 1 go into level 1 in one round, and into level 0 in
    // another, both located from the vertices of level 2; then the others into
    // level 0, round by round, located from those of level 1.
    const uint32_t firstNew = vertices_.Size();
    const bool earlierVertices = firstNew > uint32_t(kFrameVertexCount);
    CoordinateTable table(earlierVertices ? size_t(firstNew) : 0);
    for (uint32_t id = uint32_t(kFrameVertexCount); id < firstNew; ++id)
        if (table.Find(vertices_[id], vertices_) == kNoVertex)
            table.AddAtFound(id);
    const std::vector<uint32_t> first = FirstOccurrences(snapped, order);
    // The vertex each position became; the records of points that wait for level 0
    // are only counted here (their positions kept) and written after, on the team.
    std::vector<uint32_t> vertexAt(order.size(), kNoVertex);
    std::vector<uint32_t> waiting, waitingAt, levelOne;
    waiting.reserve(order.size());
    waitingAt.reserve(order.size());
    std::vector<size_t> waitingEnds; // per round, where its waiting points end
    std::vector<std::pair<uint32_t, int32_t>> repeatedIndices; // a vertex and a later point's index at its place
    size_t round = 0;
    uint32_t hint = kNoCell;
    for (size_t k = 0; k < order.size(); ++k) {
        while (round < roundEnds.size() && k >= roundEnds[round]) {
            waitingEnds.push_back(waiting.size());
            ++round;
        }
        const uint32_t i = order[k];
        NextStamp();
        const int b = AddLevelFor(DrawLevel());
        if (b == 0 && topLevel_ >= 2 && first[k] == k && !earlierVertices) {
            // Level 0 only, with level 0 filled later: nothing to look at now.
            vertexAt[k] = vertices_.Add();
            waiting.push_back(vertexAt[k]);
            waitingAt.push_back(uint32_t(k));
            continue;
        }
        const TSX_GridPoint& p = snapped[i];
        uint32_t same = earlierVertices ? table.Find(p, vertices_) : kNoVertex;
        if (same == kNoVertex && first[k] != k)
            same = vertexAt[first[k]];
        if (same != kNoVertex) {
            if (same >= firstNew)
                repeatedIndices.emplace_back(same, int32_t(i));
            target[i] = vertexAt[k] = same;
            continue;
        }
        if (b == 0 && topLevel_ >= 2) {
            vertexAt[k] = vertices_.Add();
            waiting.push_back(vertexAt[k]);
            waitingAt.push_back(uint32_t(k));
        } else if (b == 1 && topLevel_ >= 2) {
            target[i] = vertexAt[k] = NewVertexRecord(p, int32_t(i), 1);
            levelOne.push_back(target[i]);
        } else {
            uint32_t found[kMaxLevels];
            int coincident = -1;
            if (b == 0 && hint != kNoCell) {
                found[0] = Locate(hint, p, coincident);
            } else if (topLevel_ < 2) {
                if (LocateThroughHierarchy(p, b, found) != kNoVertex)
                    found[0] = kNoCell;
            } else if (LocateThroughHierarchy(p, b, found, 1) != kNoVertex || found[2] == kNoCell) {
                found[0] = kNoCell;
            } else {
                // The vertices of level 1 are not on level 0 yet: level 0 is entered
                // from the nearest vertex of the cell on level 2 (level 1's cells,
                // without the points of level 1 yet, are those of its points so far).
                found[0] = Locate(vertices_[NearestCellVertex(cells_[found[2]], p)].rep0, p, coincident);
            }
            if (found[0] == kNoCell || coincident >= 0)
                throw std::logic_error("TSX_Delaunay: a point of the batch was found outside or on a vertex");
            FindConflicts(scratch_, found[0], p);
            target[i] = vertexAt[k] = AddVertex(p, int32_t(i), b, found);
            hint = vertices_[target[i]].rep0;
        }
    }
    waitingEnds.push_back(waiting.size());
    tsx::ParallelFor(waiting.size(), [&](size_t w) {
        const uint32_t i = order[waitingAt[w]];
        TSX_Vertex& v = vertices_[waiting[w]];
        v = TSX_Vertex{};
        static_cast<TSX_GridPoint&>(v) = snapped[i];
        v.index = int32_t(i);
        target[i] = waiting[w];
    });
    // A coincidence keeps the lowest index of the points at its place.
    for (const auto& [vertex, index] : repeatedIndices)
        vertices_[vertex].index = std::min(vertices_[vertex].index, index);
    InsertRound(levelOne, 1, 2);
    InsertRound(levelOne, 0, 2);
    size_t begin = 0;
    for (size_t end : waitingEnds) {
        InsertRound(std::span<const uint32_t>(waiting).subspan(begin, end - begin), 0, 1);
        begin = end;
    }
    lockSlots_.reset();
    lockSlotRoom_ = 0;
}

namespace {

// Puts a cell's vertices ascending, its links alongside, then exchanges the last
// two where that took an odd permutation, so that its orientation stays +1.
void SortCellVertices(CQD_Facet& c)
{
    bool odd = false;
    for (int i = 1; i < 4; ++i)
        for (int j = i; j > 0 && c.vertex[j - 1] > c.vertex[j]; --j) {
            std::swap(c.vertex[j - 1], c.vertex[j]);
            std::swap(c.neighbour[j - 1], c.neighbour[j]);
            odd = !odd;
        }
    if (odd) {
        std::swap(c.vertex[2], c.vertex[3]);
        std::swap(c.neighbour[2], c.neighbour[3]);
    }
}

uint32_t LargestVertex(const CQD_Facet& c)
{
    return std::max(c.vertex[2], c.vertex[3]);
}

} // namespace

void TSX_Delaunay::Canonicalise()
{
    const uint32_t slots = cells_.Size();
    const uint32_t vertexCount = vertices_.Size();

    // Each block of slots is read by one thread: its live cells get their vertices
    // in canonical order and are counted by their largest vertex, which each slot
    // keeps (kNoVertex when free). (At most four blocks: each count takes a word
    // per vertex.)
    const size_t blocks = std::clamp<size_t>(slots >> 20, 1, 4);
    const size_t kSlotBlock = (size_t(slots) + blocks - 1) / blocks;
    auto blockEnd = [&](size_t k) { return uint32_t(std::min(size_t(slots), (k + 1) * kSlotBlock)); };
    std::vector<std::vector<uint32_t>> counts(blocks);
    std::unique_ptr<uint32_t[]> largest(new uint32_t[slots]);
    EachHeavyItem(blocks, [&](size_t k) {
        std::vector<uint32_t>& count = counts[k];
        count.assign(vertexCount, 0);
        for (uint32_t id = uint32_t(k * kSlotBlock), end = blockEnd(k); id < end; ++id) {
            CQD_Facet& c = cells_[id];
            if (c.state == 0) {
                largest[id] = kNoVertex;
                continue;
            }
            SortCellVertices(c);
            largest[id] = LargestVertex(c);
            ++count[largest[id]];
        }
    });

    // Bucketed by the largest vertex: where each bucket starts, and where each
    // block's cells of the bucket go. A scan over ranges of vertices: their sums
    // first, then each range from its sum's prefix.
    constexpr size_t kVertexRange = 65536;
    const size_t ranges = (size_t(vertexCount) + kVertexRange - 1) / kVertexRange;
    std::vector<uint32_t> rangeStart(ranges + 1, 0);
    tsx::ParallelBlocks(vertexCount, kVertexRange, [&](size_t from, size_t to) {
        uint32_t sum = 0;
        for (size_t v = from; v < to; ++v)
            for (const std::vector<uint32_t>& count : counts)
                sum += count[v];
        rangeStart[from / kVertexRange + 1] = sum;
    });
    for (size_t r = 0; r < ranges; ++r)
        rangeStart[r + 1] += rangeStart[r];
    std::vector<uint32_t> first(size_t(vertexCount) + 1, 0);
    tsx::ParallelBlocks(vertexCount, kVertexRange, [&](size_t from, size_t to) {
        uint32_t at = rangeStart[from / kVertexRange];
        for (size_t v = from; v < to; ++v) {
            first[v] = at;
            for (std::vector<uint32_t>& count : counts) {
                const uint32_t c = count[v];
                count[v] = at;
                at += c;
            }
        }
    });
    const uint32_t live = rangeStart[ranges];
    first[vertexCount] = live;

    // Only the ids go into the buckets; each bucket is then sorted by its cells'
    // keys, which fixes the new ids. The cells themselves move once, after.
    std::unique_ptr<uint32_t[]> ids(new uint32_t[live]);
    EachHeavyItem(blocks, [&](size_t k) {
        std::vector<uint32_t>& at = counts[k];
        for (uint32_t id = uint32_t(k * kSlotBlock), end = blockEnd(k); id < end; ++id)
            if (largest[id] != kNoVertex)
                ids[at[largest[id]]++] = id;
    });
    largest.reset();
    std::vector<std::vector<uint32_t>>().swap(counts);
    // Old id to new; slots that were free are never asked for, since no live
    // cell links to them. Each bucket's cells, read for their keys, are copied to
    // their new places at once; their links are renamed after.
    std::unique_ptr<uint32_t[]> newId(new uint32_t[slots]);
    TSX_Pool<CQD_Facet> ordered(cells_.ChunkSize());
    ordered.AddRecords(live);
    constexpr uint32_t kAhead = 8;
    tsx::ParallelBlocks(vertexCount, 4096, [&](size_t from, size_t to) {
        // Buckets are small but for vertices of high degree (a point far from the
        // others, such as a pole of a sphere): those take std::sort.
        constexpr uint32_t kSmallBucket = 32;
        // The order of cells that share their largest vertex: by level, then the
        // other vertices ascending (unique: no two cells of a level have the same
        // vertices).
        struct Keyed {
            uint64_t high, low; // the level and the first vertex; the second and the smaller of the last two
            uint32_t id;
            bool operator<(const Keyed& o) const { return high != o.high ? high < o.high : low < o.low; }
        };
        std::vector<Keyed> keyed;
        const uint32_t blockEnd = first[to];
        for (size_t v = from; v < to; ++v) {
            const uint32_t begin = first[v], end = first[v + 1];
            keyed.clear();
            for (uint32_t k = begin; k < end; ++k) {
                if (k + kAhead < blockEnd)
                    __builtin_prefetch(&cells_[ids[k + kAhead]]);
                const CQD_Facet& c = cells_[ids[k]];
                keyed.push_back({uint64_t(c.level) << 32 | c.vertex[0],
                                 uint64_t(c.vertex[1]) << 32 | std::min(c.vertex[2], c.vertex[3]), ids[k]});
            }
            if (keyed.size() <= kSmallBucket) {
                for (size_t i = 1; i < keyed.size(); ++i)
                    for (size_t j = i; j > 0 && keyed[j] < keyed[j - 1]; --j)
                        std::swap(keyed[j], keyed[j - 1]);
            } else {
                std::sort(keyed.begin(), keyed.end());
            }
            for (uint32_t k = begin; k < end; ++k)
                ordered[k] = cells_[keyed[k - begin].id];
            for (uint32_t k = begin; k < end; ++k)
                newId[keyed[k - begin].id] = k;
        }
    });
    std::vector<uint32_t>().swap(first);
    ids.reset();
    cells_.Clear();

    // Links renamed, every state plainly live; the free slots are gone.
    tsx::ParallelBlocks(live, 65536, [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            if (k + kAhead < to)
                for (uint32_t n : ordered[uint32_t(k + kAhead)].neighbour)
                    if (n != kNoCell)
                        __builtin_prefetch(&newId[n]);
            CQD_Facet& c = ordered[uint32_t(k)];
            for (uint32_t& n : c.neighbour)
                if (n != kNoCell)
                    n = newId[n];
            c.state = 1;
        }
    });
    newId.reset();
    cells_ = std::move(ordered);
    scratch_.freeCells = kNoCell;
    scratch_.freeCount = 0;
    scratch_.stamp = 2;

    // Representatives: the lowest cell holding the vertex on its level (the frame's
    // centre is in no cell and keeps its own).
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (v == frameCentre_)
            continue;
        TSX_Vertex& record = vertices_[v];
        record.rep0 = kNoCell;
        for (int level = 1; level <= record.level; ++level)
            upperReps_[record.upperReps + uint32_t(level) - 1] = kNoCell;
    }
    tsx::ParallelFor(live, [&](size_t id) {
        const CQD_Facet& c = cells_[uint32_t(id)];
        for (uint32_t v : c.vertex) {
            uint32_t& rep = c.level == 0 ? vertices_[v].rep0 : upperReps_[vertices_[v].upperReps + c.level - 1u];
            std::atomic_ref<uint32_t> shared(rep);
            uint32_t seen = shared.load(std::memory_order_relaxed);
            while (uint32_t(id) < seen && !shared.compare_exchange_weak(seen, uint32_t(id), std::memory_order_relaxed)) {
            }
        }
    });
}
