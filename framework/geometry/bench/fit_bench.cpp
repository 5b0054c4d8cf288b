// Sphere and plane fits over large point sets, in points per second; the sphere fit beside an Eigen
// algebraic + Gauss-Newton fit that streams its normal equations, compiled as its users would
// (fit_eigen_peer.cpp), timed in the same run.
#include "framework/geometry/bench/fit_eigen_peer.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_sphere.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// The sphere fit prints its report on every call; the benchmark sends it to /dev/null.
class QuietStdout {
public:
    QuietStdout()
    {
        // Text buffered before the switch must go out first, or it would end up in /dev/null.
        std::fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        // Descriptor 1 now refers to /dev/null by itself, so the extra one can go.
        close(null);
    }
    ~QuietStdout()
    {
        // Flushes the report while descriptor 1 still leads to /dev/null; after the switch back it
        // would appear among the benchmark's output.
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    // A duplicate of the real standard output, held from constructor to destructor and needed to
    // restore it.
    int m_saved;
};

// The pointers refer to elements of points in the same object, so points must not grow once they
// are taken. Moving a Cloud keeps them valid, while a copy would still point into the source.
struct Cloud {
    std::vector<CQD_Point> points;
    std::vector<const CQD_Point*> pointers;
};

Cloud sphereCloud(size_t n)
{
    Cloud c;
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> e(0, 0.002);
    const CQD_Point centre(350, -120, 900);
    for (size_t i = 0; i < n; ++i) {
        // Height on the unit sphere runs from 1 down to -0.2, so the points cover 60 percent of
        // the surface. Equal steps in height cover equal areas, which spreads them evenly.
        const double cz = 1 - 1.2 * u(rng), phi = 2 * M_PI * u(rng), sz = std::sqrt(1 - cz * cz);
        c.points.push_back(centre + CQD_Point(sz * std::cos(phi), sz * std::sin(phi), cz) * (12.7 + e(rng)));
    }
    // Taken only after the last push_back, because a growing vector moves its elements.
    for (const CQD_Point& p : c.points)
        c.pointers.push_back(&p);
    return c;
}

Cloud planeCloud(size_t n)
{
    Cloud c;
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> u(-100, 100);
    std::normal_distribution<double> e(0, 0.01);
    for (size_t i = 0; i < n; ++i) {
        const double x = u(rng), y = u(rng);
        // The plane is z = 0.1 x - 0.3 y + 40 in the unshifted x and y; the offsets then move it
        // off the origin. The noise acts along z, not along the normal.
        c.points.emplace_back(x + 500, y - 300, 0.1 * x - 0.3 * y + 40 + e(rng));
    }
    for (const CQD_Point& p : c.points)
        c.pointers.push_back(&p);
    return c;
}

template <class Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its argument by value because it sorts it. With an even count it returns the upper middle
// value, 3 for {1, 2, 3, 4}, and 0 for an empty list.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Ours and the peer in turn on the same points; of_eigen >= 1: no slower than the peer (the goal).
void BM_SphereRegression(benchmark::State& state)
{
    const Cloud cloud = sphereCloud(size_t(state.range(0)));
    std::vector<double> xyz;
    for (const CQD_Point& p : cloud.points)
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    double sigma = 0, centre[3] = {}, radius = 0;
    std::vector<double> ours, peer;
    CQD_Sphere s;
    {
        // Lives only in this block, so standard output is back before the results are printed.
        QuietStdout quiet;
        for (auto _ : state) {
            // Both fits run within one iteration, so a change in clock speed or load affects them
            // alike. The medians then keep single slow iterations from deciding the ratio.
            ours.push_back(seconds([&] { benchmark::DoNotOptimize(s.Regression(cloud.pointers, &sigma)); }));
            peer.push_back(seconds([&] { benchmark::DoNotOptimize(eigen_peer::fitSphere(xyz.data(), cloud.points.size(), centre, &radius)); }));
        }
    }
    // This rate divides by the time of both fits together; ours_us and eigen_us give each fit's
    // own time.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["ours_us"] = median(ours) * 1e6;
    state.counters["eigen_us"] = median(peer) * 1e6;
    // With a peer median of 300 and ours at 200 this gives 1.5, that is, the peer takes half as
    // long again.
    state.counters["of_eigen"] = median(peer) / median(ours);
    state.counters["radius_gap_um"] = std::fabs(s.radius - radius) * 1e3; // both fit the same sphere
}

void BM_PlaneRegression(benchmark::State& state)
{
    const Cloud cloud = planeCloud(size_t(state.range(0)));
    double sd = 0;
    for (auto _ : state) {
        CQD_Plane p;
        // Handing over the return value and a component of the normal keeps the compiler from
        // dropping the fit.
        benchmark::DoNotOptimize(p.Regression(cloud.pointers, &sd));
        benchmark::DoNotOptimize(p.normal.x);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_MinimumEnclosingBall(benchmark::State& state)
{
    // This cloud reaches past the sphere's equator, so the smallest enclosing ball is close to the
    // whole sphere of radius 12.7, with nearly every point at its surface.
    const Cloud cloud = sphereCloud(size_t(state.range(0)));
    {
        QuietStdout quiet;
        for (auto _ : state) {
            CQD_Sphere s;
            benchmark::DoNotOptimize(s.MinimumEnclosingBall(cloud.pointers));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_SphereRegression)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaneRegression)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimumEnclosingBall)->Arg(10000)->Unit(benchmark::kMicrosecond);
