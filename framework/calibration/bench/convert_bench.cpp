// Throughput of the line conversion on 2,048-point lines, one and two imagers, with and without cleaning and maps.
#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/calibration_random.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/calibration/model_ini.h"
#include "framework/config/config_settings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 2048, kColumns = 1280, kGrid = 8;
constexpr int kPoints = 2048;

// An 8 x 8 grid of cells over a 2048-line, 1280-column image, each with the same smooth map.
std::unique_ptr<CQD_Calibration> MakeCalibration(int imager, double vShift)
{
    const double a[8] = {-50, 0.05, 0.001, 100 + vShift, 0.001, 0.08, 1e-5, 2e-5};
    const double b[4] = {0.1, 1e-5, -1e-5, 1e-9};
    std::vector<uint8_t> map(size_t(kLines) * kColumns);
    for (int c = 0; c < kColumns; ++c)
        for (int l = 0; l < kLines; ++l)
            map[size_t(c) * kLines + l] = uint8_t(1 + (l * kGrid / kLines) * kGrid + c * kGrid / kColumns);
    const int cells = kGrid * kGrid;
    std::vector<double> as, bs, s(4 * cells, 0), t(4 * cells, 0);
    std::vector<int32_t> idx;
    std::vector<Noeud> nodes;
    for (int q = 0; q < cells; ++q) {
        as.insert(as.end(), a, a + 8);
        bs.insert(bs.end(), b, b + 4);
        // Node i of the grid: U (here along the image lines) runs with i % 9, V (along the columns) with i / 9.
        const int l = q / kGrid, c = q % kGrid;
        const int corner[4] = {(c + 1) * (kGrid + 1) + l, (c + 1) * (kGrid + 1) + l + 1, c * (kGrid + 1) + l + 1,
                               c * (kGrid + 1) + l};
        for (int k = 0; k < 4; ++k) {
            idx.push_back(corner[k]);
            Noeud n;
            const double L = double(corner[k] % (kGrid + 1)) * (kLines - 1) / kGrid;
            const double C = double(corner[k] / (kGrid + 1)) * (kColumns - 1) / kGrid;
            const double d = 1 + a[6] * L + a[7] * C;
            n.UVW = CQD_Point((a[0] + a[1] * L + a[2] * C) / d, (a[3] + a[4] * L + a[5] * C) / d, 0);
            n.L = L;
            n.C = C;
            nodes.push_back(n);
        }
        s[4 * q + 0] = 0.5;
        t[4 * q + 0] = 0.5;
    }
    auto calibration = std::make_unique<CQD_Calibration>(
        CQD_String(u"Corvel CV120"), 42, 0u, imager, 20.0, 0, kLines - 1, 0, kColumns - 1, cells,
        (kGrid + 1) * (kGrid + 1), map.data(), as.data(), bs.data(), nodes.data(), idx.data(), s.data(), t.data(),
        1, 1, 2024, 1, 1, 2024, 1, 1, 2024, CQD_Point(), CQD_Matrix(), uint8_t(0));
    return calibration;
}

// The line as the scanner sends it: one sub-pixel column per image line.
std::vector<_S_point_lc> MakeLine(double shift)
{
    std::vector<_S_point_lc> line(kPoints);
    for (int k = 0; k < kPoints; ++k)
        line[k] = {float(k), float(std::round((640 + 200 * std::sin(k / 300.0) + shift) * 32) / 32)};
    return line;
}

// What a calibration read from its file carries: the model's filters, a float map and a pivot.
void CleanAndCorrect(CQD_Calibration& c)
{
    class NoFile : public ModelIniReader {
        CQD_String ReadText(const char16_t*, const char16_t*) const override { return {}; }
    };
    VideoSetupDefaults(c, NoFile());
    c.ComputeLaserPlaneCorners();
    c.m_MapFloat = static_cast<float*>(CalAlloc(sizeof(float) * 1000 * 1000));
    for (int i = 0; i < 1000 * 1000; ++i)
        c.m_MapFloat[i] = 0.001f * float(i % 7);
    c.m_MapU0 = -60;
    c.m_MapV0 = 90;
    c.m_MapUScale = 1000.0 / 130;
    c.m_MapVScale = 1000.0 / 130;
    c.m_PivotA = 1e-4;
    c.m_PivotB = 0.002;
}

void Report(benchmark::State& state, size_t pointsPerLine, size_t pointsOut)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pointsPerLine));
    state.counters["points_out"] = double(pointsOut);
    // A gigabit scanner link carries about 60 million 16-bit image words per second.
    state.counters["x_link_rate"] =
        benchmark::Counter(double(state.iterations()) * double(pointsPerLine) / 60e6, benchmark::Counter::kIsRate);
}

void OneImager(benchmark::State& state)
{
    QD_SetConfigPositioningRunning(false);
    auto c = MakeCalibration(1, 0);
    if (state.range(0))
        CleanAndCorrect(*c);
    const auto line = MakeLine(0);
    CQD_ConvertedLine out;
    for (auto _ : state) {
        c->ConvertLaserLine(line.data(), line.size(), nullptr, nullptr, 0, nullptr, 25.0, true, true, out);
        benchmark::DoNotOptimize(out.points.data());
    }
    Report(state, line.size(), out.points.size());
}

void TwoImagers(benchmark::State& state)
{
    QD_SetConfigPositioningRunning(false);
    auto c = MakeCalibration(1, 0);
    auto second = MakeCalibration(2, 0.003);
    std::swap(c->m_Imageur2, second->m_Imageur2);
    c->m_HasImageur2 = true;
    c->m_BiCamera = true;
    if (state.range(0))
        CleanAndCorrect(*c);
    CalSrand(1);
    const auto a = MakeLine(0);
    auto b = MakeLine(0.4);
    std::reverse(b.begin(), b.end());
    CQD_ConvertedLine out;
    for (auto _ : state) {
        c->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 25.0, true, true, out);
        benchmark::DoNotOptimize(out.points.data());
    }
    Report(state, a.size() + b.size(), out.points.size());
}

// The toolkit's own call: kernel lists in, a new point list (one block) out per line.
void OneImagerLists(benchmark::State& state)
{
    QD_SetConfigPositioningRunning(false);
    auto c = MakeCalibration(1, 0);
    if (state.range(0))
        CleanAndCorrect(*c);
    const auto points = MakeLine(0);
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
    QD_SetConfigPositioningRunning(false);
    auto c = MakeCalibration(1, 0);
    auto second = MakeCalibration(2, 0.003);
    std::swap(c->m_Imageur2, second->m_Imageur2);
    c->m_HasImageur2 = true;
    c->m_BiCamera = true;
    if (state.range(0))
        CleanAndCorrect(*c);
    CalSrand(1);
    const auto a = MakeLine(0);
    auto b = MakeLine(0.4);
    std::reverse(b.begin(), b.end());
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

// Argument 1: the model's filters, field limits, float correction map and pivot on.
BENCHMARK(OneImager)->Arg(0)->Arg(1);
BENCHMARK(TwoImagers)->Arg(0)->Arg(1);
BENCHMARK(OneImagerLists)->Arg(0)->Arg(1);
BENCHMARK(TwoImagersLists)->Arg(0)->Arg(1);
