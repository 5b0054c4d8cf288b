// Reading a CAL5 file that carries a 1000 x 1000 float map, beside zlib's own inflate of the same stream.
#include "bench/scratch_folder.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// Measures how long a calibration file with a large float map takes to read, and how much of that
// is plain decompression. The fixture encodes a calibration once, writes it to a scratch folder
// and cuts the map's compressed stream out of the same bytes. One benchmark then reads the file by
// path, while the other inflates only that stream from memory. Both share the one fixture, so
// their times concern the same data.
struct Fixture {
    // The file and the registry hives in a private folder, removed at the end.
    quenda_bench::ScratchFolder scratch{"quenda-calfile-bench"};
    std::string path;
    std::vector<uint8_t> file;
    std::vector<uint8_t> stream;  // the float map's zlib stream as stored

    Fixture()
    {
        path = scratch.file("map.cal");
        const uint8_t model[] = {'C', 'A', 'L', '5', 1, 0, 8, 0, 0, 0, 12, 0, 0, 0, 9, 0, 0, 0};
        CQD_Calibration cal;
        ReadCalibrationFile(cal, u"", false, model, sizeof model);
        // A smooth correction surface with a few holes, like a measured map.
        std::vector<float> map(1000 * 1000);
        // Rows follow j. A point is a hole, marked FLT_MAX, when i + j divides by 97, as at i =
        // 90, j = 7; that is about one in 97. The others stay within 0.01 of zero.
        for (size_t j = 0; j < 1000; ++j)
            for (size_t i = 0; i < 1000; ++i)
                map[j * 1000 + i] = (i + j) % 97 == 0 ? FLT_MAX : float(0.01 * std::sin(i * 0.01) * std::cos(j * 0.013));
        SetFloatMap(cal, map.data(), -100, 50, 5, 5);
        EncodeCalibration(cal, 0, file);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        // Steps over the first 4 bytes, then from record to record: a 2-byte tag, a 4-byte length
        // and that many bytes of content. The loop condition ensures a whole 6-byte head is there
        // to read. The fields may be unaligned, hence memcpy.
        for (size_t at = 4; at + 6 <= file.size();) {
            uint16_t tag;
            uint32_t length;
            std::memcpy(&tag, &file[at], 2);
            std::memcpy(&length, &file[at + 2], 4);
            // The stream starts 36 bytes into this record's content, and length includes those 36:
            // a length of 1036 leaves 1000 bytes of stream.
            if (tag == 13)
                stream.assign(file.begin() + at + 6 + 36, file.begin() + at + 6 + length);
            at += 6 + length;
        }
    }
};

Fixture& Data()
{
    // Built on the first call, which both benchmarks make before their timed loops, so encoding
    // and writing are not measured.
    static Fixture f;
    return f;
}

void BM_ReadCal5FloatMapFile(benchmark::State& state)
{
    Fixture& f = Data();
    // Widens char by char, which is right for an ASCII path.
    const std::u16string path(f.path.begin(), f.path.end());
    for (auto _ : state) {
        // A new object each pass, so no pass finds the map already loaded; building and destroying
        // it is timed too.
        CQD_Calibration cal;
        if (!ReadCalibrationFile(cal, path, false))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(cal.m_MapFloat);
    }
    state.counters["file_bytes"] = double(f.file.size());
}

void BM_ZlibInflateSameStream(benchmark::State& state)
{
    Fixture& f = Data();
    // Exactly the unpacked map: 1000 x 1000 floats of 4 bytes. It is allocated once, outside the
    // timing.
    std::vector<uint8_t> out(4000000);
    for (auto _ : state) {
        // Set again each pass because uncompress takes the capacity in n and overwrites it with
        // the size produced.
        uLongf n = uLongf(out.size());
        if (uncompress(out.data(), &n, f.stream.data(), uLong(f.stream.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["stream_bytes"] = double(f.stream.size());
}

} // namespace

// Both report in milliseconds, so the gap between them is roughly what the reader adds to the
// inflate.
BENCHMARK(BM_ReadCal5FloatMapFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateSameStream)->Unit(benchmark::kMillisecond);
