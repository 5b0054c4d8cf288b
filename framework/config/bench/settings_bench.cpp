// Benchmark of typed setting reads: the getter called for every converted laser line.
#include "framework/config/config_settings.h"
#include "platform/registry.h"
#include "bench/scratch_folder.h"

#include <QSettings>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both hives in a private folder, neither file there until a value is written.
using Hives = quenda_bench::ScratchFolder;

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

// Reads per second of `read`, timed apart from the benchmark's own loop: the peer of a figure.
template <class Read>
double readsPerSecond(Read read)
{
    constexpr int kReads = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i)
        benchmark::DoNotOptimize(read());
    return kReads / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Absent from both hives: the user hive, then the machine hive (no file), then the default. The goal
// is a million reads per second; a present value (the peer, timed in the same run) is the limit.
void BM_GetDefaultedSetting(benchmark::State& state)
{
    Hives hives;
    QD_SetConfigPositioningRunning(true);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(QD_GetConfigSpy());
    const double rate = double(state.iterations()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations());
    state.counters["of_1M_goal"] = rate / 1e6;
    state.counters["of_present_value"] = rate / readsPerSecond([] { return QD_GetConfigPositioningRunning(); });
}
BENCHMARK(BM_GetDefaultedSetting);

// The same read as a Qt program makes it: QSettings on INI files, the user's file then (its fallback)
// the machine's, the key in neither. Both sides meet the same state: the user's file holds a value,
// the machine's does not exist. Timed in turn with ours, in rounds, each side's median round kept.
void BM_DefaultedAgainstQSettings(benchmark::State& state)
{
    Hives hives;
    QD_SetConfigPositioningRunning(true);
    const QString folder = QString::fromStdString(hives.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + "/qt-user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + "/qt-machine");
    const QString key = QStringLiteral("v20.2.0/Config/Spy");
    {
        QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quenda Technologies"), QStringLiteral("Quenda"));
        user.setValue(QStringLiteral("v20.2.0/Config/PositioningRunning"), true);
        user.sync();
    }
    QSettings qt(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quenda Technologies"), QStringLiteral("Quenda"));
    std::vector<double> ours, peer;
    for (auto _ : state) {
        ours.push_back(readsPerSecond([] { return QD_GetConfigSpy(); }));
        peer.push_back(readsPerSecond([&] { return qt.value(key, false).toBool(); }));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(peer.begin(), peer.end());
    const double oursRate = ours[ours.size() / 2], peerRate = peer[peer.size() / 2];
    state.counters["ours_M_per_s"] = oursRate / 1e6;
    state.counters["qsettings_M_per_s"] = peerRate / 1e6;
    state.counters["of_qsettings"] = oursRate / peerRate;
}
BENCHMARK(BM_DefaultedAgainstQSettings)->Iterations(9);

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
