// The scan command's frequency list, arm pacing interval, per-machine wait and line-rate meter.
#include "core/scan_pacing.h"

#include <cmath>

namespace core {

// Turns the scanner's maximum frequency and the machine type into the pace of a scan, and measures
// the rate reached; LineRateMeter alone keeps state between calls.
std::vector<int> ScanFrequencyChoices(double maximumFrequency)
{
    static constexpr int kFrequencies[] = {500, 400, 300, 200, 150, 100, 75, 60, 50, 45, 40, 30, 25, 20, 15, 10, 5, 2};
    std::vector<int> out;
    for (int f : kFrequencies)
        if (f < maximumFrequency)
            out.push_back(f);
    return out;
}

uint64_t ArmPacingInterval(double maximumFrequency)
{
    if (!(maximumFrequency > 0))
        return 0;
    // 75 gives 13.33, so 13 ms; 150 gives 6.67, so 7 ms.
    return uint64_t(std::floor(1000.0 / maximumFrequency + 0.5));
}

LinePacing PacingForMachine(uint8_t machineType)
{
    if (machineType >= 1 && machineType <= 9)
        return LinePacing::CounterSleep;
    if (machineType >= 10 && machineType <= 99)
        return LinePacing::ArmPacing;
    return LinePacing::None;
}

int LineRateMeter::Count(uint64_t now)
{
    if (m_Start >= now) {
        Start(now);
        return -1;
    }
    // The current line is included: the fourth line, 40 ms after the start, gives (3 * 1000 +
    // 1000) / 40 = 100.
    const uint64_t rate = (m_Count * 1000 + 1000) / (now - m_Start);
    ++m_Count;
    return int(rate);
}

} // namespace core
