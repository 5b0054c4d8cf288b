// A full mounting identification of 60 poses x 500 points, on one core and on the whole OpenMP team.
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"
#include "framework/calibration/tests/sphere_scene.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"

#include "testing/quiet_benchmark_main.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <string>

namespace {

// Times a mounting identification on a generated sphere scene for several OpenMP team sizes and
// prints each result beside the one-core time. Scan builds the input, BM_Identify runs the timed
// loop, and RatioReporter turns the finished runs into seconds and ratios. The reporter keeps the
// one-core time in g_oneCoreSeconds, so the run with argument 1 has to come before the runs
// compared with it.
constexpr double kGoalSeconds = 1.0;  // one core
double g_oneCoreSeconds = 0;

ident_test::Tables Scan()
{
    ident_test::SphereScene scene;
    scene.pointsPerLine = 500;
    return ident_test::ToTables(ident_test::GenerateLines(scene), true);
}

void BM_Identify(benchmark::State& state)
{
    // 0 stands for every processor.
    const int threads = state.range(0) > 0 ? int(state.range(0)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    // Built before the timed loop, so generating the scene does not count in the result.
    const ident_test::Tables scan = Scan();
    bool ok = true;
    for (auto _ : state) {
        // Default tuning and new copies of both tables keep one iteration from starting with what
        // the last one left behind.
        CurrentIdentTuning() = IdentTuning();
        CMatrix points = scan.points, poses = scan.poses;
        CQD_Matrix mounting;
        CQD_Point centre;
        double sigma = 0;
        // After a first failure the && stops further calls, and the run is then marked as an error
        // below.
        ok = ok && CQD_LMSIdent().Identify(mounting, centre, sigma, points, poses, 25, true, 0, 1e-5, {});
        benchmark::DoNotOptimize(sigma);
    }
    if (!ok)
        state.SkipWithError("the identification failed");
    state.counters["threads"] = threads;
    state.counters["points"] = double(scan.points.GetNumRows());
    // Rate and invert together give seconds per iteration: 4 iterations in 2 s show as 0.5.
    state.counters["seconds"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
}
// Argument 1 is registered first because the speed-up lines need its time; the reporter's division
// by 1e3 relies on the millisecond unit.
BENCHMARK(BM_Identify)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Prints the one-core time against the goal and the speed-up of the whole team.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs have no usable time, and aggregates such as a mean would repeat the runs
            // themselves.
            if (run.error_occurred || run.aggregate_name != "")
                continue;
            const double seconds = run.GetAdjustedRealTime() / 1e3;
            if (run.run_name.args == "1") {
                g_oneCoreSeconds = seconds;
                GetOutputStream() << "  one core: " << seconds << " s, " << seconds / kGoalSeconds
                                  << " of the 1 s goal\n";
            } else if (g_oneCoreSeconds > 0) {
                GetOutputStream() << "  " << run.counters.at("threads").value << " threads: speed-up "
                                  << g_oneCoreSeconds / seconds << " over one core\n";
            }
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The identification logs its progress on standard output.
    RatioReporter reporter;
    return testing_support::RunBenchmarksQuietly(argc, argv, reporter);
}
