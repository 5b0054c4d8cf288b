// Cylinder fit over 10^3 .. 10^5 points, short and slender, split into the fixed-cost random-pair
// estimate, the normal and principal-axis starts, and the refinement.
#include "framework/geometry/cone_estimate.h"
#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/normal_axis.h"
#include "platform/crt.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Points on a tilted cylinder away from the origin, with noise: radius 20 and length 80 (short,
// where the random-pair estimate finds the axis) or radius 5 and length 100 (slender).
std::vector<double> cloud(size_t n, double radius = 20, double length = 80)
{
    // A fixed seed gives the same cloud for the same arguments, so runs can be compared.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> e(0, 0.01);
    double a[3] = {0.3, -0.4, 1};
    Normalize3(a);
    // Perpendicular to the axis by construction, since a[1] * a[2] - a[2] * a[1] is 0; it would
    // vanish only for an axis along x. The cross product e2 then has unit length without being
    // normalised.
    double e1[3] = {0, a[2], -a[1]};
    Normalize3(e1);
    const double e2[3] = {a[1] * e1[2] - a[2] * e1[1], a[2] * e1[0] - a[0] * e1[2], a[0] * e1[1] - a[1] * e1[0]};
    std::vector<double> xyz;
    xyz.reserve(3 * n);
    for (size_t i = 0; i < n; ++i) {
        // The three draws happen in this order, and reordering them would change the cloud. Angle
        // and height are uniform over the surface; the noise moves a point only along the radius.
        const double t = 2 * M_PI * u(rng), h = length * u(rng), r = radius + e(rng);
        // The axis starts at (100, 200, 300), from 100 * (k + 1), and runs h along a; cosine and
        // sine then place the point on the circle around it.
        for (int k = 0; k < 3; ++k)
            xyz.push_back(100 * (k + 1) + h * a[k] + r * (std::cos(t) * e1[k] + std::sin(t) * e2[k]));
    }
    return xyz;
}

// Ten times as long as its diameter of 10, against twice for the default cloud, 80 over 40.
std::vector<double> slender(size_t n) { return cloud(n, 5, 100); }

void BM_CylinderFit(benchmark::State& state)
{
    const std::vector<double> xyz = cloud(size_t(state.range(0)));
    for (auto _ : state) {
        // Reseeding inside the loop gives every iteration the same random sequence, so all of them
        // time the same work. Solver and model are new each time for the same reason: nothing
        // carries over.
        platform::srand(1);
        CylinderSolver solver;
        CylinderModel model;
        benchmark::DoNotOptimize(solver.Fit(model, xyz.size() / 3, xyz.data(), 20));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CylinderFitSlender(benchmark::State& state)
{
    const std::vector<double> xyz = slender(size_t(state.range(0)));
    // Keeps the result of the last fit and reports it beside the time, so that a faster run that
    // fits worse can be noticed. It stays -1 if no iteration ran.
    double rms = -1;
    for (auto _ : state) {
        platform::srand(1);
        CylinderSolver solver;
        CylinderModel model;
        rms = solver.Fit(model, xyz.size() / 3, xyz.data(), 20);
        benchmark::DoNotOptimize(rms);
    }
    state.counters["rms"] = rms;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The normal start: ANN tree, 20-neighbour normals at every point, axis from the normals.
void BM_CylinderNormalStart(benchmark::State& state)
{
    const std::vector<double> xyz = slender(size_t(state.range(0)));
    for (auto _ : state) {
        // Constructed inside the loop, so its cost is part of the time and no iteration can profit
        // from an earlier one.
        CylinderSolver solver;
        CylinderModel model;
        benchmark::DoNotOptimize(solver.InitialEstimateFromNormals(model, xyz.size() / 3, xyz.data()));
    }
}

// One sweep of each kind the refinement and the convergence test make per iteration.
void BM_CylinderSweeps(benchmark::State& state)
{
    const std::vector<double> xyz = slender(size_t(state.range(0)));
    CylinderSolver solver;
    CylinderModel model;
    // The direction cloud uses for its axis, before normalising. The sweeps thus run on a model
    // that starts along the true axis, without the cost of searching for it.
    const double d[3] = {0.3, -0.4, 1};
    solver.InitialEstimateFromDirection(model, d, xyz.size() / 3, xyz.data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver.BuildNormalEquations(model, xyz.size() / 3, xyz.data()));
        benchmark::DoNotOptimize(solver.GeometricRms(model, xyz.size() / 3, xyz.data()));
    }
    // Counts the points once per iteration although two sweeps pass over them, so the rate is that
    // of the pair.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Times the random-pair estimate alone, on the short cloud where it finds the axis. Subtracting it
// from BM_CylinderFit at the same size gives a rough idea of what the rest of the fit costs.
void BM_CylinderEstimate(benchmark::State& state)
{
    const std::vector<double> xyz = cloud(size_t(state.range(0)));
    for (auto _ : state) {
        platform::srand(1);
        CylinderSolver solver;
        CylinderModel model;
        benchmark::DoNotOptimize(solver.InitialEstimate(model, xyz.size() / 3, xyz.data()));
    }
}

void BM_CylinderRefine(benchmark::State& state)
{
    const std::vector<double> xyz = cloud(size_t(state.range(0)));
    // Seed and estimate come once, before the timing, so every iteration refines from the same
    // start.
    platform::srand(1);
    CylinderSolver solver;
    CylinderModel start;
    solver.InitialEstimate(start, xyz.size() / 3, xyz.data());
    for (auto _ : state) {
        CylinderModel model;
        // Refinement works on a copy. Passing start itself would let the second iteration begin
        // from an already refined model and measure less work.
        model.Assign(start);
        benchmark::DoNotOptimize(solver.Refine(model, xyz.size() / 3, xyz.data(), 20));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The cone estimate's trials do not depend on n: only the bounding box and the final RMS do.
void BM_ConeEstimate(benchmark::State& state)
{
    ConeModel truth;
    std::vector<double> xyz;
    GenerateConeCloud(truth, int(state.range(0)), xyz, 0.01, 3);
    for (auto _ : state) {
        // Copying the points and reseeding stay out of the measured time. EstimateCone gets a
        // mutable pointer, so each iteration hands it a fresh copy and the original cloud stays
        // the same for all.
        state.PauseTiming();
        std::vector<double> work = xyz;
        platform::srand(1);
        state.ResumeTiming();
        ConeModel out;
        benchmark::DoNotOptimize(EstimateCone(out, work.size() / 3, work.data(), 0.1f));
    }
}

} // namespace

// A multiplier of 10 over this range gives three sizes: 1000, 10000 and 100000 points.
BENCHMARK(BM_ConeEstimate)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderFit)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderFitSlender)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderNormalStart)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderSweeps)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderEstimate)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderRefine)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
