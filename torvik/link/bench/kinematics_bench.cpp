// Forward kinematics poses per second on one core, 6 and 7 axes, both models; goal at least 10^6 per second,
// and at least the speed of a plain Eigen chain of the same model (kinematics_eigen_peer.cpp).
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/bench/kinematics_eigen_peer.h"
#include "torvik/link/kinematics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace torvik;

constexpr double kGoalPosesPerSecond = 1e6;

ArmRecord benchRecord(int axes, int model)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-180, 180);
    ArmRecord r;
    r.axisCount = axes;
    r.modelType = model;
    r.temperatureCompensation = 1;
    r.referenceTemperature = {21, 21, 21};
    for (float& k : r.kinematics)
        k = value(rng);
    for (int i = 0; i < 8; ++i)
        GetArmReading().countsPerDegree[size_t(i)] = 100;
    return r;
}

void BM_ForwardKinematics(benchmark::State& state)
{
    const int axes = int(state.range(0));
    const int model = int(state.range(1));
    const ArmRecord r = benchRecord(axes, model);
    double joints[kJointValues] = {};
    double pose[16];
    int64_t n = 0;
    for (auto _ : state) {
        joints[n % axes] += 1;
        auto k = r.kinematics;
        ArmForwardKinematics(r, k.data(), joints, {22, 23, 24}, pose);
        benchmark::DoNotOptimize(pose);
        ++n;
    }
    state.counters["poses_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    state.counters["to_goal"] = benchmark::Counter(double(n) / kGoalPosesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ForwardKinematics)->Args({6, 0})->Args({7, 0})->Args({6, 1})->Args({7, 1});

// Ours (the whole call: counts to angles, the thermal correction of a working copy, the chain) against the
// plain Eigen chain of the same model on the same angles, in alternating rounds; of_eigen is the ratio of
// the median rounds' speeds (>= 1: the goal). pose_gap_mm: the largest difference of the two poses.
void BM_AgainstEigen(benchmark::State& state)
{
    const int axes = int(state.range(0));
    const int model = int(state.range(1));
    ArmRecord r = benchRecord(axes, model);
    // Both chains on the record's values as they stand: the peer has no thermal correction.
    r.temperatureCompensation = 0;
    constexpr int kPoses = 20000;
    const int frames = axes + 1;
    double joints[kJointValues] = {}, angles[kJointValues] = {};
    double pose[16], peerPose[16];
    double gap = 0;
    std::vector<double> ours, peer;
    const auto seconds = [](auto work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        ours.push_back(seconds([&] {
            for (int n = 0; n < kPoses; ++n) {
                joints[n % axes] += 1;
                auto k = r.kinematics;
                ArmForwardKinematics(r, k.data(), joints, {22, 23, 24}, pose);
                benchmark::DoNotOptimize(pose);
            }
        }));
        for (int i = 0; i < axes; ++i)
            joints[i] -= kPoses / axes + (i < kPoses % axes ? 1 : 0);
        peer.push_back(seconds([&] {
            for (int n = 0; n < kPoses; ++n) {
                joints[n % axes] += 1;
                for (int i = 0; i < axes; ++i)
                    angles[i] = joints[i] / 100;
                if (model == 0)
                    eigen_peer::DenavitHartenbergChain(r.kinematics.data(), frames, angles, peerPose);
                else
                    eigen_peer::SixParameterChain(r.kinematics.data(), frames, angles, peerPose);
                benchmark::DoNotOptimize(peerPose);
            }
        }));
        auto k = r.kinematics;
        ArmForwardKinematics(r, k.data(), joints, {22, 23, 24}, pose);
        for (int i = 0; i < 12; ++i)
            gap = std::max(gap, std::fabs(pose[i] - peerPose[i]));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(peer.begin(), peer.end());
    const double oursTime = ours[ours.size() / 2], peerTime = peer[peer.size() / 2];
    state.counters["ours_Mposes_per_s"] = kPoses / oursTime / 1e6;
    state.counters["eigen_Mposes_per_s"] = kPoses / peerTime / 1e6;
    state.counters["of_eigen"] = peerTime / oursTime;
    state.counters["pose_gap_mm"] = gap;
}
BENCHMARK(BM_AgainstEigen)->Args({6, 0})->Args({7, 0})->Args({6, 1})->Args({7, 1})->Iterations(15);

} // namespace
