// Latency from a post on a worker thread to its dispatch on the owner thread, at steady message rates.
#include "platform/qt/message_window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/prctl.h>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Two seconds of messages at `rate` per second; the counters give latency percentiles in microseconds.
void PostToDispatchLatency(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int count = rate * 2;
    const auto period = std::chrono::nanoseconds(1000000000LL / rate);
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(count) * state.max_iterations);
    for (auto _ : state) {
        QEventLoop loop;
        int received = 0;
        platform::MessageWindow window([&](const platform::WindowMessage& m) -> std::intptr_t {
            latencies.push_back(static_cast<double>(nowNs() - static_cast<std::int64_t>(m.wParam)) / 1000.0);
            if (++received == count)
                loop.quit();
            return 0;
        });
        const auto handle = window.handle();
        std::thread poster([&] {
            prctl(PR_SET_TIMERSLACK, 1UL); // pace the posts to the microsecond
            const auto start = Clock::now();
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(start + period * i);
                platform::MessageWindow::post(handle, {37900, static_cast<std::uintptr_t>(nowNs()), 0});
            }
        });
        loop.exec();
        poster.join();
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(p * (latencies.size() - 1))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = latencies.empty() ? 0.0 : latencies.back();
    state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
}

BENCHMARK(PostToDispatchLatency)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Throughput of posting and dispatching on one thread, with no pacing.
void PostAndPump(benchmark::State& state)
{
    int received = 0;
    platform::MessageWindow window([&](const platform::WindowMessage&) -> std::intptr_t { return ++received; });
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            platform::MessageWindow::post(window.handle(), {37900, 0, i});
        platform::pumpMessages();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(PostAndPump);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
