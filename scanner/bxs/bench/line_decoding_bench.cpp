// Two-imager lines decoded per second (frames A and B of 1,022 points each into one record), against 10x the unit's fastest line rate.
#include "scanner/bxs/frame_decoder.h"
#include "scanner/bxs/tests/frame_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The unit's fastest line: 1,000 / (0.125 ms + 2.02 ms) lines per second at the shortest exposure.
constexpr double kUnitLineRate = 1000.0 / (0.125 + 2.02);
// 1,000 / 2.145 is about 466 lines per second, so the goal is about 4,662.
constexpr double kGoal = 10 * kUnitLineRate;

// Builds both frames once and times only their decoding, with the production setting on for
// argument 0 and off for argument 1.
void BM_TwoImagerLine(benchmark::State& state)
{
    const bool withMap = state.range(0) != 0;
    bxs::test::Frame a(0), b(1);
    for (int l = 2; l <= 1023; ++l) {
        const uint32_t pos = uint32_t(32 * (300 + 50 * std::sin(l * 0.01)));
        a.point(l, 0, pos, 8, 4);
        b.point(l, 1, pos + 17, 9, 4);
    }
    std::vector<uint8_t> map(2048 * 1024, 1);
    bxs::DecodeSettings s;
    s.production = !withMap;
    s.log = false;
    for (int imager : {0, 1})
        s.maps[imager] = {map.data(), int64_t(map.size()), 1, 0, 1024};
    // One record serves every iteration, so its set-up is not timed.
    bxs::test::Record rec;
    for (auto _ : state) {
        bxs::BuildTwoImagerRecord(rec.r, a.data(), b.data(), s);
        benchmark::DoNotOptimize(rec.r.wordCount);
    }
    // A whole record is 3 words and 4 per point, 4,091 in all; without this check a decode that
    // lost points would pass as a fast one.
    if (rec.r.wordCount != 3 + 4 * 1022)
        state.SkipWithError("the frames did not decode whole");
    state.counters["lines_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["goal_lines_per_s"] = kGoal;
}
BENCHMARK(BM_TwoImagerLine)->Arg(0)->Arg(1)->ArgName("pixel_map");

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Adds the ratio to the goal below the normal report; runs without the lines_per_s counter are
    // passed over.
    struct Ratio : benchmark::ConsoleReporter {
        bool ReportContext(const Context& c) override { return ConsoleReporter::ReportContext(c); }
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const auto it = r.counters.find("lines_per_s");
                if (it != r.counters.end())
                    std::printf("%s: %.0f two-imager lines/s = %.1f x the goal (10 x %.0f lines/s)\n",
                                r.benchmark_name().c_str(), double(it->second), double(it->second) / kGoal,
                                kUnitLineRate);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
