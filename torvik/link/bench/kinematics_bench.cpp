// Forward kinematics poses per second on one core, 6 and 7 axes, both models; goal at least 10^6 per second.
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/kinematics.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace torvik;

constexpr double kGoalPosesPerSecond = 1e6;

void BM_ForwardKinematics(benchmark::State& state)
{
    const int axes = int(state.range(0));
    const int model = int(state.range(1));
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

} // namespace
