// CWQ writing and reading of 5,000 stripes of 2,000 points, each timed beside plain sequential I/O of the
// same bytes in the same iteration, so that both meet the same phase of a shared machine.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "bench/scratch_folder.h"
#include "framework/scandata/cbq_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t stripes = 5000;
constexpr size_t pointsPerStripe = 2000;
constexpr size_t blockBytes = 6 + 130 + 13 * pointsPerStripe;
constexpr double kGoal = 0.5; // of the plain sequential speed

// A private folder, removed with everything in it when the program ends.
const quenda_bench::ScratchFolder& scratch()
{
    static const quenda_bench::ScratchFolder folder("quenda-cwq-bench");
    return folder;
}

std::string benchPath(const char* what) { return scratch().file(what); }

CQD_ListPoint& line()
{
    static CQD_ListPoint points = [] {
        CQD_ListPoint p(pointsPerStripe, true);
        for (size_t i = 0; i < pointsPerStripe; ++i)
            p.GetBlock()[i] = CQD_CameraPoint(double(i) * 0.05, 1.0, 100.0 + double(i % 7), 1);
        return p;
    }();
    return points;
}

void writeCwq(const std::string& path)
{
    CQD_CBQFile file(std::u16string(path.begin(), path.end()), nullptr);
    file.Open(platform::File::modeCreate);
    file.WriteHeaderBlock();
    const CQD_Matrix matrix;
    for (size_t s = 0; s < stripes; ++s)
        file.WriteStripe(line(), matrix, false);
    file.UpdateHeader(CQD_Box(CQD_Point(0, 1, 100), CQD_Point(100, 1, 106)), int32_t(stripes * pointsPerStripe),
                      int32_t(stripes));
    file.CloseView();
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    size_t got = 0;
    while (fd >= 0 && got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    if (fd >= 0)
        ::close(fd);
    bytes.resize(got);
    return bytes;
}

// The peers: plain read and write calls over the same bytes, one stripe's block at a time, into and out
// of a file that keeps its size (no truncation, no growth), and no work on the bytes.
void plainWrite(int fd, const std::vector<uint8_t>& bytes)
{
    ::lseek(fd, 0, SEEK_SET);
    for (size_t at = 0; at < bytes.size(); at += blockBytes)
        if (::write(fd, bytes.data() + at, std::min(blockBytes, bytes.size() - at)) < 0)
            return;
}

// What a save does besides: the same writes into a file made anew (truncated, its pages given up).
void plainWriteNew(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    plainWrite(fd, bytes);
    ::close(fd);
}

size_t plainRead(int fd, std::vector<uint8_t>& buffer)
{
    ::lseek(fd, 0, SEEK_SET);
    size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += size_t(n);
    return total;
}

template <class Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time of ours and of the peer, iteration by iteration; the counters give medians and their ratio.
class Pairs {
public:
    void Add(double ours, double peer)
    {
        ours_.push_back(ours);
        peer_.push_back(peer);
    }
    void Report(benchmark::State& state) const
    {
        const double ours = median(ours_), peer = median(peer_);
        state.counters["points/s"] = double(stripes * pointsPerStripe) / ours;
        state.counters["ours_ms"] = ours * 1e3;
        state.counters["plain_ms"] = peer * 1e3;
        state.counters["of_plain"] = peer / ours;
        state.counters["of_goal"] = peer / ours / kGoal;
        state.SetBytesProcessed(int64_t(stripes * blockBytes) * int64_t(state.iterations()));
    }

private:
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::vector<double> ours_, peer_;
};

void BM_CwqWrite(benchmark::State& state)
{
    const std::string path = benchPath("write.cwq"), plain = benchPath("plain.bin");
    writeCwq(path);
    const std::vector<uint8_t> bytes = fileBytes(path);
    const int fd = ::open(plain.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    plainWrite(fd, bytes);
    Pairs pairs;
    std::vector<double> fresh;
    for (auto _ : state) {
        const double ours = seconds([&] { writeCwq(path); });
        pairs.Add(ours, seconds([&] { plainWrite(fd, bytes); }));
        fresh.push_back(seconds([&] { plainWriteNew(benchPath("plain-new.bin"), bytes); }));
    }
    ::close(fd);
    pairs.Report(state);
    std::sort(fresh.begin(), fresh.end());
    state.counters["plain_new_file_ms"] = fresh[fresh.size() / 2] * 1e3;
    state.counters["of_plain_new_file"] = fresh[fresh.size() / 2] / (state.counters["ours_ms"] / 1e3);
}

// Reading a stripe as camera points (what the scan path and the mesh do) or as the shared float buffer
// (what drawing does); the peer reads the same file's bytes.
template <bool asFloats>
void BM_CwqRead(benchmark::State& state)
{
    const std::string path = benchPath(asFloats ? "floats.cwq" : "points.cwq");
    writeCwq(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> buffer(blockBytes);
    plainRead(fd, buffer);
    double sum = 0;
    size_t plainBytes = 0;
    Pairs pairs;
    for (auto _ : state) {
        const double ours = seconds([&] {
            CQD_CBQFile file(std::u16string(path.begin(), path.end()), nullptr);
            file.Open(0);
            CQD_ListStripe* list = file.GetStripeList();
            for (size_t s = 0; s < list->GetSize(); ++s) {
                if constexpr (asFloats) {
                    const _S_fPoint* floats = nullptr;
                    const uint32_t n = list->GetStripe<CQD_CBQStripe>(s)->GetFloatPoints(&floats);
                    sum += floats[n - 1].x;
                } else {
                    auto points = list->GetStripe<CQD_CBQStripe>(s)->GetPoints();
                    sum += points->GetBlock()[pointsPerStripe - 1].x;
                }
            }
        });
        pairs.Add(ours, seconds([&] { plainBytes += plainRead(fd, buffer); }));
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(plainBytes);
    pairs.Report(state);
}

void BM_CwqReadPoints(benchmark::State& state) { BM_CwqRead<false>(state); }
void BM_CwqReadFloats(benchmark::State& state) { BM_CwqRead<true>(state); }

} // namespace

BENCHMARK(BM_CwqWrite)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_CwqReadPoints)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_CwqReadFloats)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
