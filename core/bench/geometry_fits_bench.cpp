// Each exported fit on 10^5 noisy points, with and without cleaning.
#include "core/geometry_fits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Times the sphere, plane, circle, line and cylinder fits on generated clouds. `Cloud` builds the
// points of a shape once and keeps them; `BM_Fit` copies them on each pass and chooses the fit by
// shape number. The copy lies inside the timed loop, so its cost is part of the result.
constexpr size_t kPoints = 100000;

// 10^5 points of one shape: 0 sphere (r 12.5), 1 plane, 2 circle (r 8), 3 line, 4 cylinder (r 5, 200 mm),
// 5 um of noise, one point in a thousand 2 mm off.
const std::vector<double>& Cloud(int shape)
{
    static std::vector<double> clouds[5];
    std::vector<double>& xyz = clouds[shape];
    if (!xyz.empty())
        return xyz;
    // A fixed seed per shape gives the runs with and without cleaning the same points.
    std::mt19937 rng(unsigned(shape) + 1);
    std::normal_distribution<double> g;
    std::uniform_real_distribution<double> u(0, 1);
    for (size_t i = 0; i < kPoints; ++i) {
        // Outliers fall on i = 0, 1000, 2000 and so on, 100 in the whole cloud.
        const double e = 0.005 * g(rng) + (i % 1000 == 0 ? 2.0 : 0.0), t = 2 * std::numbers::pi * u(rng);
        double p[3];
        switch (shape) {
        case 0: {
            // Three normal values scaled to unit length give directions spread evenly over the
            // sphere.
            const double x = g(rng), y = g(rng), z = g(rng), n = std::sqrt(x * x + y * y + z * z), r = 12.5 + e;
            p[0] = 10 + r * x / n, p[1] = -20 + r * y / n, p[2] = 30 + r * z / n;
            break;
        }
        case 1: p[0] = 50 * u(rng), p[1] = 50 * u(rng), p[2] = 7 + e; break;
        case 2: p[0] = (8 + e) * std::cos(t), p[1] = (8 + e) * std::sin(t), p[2] = 3; break;
        case 3: p[0] = 100 * u(rng), p[1] = e, p[2] = 0; break;
        default: p[0] = (5 + e) * std::cos(t), p[1] = (5 + e) * std::sin(t), p[2] = 200 * u(rng); break;
        }
        xyz.insert(xyz.end(), p, p + 3);
    }
    return xyz;
}

void BM_Fit(benchmark::State& state)
{
    const int shape = int(state.range(0));
    const bool clean = state.range(1) != 0;
    const std::vector<double>& source = Cloud(shape);
    bool ok = true;
    for (auto _ : state) {
        std::vector<double> xyz = source; // the cleaning fits may compact the caller's array
        // Passed by address to four of the fits, so it is set afresh together with the copy.
        uint32_t count = uint32_t(kPoints);
        double a[3], b[3], s1, s2, s3;
        switch (shape) {
        case 0: ok = core::FitSphere(xyz.data(), &count, a, &s1, &s2, clean, clean); break;
        case 1: ok = core::FitPlane(xyz.data(), &count, a, b, &s1, clean, clean); break;
        case 2: ok = core::FitCircle(xyz.data(), &count, a, b, &s1, &s2, clean, clean); break;
        case 3: ok = core::FitLine(xyz.data(), &count, a, b, &s1, &s2, clean, clean); break;
        default: ok = core::FitCylinder(xyz.data(), int32_t(kPoints), a, b, &s1, &s2, &s3); break;
        }
        benchmark::DoNotOptimize(a);
    }
    if (!ok)
        state.SkipWithError("the fit failed");
    state.counters["points"] = double(kPoints);
}
// Four shapes with and without cleaning make eight runs; the cylinder adds one, as its call takes
// no cleaning flags.
BENCHMARK(BM_Fit)
    ->ArgNames({"shape", "clean"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
