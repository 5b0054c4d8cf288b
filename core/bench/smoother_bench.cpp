// The smoother on 10^6 scanner-line points against the bulk Delaunay insertion of the same points.
#include "core/mesh/tsx_delaunay.h"
#include "core/point_smoother.h"

#include "testing/quiet_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kGoal = 1.2; // the smoother's time over the bulk insertion's, at most
constexpr float kTolerance = 0.01f;
double g_insertionSeconds = 0;

// A scanner's output: parallel laser lines over a curved part, 0.05 mm between points and 0.2 mm
// between lines, every tenth point measured twice.
const std::vector<double>& ScannerLines()
{
    static const std::vector<double> xyz = [] {
        const size_t n = 1000000;
        std::vector<double> p;
        p.reserve(3 * n);
        for (int line = 0; p.size() < 3 * n; ++line) {
            const double y = -100 + 0.2 * line;
            for (int i = 0; i < 1000 && p.size() < 3 * n; ++i) {
                const double x = -25 + 0.05 * i, z = 5 * std::sin(x / 10) * std::cos(y / 15);
                for (int copy = 0; copy < (i % 10 == 0 ? 2 : 1) && p.size() < 3 * n; ++copy)
                    p.insert(p.end(), {x, y, z});
            }
        }
        return p;
    }();
    return xyz;
}

// What a caller of the triangulation alone does: the points as floats, one bulk insertion.
void BM_DelaunayBulkInsertion(benchmark::State& state)
{
    const std::vector<double>& xyz = ScannerLines();
    for (auto _ : state) {
        std::vector<TSX_Point> points(xyz.size() / 3);
        float largest = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            points[i] = {float(xyz[3 * i]), float(xyz[3 * i + 1]), float(xyz[3 * i + 2])};
            largest = std::max({largest, std::fabs(points[i].x), std::fabs(points[i].y), std::fabs(points[i].z)});
        }
        TSX_Delaunay triangulation(1.2f * largest, kTolerance, 0, 0, 33, 5, 200, 0.1f, 20, 5000);
        std::vector<uint8_t> kept(points.size());
        triangulation.InsertPoints(points, {}, kept);
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["points"] = double(xyz.size() / 3);
}
BENCHMARK(BM_DelaunayBulkInsertion)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// range(0): 0 duplicates removed only, 1 also smoothed (radius 0.2 mm). The copy into the host's
// array is part of the work.
void BM_Smoother(benchmark::State& state)
{
    const std::vector<double>& xyz = ScannerLines();
    core::SmootherRequest request;
    request.removeDuplicates = true;
    request.duplicateTolerance = kTolerance;
    request.smooth = state.range(0) == 1;
    request.radius = 0.2f;
    std::vector<uint8_t> kept(xyz.size() / 3);
    size_t out = 0;
    for (auto _ : state) {
        std::vector<double> result;
        core::SmoothPoints(xyz, request, result, kept, [](double) { return true; });
        auto* array = static_cast<double*>(std::malloc(result.size() * sizeof(double)));
        std::memcpy(array, result.data(), result.size() * sizeof(double));
        benchmark::DoNotOptimize(array);
        std::free(array);
        out = result.size() / 3;
    }
    state.counters["points out"] = double(out);
    state.counters["smooth"] = double(state.range(0));
}
BENCHMARK(BM_Smoother)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.aggregate_name != "")
                continue;
            const double seconds = run.GetAdjustedRealTime() / 1e3;
            if (run.run_name.function_name == "BM_DelaunayBulkInsertion")
                g_insertionSeconds = seconds;
            else if (g_insertionSeconds > 0)
                GetOutputStream() << "  " << run.benchmark_name() << ": " << seconds / g_insertionSeconds
                                  << " of the bulk insertion's time (goal: at most " << kGoal << ")\n";
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The smoother logs its grid on standard output.
    RatioReporter reporter;
    return testing_support::RunBenchmarksQuietly(argc, argv, reporter);
}
