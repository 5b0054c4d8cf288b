// Benchmark of pushed lines: 2,048-point lines from the core's line road pushed by the server over loopback TCP to
// a client, beside the road's own rate and a plain TCP stream of the same lines, measured in one run.
#include "server/callback_relay.h"
#include "server/client_connection.h"
#include "server/command_state.h"
#include "server/core_exports.h"
#include "testing/server_client/server_link.h"

#include "core/laser_queues.h"
#include "core/toolkit_error.h"
#include "core/xyz_output.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPoints = 2048;
constexpr uint8_t kPushLines = 8;
constexpr size_t kMostLines = 1 << 20;

// The plain stream's rate measured earlier in the run, for the push's ratio to it.
double g_plainTcpLinesPerSecond = 0;

// Time the road thread spends in the push's stages: the whole relay, and its fetch alone.
Clock::duration g_relayTime{}, g_fetchTime{};

// When each line (by trigger identifier) met code 30 and when the client had it.
std::vector<Clock::time_point> g_notified(kMostLines), g_received(kMostLines);

struct Road;
Road* g_road = nullptr;

// The core's line road as the toolkit runs it for an arm: the position request answered at once,
// code 30 handed to the server's callback when the road is pushing.
class Host : public core::ScanHost {
public:
    core::LaserQueues* queues = nullptr;
    bool pushing = false;
    int32_t trigger = 0;
    void sendClient(uint8_t code, const void* data, int32_t size) override
    {
        if (code == 31) {
            int32_t request[2];
            std::memcpy(request, data, 8);
            double pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            pose[12] = request[1] * 0.5;  // 0.5 mm a line: the step filter passes it
            queues->setMachinePosition(pose, nullptr);
        } else if (code == 30 && pushing) {
            const auto now = Clock::now();
            g_notified[size_t(trigger) % kMostLines] = now;
            server::CallbackRelay::toolkitCallback(code, const_cast<void*>(data), size);
            g_relayTime += Clock::now() - now;
        }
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
        words.push_back(3);  // format 3, 2,048 points spread over the image
        words.push_back(2 * kPoints);
        for (int k = 0; k < kPoints; ++k) {
            words.push_back(static_cast<uint16_t>(100 + (k * 7) % 800));
            words.push_back(static_cast<uint16_t>((100 + (k * 13) % 1000) * 32 + k % 32));
        }
        xyz.resize(3 * kPoints);
    }
    void post(int32_t trigger)
    {
        LaserLineProfile record{};
        record.words = words.data();
        record.wordCount = static_cast<uint32_t>(words.size());
        record.triggerId = trigger;
        record.temperature = 20.0;
        host.trigger = trigger;
        queues.callbackSensor(&record);
    }
    int fetch(int* first, int* second, double* points, double* pose, unsigned char* data, int* number, int* frame,
              bool pastTheCaches = false)
    {
        const core::XYZLineBuffers buffers{first, second, points, pose, data, number, frame, nullptr, pastTheCaches};
        return output.getXYZLaserLine(queues, calibration.get(), buffers);
    }

    std::unique_ptr<CQD_Calibration> calibration =
        calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    std::unique_ptr<platform::Mutex> video = platform::Mutex::create(u"BenchServerVideo", false);
    std::unique_ptr<platform::Mutex> position = platform::Mutex::create(u"BenchServerPosition", false);
    Host host;
    core::LaserQueues queues{host, *video, *position};
    core::XYZOutput output;
    std::vector<uint16_t> words;
    std::vector<double> xyz;
};

// The road's fetch, its time counted, in either form.
template <bool PastTheCaches>
int timedFetch(int* first, int* second, double* points, double* pose, unsigned char* data, int* number, int* frame,
               unsigned char*)
{
    const auto start = Clock::now();
    const int queued = g_road->fetch(first, second, points, pose, data, number, frame, PastTheCaches);
    g_fetchTime += Clock::now() - start;
    return queued;
}

// The exports the push calls, over the road, the streamed fetch among them as the toolkit's library has it.
server::CoreExports roadExports()
{
    server::CoreExports core;
    core.GetXYZLaserLine = timedFetch<false>;
    core.GetXYZLaserLineStreamed = timedFetch<true>;
    core.GetLastErrorCode = []() { return core::takeLastError(); };
    return core;
}

// A loopback TCP connection: the server's end as a descriptor, the client's as the independent client's link.
struct Loopback {
    Loopback()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        client.connect(ntohs(address.sin_port));
        serverEnd = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        const int noDelay = 1;
        ::setsockopt(serverEnd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    }
    // The server's end as the server sets an accepted client's: non-blocking.
    void likeTheServer() const { ::fcntl(serverEnd, F_SETFL, ::fcntl(serverEnd, F_GETFL) | O_NONBLOCK); }
    server_client::ServerLink client;
    int serverEnd = -1;
};

// The client's side: takes every message, noting when each line (by its trigger identifier) arrived.
class Reader {
public:
    Reader(server_client::ServerLink& link, bool lineRecords) : link_(link), lineRecords_(lineRecords)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Reader()
    {
        stop_ = true;
        thread_.join();
    }
    size_t received() const { return received_.load(); }
    void waitFor(size_t lines) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (received_.load() < lines && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));  // leaves the cores to the others
    }

private:
    void run()
    {
        while (!stop_) {
            const auto message = link_.receive(50);
            if (!message)
                continue;
            if (lineRecords_ && message->size() > 3 && (*message)[0] == 33 && (*message)[1] == 1) {
                int32_t frame = 0;
                std::memcpy(&frame, message->data() + message->size() - 4, 4);
                g_received[size_t(frame) % kMostLines] = Clock::now();
            }
            received_.fetch_add(1);
        }
    }
    server_client::ServerLink& link_;
    bool lineRecords_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> received_{0};
    std::thread thread_;
};

size_t pushedRecordBytes(Road& road)
{
    int first = 0, second = 0, number = 0, frame = 0;
    double pose[16];
    unsigned char data;
    road.post(1);
    road.fetch(&first, &second, road.xyz.data(), pose, &data, &number, &frame);
    return 151 + 24 * size_t(first + second);
}

// The road alone: each record posted, its XYZ line taken by the host, as a linked host does.
void BM_CoreLineRoad(benchmark::State& state)
{
    Road road;
    g_road = &road;
    int first, second, number, frame;
    double pose[16];
    unsigned char data;
    int32_t trigger = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        road.post(++trigger);
        if (road.fetch(&first, &second, road.xyz.data(), pose, &data, &number, &frame) <= 0)
            state.SkipWithError("line lost");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["lines_per_s"] = double(state.iterations()) / seconds;
    state.counters["points_per_line"] = first + second;
}
BENCHMARK(BM_CoreLineRoad)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The peer: the same lines taken from the road as a linked host does and written as they are (points and
// pose, one length word ahead) with plain blocking sends over loopback, to the same reader.
void BM_PlainTcpStreamOfTheSameLines(benchmark::State& state)
{
    Road road;
    g_road = &road;
    const size_t bytes = pushedRecordBytes(road);
    std::vector<uint8_t> message(bytes + 4, 0);
    auto* points = reinterpret_cast<double*>(message.data() + 16);  // 8-byte aligned for the road
    Loopback loopback;
    Reader reader(loopback.client, false);
    int first = 0, second = 0, number = 0, frame = 0;
    double pose[16];
    unsigned char data;
    int32_t trigger = 1;
    const auto start = Clock::now();
    size_t sent = 0;
    for (auto _ : state) {
        road.post(++trigger);
        road.fetch(&first, &second, points, pose, &data, &number, &frame);
        const uint32_t total = uint32_t(16 + 24 * size_t(first + second) + sizeof pose);
        std::memcpy(message.data(), &total, 4);
        message[4] = 37;  // not a line record: the reader only counts it
        std::memcpy(message.data() + 16 + 24 * size_t(first + second), pose, sizeof pose);
        size_t at = 0;
        while (at < total) {
            const ssize_t n = ::send(loopback.serverEnd, message.data() + at, total - at, MSG_NOSIGNAL);
            if (n <= 0) {
                state.SkipWithError("send failed");
                break;
            }
            at += size_t(n);
        }
        ++sent;
    }
    reader.waitFor(sent);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    g_plainTcpLinesPerSecond = double(reader.received()) / seconds;
    state.counters["lines_per_s"] = g_plainTcpLinesPerSecond;
    state.counters["bytes_per_line"] = double(bytes);
    ::close(loopback.serverEnd);
}
BENCHMARK(BM_PlainTcpStreamOfTheSameLines)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The loopback's own speed for messages of a line's size, without the road (for reference).
void BM_PlainTcpStreamOfTheBytesAlone(benchmark::State& state)
{
    Road road;
    g_road = &road;
    std::vector<uint8_t> message(pushedRecordBytes(road) + 4, 0);
    const uint32_t total = uint32_t(message.size());
    std::memcpy(message.data(), &total, 4);
    message[4] = 37;
    Loopback loopback;
    Reader reader(loopback.client, false);
    const auto start = Clock::now();
    size_t sent = 0;
    for (auto _ : state) {
        size_t at = 0;
        while (at < message.size()) {
            const ssize_t n = ::send(loopback.serverEnd, message.data() + at, message.size() - at, MSG_NOSIGNAL);
            if (n <= 0) {
                state.SkipWithError("send failed");
                break;
            }
            at += size_t(n);
        }
        ++sent;
    }
    reader.waitFor(sent);
    state.counters["lines_per_s"] =
        double(reader.received()) / std::chrono::duration<double>(Clock::now() - start).count();
    ::close(loopback.serverEnd);
}
BENCHMARK(BM_PlainTcpStreamOfTheBytesAlone)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// CPU time the calling thread, or the whole process, has used.
double cpuSeconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}
double threadSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double processSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// The median and the extremes of a few figures.
struct Spread {
    explicit Spread(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        median = values[values.size() / 2];
        least = values.front();
        most = values.back();
    }
    double median, least, most;
};

// The server's push: code 30 from the road reaches the relay, which fetches the line into its record
// and queues it on the client connection, whose writer thread hands it to the socket. Rounds of the
// push alternate with rounds of the road alone on the same cores, so the machine's load swings reach
// both; each round's push counts until the client has every line.
void BM_PushedLinesOverLoopback(benchmark::State& state)
{
    constexpr int kRounds = 9;
    constexpr auto kRoundTime = std::chrono::milliseconds(400);
    Road road;
    g_road = &road;
    const server::CoreExports core = roadExports();
    server::CommandState commandState;
    commandState.scanMethod = kPushLines;
    Loopback loopback;
    loopback.likeTheServer();
    Reader reader(loopback.client, true);
    server::ClientConnection connection(loopback.serverEnd, [](const uint8_t*, size_t) {}, [] {});
    server::CallbackRelay relay(core, connection, commandState);
    int32_t trigger = 0;
    std::vector<double> roadRates, pushRates, ratios, roadCpu, pushCpu, pushAllCpu, aloneFetch, pushFetch, pushQueue;
    size_t pushed = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // The road alone, as BM_CoreLineRoad runs it.
            int first, second, number, frame;
            double pose[16];
            unsigned char data;
            road.host.pushing = false;
            size_t lines = 0;
            double cpu = threadSeconds();
            auto start = Clock::now();
            auto end = start + kRoundTime;
            while (Clock::now() < end) {
                for (int k = 0; k < 16; ++k, ++lines) {
                    road.post(++trigger);
                    const auto fetchStart = Clock::now();
                    road.fetch(&first, &second, road.xyz.data(), pose, &data, &number, &frame);
                    g_fetchTime += Clock::now() - fetchStart;
                }
            }
            roadRates.push_back(double(lines) / std::chrono::duration<double>(Clock::now() - start).count());
            roadCpu.push_back(1e6 * (threadSeconds() - cpu) / double(lines));
            aloneFetch.push_back(std::chrono::duration<double, std::micro>(g_fetchTime).count() / double(lines));
            g_fetchTime = g_relayTime = {};
            // The push, until the client has every line.
            road.host.pushing = true;
            const size_t before = reader.received();
            lines = 0;
            cpu = threadSeconds();
            const double allCpu = processSeconds();
            start = Clock::now();
            end = start + kRoundTime;
            while (Clock::now() < end) {
                for (int k = 0; k < 16; ++k, ++lines)
                    road.post(++trigger);
            }
            pushCpu.push_back(1e6 * (threadSeconds() - cpu) / double(lines));
            pushFetch.push_back(std::chrono::duration<double, std::micro>(g_fetchTime).count() / double(lines));
            pushQueue.push_back(std::chrono::duration<double, std::micro>(g_relayTime - g_fetchTime).count() / double(lines));
            g_fetchTime = g_relayTime = {};
            pushed += lines;
            reader.waitFor(before + lines);
            pushAllCpu.push_back(1e6 * (processSeconds() - allCpu) / double(lines));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            pushRates.push_back(double(reader.received() - before) / seconds);
            ratios.push_back(pushRates.back() / (0.8 * roadRates.back()));
        }
    }
    road.host.pushing = false;
    std::vector<double> latencies;
    for (int32_t k = 1; k <= trigger && size_t(k) < kMostLines; ++k) {
        if (g_received[size_t(k)] != Clock::time_point{})
            latencies.push_back(std::chrono::duration<double, std::micro>(g_received[size_t(k)] - g_notified[size_t(k)]).count());
    }
    std::sort(latencies.begin(), latencies.end());
    const Spread alone(roadRates), push(pushRates), ratio(ratios);
    state.counters["core_lines_per_s"] = alone.median;
    state.counters["lines_per_s"] = push.median;
    // Where the time goes: the road thread's CPU time per line, alone and while pushing.
    state.counters["road_cpu_us_per_line"] = Spread(roadCpu).median;
    state.counters["push_road_cpu_us_per_line"] = Spread(pushCpu).median;
    state.counters["push_all_cpu_us_per_line"] = Spread(pushAllCpu).median;  // road, writer and client
    // The fetch alone and while pushing (into the record), and the relay's time beyond its fetch.
    state.counters["fetch_us"] = Spread(aloneFetch).median;
    state.counters["push_fetch_us"] = Spread(pushFetch).median;
    state.counters["push_queue_us"] = Spread(pushQueue).median;
    state.counters["lost_lines"] = double(pushed - reader.received());
    // Lines copied because the writer lagged the bound of held messages: the low rounds have many.
    state.counters["copied_lines"] = double(connection.copiedBuilt());
    if (!latencies.empty()) {
        state.counters["latency_p50_us"] = latencies[latencies.size() / 2];
        state.counters["latency_p99_us"] = latencies[latencies.size() * 99 / 100];
    }
    // The goals: 80 % of the core's own line rate, 50 % of the plain stream; 1 or more meets each.
    state.counters["ratio_to_core_goal"] = ratio.median;
    state.counters["ratio_to_core_goal_least"] = ratio.least;
    state.counters["ratio_to_core_goal_most"] = ratio.most;
    if (g_plainTcpLinesPerSecond > 0)
        state.counters["ratio_to_tcp_goal"] = push.median / (0.5 * g_plainTcpLinesPerSecond);
}
BENCHMARK(BM_PushedLinesOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);  // the client connection's socket notifiers
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
