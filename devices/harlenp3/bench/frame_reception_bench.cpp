// Frame reassembly speed in memory and frame reception on loopback from the simulated head.
#include "devices/harlenp3/frame_assembler.h"
#include "devices/harlenp3/harlen_library.h"
#include "devices/harlenp3/include/api_harlenp3.h"
#include "platform/net_icmp.h"
#include "platform/net_neighbour.h"
#include "platform/udp_socket.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kLineData = 2047 * 4;   // one 32-bit word per column
constexpr size_t kImageData = 2048 * 1088;
constexpr size_t kOwnPayload = 1440;     // 1,444-byte datagrams
constexpr size_t kStreamPayload = 1436;

std::vector<Bytes> ownFrame(uint16_t number)
{
    std::vector<Bytes> f;
    uint8_t index = 1;
    auto add = [&](char type, size_t payload) {
        Bytes b(4 + payload, 0x11);
        b[0] = uint8_t(type);
        b[1] = index++;
        b[2] = uint8_t(number >> 8);
        b[3] = uint8_t(number);
        f.push_back(std::move(b));
    };
    add('Q', 12);
    for (size_t at = 0; at < kLineData; at += kOwnPayload)
        add('R', std::min(kOwnPayload, kLineData - at));
    add('T', 8);
    return f;
}

std::vector<Bytes> streamFrame()
{
    std::vector<Bytes> f;
    auto add = [&](uint32_t format, uint32_t id, size_t payload) {
        Bytes b(8 + payload, 0x22);
        b[0] = b[1] = b[2] = 0;
        b[3] = 1;
        b[4] = uint8_t(format);
        b[5] = uint8_t(id >> 16);
        b[6] = uint8_t(id >> 8);
        b[7] = uint8_t(id);
        f.push_back(std::move(b));
    };
    add(1, 0, 36);
    uint32_t id = 1;
    for (size_t at = 0; at < kImageData; at += kStreamPayload)
        add(3, id++, std::min(kStreamPayload, kImageData - at));
    add(2, id, 8);
    return f;
}

void assemble(benchmark::State& state, uint8_t mode, bool stream)
{
    Bytes frame(harlen::kFrameBufferSize);
    harlen::FrameBook book;
    harlen::FrameAssembler a(frame.data(), frame.size(), book);
    const std::vector<Bytes> f = stream ? streamFrame() : ownFrame(0);
    size_t bytes = 0, datagrams = 0;
    for (auto _ : state) {
        book.firstFrame = true; // the same frame number every time
        a.begin(mode, 0);
        for (const Bytes& d : f)
            a.accept(d.data(), d.size());
        if (a.result() != 0)
            state.SkipWithError("frame not assembled");
        bytes += a.frameBytes();
        datagrams += f.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["datagrams/s"] = benchmark::Counter(double(datagrams), benchmark::Counter::kIsRate);
}

void BM_AssembleLineFrame(benchmark::State& state) { assemble(state, 1, false); }
void BM_AssembleImageFrame(benchmark::State& state) { assemble(state, 3, true); }

class AlwaysAnswers : public platform::EchoProbe {
public:
    platform::EchoResult echo(uint32_t, const void*, size_t, int) override { return platform::EchoResult::Reply; }
};

// Launch, wait, copy out: frames from the simulated head through the receive thread.
// With `queued`, each frame is already in the socket's buffer when the launch comes,
// so the time is the receiver's own (drain and reassembly) rather than the sender's.
void receive(benchmark::State& state, uint8_t mode, size_t data, size_t payload, bool queued = false)
{
    harlensim::HarlenP3Sim sim;
    setenv("QUENDA_HARLEN_ADDRESS", "127.0.0.1", 1);
    setenv("QUENDA_HARLEN_DISCOVERY_PORT", std::to_string(sim.discoveryPort()).c_str(), 1);
    harlen::Environment& env = harlen::environment();
    env.openProbe = [](std::string*) { return std::make_unique<AlwaysAnswers>(); };
    env.openNeighbours = []() -> std::unique_ptr<platform::NeighbourTable> { return nullptr; };
    const uint16_t port = devicesim::freeUdpPort();
    HarlenDevice* h = Harlen_Open("127.0.0.1", sim.commandPort(), port, 500, 500);
    if (!h) {
        state.SkipWithError("open failed");
        return;
    }
    Bytes fill(data);
    for (size_t i = 0; i < data; ++i)
        fill[i] = uint8_t(i * 13);
    sim.setFrameData(fill, payload);
    Harlen_SetAcquisitionMode(h, mode, 0);
    sim.setStreamOnLaunch(!queued);
    Bytes out(harlen::kFrameBufferSize);
    std::vector<double> latency;
    size_t bytes = 0, lost = 0, datagrams = 0;
    uint32_t launched = 0;
    for (auto _ : state) {
        if (queued) {
            state.PauseTiming();
            sim.sendFrameNow();
            state.ResumeTiming();
        }
        Harlen_LaunchAcquisition(h, 5000);
        ++launched;
        uint32_t size = 0;
        const int r = Harlen_WaitForImageReady(h, &size);
        const auto available = std::chrono::steady_clock::now();
        if (r != 0 || Harlen_GetImage(h, out.data()) != 0) {
            ++lost;
            continue;
        }
        bytes += size;
        state.PauseTiming();
        while (sim.framesFinished() < launched)
            std::this_thread::yield();
        if (!queued)
            latency.push_back(std::chrono::duration<double, std::micro>(available - sim.lastFrameSentAt()).count());
        datagrams += sim.lastFrameDatagrams().size();
        state.ResumeTiming();
    }
    Harlen_Close(h);
    harlen::resetEnvironment();
    std::sort(latency.begin(), latency.end());
    auto pct = [&](double p) { return latency.empty() ? 0.0 : latency[std::min(latency.size() - 1, size_t(p * latency.size()))]; };
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations() - lost), benchmark::Counter::kIsRate);
    state.counters["datagrams/s"] = benchmark::Counter(double(datagrams), benchmark::Counter::kIsRate);
    state.counters["lost"] = double(lost);
    if (!queued) {
        state.counters["p50_us"] = pct(0.50);
        state.counters["p99_us"] = pct(0.99);
    }
}

void BM_LoopbackLineFrames(benchmark::State& state) { receive(state, 1, kLineData, kOwnPayload); }
void BM_LoopbackImageFrames(benchmark::State& state) { receive(state, 3, kImageData, kStreamPayload); }
void BM_QueuedImageFrames(benchmark::State& state) { receive(state, 3, kImageData, kStreamPayload, true); }
void BM_QueuedLineFrames(benchmark::State& state) { receive(state, 1, kLineData, kOwnPayload, true); }

} // namespace

BENCHMARK(BM_AssembleLineFrame);
BENCHMARK(BM_AssembleImageFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopbackLineFrames)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_LoopbackImageFrames)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuedLineFrames)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_QueuedImageFrames)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
