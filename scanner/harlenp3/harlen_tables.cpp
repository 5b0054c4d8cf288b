// The Harlen/P3 tables and the arithmetic on them.
#include "scanner/harlenp3/harlen_tables.h"

#include <cstdio>
#include <cstdlib>

namespace harlen_p3 {

// Holds the head's fixed tables and turns requested exposures, serial numbers and filter text into
// the values sent to it. An exposure in microseconds becomes an index through the thresholds, and
// that index selects a table time or a maximum line rate. ComputeIntegration works from the
// microseconds directly and needs the result of IsEarlyHead, as does LaserPowerByte. The functions
// keep no state, and out-of-range indexes are clamped rather than refused.
const double kIntegrationTimeUs[kIntegrationCount] = {
    1e6 / 60,   1e6 / 90,   1e6 / 125,  1e6 / 180,  1e6 / 250,  1e6 / 350,  1e6 / 500,  1e6 / 700, 1e6 / 1000,
    1e6 / 1400, 1e6 / 2000, 1e6 / 2800, 1e6 / 4000, 1e6 / 5600, 1e6 / 8000, 1e6 / 11300, 1e6 / 16000,
};

// Must stay in descending order, because FindIntegrationTimeIndex stops at the first threshold
// exceeded.
const double kExposureThresholdUs[kThresholdCount] = {
    1e6 / 92.5, 1e6 / 110,  1e6 / 150,  1e6 / 210,  1e6 / 300,  1e6 / 420,  1e6 / 600,
    1e6 / 840,  1e6 / 1200, 1e6 / 1670, 1e6 / 2400, 1e6 / 3330, 1e6 / 4800, 1e6 / 6660,
};

// The index byte is not the array position: entry 2 carries byte 6.
const HardwareFilter kHardwareFilters[5] = {
    {0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, {27900, 14000, 4818, 0, 0, 0, 0, 0, 0, 0}},
    {6, {20000, 10000, 6000, 0, 0, 6768, 0, 0, 0, 0}},
    {5, {10000, 9000, 7500, 6268, 5000, 0, 0, 0, 0, 0}},
    {9, {10000, 6408, 2848, 1424, 712, 4984, 3204, 1780, 712, 0}},
};

namespace {
constexpr uint8_t kLaserNormal[7] = {0, 100, 115, 130, 145, 160, 255};
constexpr uint8_t kLaserEarly[7] = {0, 139, 150, 162, 175, 189, 206};
} // namespace

uint8_t FindIntegrationTimeIndex(double microseconds)
{
    // For 5000 µs, 1e6 / 150 = 6666.7 is not exceeded but 1e6 / 210 = 4761.9 is, giving index 3. A
    // value equal to a threshold moves on to the next one.
    for (int i = 0; i < kThresholdCount; ++i)
        if (microseconds > kExposureThresholdUs[i])
            return uint8_t(i);
    return kThresholdCount;
}

double IntegrationTimeOfIndex(int index)
{
    if (index < 0)
        index = 0;
    return kIntegrationTimeUs[index < kIntegrationCount ? index : kIntegrationCount - 1];
}

bool IsEarlyHead(int32_t type, const char16_t* serialNumber)
{
    if (type != 15 || !serialNumber)
        return false;
    long value = 0;
    bool digits = false;
    for (const char16_t* p = serialNumber; *p; ++p) {
        // Reading stops at the first non-digit, so "103A" counts as 103, while a serial number
        // starting with a letter has no digits and is not early.
        if (*p < u'0' || *p > u'9')
            break;
        digits = true;
        value = value * 10 + (*p - u'0');
        // Ends long digit strings before `value` can overflow; the result is far above 103 by
        // then.
        if (value > 1000000)
            break;
    }
    return digits && value <= 103;
}

uint8_t LaserPowerByte(int index, bool earlyHead)
{
    if (index < 0)
        index = 0;
    if (index > 6)
        index = 6;
    return earlyHead ? kLaserEarly[index] : kLaserNormal[index];
}

bool ParseUserHardwareFilter(const char* text, HardwareFilter& out)
{
    if (!text)
        return false;
    // Parsed into a local so that a partial read leaves `out` unchanged.
    HardwareFilter f{};
    unsigned short* c = f.coefficients;
    const int read = std::sscanf(text, "%hhu: %hu %hu %hu %hu %hu %hu %hu %hu %hu %hu", &f.indexByte, &c[0], &c[1],
                                 &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9]);
    if (read != 11)
        return false;
    out = f;
    return true;
}

IntegrationParameters ComputeIntegration(double microseconds, bool earlyHead, int armEventMode, int armWaitMs,
                                         uint16_t acquisitionDelay)
{
    if (microseconds < 0)
        microseconds = 0;
    if (microseconds > 65535)
        microseconds = 65535;
    // The ceiling is applied before `a` is computed, so Ri and Rpos follow the time really sent.
    int t = int(microseconds);
    if (earlyHead && t > kEarlyHeadIntegrationCeiling)
        t = kEarlyHeadIntegrationCeiling;
    const int a = t / 2 + 20;
    IntegrationParameters p;
    p.ti = uint16_t(t);
    if (armEventMode != -1 && armWaitMs <= 0 && acquisitionDelay != 0) {
        p.ri = 0;
        p.rpos = uint16_t(acquisitionDelay + a);
    } else {
        // With t = 4000, a is 2020: a delay of 500 gives Rpos 1520 and Ri 0, a delay of 3000 gives
        // Rpos 1 and Ri 980. Rpos is at least 1 on both paths.
        int ri = acquisitionDelay;
        if (ri < a) {
            p.rpos = uint16_t(a - ri);
            p.ri = 0;
        } else {
            p.rpos = 1;
            p.ri = uint16_t(ri - a);
        }
    }
    return p;
}

int32_t MaximumAuthorizedFrequency(int integrationIndex)
{
    static constexpr double kExposureMs[kIntegrationCount] = {16.667, 11.111, 8,     5.556, 4,      2.857,
                                                              2,      1.429,  1,     0.714, 0.5,    0.357,
                                                              0.25,   0.179,  0.125, 0.0885, 0.0625};
    if (integrationIndex < 0)
        integrationIndex = 0;
    if (integrationIndex >= kIntegrationCount)
        integrationIndex = kIntegrationCount - 1;
    // Index 0 gives 1000 / (16.667 + 2.02) = 53.5, cut to 53 lines per second; index 16 gives 480.
    return int32_t(1000.0 / (kExposureMs[integrationIndex] + 2.02));
}

} // namespace harlen_p3
