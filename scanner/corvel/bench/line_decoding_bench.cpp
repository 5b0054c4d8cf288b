// Corvel line decoding speed: frames decoded per second on one core, and lines per second from the simulated head.
#include "devices/corvel/include/api_corvel.h"
#include "platform/udp_socket.h"
#include "scanner/corvel/exposure.h"
#include "scanner/corvel/frame_decoding.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/corvel_sim/corvel_frames.h"
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// The head's highest line rate: the shortest integration time's authorised frequency.
double headLineRate() { return corvel_plugin::MaximumAuthorizedFrequencyOfIndex(corvel_plugin::kIntegrationIndexes - 1); }

// Times decoding alone: the frame, settings and record are made once before the loop and reused,
// so neither building nor allocation is measured. The benchmark argument switches the exposure
// tolerance off (0) or on (1).
void BM_DecodeFrame(benchmark::State& state)
{
    const std::vector<uint8_t> frame = corvelsim::lineFrame(480);
    corvel_plugin::FrameDecoding s;
    s.exposureTarget = 120;
    s.exposureToleranceOn = state.range(0) != 0;
    s.exposureTolerance = 3;
    corvel_plugin::HighContrastState contrast;
    LaserLineProfile* record = AllocateLaserLineProfile(962, 480);
    for (auto _ : state) {
        corvel_plugin::DecodeFrame(s, contrast, frame.data(), *record);
        // Marks the result as used, so that the compiler cannot discard the decoding as dead work.
        benchmark::DoNotOptimize(record->wordCount);
    }
    FreeLaserLineProfile(record);
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["head_line_rate"] = headLineRate();
    // Goal: at least 10 times the head's highest line rate; 1.0 meets it.
    state.counters["ratio_to_goal"] =
        benchmark::Counter(double(state.iterations()) / (10.0 * headLineRate()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFrame)->Arg(0)->Arg(1);

// Launch, wait, copy and decode, frame after frame, through API_Corvel from the simulated head on loopback.
void BM_LinesFromTheHead(benchmark::State& state)
{
    corvelsim::CorvelSim sim;
    // The simulator and the device must be given the same two data ports, and the simulator needs
    // its ports and frame before the device is opened.
    const uint16_t strip = devicesim::freeUdpPort(), framePort = devicesim::freeUdpPort();
    sim.setDataPorts(strip, framePort);
    sim.setProcessedFrame(corvelsim::lineFrame(480));
    // Set before Corvel_Open, so that the variable is already in place when the device is opened.
    setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);
    CorvelDevice* h = Corvel_Open("127.0.0.1", sim.commandPort(), strip, framePort, 500);
    if (h == CORVEL_INVALID_HANDLE || Corvel_SetModeAcquisition(h, CORVEL_MODE_PROCESSED) != CORVEL_OK) {
        state.SkipWithError("the simulated head did not open");
        return;
    }
    corvel_plugin::FrameDecoding s;
    s.exposureTarget = 120;
    corvel_plugin::HighContrastState contrast;
    LaserLineProfile* record = AllocateLaserLineProfile(962, 480);
    uint8_t frame[CORVEL_PROCESSED_FRAME_BYTES];
    int64_t lines = 0;
    for (auto _ : state) {
        Corvel_LaunchAcquisition(h);
        // The chain stops at the first failure, and a line counts only when waiting, copying and
        // decoding all succeed. A failed round still costs time, so it lowers lines_per_s.
        if (Corvel_WaitForImageReady(h, nullptr, nullptr) == CORVEL_OK && Corvel_GetProcessedImage(h, frame) == CORVEL_OK &&
            corvel_plugin::DecodeFrame(s, contrast, frame, *record).error == corvel_plugin::DecodeError::None)
            ++lines;
    }
    FreeLaserLineProfile(record);
    Corvel_Close(h);
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    // Unlike the decoding benchmark there is no factor of 10 here: 1.0 means the whole path just
    // keeps up with the head's highest rate.
    state.counters["ratio_to_head_rate"] =
        benchmark::Counter(double(lines) / headLineRate(), benchmark::Counter::kIsRate);
}
// Real time is used because the loop waits for the head; rates taken from CPU time would leave
// that waiting out and look too high.
BENCHMARK(BM_LinesFromTheHead)->UseRealTime()->MinTime(2.0);

} // namespace
