// Throughput of the line conversion on lines of 256, 2,048 and 8,192 points, one and two imagers, with and
// without cleaning and maps.
#include "bench/scratch_folder.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/calibration_random.h"
#include "framework/calibration/model_ini.h"
#include "framework/calibration/tests/grid_calibration.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using calibration_test::GridShape;
using calibration_test::MakeGridCalibration;
using calibration_test::MakeTwoImagerGrid;

// The settings the conversion reads stay in a private folder, removed at the end.
const quenda_bench::ScratchFolder& Scratch()
{
    static const quenda_bench::ScratchFolder folder("quenda-convert-bench");
    return folder;
}

// An imager with at least as many image lines as the line has points, so that every point lies in the
// calibrated image (one point per image line: a 2,048-line image holds at most 2,048 points an imager).
GridShape ImageFor(int64_t points)
{
    GridShape g;
    g.lines = std::max<int>(g.lines, int(points));
    return g;
}

// The line as the scanner sends it: one sub-pixel column (in 1/32 pixel) per image line.
std::vector<_S_point_lc> MakeLine(int64_t points, double shift)
{
    std::vector<_S_point_lc> line(static_cast<size_t>(points));
    for (int k = 0; k < int(points); ++k)
        line[k] = {float(k), float(std::round((640 + 200 * std::sin(k / 300.0) + shift) * 32) / 32)};
    return line;
}

// Set-up 1: what a calibration read from its file carries, the model's filters and field limits, a float
// map and a pivot; set-up 2: the map and pivot alone; 0: neither.
// The map spans the field of a 2,048-line image (U from -60 to 70 mm); a taller image's field reaches
// further along U, and the map is stretched to cover it, so that no point falls off it.
void CleanAndCorrect(CQD_Calibration& c, int64_t setUp, int64_t points)
{
    class NoFile : public ModelIniReader {
        CQD_String ReadText(const char16_t*, const char16_t*) const override { return {}; }
    };
    if (setUp == 0)
        return;
    if (setUp == 1) {
        VideoSetupDefaults(c, NoFile());
        c.ComputeLaserPlaneCorners();
    }
    calibration_test::AddFloatMap(c);
    if (points > 2048)
        c.m_MapUScale /= 3.0 * double(points) / 2048;
}

// Points per second, their share of the goal of 40 million points per second on one core, and their share
// of what a gigabit scanner link carries (about 60 million 16-bit image words, one word a point, per second).
void Report(benchmark::State& state, size_t pointsPerLine, size_t pointsOut)
{
    const double points = double(state.iterations()) * double(pointsPerLine);
    state.SetItemsProcessed(int64_t(points));
    state.counters["points_out"] = double(pointsOut);
    state.counters["of_40M_goal"] = benchmark::Counter(points / 40e6, benchmark::Counter::kIsRate);
    state.counters["of_60M_per_s"] = benchmark::Counter(points / 60e6, benchmark::Counter::kIsRate);
}

// The time of each line apart: on a shared machine whole runs slow down when other work shares the
// core, so the fastest lines show what the conversion itself costs.
class LineTimes {
public:
    template <class Convert>
    void Time(Convert convert)
    {
        const auto start = std::chrono::steady_clock::now();
        convert();
        times_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    // Points per second of the line at the tenth and the fiftieth percentile of line times.
    void Report(benchmark::State& state, size_t pointsPerLine)
    {
        if (times_.empty())
            return;
        std::sort(times_.begin(), times_.end());
        const double points = double(pointsPerLine);
        state.counters["p10_points_per_s"] = points / times_[times_.size() / 10];
        state.counters["p50_points_per_s"] = points / times_[times_.size() / 2];
    }

private:
    std::vector<double> times_;
};

std::unique_ptr<CQD_Calibration> TwoImagerCalibration(int64_t setUp, int64_t points)
{
    auto c = MakeTwoImagerGrid(ImageFor(points));
    CleanAndCorrect(*c, setUp, points);
    CalSrand(1);
    return c;
}

// The two imagers' lists: imager 2 sees the line a little apart, and sends it in the opposite order.
std::vector<_S_point_lc> ImagerTwoLine(int64_t points)
{
    auto b = MakeLine(points, 0.4);
    std::reverse(b.begin(), b.end());
    return b;
}

void OneImager(benchmark::State& state)
{
    Scratch();
    QD_SetConfigPositioningRunning(false);
    auto c = MakeGridCalibration(1, ImageFor(state.range(1)));
    CleanAndCorrect(*c, state.range(0), state.range(1));
    const auto line = MakeLine(state.range(1), 0);
    CQD_ConvertedLine out;
    LineTimes times;
    for (auto _ : state) {
        times.Time([&] {
            c->ConvertLaserLine(line.data(), line.size(), nullptr, nullptr, 0, nullptr, 25.0, true, true, out);
        });
        benchmark::DoNotOptimize(out.points.data());
    }
    Report(state, line.size(), out.points.size());
    times.Report(state, line.size());
}

void TwoImagers(benchmark::State& state)
{
    Scratch();
    QD_SetConfigPositioningRunning(false);
    auto c = TwoImagerCalibration(state.range(0), state.range(1));
    const auto a = MakeLine(state.range(1), 0);
    const auto b = ImagerTwoLine(state.range(1));
    CQD_ConvertedLine out;
    LineTimes times;
    for (auto _ : state) {
        times.Time([&] {
            c->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 25.0, true, true, out);
        });
        benchmark::DoNotOptimize(out.points.data());
    }
    Report(state, a.size() + b.size(), out.points.size());
    times.Report(state, a.size() + b.size());
}

// The kernel-list form: lists in, a new point list (one block) out per line.
void OneImagerLists(benchmark::State& state)
{
    Scratch();
    QD_SetConfigPositioningRunning(false);
    auto c = MakeGridCalibration(1, ImageFor(state.range(1)));
    CleanAndCorrect(*c, state.range(0), state.range(1));
    const auto points = MakeLine(state.range(1), 0);
    CQD_ListLC line(int(points.size()), points.data());
    size_t out = 0;
    for (auto _ : state) {
        const std::unique_ptr<CQD_ListPoint> converted = c->ConvertLaserLine(&line, nullptr, 25.0, true, true);
        out = converted->GetSize();
        benchmark::DoNotOptimize(converted->GetBlock());
    }
    Report(state, points.size(), out);
}

void TwoImagersLists(benchmark::State& state)
{
    Scratch();
    QD_SetConfigPositioningRunning(false);
    auto c = TwoImagerCalibration(state.range(0), state.range(1));
    const auto a = MakeLine(state.range(1), 0);
    const auto b = ImagerTwoLine(state.range(1));
    CQD_ListLC listA(int(a.size()), a.data()), listB(int(b.size()), b.data());
    size_t out = 0;
    for (auto _ : state) {
        const std::unique_ptr<CQD_ListPoint> converted = c->ConvertLaserLine(&listA, &listB, 25.0, true, true);
        out = converted->GetSize();
        benchmark::DoNotOptimize(converted->GetBlock());
    }
    Report(state, a.size() + b.size(), out);
}

} // namespace

// First argument 0: plain; 1: the model's filters, field limits, float correction map and pivot; 2: map and
// pivot. Second: the points of each imager's line.
BENCHMARK(OneImager)->ArgsProduct({{0, 1, 2}, {256, 2048, 8192}});
BENCHMARK(TwoImagers)->ArgsProduct({{0, 1, 2}, {256, 2048, 8192}});
BENCHMARK(OneImagerLists)->ArgsProduct({{0, 1, 2}, {2048}});
BENCHMARK(TwoImagersLists)->ArgsProduct({{0, 1, 2}, {2048}});
