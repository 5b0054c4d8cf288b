// CWQ writing and reading of 5,000 stripes of 2,000 points, against plain sequential I/O of the same bytes.
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/scandata/cbq_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t stripes = 5000;
constexpr size_t pointsPerStripe = 2000;
constexpr size_t blockBytes = 6 + 130 + 13 * pointsPerStripe;

std::string benchPath(const char* what)
{
    return "/tmp/quenda-cwq-bench-" + std::to_string(::getpid()) + "-" + what;
}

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

void report(benchmark::State& state)
{
    const double points = double(stripes * pointsPerStripe) * double(state.iterations());
    state.counters["points/s"] = benchmark::Counter(points, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(stripes * blockBytes) * int64_t(state.iterations()));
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

void BM_CwqWrite(benchmark::State& state)
{
    const std::string path = benchPath("write.cwq");
    for (auto _ : state)
        writeCwq(path);
    report(state);
    std::remove(path.c_str());
}

void BM_CwqReadPoints(benchmark::State& state)
{
    const std::string path = benchPath("read.cwq");
    writeCwq(path);
    double sum = 0;
    for (auto _ : state) {
        CQD_CBQFile file(std::u16string(path.begin(), path.end()), nullptr);
        file.Open(0);
        CQD_ListStripe* list = file.GetStripeList();
        for (size_t s = 0; s < list->GetSize(); ++s) {
            auto points = list->GetStripe<CQD_CBQStripe>(s)->GetPoints();
            sum += points->GetBlock()[pointsPerStripe - 1].x;
        }
    }
    benchmark::DoNotOptimize(sum);
    report(state);
    std::remove(path.c_str());
}

void BM_CwqReadFloats(benchmark::State& state)
{
    const std::string path = benchPath("floats.cwq");
    writeCwq(path);
    float sum = 0;
    for (auto _ : state) {
        CQD_CBQFile file(std::u16string(path.begin(), path.end()), nullptr);
        file.Open(0);
        CQD_ListStripe* list = file.GetStripeList();
        for (size_t s = 0; s < list->GetSize(); ++s) {
            const _S_fPoint* buffer = nullptr;
            const uint32_t n = list->GetStripe<CQD_CBQStripe>(s)->GetFloatPoints(&buffer);
            sum += buffer[n - 1].x;
        }
    }
    benchmark::DoNotOptimize(sum);
    report(state);
    std::remove(path.c_str());
}

// The limit: the same bytes, one block per write, no format logic beyond packing the records.
void BM_PlainWrite(benchmark::State& state)
{
    const std::string path = benchPath("plain.bin");
    std::vector<uint8_t> block(blockBytes);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (size_t s = 0; s < stripes; ++s) {
            uint8_t* q = block.data() + 136;
            for (size_t i = 0; i < pointsPerStripe; ++i, q += 13) {
                const CQD_Point& p = *line().GetAt(i);
                const float xyz[3] = {float(p.x), float(p.y), float(p.z)};
                std::memcpy(q, xyz, 12);
                q[12] = 1;
            }
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fclose(f);
    }
    report(state);
    std::remove(path.c_str());
}

void BM_PlainRead(benchmark::State& state)
{
    const std::string path = benchPath("plainread.bin");
    {
        std::vector<uint8_t> block(blockBytes, 0);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (size_t s = 0; s < stripes; ++s)
            std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    std::vector<uint8_t> block(blockBytes);
    std::vector<_S_fPoint> floats(pointsPerStripe);
    float sum = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (size_t s = 0; s < stripes; ++s) {
            if (std::fread(block.data(), 1, block.size(), f) != block.size())
                break;
            const uint8_t* q = block.data() + 136;
            for (size_t i = 0; i < pointsPerStripe; ++i, q += 13)
                std::memcpy(&floats[i], q, 12);
            sum += floats[pointsPerStripe - 1].x;
        }
        std::fclose(f);
    }
    benchmark::DoNotOptimize(sum);
    report(state);
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_CwqWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CwqReadPoints)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CwqReadFloats)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);
