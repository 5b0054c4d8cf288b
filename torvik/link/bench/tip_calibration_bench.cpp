// The tip calibration on 15, 60 and 1,000 touches of a reference sphere (100 rounds of the fit each).
#include "torvik/link/arm_record.h"
#include "torvik/link/tip_calibration.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace torvik;

// Poses whose tips, with the probe translation short by (0.8, -1.3, 2.1), touch a sphere of 15.7 mm.
std::vector<double> touches(int n)
{
    // The fixed seed gives every run the same touches, which keeps timings and errors comparable.
    std::mt19937 rng(8);
    std::normal_distribution<double> g(0, 1);
    const double offset[3] = {0.8, -1.3, 2.1}, centre[3] = {40, -25, 310}, radius = 15.7;
    std::vector<double> poses;
    for (int i = 0; i < n; ++i) {
        // Four normal draws scaled to length 1 make a unit quaternion with no preferred
        // orientation. The three draws for u below do the same for the direction of the touch.
        double q[4] = {g(rng), g(rng), g(rng), g(rng)};
        const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (double& v : q)
            v /= norm;
        const double w = q[0], x = q[1], y = q[2], z = q[3];
        const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                             2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                             2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
        double u[3] = {g(rng), g(rng), g(rng)};
        const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (int row = 0; row < 3; ++row) {
            const double tip = centre[row] + radius * u[row] / un;
            // The pose's position plus the turned offset must give the tip, so the offset is
            // subtracted here. Unturned and with u along x, the tip is (55.7, -25, 310) and the
            // stored position (54.9, -23.7, 307.9).
            const double turned = r[3 * row] * offset[0] + r[3 * row + 1] * offset[1] + r[3 * row + 2] * offset[2];
            poses.insert(poses.end(), {r[3 * row], r[3 * row + 1], r[3 * row + 2], tip - turned});
        }
        // Completes the pose to 16 doubles in row order, the layout in which n poses are handed to
        // the calibration.
        poses.insert(poses.end(), {0, 0, 0, 1});
    }
    return poses;
}

// The touches are made once, outside the timed loop, but each round works on fresh copies of the
// poses and the record so that no round starts from another's result. The copying is part of the
// measured time.
void BM_TipCalibration(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<double> generated = touches(n);
    ArmRecord record;
    record.axisCount = 6;
    record.modelType = 1;
    double result[4] = {};
    double error = 0;
    for (auto _ : state) {
        std::vector<double> poses = generated;
        ArmRecord r = record;
        benchmark::DoNotOptimize(CalibrateProbeOnSphere(r, poses.data(), n, 3, 12.7, result));
        // Sums the absolute differences from the offset built into touches(), so a perfect fit
        // gives 0. The counter shows the last round's value.
        error = std::abs(result[0] - 0.8) + std::abs(result[1] + 1.3) + std::abs(result[2] - 2.1);
    }
    state.counters["offset_error_mm"] = error;
}
BENCHMARK(BM_TipCalibration)->Arg(15)->Arg(60)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
