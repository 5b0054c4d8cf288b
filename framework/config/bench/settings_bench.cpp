// Benchmark of typed setting reads: the getter called for every converted laser line.
#include "framework/config/config_settings.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Hives {
    Hives()
    {
        char pattern[] = "/tmp/quenda-bench-XXXXXX";
        folder = ::mkdtemp(pattern) ? pattern : "/tmp/quenda-bench";
        platform::setRegistryFolders(folder + "/user", folder + "/machine");
    }
    ~Hives() { std::filesystem::remove_all(folder); }
    std::string folder;
};

// The value is in the user's hive, as the core keeps it while acquiring.
void BM_GetPositioningRunning(benchmark::State& state)
{
    Hives hives;
    QD_SetConfigPositioningRunning(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(QD_GetConfigPositioningRunning());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPositioningRunning);

// Absent from both hives: the user hive, then the machine hive (no file), then the default.
void BM_GetDefaultedSetting(benchmark::State& state)
{
    Hives hives;
    QD_SetConfigPositioningRunning(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(QD_GetConfigSpy());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetDefaultedSetting);

// A per-sensor setting reads `Sensor` first, so two typed reads.
void BM_GetPerSensorSetting(benchmark::State& state)
{
    Hives hives;
    QD_SetConfigSensor(u"Harlen");
    QD_SetSensorConfigBlueLed(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(QD_GetSensorConfigBlueLed());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPerSensorSetting);

} // namespace
