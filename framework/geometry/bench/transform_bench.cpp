// Rigid transforms of 10^4 points (in the caches) and 10^6 points (streamed from memory): the kernel's forms, each timed beside Eigen compiled as its users
// compile it (-O3 -march=native, in transform_eigen_peer.cpp) in the same iteration; the goal is to be
// no slower (of_eigen >= 1) where the processor has AVX2.
#include "framework/geometry/bench/transform_eigen_peer.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

// The points of the running benchmark (its argument).
size_t kPoints = 0;

CQD_Matrix pose()
{
    CQD_Matrix m;
    m.EulerToMatrix(120.5, -33.25, 910.0, 17.0, 63.0, -101.0);
    return m;
}

CQD_Matrix back()
{
    CQD_Matrix r;
    r.RigidInverse(pose());
    return r;
}

std::vector<double> randomTriples()
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> d(-500, 500);
    std::vector<double> v(3 * kPoints);
    for (double& x : v)
        x = d(rng);
    return v;
}

template <class Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and Eigen's time, iteration by iteration; the counters give their medians and the ratio.
class Pairs {
public:
    void Add(double ours, double eigen)
    {
        ours_.push_back(ours);
        eigen_.push_back(eigen);
    }
    void Report(benchmark::State& state, size_t pointsPerIteration)
    {
        const double ours = median(ours_), eigen = median(eigen_);
        state.counters["points/s"] = double(pointsPerIteration) / ours;
        state.counters["ours_ms"] = ours * 1e3;
        state.counters["eigen_ms"] = eigen * 1e3;
        state.counters["of_eigen"] = eigen / ours;
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pointsPerIteration));
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    std::vector<double> ours_, eigen_;
};

template <class P>
std::vector<P> ourPoints(const std::vector<double>& xyz)
{
    std::vector<P> points(kPoints);
    for (size_t i = 0; i < kPoints; ++i) {
        points[i].x = xyz[3 * i];
        points[i].y = xyz[3 * i + 1];
        points[i].z = xyz[3 * i + 2];
    }
    return points;
}

// In place, there and back: our point buffer (`TransformPoints`) against Eigen's std::vector<Vector3d>.
void BM_InPlaceBuffer(benchmark::State& state)
{
    kPoints = size_t(state.range(0));
    const CQD_Matrix there = pose(), home = back();
    std::vector<double> eigen = randomTriples();
    std::vector<CQD_Point> ours = ourPoints<CQD_Point>(eigen);
    Pairs pairs;
    for (auto _ : state) {
        const double t = seconds([&] {
            there.TransformPoints(ours.data(), ours.size());
            home.TransformPoints(ours.data(), ours.size());
        });
        pairs.Add(t, seconds([&] {
            eigen_peer::transformVectors(there.m, eigen.data(), kPoints);
            eigen_peer::transformVectors(home.m, eigen.data(), kPoints);
        }));
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(eigen.data());
    }
    pairs.Report(state, 2 * kPoints);
}

// In place, there and back, on the same camera points (the scan path's): `TransformPoints` over the block
// against Eigen maps of their coordinates.
void BM_InPlaceCameraPoints(benchmark::State& state)
{
    kPoints = size_t(state.range(0));
    const CQD_Matrix there = pose(), home = back();
    const std::vector<double> xyz = randomTriples();
    std::vector<CQD_CameraPoint> ours = ourPoints<CQD_CameraPoint>(xyz), eigen = ours;
    Pairs pairs;
    for (auto _ : state) {
        const double t = seconds([&] {
            there.TransformPoints(ours.data(), ours.size());
            home.TransformPoints(ours.data(), ours.size());
        });
        pairs.Add(t, seconds([&] {
            eigen_peer::transformStrided(there.m, &eigen[0].x, sizeof(CQD_CameraPoint), kPoints);
            eigen_peer::transformStrided(home.m, &eigen[0].x, sizeof(CQD_CameraPoint), kPoints);
        }));
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(eigen.data());
    }
    pairs.Report(state, 2 * kPoints);
}

// Out of place: `out[i] = m * in[i]` over our points against a Matrix3Xd product with the translation added.
void BM_OutOfPlace(benchmark::State& state)
{
    kPoints = size_t(state.range(0));
    const CQD_Matrix m = pose();
    const std::vector<double> eigenIn = randomTriples();
    std::vector<double> eigenOut(eigenIn.size());
    const std::vector<CQD_Point> in = ourPoints<CQD_Point>(eigenIn);
    std::vector<CQD_Point> out(kPoints);
    Pairs pairs;
    for (auto _ : state) {
        const double t = seconds([&] {
            for (size_t i = 0; i < kPoints; ++i)
                out[i] = m * in[i];
        });
        pairs.Add(t, seconds([&] { eigen_peer::transformMatrix3Xd(m.m, eigenIn.data(), eigenOut.data(), kPoints); }));
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(eigenOut.data());
    }
    pairs.Report(state, kPoints);
}

// Float points in place, there and back, computed in double: `TransformFloatPoints` against Eigen's casts.
void BM_InPlaceFloats(benchmark::State& state)
{
    kPoints = size_t(state.range(0));
    const CQD_Matrix there = pose(), home = back();
    const std::vector<double> xyz = randomTriples();
    std::vector<_S_fPoint> ours(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        ours[i] = {float(xyz[3 * i]), float(xyz[3 * i + 1]), float(xyz[3 * i + 2])};
    std::vector<_S_fPoint> eigen = ours;
    Pairs pairs;
    for (auto _ : state) {
        const double t = seconds([&] {
            there.TransformFloatPoints(ours.data(), ours.size());
            home.TransformFloatPoints(ours.data(), ours.size());
        });
        pairs.Add(t, seconds([&] {
            eigen_peer::transformFloats(there.m, &eigen[0].x, kPoints);
            eigen_peer::transformFloats(home.m, &eigen[0].x, kPoints);
        }));
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(eigen.data());
    }
    pairs.Report(state, 2 * kPoints);
}

} // namespace

BENCHMARK(BM_InPlaceBuffer)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(31)->UseRealTime();
BENCHMARK(BM_InPlaceCameraPoints)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(31)->UseRealTime();
BENCHMARK(BM_OutOfPlace)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(31)->UseRealTime();
BENCHMARK(BM_InPlaceFloats)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(31)->UseRealTime();
