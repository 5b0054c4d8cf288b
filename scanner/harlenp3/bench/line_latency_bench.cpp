// Latency of a Harlen/P3 line from the frame's last datagram to the line callback on the host's thread.
//
// The whole plug-in road on the simulated head and board over loopback: the head's frame reassembled by
// API_HarlenP3, paired with its TriECU record, decoded on the image thread, posted to the frame window and
// handed to the line callback by the host's event loop, which then paces the next launch. Goal: p99 under
// 1 ms and no line lost at 480 lines/s (ratio_p99_to_goal below 1, lost 0). With a slow host (the callback
// takes 4 ms) the queue of posted lines stays at one line: the pacing launches only after a line is handled.
// A line is lost when the count of its launch (the simulated board latches launch x 10) is missing from the
// sequence; the rate runs from the first line to the last.
#include "scanner/harlenp3/harlen_app.h"
#include "scanner/harlenp3/harlen_ecu.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/simulated_setup/harlen_devices.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "testing/triecu_sim/triecu_sim.h"

#include "platform/clock.h"
#include "platform/qt/message_window.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Rig {
    simulated::SimulatedSetup setup;
    std::unique_ptr<simulated::SimulatedHarlenDevices> devices;
    QWidget window;
    std::unique_ptr<CQDHarlenApp> app;
};
Rig* g_rig = nullptr;

std::vector<double> g_latencyUs;
std::vector<int64_t> g_counts; // count 0 of each line: its launch x 10
std::vector<std::chrono::steady_clock::time_point> g_arrivals;
int g_slowHostMs = 0;
int g_maxPending = 0;

void OnLine(LaserLineProfile* line)
{
    if (!line)
        return;
    const auto now = std::chrono::steady_clock::now();
    g_counts.push_back(line->encoderCounts[0]);
    g_arrivals.push_back(now);
    g_latencyUs.push_back(std::chrono::duration<double, std::micro>(now - g_rig->devices->head().lastFrameSentAt()).count());
    g_maxPending = std::max(g_maxPending, g_rig->app->PendingLines());
    if (g_slowHostMs > 0)
        platform::sleepMs(uint32_t(g_slowHostMs));
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Args: lines per second, milliseconds the host's callback takes.
void BM_LineLatency(benchmark::State& state)
{
    const int frequency = int(state.range(0));
    g_slowHostMs = int(state.range(1));
    const size_t lines = size_t(frequency) * 2; // two seconds of lines
    CQDHarlenApp& app = *g_rig->app;
    for (auto _ : state) {
        g_latencyUs.clear();
        g_latencyUs.reserve(lines + 16);
        g_counts.clear();
        g_arrivals.clear();
        g_maxPending = 0;
        if (!app.BeginAcquisition(OnLine, 1, frequency, 1)) {
            state.SkipWithError("BeginAcquisition failed");
            return;
        }
        platform::pumpMessagesUntil([&] { return g_latencyUs.size() >= lines; }, 60000);
        app.EndAcquisition(nullptr);
        platform::pumpMessagesFor(20);
        // A line is lost when its launch's count is missing between the first line and the last.
        int64_t lost = 0;
        for (size_t i = 1; i < g_counts.size(); ++i)
            lost += std::max<int64_t>(0, (g_counts[i] - g_counts[i - 1]) / 10 - 1) + (g_counts[i] <= g_counts[i - 1]);
        const double seconds = g_arrivals.size() > 1
                                   ? std::chrono::duration<double>(g_arrivals.back() - g_arrivals.front()).count()
                                   : 0.0;
        // The first launch of an acquisition is the empty line: it is timed too.
        const std::vector<double> timed(g_latencyUs.begin() + 1, g_latencyUs.end());
        const double p50 = Percentile(timed, 0.50), p99 = Percentile(timed, 0.99);
        state.counters["p50_us"] = p50;
        state.counters["p99_us"] = p99;
        // The goal is for a host that keeps up; a slow host's row shows the queue and the rate.
        if (g_slowHostMs == 0)
            state.counters["ratio_p99_to_goal"] = p99 / 1000.0;
        state.counters["lines_per_s"] = seconds > 0 ? double(g_arrivals.size() - 1) / seconds : 0.0;
        state.counters["lost"] = double(lost);
        state.counters["max_queue_depth"] = g_maxPending + 1; // the line being handled counts
    }
}

} // namespace

BENCHMARK(BM_LineLatency)->Args({300, 0})->Args({480, 0})->Args({480, 4})->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    static Rig* rig = nullptr;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    rig = new Rig;
    g_rig = rig;
    if (!rig->setup.writeHarlenCalibration()) {
        std::fprintf(stderr, "cannot write the Harlen calibration\n");
        return 2;
    }
    rig->devices = std::make_unique<simulated::SimulatedHarlenDevices>();
    rig->app = std::make_unique<CQDHarlenApp>();
    if (!rig->app->Install(&rig->window) || rig->app->BeginSensor() != 1 ||
        !rig->app->BeginDigitization(nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "the Harlen/P3 plug-in did not connect to the simulated head\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rig->app->EndDigitization();
    rig->app->EndSensor();
    rig->app.reset();
    rig->devices.reset();
    delete rig;
    return 0;
}
