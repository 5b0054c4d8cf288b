// Applying a rigid transform to 10^6 points: the kernel's forms beside the same work in Eigen.
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr size_t kPoints = 1000000;

CQD_Matrix pose()
{
    CQD_Matrix m;
    m.EulerToMatrix(120.5, -33.25, 910.0, 17.0, 63.0, -101.0);
    return m;
}

Eigen::Isometry3d eigenPose()
{
    const CQD_Matrix m = pose();
    Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            t.matrix()(r, c) = m.m[r + 4 * c];
    return t;
}

template <class F> std::vector<F> randomTriples(F (*make)(double, double, double))
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> d(-500, 500);
    std::vector<F> v;
    v.reserve(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        v.push_back(make(d(rng), d(rng), d(rng)));
    return v;
}

void BM_Double_CQD_Matrix(benchmark::State& state)
{
    const CQD_Matrix m = pose();
    const auto in = randomTriples<CQD_Point>([](double x, double y, double z) { return CQD_Point(x, y, z); });
    std::vector<CQD_Point> out(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = m * in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_Double_Eigen(benchmark::State& state)
{
    const Eigen::Isometry3d t = eigenPose();
    const auto in = randomTriples<Eigen::Vector3d>([](double x, double y, double z) { return Eigen::Vector3d(x, y, z); });
    std::vector<Eigen::Vector3d> out(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = t * in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_Double_Eigen_Matrix3Xd(benchmark::State& state)
{
    const Eigen::Isometry3d t = eigenPose();
    const auto v = randomTriples<Eigen::Vector3d>([](double x, double y, double z) { return Eigen::Vector3d(x, y, z); });
    Eigen::Matrix3Xd in(3, kPoints), out(3, kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        in.col(Eigen::Index(i)) = v[i];
    for (auto _ : state) {
        out.noalias() = t.linear() * in;
        out.colwise() += t.translation();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_Float_CQD_Matrix(benchmark::State& state)
{
    const CQD_Matrix m = pose();
    const auto in = randomTriples<_S_fPoint>([](double x, double y, double z) { return _S_fPoint{float(x), float(y), float(z)}; });
    std::vector<_S_fPoint> out(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i) {
            _S_fPoint p = in[i];
            m.TransformFloatPoint(p);
            out[i] = p;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

// The same arithmetic: widened to double, transformed, narrowed.
void BM_Float_Eigen(benchmark::State& state)
{
    const Eigen::Isometry3d t = eigenPose();
    const auto in = randomTriples<Eigen::Vector3f>([](double x, double y, double z) { return Eigen::Vector3f(float(x), float(y), float(z)); });
    std::vector<Eigen::Vector3f> out(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = (t * in[i].cast<double>()).cast<float>();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_Float_CQD_Matrix_Buffer(benchmark::State& state)
{
    const CQD_Matrix m = pose();
    auto pts = randomTriples<_S_fPoint>([](double x, double y, double z) { return _S_fPoint{float(x), float(y), float(z)}; });
    const CQD_Matrix back = [&] { CQD_Matrix r; r.RigidInverse(m); return r; }();
    for (auto _ : state) {
        m.TransformFloatPoints(pts.data(), pts.size());
        back.TransformFloatPoints(pts.data(), pts.size());
        benchmark::DoNotOptimize(pts.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints * 2);
}

// In place, as the scan path moves each converted camera point.
void BM_QD_TransformPoint(benchmark::State& state)
{
    const CQD_Matrix m = pose();
    CQD_Matrix back;
    back.RigidInverse(m);
    auto pts = randomTriples<CQD_CameraPoint>([](double x, double y, double z) { return CQD_CameraPoint(x, y, z); });
    for (auto _ : state) {
        for (CQD_CameraPoint& p : pts)
            QD_TransformPoint(p, m);
        for (CQD_CameraPoint& p : pts)
            QD_TransformPoint(p, back);
        benchmark::DoNotOptimize(pts.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints * 2);
}

// The same camera points, moved through Eigen views of their coordinates.
void BM_InPlace_Eigen_CameraPoints(benchmark::State& state)
{
    const Eigen::Isometry3d t = eigenPose();
    const Eigen::Isometry3d back = t.inverse();
    auto pts = randomTriples<CQD_CameraPoint>([](double x, double y, double z) { return CQD_CameraPoint(x, y, z); });
    for (auto _ : state) {
        for (CQD_CameraPoint& p : pts) {
            Eigen::Map<Eigen::Vector3d> v(&p.x);
            v = t * v;
        }
        for (CQD_CameraPoint& p : pts) {
            Eigen::Map<Eigen::Vector3d> v(&p.x);
            v = back * v;
        }
        benchmark::DoNotOptimize(pts.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints * 2);
}

// Packed 24-byte points: less memory to stream than a camera point holds.
void BM_InPlace_Eigen_Packed(benchmark::State& state)
{
    const Eigen::Isometry3d t = eigenPose();
    const Eigen::Isometry3d back = t.inverse();
    auto pts = randomTriples<Eigen::Vector3d>([](double x, double y, double z) { return Eigen::Vector3d(x, y, z); });
    for (auto _ : state) {
        for (Eigen::Vector3d& p : pts)
            p = t * p;
        for (Eigen::Vector3d& p : pts)
            p = back * p;
        benchmark::DoNotOptimize(pts.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints * 2);
}

} // namespace

BENCHMARK(BM_Double_CQD_Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Eigen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Eigen_Matrix3Xd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Float_CQD_Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Float_CQD_Matrix_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Float_Eigen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QD_TransformPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InPlace_Eigen_CameraPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InPlace_Eigen_Packed)->Unit(benchmark::kMillisecond);
