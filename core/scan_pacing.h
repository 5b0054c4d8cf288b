// The scan command's rules of pace: the frequencies offered, the arm's line pacing, the per-line wait by
// machine, and the measured line rate.
#pragma once

#include <cstdint>
#include <vector>

namespace core {

// The frequencies (lines per second) the scan window offers: each of 500, 400, 300, 200, 150, 100, 75, 60,
// 50, 45, 40, 30, 25, 20, 15, 10, 5, 2 strictly below the scanner's maximum, in that order.
std::vector<int> ScanFrequencyChoices(double maximumFrequency);

// The shortest time between two lines handed on by an arm scan, in ms: the nearest whole number of
// milliseconds to 1000 / f; 0 (no pacing) for f not above 0.
uint64_t ArmPacingInterval(double maximumFrequency);

// What a scan line waits for before it is handled, by machine type.
enum class LinePacing {
    CounterSleep, // counter machines (types 1 to 9): a fixed sleep of kCounterLineSleep ms
    ArmPacing,    // arms (types 10 to 99): at least ArmPacingInterval between lines
    None,
};
inline constexpr uint64_t kCounterLineSleep = 3; // ms
LinePacing PacingForMachine(uint8_t machineType);

// The line-rate meter of an optimized-frequency scan: lines per second over the lines counted since
// `startTick` (ms), this line included; restarted (none) when the clock has not moved past the start.
class LineRateMeter {
public:
    void Start(uint64_t now)
    {
        m_Start = now;
        m_Count = 0;
    }
    // Counts a line arriving at `now`; the rate to show, or -1 when the meter restarted.
    int Count(uint64_t now);

private:
    uint64_t m_Start = 0;
    uint64_t m_Count = 0;
};

} // namespace core
