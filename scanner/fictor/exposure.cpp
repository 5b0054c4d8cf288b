// Integration-time tables and the PID-like regulator of the simulated automatic exposure.
#include "scanner/fictor/exposure.h"

#include <algorithm>
#include <cmath>

namespace fictor {

// Converts between integration indexes and exposure times, and moves the simulated exposure
// towards a target brightness. The tables run from long to short, so a higher index means less
// light. The regulator keeps its memory in the caller's AqcState, so successive steps for one
// exposure must pass the same state.
const double kExposureMs[kExposureCount] = {
    1000.0 / 60,  1000.0 / 90,   1000.0 / 125,  1000.0 / 180,  1000.0 / 250,
    1000.0 / 350, 1000.0 / 500,  1000.0 / 700,  1000.0 / 1000, 1000.0 / 1400,
    1000.0 / 2000, 1000.0 / 2800, 1000.0 / 4000, 1000.0 / 5600, 1000.0 / 8000,
};

const double kExposureThresholdMs[kThresholdCount] = {
    1000.0 / 92.5, 1000.0 / 110,  1000.0 / 150,  1000.0 / 210,  1000.0 / 300,  1000.0 / 420,  1000.0 / 600,
    1000.0 / 840,  1000.0 / 1200, 1000.0 / 1680, 1000.0 / 2400, 1000.0 / 3330, 1000.0 / 4800, 1000.0 / 6660,
};

double ExposureOfIndex(int index)
{
    return kExposureMs[std::clamp(index, 0, kExposureCount - 1)];
}

uint8_t FindIntegrationTimeIndex(double ms)
{
    // The scan relies on descending thresholds: 1.0 ms fails 1000/840 (1.19) but exceeds 1000/1200
    // (0.83), giving index 8.
    for (int i = 0; i < kThresholdCount; ++i)
        if (ms > kExposureThresholdMs[i])
            return uint8_t(i);
    return kThresholdCount;
}

double RegulateExposure(double m, double target, AqcState& state, AqcBand band)
{
    constexpr double K = 0.1;
    const double error = m - target / 100.0;
    state.integral += error * 2 * K;
    switch (band) {
    case AqcBand::HighContrastShort:
        // No light at all: the longest exposure of the short band at once.
        if (m < 0.001)
            return 1000.0;
        state.integral = std::clamp(state.integral, 7.0, 15.0);
        break;
    case AqcBand::HighContrastLong:
        state.integral = std::clamp(state.integral, 0.0, 7.0);
        break;
    case AqcBand::Full:
        state.integral = std::clamp(state.integral, 0.0, 15.0);
        break;
    }
    const double exponent = K * error + state.integral + (error - state.previousError) * K / 8;
    state.previousError = error;
    // Too bright a line raises the exponent and shortens the exposure. Two units roughly halve it:
    // exponent 0 gives 16000 us, 7 about 1416.
    return 16000.0 / std::pow(1.414, exponent);
}

} // namespace fictor
