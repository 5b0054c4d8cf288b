// Costs of the stand-ins on the hot paths: wide formatting, 8-bit text, the generator, the clocks.
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/log.h"

#include <benchmark/benchmark.h>

// Times one call per iteration of wide formatting, 8-bit to UTF-16 conversion, the random
// generator and the performance counter. Results go through DoNotOptimize so that the compiler
// cannot drop the measured call.
static void BM_FormatWideLogLine(benchmark::State& state)
{
    for (auto _ : state) {
        platform::WideString line = platform::formatWide(u"# Retrying with absolute path: %s (%d, %.3f)\n",
                                                         u"/opt/quenda/bin/QDFictor.so", 42, 3.14159);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FormatWideLogLine);

static void BM_EightBitToUtf16(benchmark::State& state)
{
    // Built outside the loop so its allocation is not timed; the \xc3\xa9 pair makes the input
    // more than plain ASCII.
    const std::string text = "Impossible de charger la DLL QDFictor.DLL ! V\xc3\xa9rifiez votre installation.";
    for (auto _ : state) {
        platform::WideString wide = platform::fromEightBit(text);
        benchmark::DoNotOptimize(wide);
    }
    // Counts input bytes, not the UTF-16 output.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EightBitToUtf16);

static void BM_Rand(benchmark::State& state)
{
    platform::srand(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::rand());
}
BENCHMARK(BM_Rand);

static void BM_PerformanceCounter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::performanceCounter());
}
BENCHMARK(BM_PerformanceCounter);
