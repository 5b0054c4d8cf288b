// Frame reassembly speed in memory, frame reception on loopback from the simulated head, and reception
// against a plain recvmmsg receiver of the same datagrams.
#include "devices/harlenp3/frame_assembler.h"
#include "devices/harlenp3/harlen_library.h"
#include "devices/harlenp3/harlen_wire.h"
#include "devices/harlenp3/include/api_harlenp3.h"
#include "platform/net_icmp.h"
#include "platform/net_neighbour.h"
#include "platform/udp_socket.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>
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
constexpr size_t kOwnHeader = 4;      // type, index, frame number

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

Bytes frameData(size_t size)
{
    Bytes fill(size);
    for (size_t i = 0; i < size; ++i)
        fill[i] = uint8_t(i * 13);
    return fill;
}

// The library opened on the simulated head, in acquisition `mode`, the head sending `data` bytes a frame
// in payloads of `payload` bytes; null when the open failed.
HarlenDevice* openOn(harlensim::HarlenP3Sim& sim, uint8_t mode, size_t data, size_t payload)
{
    setenv("QUENDA_HARLEN_ADDRESS", "127.0.0.1", 1);
    setenv("QUENDA_HARLEN_DISCOVERY_PORT", std::to_string(sim.discoveryPort()).c_str(), 1);
    harlen::Environment& env = harlen::environment();
    env.openProbe = [](std::string*) { return std::make_unique<AlwaysAnswers>(); };
    env.openNeighbours = []() -> std::unique_ptr<platform::NeighbourTable> { return nullptr; };
    HarlenDevice* h = Harlen_Open("127.0.0.1", sim.commandPort(), devicesim::freeUdpPort(), 500, 500);
    if (!h)
        return nullptr;
    sim.setFrameData(frameData(data), payload);
    Harlen_SetAcquisitionMode(h, mode, 0);
    return h;
}

// Launch, wait, copy out: frames from the simulated head through the receive thread.
// With `queued`, each frame is already in the socket's buffer when the launch comes,
// so the time is the receiver's own (drain and reassembly) rather than the sender's.
void receive(benchmark::State& state, uint8_t mode, size_t data, size_t payload, bool queued = false)
{
    harlensim::HarlenP3Sim sim;
    HarlenDevice* h = openOn(sim, mode, data, payload);
    if (!h) {
        state.SkipWithError("open failed");
        return;
    }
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

// A plain receiver of the same datagrams, as a program without the library would take them: the launch
// written and its reply read on one socket, the frame's datagrams drained from another with recvmmsg
// (64 at a time, the first waited for), each datagram's header to a header slot of its own and its payload
// straight to its place in an image buffer of the frame's size (the places told beforehand from the
// frame's datagram sizes, as a receiver that knows the head's packet size would), nothing checked and
// nothing copied out: the image is in the user's buffer when the last datagram is.
class RawReceiver {
public:
    RawReceiver(harlensim::HarlenP3Sim& sim, uint32_t modeCode) : image_(harlen::kFrameBufferSize)
    {
        command_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        data_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        int size = int(harlen::kFrameBufferSize);
        ::setsockopt(data_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        const timeval wait{1, 0};
        ::setsockopt(command_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(data_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(data_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t len = sizeof local;
        ::getsockname(data_, reinterpret_cast<sockaddr*>(&local), &len);
        head_.sin_family = AF_INET;
        head_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        head_.sin_port = htons(sim.commandPort());
        sim.setReg(15, uint32_t(ntohs(local.sin_port)) << 16 | modeCode << 3);
        launch_ = harlen::registerWrite(12, 1).request;
    }
    ~RawReceiver()
    {
        ::close(command_);
        ::close(data_);
    }

    // The frame's datagrams as the head sends them, each `header` bytes of header and its payload.
    void layout(const std::vector<Bytes>& datagrams, size_t header)
    {
        const size_t n = datagrams.size();
        headers_.assign(n * header, 0);
        iov_.resize(2 * n);
        messages_.assign(n, mmsghdr{});
        size_t at = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t payload = std::min(datagrams[i].size() - header, image_.size() - at);
            iov_[2 * i] = {headers_.data() + i * header, header};
            iov_[2 * i + 1] = {image_.data() + at, payload};
            messages_[i].msg_hdr.msg_iov = &iov_[2 * i];
            messages_[i].msg_hdr.msg_iovlen = 2;
            at += payload;
        }
    }

    const uint8_t* image() const { return image_.data(); }

    // One launch and its reply, then the frame's datagrams; false when one did not come.
    bool frame()
    {
        if (::sendto(command_, launch_.data(), launch_.size(), 0, reinterpret_cast<const sockaddr*>(&head_), sizeof head_) < 0)
            return false;
        uint8_t reply[64];
        if (::recv(command_, reply, sizeof reply, 0) != 12)
            return false;
        for (size_t got = 0; got < messages_.size();) {
            const int n = ::recvmmsg(data_, &messages_[got], unsigned(std::min(messages_.size() - got, kBatch)),
                                     MSG_WAITFORONE, nullptr);
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return true;
    }

private:
    static constexpr size_t kBatch = 64;
    int command_ = -1;
    int data_ = -1;
    sockaddr_in head_{};
    std::vector<uint8_t> launch_;
    Bytes image_;
    Bytes headers_;
    std::vector<iovec> iov_;
    std::vector<mmsghdr> messages_;
};

// The simulated heads (their threads and the queued frames' sending) run on the last core the process may
// use, as a head on the network sends from a processor of its own; the receiving side (ours with its
// receive thread, or the plain receiver) on the others.
struct Cores {
    cpu_set_t receiver, head;
    bool apart = false;
    Cores()
    {
        sched_getaffinity(0, sizeof receiver, &receiver);
        CPU_ZERO(&head);
        int last = -1;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &receiver))
                last = c;
        apart = CPU_COUNT(&receiver) >= 2;
        if (apart) {
            CPU_CLR(last, &receiver);
            CPU_SET(last, &head);
        } else {
            head = receiver;
        }
    }
    void onHead() const { sched_setaffinity(0, sizeof head, &head); }
    void onReceiver() const { sched_setaffinity(0, sizeof receiver, &receiver); }
};

// Ours against the plain receiver, in alternating rounds of `frames` frames each, each side with a
// simulated head of its own sending the same datagrams. `queued`: the frame is in the socket's buffer
// before the launch (the head's sending not timed); otherwise the launch makes the head send it.
// of_raw is the plain receiver's time over ours (1.0: as fast).
void againstRaw(benchmark::State& state, uint8_t mode, size_t data, size_t payload, bool queued, int frames)
{
    static const Cores cores; // the process's cores before any of these moves
    cores.onHead();
    harlensim::HarlenP3Sim ourHead, rawHead;
    cores.onReceiver();
    HarlenDevice* h = openOn(ourHead, mode, data, payload);
    if (!h) {
        state.SkipWithError("open failed");
        return;
    }
    rawHead.setFrameData(frameData(data), payload);
    RawReceiver raw(rawHead, (ourHead.reg(15) >> 3) & 7);
    ourHead.setStreamOnLaunch(!queued);
    rawHead.setStreamOnLaunch(!queued);
    Bytes out(harlen::kFrameBufferSize);
    size_t lost = 0;
    uint32_t ourLaunches = 0, rawLaunches = 0, ourSize = 0;
    auto ours = [&] {
        if (queued) {
            cores.onHead();
            ourHead.sendFrameNow();
            cores.onReceiver();
        }
        const auto start = std::chrono::steady_clock::now();
        Harlen_LaunchAcquisition(h, 5000);
        if (Harlen_WaitForImageReady(h, &ourSize) != 0 || Harlen_GetImage(h, out.data()) != 0)
            ++lost;
        const auto end = std::chrono::steady_clock::now();
        ++ourLaunches;
        while (ourHead.framesFinished() < ourLaunches)
            std::this_thread::yield();
        return std::chrono::duration<double>(end - start).count();
    };
    ours(); // the frame's datagram count, and a first frame that sets the count
    const size_t datagrams = ourHead.lastFrameDatagrams().size();
    raw.layout(ourHead.lastFrameDatagrams(), mode >= 3 ? harlen::kStreamHeader : kOwnHeader);
    auto plain = [&] {
        if (queued) {
            cores.onHead();
            rawHead.sendFrameNow();
            cores.onReceiver();
        }
        const auto start = std::chrono::steady_clock::now();
        if (!raw.frame())
            ++lost;
        const auto end = std::chrono::steady_clock::now();
        ++rawLaunches;
        while (rawHead.framesFinished() < rawLaunches)
            std::this_thread::yield();
        return std::chrono::duration<double>(end - start).count();
    };
    double ourTime = 0, rawTime = 0;
    std::vector<double> ratios;
    const uint64_t byWaiterBefore = harlen::library().receivedByWaiter.load();
    const uint32_t launchesBefore = ourLaunches;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, r = 0;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < frames; ++i)
                (side == 0) == oursFirst ? o += ours() : r += plain();
        oursFirst = !oursFirst;
        ourTime += o;
        rawTime += r;
        ratios.push_back(r / o);
        state.SetIterationTime(o + r);
    }
    // The share of our frames that the caller waiting for them received itself (line frames).
    const double byWaiter = double(harlen::library().receivedByWaiter.load() - byWaiterBefore) /
                            double(std::max<uint32_t>(ourLaunches - launchesBefore, 1));
    Harlen_Close(h);
    harlen::resetEnvironment();
    std::sort(ratios.begin(), ratios.end());
    const double n = double(state.iterations()) * frames;
    state.counters["of_raw"] = rawTime / ourTime;
    state.counters["of_raw_median_round"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["ours_frames/s"] = n / ourTime;
    state.counters["raw_frames/s"] = n / rawTime;
    state.counters["datagrams"] = double(datagrams);
    state.counters["lost"] = double(lost);
    state.counters["by_waiter"] = byWaiter;
    // Both sides hand the user the same image data (the plain receiver's places are right); the
    // leader and trailer carry each head's own frame count.
    const std::vector<Bytes> sent = ourHead.lastFrameDatagrams();
    const size_t header = mode >= 3 ? harlen::kStreamHeader : kOwnHeader;
    const size_t from = sent.front().size() - header, to = ourSize - (sent.back().size() - header);
    state.counters["same_image"] = std::equal(out.begin() + from, out.begin() + to, raw.image() + from) ? 1.0 : 0.0;
    state.counters["head_apart"] = cores.apart ? 1.0 : 0.0;
}

void BM_LineFramesAgainstRawUdp(benchmark::State& state) { againstRaw(state, 1, kLineData, kOwnPayload, false, 400); }
void BM_QueuedImageFramesAgainstRawUdp(benchmark::State& state) { againstRaw(state, 3, kImageData, kStreamPayload, true, 10); }

} // namespace

BENCHMARK(BM_AssembleLineFrame);
BENCHMARK(BM_AssembleImageFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopbackLineFrames)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_LoopbackImageFrames)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuedLineFrames)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_QueuedImageFrames)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFramesAgainstRawUdp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuedImageFramesAgainstRawUdp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
