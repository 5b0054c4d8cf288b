// The simulated exposure: the integration-time tables and the automatic-exposure regulator.
#pragma once

#include <cstdint>

namespace fictor {

inline constexpr int kExposureCount = 15;
inline constexpr int kThresholdCount = 14;

// Exposure in ms of integration index 0 to 14.
extern const double kExposureMs[kExposureCount];
// The index boundaries in ms: index i is the first whose threshold lies below the exposure.
extern const double kExposureThresholdMs[kThresholdCount];

// The exposure of an index; indices past the table give the shortest exposure.
double ExposureOfIndex(int index);
// First index i (0-13) with `ms` greater than threshold i; 14 when there is none.
uint8_t FindIntegrationTimeIndex(double ms);

// The regulator state of one exposure (one per high-contrast parity).
struct AqcState {
    double previousError = 0.0;
    double integral = 3.0;
};

enum class AqcBand { Full, HighContrastShort, HighContrastLong };

// One regulator step on the mean intensity `m` (per cent of full scale) towards `target`
// (the calibration's exposure target): the next exposure in microseconds.
double RegulateExposure(double m, double target, AqcState& state, AqcBand band);

} // namespace fictor
