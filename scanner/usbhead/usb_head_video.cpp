// The USB heads' video tables: index lookup, the PID step, the user-defined filter text and the LUT file.
#include "scanner/usbhead/usb_head_video.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace usbhead {
namespace {

// The integral and derivative gains are derived from kKp, so changing it retunes all three terms
// together.
constexpr double kKp = 0.02, kKi = 2 * kKp, kKd = kKp / 8;
constexpr double kIntegralCeiling = 15;

} // namespace

uint8_t FindIntegrationTimeIndex(double t)
{
    // The boundaries descend, so the first one below `t` decides: 3000 passes over 3333.33,
    // exceeds 2380.95 and gives index 5 (2857.143).
    for (size_t i = 0; i < kIndexBoundaries.size(); ++i)
        if (t > kIndexBoundaries[i])
            return uint8_t(i);
    return uint8_t(kIndexBoundaries.size());
}

double IntegrationTimeOf(uint8_t index)
{
    return kIntegrationTimes[std::min<size_t>(index, kIntegrationTimes.size() - 1)];
}

double RegulateExposure(double x, double target, double& previousError, double& integral)
{
    const double e = x - target / 100;
    // Clamping stops a long-lasting error from winding the integral up. At the ceiling of 15 this
    // term alone brings 16000 down to about 89.
    integral = std::clamp(integral + e * kKi, 0.0, kIntegralCeiling);
    // The terms add up in an exponent, so adding 2 roughly halves the time. With x 1, target 50
    // and both states 0, the exponent is 0.03125 and the result about 15828.
    const double result = 16000 / std::pow(1.414, e * kKp + integral + (e - previousError) * kKd);
    previousError = e;
    return result;
}

bool ParseUserFilter(const std::string& text, HardwareFilterPreset& out)
{
    unsigned char c[12];
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%hhu:%hhu %hhu %hhu %hhu:%hhu:%hhu %hhu %hhu %hhu:%hhu/%hhu%c", &c[0],
                              &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11], &tail);
    // Text left after the twelfth number, even a space, fills `tail` and makes `n` 13, so it is
    // refused before `out` is touched.
    if (n != 12)
        return false;
    std::copy(c, c + kFilterCoefficients, out.coefficients);
    out.divider = c[11];
    return true;
}

void LoadLut(std::array<uint8_t, 256>& lut)
{
    const std::string path = platform::toUtf8(platform::executableFolder()) + "/Lut.txt";
    platform::log("Loading LUT parameters (%s)...\n", path.c_str());
    std::ifstream file(path);
    if (!file) {
        platform::log("LUT file not found. Using default values (0..255)...\n");
        for (int i = 0; i < 256; ++i)
            lut[size_t(i)] = uint8_t(i);
        return;
    }
    int previous = 0;
    std::string line;
    for (size_t i = 0; i < lut.size(); ++i) {
        int value = previous;
        // A file that ends early repeats its last value through entry 255; a bad first line gives
        // 0.
        if (std::getline(file, line) && std::sscanf(line.c_str(), "%d", &value) == 1)
            previous = value;
        lut[i] = uint8_t(previous & 0xFF);
    }
}

int RetryWhileBusy(const char* step, int tries, int pauseMs, const std::function<void(int)>& sleepMs,
                   const std::function<int()>& call)
{
    constexpr int kBusy = 3, kTimeout = 7;
    int r = 0;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        r = call();
        // Success and other errors return at once, since only these two answers are retried.
        if (r != kBusy && r != kTimeout)
            return r;
        platform::log("%s %s => %s\n", step, r == kBusy ? "BUSY" : "TIMEOUT", attempt == tries ? "ERROR!" : "retrying...");
        if (attempt < tries)
            sleepMs(pauseMs);
    }
    return r;
}

int RetryShortly(const std::function<void(int)>& sleepMs, const std::function<int()>& call)
{
    int r = call();
    // At most eleven calls, with 5,500 ms of pauses between them.
    for (int pause = 100; r != 0 && pause <= 1000; pause += 100) {
        sleepMs(pause);
        r = call();
    }
    return r;
}

} // namespace usbhead
