// Benchmarks of the plug-in side of a line: the profile filter, and a record's road from a worker thread to the callback.
#include "platform/qt/message_window.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/profile_filter.h"
#include "testing/test_scanner_plugin/test_scanner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// A full Harlen/P3 line: 2048 columns of format 7, with noise.
std::vector<uint16_t> format7Line()
{
    // A header of two words; the second is filled in once the length is known.
    std::vector<uint16_t> words = {7, 0};
    for (uint32_t column = 0; column < 2048; ++column) {
        // The largest value is below 200000 + 2047 * 40 + 61 = 281941, under 2^19 = 524288, so it
        // never spills into the column bits above it.
        const uint32_t value = 200000 + column * 40 + (column * 7919 % 61);
        const uint32_t entry = (column << 19) | value;
        // Low half first, then the high half with the column.
        words.push_back(uint16_t(entry & 0xFFFF));
        words.push_back(uint16_t(entry >> 16));
    }
    // The count leaves out the header: 4098 - 2 = 4096, two words for each of 2048 columns.
    words[1] = uint16_t(words.size() - 2);
    return words;
}

void ProfileFilter(benchmark::State& state)
{
    CQD_ProfileFilter filter;
    // The argument is in hundredths: 50 gives 0.5 and 1 gives 0.01.
    filter.SetApodisation(state.range(0) / 100.0);
    const std::vector<uint16_t> line = format7Line();
    std::vector<uint16_t> words = line;
    for (auto _ : state) {
        // Filter works on the buffer it is given, so each iteration starts again from the
        // unfiltered line. The copy is part of the measured time.
        words = line;
        filter.Filter(words.data(), uint32_t(words.size()));
        benchmark::DoNotOptimize(words.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) < 10 ? "four passes" : "one pass");
}
BENCHMARK(ProfileFilter)->Arg(50)->Arg(1)->Unit(benchmark::kMicrosecond);

std::atomic<int> g_lines{0};
void countLine(LaserLineProfile*) { ++g_lines; }

// Records allocated and posted on a worker thread, converted and handed to the callback on this one.
void LineRoad(benchmark::State& state)
{
    // Declared before the scanner so that it is destroyed after it.
    QWidget host;
    TestScanner scanner;
    scanner.Install(&host);
    CounterAxisConfig config{};
    for (int k = 0; k < 6; ++k) {
        config.m_Enabled[k] = 1;
        // Plug numbers count from 1, so axis 0 reads channel 1.
        config.m_PlugNumber[k] = uint8_t(k + 1);
        config.m_CSYNResolution[k] = 1000.0;
    }
    scanner.COUNTER_INITIALISE(&config);
    scanner.BeginDigitization(nullptr, nullptr, nullptr);
    scanner.BeginAcquisition(countLine, 1, 0, 1);
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        // Reset before the worker starts; a count left from the previous batch would end the wait
        // below at once.
        g_lines = 0;
        std::thread worker([&] {
            for (int i = 0; i < kBatch; ++i) {
                LaserLineProfile* line = AllocateLaserLineProfile(line_format::kHarlenP3.wordCapacity,
                                                                  line_format::kHarlenP3.colourCapacity);
                // The size of a full line, 2 + 2 * 2048 words.
                line->wordCount = 4098;
                line->encoderCounts[0] = i;
                scanner.PostLine(line);
            }
        });
        // The callback runs from this thread's message handling, so the wait has to pump messages;
        // merely sleeping would never see the count reach kBatch.
        while (g_lines.load() < kBatch)
            platform::pumpMessagesFor(1);
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    scanner.Uninstall(true);
}
BENCHMARK(LineRoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, because it chooses its platform plug-in then. A value
    // already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
