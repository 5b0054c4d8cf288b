// Benchmark: the unit's profile messages decoded into line records per second, against the goal of 10^5 a second.
#include "scanner/pxs/ecu.h"

#include "testing/pxs_unit_sim/memory_socket_window.h"
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include <benchmark/benchmark.h>

namespace {

// Measures how fast a CQD_Ecu turns a prepared byte stream into posted profiles, and reports the
// rate alone and as a ratio to this goal. The stream lives in a simulated socket window that is
// rewound for each iteration, so no network is involved. Decoding and releasing alternate until
// both the window and the link's buffer are empty.
constexpr double kGoalProfilesPerSecond = 1e5;

void BM_ProfilesDecoded(benchmark::State& state)
{
    const int lines = 1000;
    std::vector<uint8_t> stream = testing_sim::PxsMessage(130, {1, 1});
    const double counters[6] = {1, 2, 3, 4, 5, 6};
    // The sample values repeat every 1000 columns: column 0 gives 35, column 999 gives 32003, and
    // column 1000 gives 35 again.
    const auto words = testing_sim::PxsLineWords([](int c) { return static_cast<uint16_t>(0x20 * (c % 1000 + 1) + 3); },
                                                 2048, 16);
    const auto message = testing_sim::PxsProfileMessage(counters, 1, words);
    for (int i = 0; i < lines; ++i)
        stream.insert(stream.end(), message.begin(), message.end());

    testing_sim::CountingFrame frame;
    pxs::EcuSettings settings;
    settings.link.timings = {3, 0, 0, 0};
    // The unique_ptr handed out by the factory below owns this window; the raw pointer is kept
    // just to rewind and query it. The factory therefore gives it out once and returns null
    // afterwards, since a second owner would delete it twice.
    auto* memory = new testing_sim::MemorySocketWindow(stream);
    bool made = false;
    pxs::CQD_Ecu ecu(frame, [&]() -> std::unique_ptr<pxs::EcuSocketWindow> {
        if (made)
            return nullptr;
        made = true;
        return std::unique_ptr<pxs::EcuSocketWindow>(memory);
    }, settings);
    ecu.ConnectToUnit();
    size_t decoded = 0;
    for (auto _ : state) {
        memory->Rewind();
        const size_t before = frame.posted;
        // An exhausted window is not enough to stop, because bytes already taken over by the link
        // may still wait to be decoded.
        while (!memory->Exhausted() || !ecu.Link().IsEmpty()) {
            ecu.Decode();
            while (ecu.PendingProfiles() > 0)
                ecu.ReleasePendingProfile(); // as the application does once it has handled a line
        }
        decoded += frame.posted - before;
    }
    state.counters["profiles_per_s"] = benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
    state.counters["ratio_to_goal"] =
        benchmark::Counter(static_cast<double>(decoded) / kGoalProfilesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProfilesDecoded)->Unit(benchmark::kMillisecond);

} // namespace
