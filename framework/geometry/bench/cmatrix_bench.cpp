// Dense-matrix element loops: small matrices stay on the calling thread, large ones spread.
#include "framework/geometry/cmatrix.h"

#include <benchmark/benchmark.h>

namespace {

// Times scaling in place, subtraction and multiplication of square matrices whose side is the
// benchmark's argument. Operands come from one fixed formula and are built before the timed loop,
// so only the arithmetic and its result matrix are measured. Items are n² elements for the first
// two and n³ element products for the last, which makes rates comparable between sizes.
CMatrix filled(int n)
{
    CMatrix m(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            m.SetAt(c, r, c + 0.5 * r);
    return m;
}

void BM_ScaleInPlace(benchmark::State& state)
{
    CMatrix m = filled(int(state.range(0)));
    for (auto _ : state) {
        // The same matrix is scaled again and again, so the factor stays close to 1: a million
        // rounds grow the values by only about 10.5 percent.
        m *= 1.0000001;
        benchmark::DoNotOptimize(m.Data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0));
}

void BM_Difference(benchmark::State& state)
{
    const CMatrix a = filled(int(state.range(0))), b = filled(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize((a - b).Data());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0));
}

void BM_Product(benchmark::State& state)
{
    const CMatrix a = filled(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize((a * a).Data());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * state.range(0));
}

} // namespace

// Wall time is needed here because the default, the calling thread's CPU time, would miss work
// done on other threads.
BENCHMARK(BM_ScaleInPlace)->Arg(8)->Arg(64)->Arg(1000)->Arg(3000)->UseRealTime();
BENCHMARK(BM_Difference)->Arg(8)->Arg(64)->Arg(1000)->Arg(3000)->UseRealTime();
BENCHMARK(BM_Product)->Arg(8)->Arg(200);
