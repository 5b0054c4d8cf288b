// Latency from a post on a worker thread to its dispatch on the owner thread, at steady message rates,
// beside plain Qt posting (QCoreApplication::postEvent to a QObject) measured in the same run.
#include "platform/qt/message_window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <sys/prctl.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalUs = 200; // worst case at 1,000 messages a second
constexpr int kRounds = 5;      // each round: one second of ours, one of the peer, in turn

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

constexpr auto kPlainType = static_cast<QEvent::Type>(QEvent::User + 17);

class PlainEvent final : public QEvent {
public:
    explicit PlainEvent(std::int64_t postedNs) : QEvent(kPlainType), posted(postedNs) {}
    const std::int64_t posted;
};

// The peer: a QObject that takes the same stamp from a plain posted event.
class PlainReceiver final : public QObject {
public:
    explicit PlainReceiver(std::function<void(std::int64_t)> onStamp) : onStamp_(std::move(onStamp)) {}
    bool event(QEvent* e) override
    {
        if (e->type() != kPlainType)
            return QObject::event(e);
        onStamp_(static_cast<PlainEvent*>(e)->posted);
        return true;
    }

private:
    std::function<void(std::int64_t)> onStamp_;
};

// One second of posts at `rate`, paced by a worker thread that starts once the owner's loop runs;
// the latencies in microseconds are appended to `out`.
void runRound(bool ours, int rate, std::vector<double>& out)
{
    const int count = rate;
    const auto period = std::chrono::nanoseconds(1000000000LL / rate);
    QEventLoop loop;
    int received = 0;
    auto onStamp = [&](std::int64_t posted) {
        out.push_back(static_cast<double>(nowNs() - posted) / 1000.0);
        if (++received == count)
            loop.quit();
    };
    platform::MessageWindow window([&](const platform::WindowMessage& m) -> std::intptr_t {
        onStamp(static_cast<std::int64_t>(m.wParam));
        return 0;
    });
    PlainReceiver plain(onStamp);
    const auto handle = window.handle();
    std::atomic<bool> running{false};
    QTimer::singleShot(0, &loop, [&] { running = true; });
    std::thread poster([&] {
        prctl(PR_SET_TIMERSLACK, 1UL); // pace the posts to the microsecond
        while (!running)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + period * i);
            // Stamped before the call in both, so that each call's whole cost (its allocation too) counts.
            const std::int64_t posted = nowNs();
            if (ours)
                platform::MessageWindow::post(handle, {37900, static_cast<std::uintptr_t>(posted), 0});
            else
                QCoreApplication::postEvent(&plain, new PlainEvent(posted));
        }
    });
    loop.exec();
    poster.join();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * double(v.size() - 1))];
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

void PostToDispatchLatency(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    std::vector<double> ours, plain, oursMax, plainMax;
    ours.reserve(std::size_t(rate) * kRounds);
    plain.reserve(std::size_t(rate) * kRounds);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Alternate which goes first, so that neither always meets the same phase of the machine.
            for (bool first : {round % 2 == 0, round % 2 != 0}) {
                std::vector<double> one;
                one.reserve(std::size_t(rate));
                runRound(first, rate, one);
                (first ? oursMax : plainMax).push_back(*std::max_element(one.begin(), one.end()));
                (first ? ours : plain).insert((first ? ours : plain).end(), one.begin(), one.end());
            }
        }
    }
    state.counters["p50_us"] = percentile(ours, 0.50);
    state.counters["p99_us"] = percentile(ours, 0.99);
    state.counters["max_us"] = ours.empty() ? 0.0 : *std::max_element(ours.begin(), ours.end());
    state.counters["round_max_median_us"] = median(oursMax);
    state.counters["plain_p99_us"] = percentile(plain, 0.99);
    state.counters["plain_max_us"] = plain.empty() ? 0.0 : *std::max_element(plain.begin(), plain.end());
    state.counters["plain_round_max_median_us"] = median(plainMax);
    // Above 1: the median round's worst case is within the goal, and no worse than the peer's.
    state.counters["of_200us_goal"] = kGoalUs / std::max(median(oursMax), 1e-3);
    state.counters["of_plain_qt"] = median(plainMax) / std::max(median(oursMax), 1e-3);
    state.SetItemsProcessed(static_cast<std::int64_t>(ours.size()));
}

BENCHMARK(PostToDispatchLatency)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Throughput of posting and dispatching on one thread, with no pacing, beside plain Qt posting.
void PostAndPump(benchmark::State& state)
{
    int received = 0;
    platform::MessageWindow window([&](const platform::WindowMessage&) -> std::intptr_t { return ++received; });
    PlainReceiver plain([&](std::int64_t) { ++received; });
    double oursSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < 1000; ++i)
            platform::MessageWindow::post(window.handle(), {37900, 0, i});
        platform::pumpMessages();
        auto middle = Clock::now();
        for (int i = 0; i < 1000; ++i)
            QCoreApplication::postEvent(&plain, new PlainEvent(0));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["of_plain_qt"] = oursSeconds > 0 ? plainSeconds / oursSeconds : 0;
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
