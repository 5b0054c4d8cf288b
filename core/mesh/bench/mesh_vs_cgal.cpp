// Benchmark of the crust mesh against CGAL's advancing-front surface reconstruction: time, peak memory, repair figures.
#include "core/mesh/bench/cgal_peer.h"
#include "core/mesh/bench/heap_accounting.h"
#include "core/mesh/cqd_mesh.h"

#include "framework/geometry/qd_point.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A closed shape whose cross-sections by the planes y = const are closed curves,
// given by their radius as a function of y and of the angle in the x-z plane.
struct Shape {
    double halfHeight;
    double (*radius)(double y, double angle);
};

double sphereRadius(double y, double)
{
    return std::sqrt(std::max(0.0, 40.0 * 40.0 - y * y));
}

// A milled block: a superellipsoid |x/a|^6 + |y/b|^6 + |z/c|^6 = 1 (flat faces,
// rounded edges), 80 x 50 x 30 mm.
double blockRadius(double y, double angle)
{
    const double a = 40, b = 25, c = 15, p = 6;
    const double rest = 1 - std::pow(std::fabs(y / b), p);
    if (rest <= 0)
        return 0;
    const double cx = std::cos(angle), sz = std::sin(angle);
    const double f = std::pow(std::fabs(cx / a), p) + std::pow(std::fabs(sz / c), p);
    return std::pow(rest / f, 1 / p);
}

// A scanner's output on an arm going round the part: one laser line per plane
// y = const, points at an even step along each line, the lines `spacing` apart.
std::vector<_S_fPoint> scannerLines(const Shape& shape, double spacing, double step, size_t limit)
{
    std::vector<_S_fPoint> points;
    const int steps = 4096;
    for (double y = -shape.halfHeight + spacing / 2; y < shape.halfHeight && points.size() < limit; y += spacing) {
        // The cross-section as a fine polygon, walked at the step.
        std::vector<std::array<double, 2>> curve(steps + 1);
        for (int k = 0; k <= steps; ++k) {
            const double angle = 2 * kPi * k / steps;
            const double r = shape.radius(y, angle);
            curve[size_t(k)] = {r * std::cos(angle), r * std::sin(angle)};
        }
        double carried = 0;
        for (int k = 0; k < steps && points.size() < limit; ++k) {
            const auto& a = curve[size_t(k)];
            const auto& b = curve[size_t(k + 1)];
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            double at = carried;
            while (at < length && points.size() < limit) {
                const double t = at / length;
                points.push_back({float(a[0] + t * (b[0] - a[0])), float(y), float(a[1] + t * (b[1] - a[1]))});
                at += step;
            }
            carried = at - length;
        }
    }
    return points;
}

// 0: sphere, 1: milled block; n points, lines five steps apart.
const std::vector<_S_fPoint>& dataset(int kind, int n)
{
    static std::map<std::pair<int, int>, std::vector<_S_fPoint>> cache;
    auto& d = cache[{kind, n}];
    if (!d.empty())
        return d;
    const Shape shape = kind == 0 ? Shape{40, sphereRadius} : Shape{25, blockRadius};
    // The step that gives about n points: a first guess from a coarse scan.
    const double trial = 1.0;
    const size_t coarse = scannerLines(shape, 5 * trial, trial, SIZE_MAX).size();
    const double step = trial * std::sqrt(double(coarse) / double(n));
    d = scannerLines(shape, 5 * step, step, SIZE_MAX);
    return d;
}

struct Run {
    double seconds = 0;
    size_t peak = 0;
};

template <class Build>
Run measure(Build build)
{
    heap::resetPeak();
    const size_t base = heap::current.load();
    const auto start = std::chrono::steady_clock::now();
    build();
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak = heap::peak.load() - base;
    return run;
}

// Both reconstructions of one cloud in the same run; ratios are ours / CGAL's.
// CGAL's runs on one thread; ours on the OpenMP team (the cores it may use, or
// OMP_NUM_THREADS), whose size the label and the `threads` counter give.
void BM_CrustVsAdvancingFront(benchmark::State& state)
{
    const auto& points = dataset(int(state.range(0)), int(state.range(1)));
    const double tolerance = double(state.range(2)) / 1000;
    double bound = 0;
    for (const _S_fPoint& p : points)
        bound = std::max({bound, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    bound *= 1.2;
    size_t ourFaces = 0, cgalFaces = 0;
    double share = 0;
    Run ours, cgal;
    const auto runCgal = [&] { cgalFaces = cgal_peer::AdvancingFront(points); };
    const auto runOurs = [&] {
        CQD_Mesh mesh(bound, tolerance);
        mesh.CreateTriangulation();
        mesh.AddPoints(points);
        mesh.Build();
        ourFaces = mesh.LiveTriangleCount();
        share = mesh.CrustNonManifoldEdgeShare();
    };
    // One untimed build of each first: the first build of a process takes its memory fresh from the
    // system (page faults), the next ones reuse the heap; without it the one timed first pays that alone.
    runCgal();
    runOurs();
    for (auto _ : state) {
        cgal = measure(runCgal);
        ours = measure(runOurs);
    }
    const int threads = omp_get_max_threads();
    std::string label = threads == 1 ? "ours on one core" : "ours on " + std::to_string(threads) + " threads";
    if (tolerance > 0)
        label += ", merge tolerance " + std::to_string(state.range(2)) + " um";
    state.SetLabel(label);
    state.counters["threads"] = threads;
    state.counters["points"] = double(points.size());
    state.counters["ours_s"] = ours.seconds;
    state.counters["cgal_s"] = cgal.seconds;
    state.counters["time_ratio"] = ours.seconds / cgal.seconds;
    state.counters["ours_MB"] = double(ours.peak) / 1e6;
    state.counters["cgal_MB"] = double(cgal.peak) / 1e6;
    state.counters["memory_ratio"] = double(ours.peak) / double(cgal.peak);
    state.counters["crust_nonmanifold_edges"] = share;
    state.counters["ours_faces"] = double(ourFaces);
    state.counters["cgal_faces"] = double(cgalFaces);
}

} // namespace

// range(0): 0 = sphere, 1 = milled block; range(1): points; range(2): the mesh's
// merge tolerance in micrometres (CGAL has none; its run is the same).
BENCHMARK(BM_CrustVsAdvancingFront)
    ->ArgsProduct({{0, 1}, {100000, 1000000}, {0}})
    ->Args({0, 100000, 10})
    ->Args({1, 100000, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
