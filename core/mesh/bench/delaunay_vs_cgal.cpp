// Benchmark of the Delaunay triangulation against CGAL's Delaunay_triangulation_3: time, peak memory, and a 10^5-point cell check.
#include "core/mesh/bench/cgal_peer.h"
#include "core/mesh/bench/heap_accounting.h"
#include "core/mesh/tsx_delaunay.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Point3 = _S_fPoint;

std::vector<Point3> uniformCube(int n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-100, 100);
    std::vector<Point3> p(static_cast<size_t>(n));
    for (Point3& q : p)
        q = {u(rng), u(rng), u(rng)};
    return p;
}

// A scanner's output: parallel laser lines over a curved part, 0.05 mm between
// points and 0.2 mm between lines, every tenth point measured twice.
std::vector<Point3> scannerLines(int n)
{
    std::vector<Point3> p;
    p.reserve(size_t(n));
    const int perLine = 1000;
    for (int line = 0; p.size() < size_t(n); ++line) {
        const float y = -100 + 0.2f * float(line);
        for (int i = 0; i < perLine && p.size() < size_t(n); ++i) {
            const float x = -25 + 0.05f * float(i);
            p.push_back({x, y, 5 * std::sin(x / 10) * std::cos(y / 15)});
            if (i % 10 == 0 && p.size() < size_t(n))
                p.push_back(p.back());
        }
    }
    return p;
}

std::vector<Point3> sphereSurface(int n)
{
    std::mt19937 rng(2);
    std::normal_distribution<double> g;
    std::vector<Point3> p(static_cast<size_t>(n));
    for (Point3& q : p) {
        const double x = g(rng), y = g(rng), z = g(rng);
        const double r = std::sqrt(x * x + y * y + z * z) / 80;
        q = {float(x / r), float(y / r), float(z / r)};
    }
    return p;
}

// 0: uniform in a cube, 1: scanner lines, 2: on a sphere.
const std::vector<Point3>& dataset(int kind, int n)
{
    static std::map<std::pair<int, int>, std::vector<Point3>> cache;
    auto& d = cache[{kind, n}];
    if (d.empty())
        d = kind == 0 ? uniformCube(n) : kind == 1 ? scannerLines(n) : sphereSurface(n);
    return d;
}

float boundOf(const std::vector<Point3>& points)
{
    float m = 0;
    for (const Point3& p : points)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return 1.2f * m;
}

// Runs one build per iteration and reports its time per point and its peak heap
// (what the build allocated above what was live before it).
template <class Build>
void measure(benchmark::State& state, size_t points, Build build)
{
    size_t peak = 0, vertices = 0;
    for (auto _ : state) {
        heap::resetPeak();
        const size_t base = heap::current.load();
        vertices = build([&] { peak = heap::peak.load() - base; });
    }
    state.counters["vertices"] = double(vertices);
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["bytes_per_point"] = double(peak) / double(points);
    state.counters["ns_per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The tolerance of a run: range(2) in tenths of a millimetre.
float toleranceOf(const benchmark::State& state)
{
    return float(state.range(2)) / 10;
}

// Ours, one point at a time in the caller's order, as the smoother inserts.
void BM_TSX_pointwise(benchmark::State& state)
{
    const auto& points = dataset(int(state.range(0)), int(state.range(1)));
    const float tolerance = toleranceOf(state);
    measure(state, points.size(), [&](auto atPeak) {
        TSX_Delaunay t(boundOf(points), tolerance, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
        for (const Point3& p : points)
            t.InsertPoint(p.x, p.y, p.z, t.GetVertexCount());
        atPeak();
        return size_t(t.GetVertexCount());
    });
}

// Ours, the whole range at once: merged in the caller's order, inserted spatially
// sorted, with the kept flags the smoother needs.
void BM_TSX_bulk(benchmark::State& state)
{
    const auto& points = dataset(int(state.range(0)), int(state.range(1)));
    const float tolerance = toleranceOf(state);
    measure(state, points.size(), [&](auto atPeak) {
        TSX_Delaunay t(boundOf(points), tolerance, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
        std::vector<TSX_Point> input(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            input[i] = {points[i].x, points[i].y, points[i].z};
        std::vector<uint8_t> kept(points.size());
        t.InsertPoints(input, {}, kept);
        atPeak();
        return size_t(t.GetVertexCount());
    });
}

// CGAL's own best: the whole range at once, spatially sorted before insertion.
void BM_CGAL_bulk(benchmark::State& state)
{
    const auto& points = dataset(int(state.range(0)), int(state.range(1)));
    measure(state, points.size(), [&](auto atPeak) { return cgal_peer::BulkDelaunay(points, atPeak); });
}

// CGAL in the same situation as our pointwise path: one point at a time in the
// caller's order, located through its own hierarchy.
void BM_CGAL_pointwise(benchmark::State& state)
{
    const auto& points = dataset(int(state.range(0)), int(state.range(1)));
    measure(state, points.size(), [&](auto atPeak) { return cgal_peer::PointwiseDelaunay(points, atPeak); });
}

// The 10^5-point cell check, too slow for the sanitizer build of the unit tests:
// level-0 cells of input vertices against CGAL's cells of the same snapped points
// plus the frame corners. Scanner lines are cospherical everywhere, so there
// only the validity check and the vertex count are compared.
void BM_Verify_cells_against_CGAL(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const auto& points = dataset(kind, int(state.range(1)));
    const bool bulk = state.range(2) != 0;
    bool identical = false;
    size_t cells = 0;
    for (auto _ : state) {
        TSX_Delaunay t(boundOf(points), 0, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
        std::vector<std::pair<std::array<double, 3>, int>> cgalPoints;
        if (bulk) {
            std::vector<TSX_Point> input;
            for (const Point3& p : points)
                input.push_back({p.x, p.y, p.z});
            std::vector<TSX_Vertex*> vertices(input.size());
            std::vector<uint8_t> kept(input.size());
            t.InsertPoints(input, vertices, kept);
            for (size_t i = 0; i < input.size(); ++i)
                if (kept[i])
                    cgalPoints.push_back({{vertices[i]->x, vertices[i]->y, vertices[i]->z}, vertices[i]->index});
        } else {
            for (const Point3& p : points) {
                const int32_t before = t.GetVertexCount();
                const TSX_Vertex* v = t.InsertPoint(p.x, p.y, p.z, before);
                if (t.GetVertexCount() != before)
                    cgalPoints.push_back({{v->x, v->y, v->z}, v->index});
            }
        }
        const double R = t.Bounds().R;
        for (int k = 0; k < 8; ++k)
            cgalPoints.push_back({{k & 4 ? R : -R, k & 2 ? R : -R, k & 1 ? R : -R}, -1});
        using cgal_peer::Quad;
        std::set<Quad> ours, reference;
        t.ForEachCell(0, [&](const TSX_Vertex* const (&v)[4]) {
            Quad q{v[0]->index, v[1]->index, v[2]->index, v[3]->index};
            std::sort(q.begin(), q.end());
            if (q[0] >= 0)
                ours.insert(q);
        });
        const size_t cgalVertices = cgal_peer::IndexedCells(cgalPoints, reference);
        const bool valid = t.CheckDelaunay() > 0 && cgalVertices == cgalPoints.size();
        identical = valid && (kind == 1 || ours == reference);
        cells = ours.size();
    }
    state.counters["cells"] = double(cells);
    state.counters["identical"] = identical ? 1 : 0;
    if (!identical)
        state.SkipWithError("cells differ from CGAL's");
}

// The bulk insertion on an OpenMP team against CGAL's parallel triangulation on a TBB
// arena of the same size, in alternating rounds on the same cores (pin the process
// with taskset to as many cores as threads); medians, and CGAL's time over ours
// (at least 1.0 is the goal). Each side's time includes freeing its triangulation.
void BM_ParallelVsCgal(benchmark::State& state)
{
    const auto& points = dataset(int(state.range(0)), int(state.range(1)));
    const int threads = int(state.range(2));
    const int rounds = int(state.range(3));
    std::vector<double> ours, cgal, ratios;
    size_t ourVertices = 0, cgalVertices = 0;
    auto seconds = [](auto&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(seconds([&] {
                TSX_Delaunay t(boundOf(points), 0, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
                std::vector<TSX_Point> input(points.size());
                for (size_t i = 0; i < points.size(); ++i)
                    input[i] = {points[i].x, points[i].y, points[i].z};
                t.InsertPoints(input, {}, {}, TSX_Delaunay::Merging::WithinTolerance, TSX_Delaunay::Schedule::Team);
                ourVertices = size_t(t.GetVertexCount());
            }));
            cgal.push_back(seconds([&] { cgalVertices = cgal_peer::ParallelDelaunay(points, threads); }));
            ratios.push_back(cgal.back() / ours.back());
            std::printf("  round %d: ours %.3f s, CGAL %.3f s, ratio %.3f\n", r + 1, ours.back(), cgal.back(),
                        ratios.back());
        }
    }
    omp_set_num_threads(before);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["threads"] = threads;
    state.counters["ours_s"] = median(ours);
    state.counters["cgal_s"] = median(cgal);
    state.counters["cgal_over_ours"] = median(ratios);
    state.counters["min_ratio"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["max_ratio"] = *std::max_element(ratios.begin(), ratios.end());
    if (ourVertices != cgalVertices)
        state.SkipWithError("vertex counts differ");
}

} // namespace

// range(0): the data set (0 = uniform in a cube, 1 = scanner lines); range(1): points;
// range(2), for ours: the merge tolerance in tenths of a millimetre. Each set runs
// ours and CGAL's side by side, so that their ratio is taken under the same load.
// Point by point, scanner lines in their own order make cavities of hundreds of
// cells (the order, not the code: CGAL's pointwise path suffers the same), and 10^6
// of them take many minutes on either side, so that pair stops at 10^5.
BENCHMARK(BM_TSX_bulk)->Args({0, 100000, 0})->Args({0, 1000000, 0})->Args({1, 100000, 0})->Args({1, 1000000, 0})
    ->Args({1, 1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CGAL_bulk)->Args({0, 100000})->Args({0, 1000000})->Args({1, 100000})->Args({1, 1000000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TSX_pointwise)->Args({0, 100000, 0})->Args({0, 1000000, 0})->Args({1, 100000, 0})->Args({1, 100000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CGAL_pointwise)->Args({0, 100000})->Args({0, 1000000})->Args({1, 100000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
// range(0): the data set, range(1): points, range(2): threads, range(3): rounds.
BENCHMARK(BM_ParallelVsCgal)
    ->ArgsProduct({{0, 1}, {1000000, 10000000}, {1, 2, 4}, {1, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// range(2): 0 checks the pointwise path, 1 the bulk path.
BENCHMARK(BM_Verify_cells_against_CGAL)
    ->ArgsProduct({{0, 2, 1}, {100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
