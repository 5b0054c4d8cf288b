// Benchmark of the line road for 2,048-point lines: throughput, and latency from the record being posted to
// its XYZ line being available to the client, at 500 and 5,000 lines per second. The calibration's
// conversion of the same line is timed alone, so the core's own share is the difference.
#include "core/laser_queues.h"
#include "core/line_decoding.h"
#include "core/xyz_output.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/toolkit_error.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace {
std::atomic<uint64_t> allocations{0};
}

// Every allocation of the program is counted, to show that a line in steady state makes none.
void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

// The client answers every position request at once, as an arm plug-in's triggered pose would.
class AnsweringHost : public core::ScanHost {
public:
    core::LaserQueues* queues = nullptr;
    void sendClient(uint8_t code, const void* data, int32_t) override
    {
        if (code != 31)
            return;
        int32_t request[2];
        std::memcpy(request, data, 8);
        double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        p[12] = request[1] * 0.5; // moves 0.5 mm a line: the step filter passes it
        queues->setMachinePosition(p, nullptr);
    }
    bool hasClient() const override { return true; }
    void setPluginBusy(bool) override {}
    void requestAcquisition() override {}
    bool poseFromAxes(const double[6], CQD_Matrix&) override { return false; }
    void pumpMessages() override {}
};

struct Road {
    Road()
    {
        host.queues = &queues;
        queues.machineType = output.machineType = 10;
        // Format 3, 2,048 points spread over the image.
        words.push_back(3);
        words.push_back(4096);
        for (int k = 0; k < 2048; ++k) {
            words.push_back(static_cast<uint16_t>(100 + (k * 7) % 800));
            words.push_back(static_cast<uint16_t>((100 + (k * 13) % 1000) * 32 + k % 32));
        }
        xyz.resize(3 * 2048);
        for (int k = 0; k < 3 * 2048; ++k)
            colours.push_back(static_cast<uint8_t>(k * 37));
        colourOut.resize(1 + 3 * 2048);
    }
    // Posts one record and fetches its XYZ line; false when it did not come out whole.
    bool once(int32_t trigger, bool withColours = false)
    {
        LaserLineProfile record{};
        record.words = words.data();
        record.colours = withColours ? colours.data() : nullptr;
        record.wordCount = static_cast<uint32_t>(words.size());
        record.triggerId = trigger;
        record.temperature = 20.0;
        queues.callbackSensor(&record);
        int32_t n1, n2, number, frame;
        double pose[16];
        uint8_t data;
        const core::XYZLineBuffers buffers{&n1, &n2, xyz.data(), pose, &data, &number, &frame,
                                           withColours ? colourOut.data() : nullptr};
        return output.getXYZLaserLine(queues, calibration.get(), buffers) > 0 && frame == trigger && n1 > 0 &&
               (!withColours || colourOut[0] == 1);
    }

    std::unique_ptr<CQD_Calibration> calibration =
        calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    std::unique_ptr<platform::Mutex> video = platform::Mutex::create(u"BenchVideoMutex", false);
    std::unique_ptr<platform::Mutex> position = platform::Mutex::create(u"BenchPositionMutex", false);
    AnsweringHost host;
    core::LaserQueues queues{host, *video, *position};
    core::XYZOutput output;
    std::vector<uint16_t> words;
    std::vector<double> xyz;
    std::vector<uint8_t> colours, colourOut; // the record's 3 bytes a point, the client's buffer
};

// Each line is timed apart as well: the machine slows down in phases of seconds, and the fastest tenth
// of the lines shows what the code costs when it runs undisturbed.
class LineTimes {
public:
    LineTimes() { m_Us.reserve(1 << 20); }
    template <typename Work> void time(Work work)
    {
        const auto start = Clock::now();
        work();
        if (m_Us.size() < m_Us.capacity())
            m_Us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    void report(benchmark::State& state)
    {
        if (m_Us.empty())
            return;
        std::sort(m_Us.begin(), m_Us.end());
        state.counters["p10_us"] = m_Us[m_Us.size() / 10];
        state.counters["p50_us"] = m_Us[m_Us.size() / 2];
    }

private:
    std::vector<double> m_Us;
};

void BM_LineRoadThroughput(benchmark::State& state)
{
    Road road;
    LineTimes times;
    int32_t trigger = 0;
    for (int k = 0; k < 20; ++k) // the queues and the per-line buffers grow to their size
        road.once(trigger++);
    const uint64_t before = allocations.load();
    for (auto _ : state)
        times.time([&] {
            if (!road.once(trigger++))
                state.SkipWithError("line lost");
        });
    const auto lines = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["allocations_per_line"] = static_cast<double>(allocations.load() - before) / lines;
    state.SetItemsProcessed(state.iterations());
    state.counters["points_per_line"] = 2048;
    times.report(state);
}
BENCHMARK(BM_LineRoadThroughput)->Unit(benchmark::kMicrosecond);

// The same line with its colours, copied into the queue and out to the client's colour buffer.
void BM_ColourLineRoadThroughput(benchmark::State& state)
{
    Road road;
    LineTimes times;
    int32_t trigger = 0;
    for (auto _ : state)
        times.time([&] {
            if (!road.once(trigger++, true))
                state.SkipWithError("line lost");
        });
    state.SetItemsProcessed(state.iterations());
    times.report(state);
}
BENCHMARK(BM_ColourLineRoadThroughput)->Unit(benchmark::kMicrosecond);

// The calibration's share of one line: the same decoded points through `ConvertLaserLine` alone.
void BM_ConversionOfTheSameLine(benchmark::State& state)
{
    Road road;
    core::DecodedLine decoded;
    core::decodeImageWords(road.words.data(), road.words.size(), true, false, decoded);
    CQD_ConvertedLine converted;
    LineTimes times;
    for (auto _ : state)
        times.time([&] {
            road.calibration->ConvertLaserLine(decoded.imager1.data(), decoded.imager1.size(), nullptr, nullptr, 0,
                                               nullptr, 20.0, true, true, converted);
            benchmark::DoNotOptimize(converted.points.data());
        });
    state.SetItemsProcessed(state.iterations());
    times.report(state);
}
BENCHMARK(BM_ConversionOfTheSameLine)->Unit(benchmark::kMicrosecond);

// The core's own share, measured in one run: each step times a line through the road and then the
// conversion of the same line alone, so that both meet the same phase of the machine; the share is the
// difference of each pair.
void BM_CoreShareOfALine(benchmark::State& state)
{
    Road road;
    core::DecodedLine decoded;
    core::decodeImageWords(road.words.data(), road.words.size(), true, false, decoded);
    CQD_ConvertedLine converted;
    std::vector<double> shares;
    shares.reserve(1 << 20);
    int32_t trigger = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!road.once(trigger++))
            state.SkipWithError("line lost");
        const auto middle = Clock::now();
        road.calibration->ConvertLaserLine(decoded.imager1.data(), decoded.imager1.size(), nullptr, nullptr, 0,
                                           nullptr, 20.0, true, true, converted);
        benchmark::DoNotOptimize(converted.points.data());
        const auto end = Clock::now();
        if (shares.size() < shares.capacity())
            shares.push_back(std::chrono::duration<double, std::micro>((middle - start) - (end - middle)).count());
    }
    if (shares.empty())
        return;
    std::sort(shares.begin(), shares.end());
    state.counters["core_p10_us"] = shares[shares.size() / 10];
    state.counters["core_p50_us"] = shares[shares.size() / 2];
}
BENCHMARK(BM_CoreShareOfALine)->Unit(benchmark::kMicrosecond);

// Lines posted on a fixed schedule; the latency runs from the post to the XYZ line in the client's buffer.
void BM_LineRoadLatency(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const auto period = std::chrono::nanoseconds(static_cast<int64_t>(1e9 / rate));
    Road road;
    std::vector<double> latencies;
    int32_t trigger = 0;
    // Every second of lines counts: a few hundred lines alone make a p99 of their worst handful.
    latencies.reserve(static_cast<size_t>(rate) * static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const int lines = static_cast<int>(rate); // one second of lines
        auto next = Clock::now();
        for (int k = 0; k < lines; ++k) {
            next += period;
            while (Clock::now() < next) {
            }
            const auto posted = Clock::now();
            if (!road.once(trigger++))
                state.SkipWithError("line lost");
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - posted).count());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[std::min(latencies.size() - 1, size_t(q * latencies.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["lines_per_s"] = rate;
}
BENCHMARK(BM_LineRoadLatency)->Arg(500)->Arg(5000)->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace
