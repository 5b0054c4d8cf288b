// Cost of setting and waiting on events, in-process and named, and of a wake across threads.
#include "platform/named_event.h"
#include "platform/named_mutex.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using platform::Event;
using platform::EventReset;

void SetAndTake(benchmark::State& state)
{
    const bool named = state.range(0) != 0;
    const std::string n = "QDEventBench." + std::to_string(getpid());
    auto event = named ? Event::create(std::u16string(n.begin(), n.end()), EventReset::Automatic, false)
                       : Event::create(EventReset::Automatic, false);
    for (auto _ : state) {
        event->set();
        benchmark::DoNotOptimize(event->wait(0));
    }
}
BENCHMARK(SetAndTake)->Arg(0)->Arg(1);

// One round trip: set an event another thread waits on and wait for its answer.
void PingPong(benchmark::State& state)
{
    auto ping = Event::create(EventReset::Automatic, false);
    auto pong = Event::create(EventReset::Automatic, false);
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        while (ping->wait(platform::kWaitInfinite) == platform::WaitStatus::Signaled && !stop)
            pong->set();
    });
    for (auto _ : state) {
        ping->set();
        pong->wait(platform::kWaitInfinite);
    }
    stop = true;
    ping->set();
    peer.join();
}
BENCHMARK(PingPong)->UseRealTime();

void MutexWaitRelease(benchmark::State& state)
{
    auto mutex = platform::Mutex::create(u"", false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mutex->wait(100));
        mutex->release();
    }
}
BENCHMARK(MutexWaitRelease);

} // namespace
