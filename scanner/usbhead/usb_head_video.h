// The video tables of the USB sensor heads (Brisel and PellixII): integration times, the exposure regulator, hardware filters, the LUT file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace usbhead {

// Integration times in microseconds by index (1/60 s to 1/8,000 s); the device gets them truncated.
inline constexpr std::array<double, 15> kIntegrationTimes{16666.667, 11111.111, 8000,     5555.556, 4000,
                                                          2857.143,  2000,      1428.571, 1000,     714.286,
                                                          500,       357.143,   250,      178.571,  125};
// The first boundary lies between indexes 0 and 1 (1/75 s), as every other lies between its neighbours:
// at 1/92.5 s index 1's own time (1/90 s) would read back as index 0.
inline constexpr std::array<double, 14> kIndexBoundaries{13333.33, 9090.91, 6666.67, 4761.90, 3333.33, 2380.95, 1666.67,
                                                         1190.48,  833.33,  595.24,  416.67,  300.30,  208.33,  150.15};
// The first index whose boundary `t` exceeds, else 14.
uint8_t FindIntegrationTimeIndex(double t);
// The table's time of an index (indexes past the table give its last entry).
double IntegrationTimeOf(uint8_t index);

// What the automatic exposure may choose.
inline constexpr double kShortestExposureUs = 100, kLongestExposureUs = 20000;

// One PID step (Kp 0.02, Ki 0.04, Kd 0.0025) of a measured laser area `x` towards target / 100:
// the next integration time in microseconds. The integral stays within 0..15.
double RegulateExposure(double x, double target, double& previousError, double& integral);

// A hardware filter as the head takes it: eleven coefficients and a divider.
inline constexpr int kFilterCoefficients = 11;
struct HardwareFilterPreset {
    uint8_t coefficients[kFilterCoefficients];
    uint8_t divider;
};
inline constexpr int kUserDefinedFilter = 5, kFallbackFilter = 4;
inline constexpr HardwareFilterPreset kHardwareFilters[5] = {
    {{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, 128},          {{0, 0, 0, 4, 11, 21, 11, 4, 0, 0, 0}, 5},
    {{7, 0, 0, 5, 10, 20, 10, 5, 0, 0, 7}, 4},         {{0, 14, 14, 14, 15, 15, 15, 14, 14, 14, 0}, 2},
    {{12, 10, 12, 12, 12, 12, 12, 12, 12, 10, 12}, 2},
};
// The user-defined filter text "c:c c c c:c:c c c c:c/d" (the sensor's "HardwareFilterUserDefined");
// false unless it gives exactly twelve numbers.
bool ParseUserFilter(const std::string& text, HardwareFilterPreset& out);

// The 256-entry LUT from "Lut.txt" beside the host executable (one decimal a line, low byte kept; a
// line that does not parse repeats the previous value), logged; the identity when there is no file.
void LoadLut(std::array<uint8_t, 256>& lut);

// The heads' two retry rules around a library call (0 is success). RetryWhileBusy: again while it
// answers BUSY (3) or TIMEOUT (7), `tries` in all, `pauseMs` apart, each logged "<step> BUSY|TIMEOUT =>
// retrying...|ERROR!". RetryShortly: again after 100, 200, ... 1,000 ms while it fails. The last answer.
int RetryWhileBusy(const char* step, int tries, int pauseMs, const std::function<void(int)>& sleepMs,
                   const std::function<int()>& call);
int RetryShortly(const std::function<void(int)>& sleepMs, const std::function<int()>& call);

} // namespace usbhead
