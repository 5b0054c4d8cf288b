// Benchmark of hive reads: a query of an unchanged hive costs no system call and no parse.
#include "platform/registry.h"
#include "platform/registry_hive.h"
#include "bench/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A private folder for each benchmark's hive, removed with it.
using Folder = quenda_bench::ScratchFolder;

void BM_QueryUnchangedHive(benchmark::State& state)
{
    // Declared before the hive, so the hive is destroyed first and the folder is removed after it.
    const Folder scratch("quenda-registry-bench");
    const std::string& folder = scratch.path();
    platform::RegistryFile hive(platform::RegistryRoot::CurrentUser, folder + "/user.reg");
    const uint8_t one = 1;
    // A realistic hive: a few sections of a few dozen values each.
    for (int k = 0; k < 8; ++k)
        for (int v = 0; v < 40; ++v) {
            std::u16string key = u"Software\\Quenda Technologies\\v20.2.0\\Section";
            key += static_cast<char16_t>(u'A' + k);
            std::u16string name = u"Value";
            // The letter and the digit together keep the 40 names distinct: v = 1 gives ValueB0
            // and v = 27 gives ValueB1.
            name += static_cast<char16_t>(u'A' + v % 26);
            name += static_cast<char16_t>(u'0' + v / 26);
            hive.setValue(key, name, platform::kRegBinary, &one, 1);
        }
    // The value the loop asks for, in a section of its own beside the 320 filler values.
    hive.setValue(u"Software\\Quenda Technologies\\v20.2.0\\Config", u"PositioningRunning", platform::kRegBinary, &one, 1);
    for (auto _ : state) {
        uint8_t value = 0;
        // Set again in each iteration, because the call gets pointers to these and may change
        // them; size states the room in value.
        uint32_t size = 1, type = 0;
        benchmark::DoNotOptimize(hive.queryValue(u"Software\\Quenda Technologies\\v20.2.0\\Config", u"PositioningRunning",
                                                 &type, &value, &size));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueryUnchangedHive);

// Nothing here writes machine.reg, so this times a query with no file behind the hive.
void BM_QueryAbsentHiveFile(benchmark::State& state)
{
    const Folder scratch("quenda-registry-bench");
    const std::string& folder = scratch.path();
    platform::RegistryFile hive(platform::RegistryRoot::LocalMachine, folder + "/machine.reg");
    for (auto _ : state) {
        uint8_t value = 0;
        uint32_t size = 1;
        benchmark::DoNotOptimize(hive.queryValue(u"SOFTWARE\\Quenda Technologies\\v20.2.0\\Config", u"X", nullptr, &value, &size));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueryAbsentHiveFile);

// Times a whole setValue call on a hive that holds a single value, so the cost of a larger hive is
// not shown.
void BM_WriteValue(benchmark::State& state)
{
    const Folder scratch("quenda-registry-bench");
    const std::string& folder = scratch.path();
    platform::RegistryFile hive(platform::RegistryRoot::CurrentUser, folder + "/user.reg");
    uint32_t n = 0;
    for (auto _ : state) {
        // Changes the data before each write, so no write repeats the value stored just before it.
        ++n;
        benchmark::DoNotOptimize(hive.setValue(u"Software\\Quenda Technologies\\v20.2.0\\Config", u"Counter",
                                               platform::kRegDword, &n, 4));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMicrosecond);

} // namespace
