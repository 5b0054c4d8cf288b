// Baseline of the benchmark set-up: the cost of an empty loop iteration.
#include <benchmark/benchmark.h>

static void BM_EmptyLoop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_EmptyLoop);
