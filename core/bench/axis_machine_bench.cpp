// Benchmark: six axis values to the machine position, once per laser line on the scan path.
#include <benchmark/benchmark.h>

#include "core/axis_machine.h"

namespace {

// Times two calculations of `CQD_AxisMachine`, the position from six values and the counter
// configuration, on a five-axis machine built in memory. Its letters are set directly, so
// `MapAxes` has to run before `SetAxesValues` can find the axes.
CQD_AxisMachine fiveAxisMachine()
{
    CQD_AxisMachine machine;
    const char letters[] = {'X', 'Y', 'Z', 'A', 'B'};
    for (int slot = 0; slot < 5; ++slot) {
        machine.axes[slot].letter = letters[slot];
        machine.axes[slot].placement.EulerToMatrix(10.0 * slot, 5, -3, 15.0 * slot, 30, 45);
    }
    machine.MapAxes();
    return machine;
}

void BM_SetAxesValuesAndPosition(benchmark::State& state)
{
    CQD_AxisMachine machine = fiveAxisMachine();
    double values[6] = {100, 200, 300, 45, 30, 0};
    CQD_Matrix position;
    for (auto _ : state) {
        // The inputs drift so that successive passes do not compute the same matrix.
        values[0] += 0.001;
        values[3] += 0.01;
        machine.SetAxesValues(values);
        machine.GetPositionMatrix(position);
        benchmark::DoNotOptimize(position.m[12]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAxesValuesAndPosition);

void BM_BuildCounterConfig(benchmark::State& state)
{
    CQD_AxisMachine machine = fiveAxisMachine();
    // A non-empty text includes real code page conversion in the timing.
    machine.header.text = u"Machine header";
    for (auto _ : state) {
        machine.BuildCounterConfig();
        benchmark::DoNotOptimize(machine.GetCounterConfig().m_Enabled[0]);
    }
}
BENCHMARK(BM_BuildCounterConfig);

} // namespace
