// Corvel exposure tables and the AQC's proportional-integral step.
#include "scanner/corvel/exposure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace corvel_plugin {

namespace {

// Holds the exposure, laser and filter tables and the arithmetic on them; the only state is the
// AqcRecord a caller passes to RegulateExposure. Rates rise with the index, so exposures get
// shorter. A time from the table or from the controller goes into ComputeIntegrationDelays before
// it is sent, and FindIntegrationTimeIndex leads from a time back to an index.
constexpr double kRates[kIntegrationIndexes] = {60, 90, 125, 180, 250, 350, 500, 700, 1000, 1400, 2000, 2800, 4000, 5600, 8000};
constexpr double kBoundaryRates[kIntegrationIndexes - 1] = {92.5, 110, 150, 210, 300, 420, 600, 840, 1200, 1680, 2400, 3330, 4800, 6660};
// Exposures as the frequency limit rounds them, milliseconds.
constexpr double kExposureMs[kIntegrationIndexes] = {16.667, 11.111, 8, 5.556, 4, 2.857, 2, 1.429, 1, 0.714, 0.5, 0.357, 0.25, 0.179, 0.125};

// Raw values fall as the index rises. The last is 0 here, but 113 in kEarlyCompact.
constexpr uint8_t kRedLaser[kLaserIndexes] = {255, 79, 66, 56, 46, 34, 0};
constexpr uint8_t kBlueLaser[kLaserIndexes] = {255, 140, 117, 96, 76, 56, 0};
constexpr uint8_t kEarlyCompact[kLaserIndexes] = {255, 137, 133, 129, 124, 119, 113};

constexpr LineFilter kFilters[5] = {
    {{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, 128},
    {{0, 0, 0, 3, 7, 12, 7, 3, 0, 0, 0}, 8},
    {{7, 0, 0, 5, 10, 20, 10, 5, 0, 0, 7}, 4},
    {{0, 7, 10, 15, 20, 24, 20, 15, 10, 7, 0}, 2},
    {{12, 10, 12, 12, 12, 12, 12, 12, 12, 10, 12}, 2},
};

// With 15 entries, -1 gives 0 and 20 gives 14, so the table lookups accept any int.
int clampIndex(int index, int count) { return std::clamp(index, 0, count - 1); }

} // namespace

double IntegrationTimeOfIndex(int index) { return 1000000.0 / kRates[clampIndex(index, kIntegrationIndexes)]; }

uint8_t FindIntegrationTimeIndex(double microseconds)
{
    // Relies on the boundary rates rising, so the first match is the longest exposure that fits:
    // 8000 is below 9091 (rate 110) but above 6667 (rate 150) and gives 2.
    for (int i = 0; i < kIntegrationIndexes - 1; ++i)
        if (microseconds > 1000000.0 / kBoundaryRates[i])
            return uint8_t(i);
    return kIntegrationIndexes - 1;
}

double ExposureMsOfIndex(int index) { return kExposureMs[clampIndex(index, kIntegrationIndexes)]; }

// Index 6 lasts 2 ms: 1000 / 4.02 is 248.8, so 248.
int32_t MaximumAuthorizedFrequencyOfIndex(int index) { return int32_t(1000.0 / (ExposureMsOfIndex(index) + 2.02)); }

uint8_t LaserPowerOfIndex(int32_t modelType, const std::u16string& serialNumber, int index)
{
    const uint8_t* table = kRedLaser;
    if (modelType == 12) {
        table = kBlueLaser;
    } else if (modelType == 13) {
        // Only leading digits count: "102A" is 102 and takes kEarlyCompact, 103 takes kBlueLaser.
        // Text without a leading digit gives 0, also kEarlyCompact.
        long serial = 0;
        for (char16_t c : serialNumber) {
            if (c < u'0' || c > u'9')
                break;
            serial = std::min<long>(serial * 10 + (c - u'0'), 1000000000L);
        }
        table = serial <= 102 ? kEarlyCompact : kBlueLaser;
    }
    return table[clampIndex(index, kLaserIndexes)];
}

LineFilter BuiltInFilter(int number) { return kFilters[(number >= 0 && number < 5) ? number : 0]; }

bool ParseUserFilter(const std::u16string& text, LineFilter& out)
{
    std::string narrow;
    // A character outside ASCII becomes one the pattern cannot match, so the scan stops there.
    for (char16_t c : text)
        narrow.push_back(c < 128 ? char(c) : '?');
    unsigned char v[12];
    const int n = std::sscanf(narrow.c_str(), "%hhu:%hhu %hhu %hhu %hhu:%hhu:%hhu %hhu %hhu %hhu:%hhu/%hhu", &v[0], &v[1],
                              &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    if (n != 12)
        return false;
    // Copied only after all twelve numbers were read; on failure the caller's filter is untouched.
    std::copy(v, v + 11, out.coefficients);
    out.divider = v[11];
    return true;
}

IntegrationDelays ComputeIntegrationDelays(uint16_t ti, uint16_t delay, bool armSynchronised)
{
    // For ti 2000, a is 1020. A delay of 300 gives rpos 720, or 1320 when synchronised with the
    // arm; a delay of 1500 gives ri 480 and rpos 1.
    const int32_t a = ti / 2 + 20;
    IntegrationDelays d;
    if (armSynchronised && delay > 0) {
        d.rpos = uint16_t(std::min<int32_t>(delay + a, 0xFFFF));
        d.ri = 0;
    } else if (delay < a) {
        d.rpos = uint16_t(a - delay);
        d.ri = 0;
    } else {
        d.rpos = 1;
        d.ri = uint16_t(delay - a);
    }
    return d;
}

double RegulateExposure(double x, AqcRecord& r, double exposureTarget, bool highContrast, int parity)
{
    constexpr double K = 0.1;
    const double e = x - exposureTarget / 100.0;
    // With x 1.5, target 120 and a fresh record, e is 0.3 and the integral goes from 3 to 3.06. p
    // becomes 3.094, so the exposure falls from about 5660 to 5480 microseconds.
    r.integral += 2 * K * e;
    if (highContrast) {
        if (parity == 1) {
            // An almost dark line gets a fixed exposure and leaves previousError as it was.
            if (x < 0.001)
                return 1000.0;
            r.integral = std::clamp(r.integral, 7.0, 15.0);
        } else {
            r.integral = std::clamp(r.integral, 0.0, 7.0);
        }
    } else {
        r.integral = std::clamp(r.integral, 0.0, 15.0);
    }
    const double p = K * e + r.integral + (K / 8) * (e - r.previousError);
    r.previousError = e;
    // The base is close to the square root of 2, so two units of p halve the exposure.
    return 16000.0 / std::pow(1.414, p);
}

} // namespace corvel_plugin
