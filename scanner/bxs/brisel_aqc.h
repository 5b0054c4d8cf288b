// The Brisel AQC: the integration-time tables, RegulateExposure's PID step and AutoExposure's choice per record.
#pragma once

#include <array>
#include <cstdint>

struct LaserLineProfile;
struct VideoParameters;

namespace bxs {

// Integration times in microseconds by index (1/60 s to 1/8,000 s); the device gets them truncated.
inline constexpr std::array<double, 15> kIntegrationTimes{16666.667, 11111.111, 8000, 5555.556, 4000,
                                                          2857.143,  2000,      1428.571, 1000, 714.286,
                                                          500,       357.143,   250,      178.571, 125};
// The first boundary lies between indexes 0 and 1 (1/75 s), as every other lies between its neighbours:
// at 1/92.5 s index 1's own time (1/90 s) would read back as index 0.
inline constexpr std::array<double, 14> kIndexBoundaries{13333.33, 9090.91, 6666.67, 4761.90, 3333.33,
                                                         2380.95,  1666.67, 1190.48, 833.33,  595.24,
                                                         416.67,   300.30,  208.33,  150.15};
// The first index whose boundary `t` exceeds, else 14.
uint8_t FindIntegrationTimeIndex(double t);

inline constexpr double kShortestExposureUs = 100, kLongestExposureUs = 20000;
inline constexpr double kLargestImagerGapUs = 8160;

// The AQC state of the plug-in: per imager the previous error and the integral, the initialised
// flag, the black/white toggle of the high-contrast mode.
struct ExposureState {
    std::array<double, 2> previousError{}, integral{};
    bool initialised = false;
    bool toggle = false;
};

// One PID step (Kp 0.02, Ki 0.04, Kd 0.0025) towards target / 100: the next integration time in us.
double RegulateExposure(double x, double target, double& previousError, double& integral);

// What AutoExposure asks of the device layer for one record.
struct ExposureDecision {
    bool send = false;      // SetIntegrationTimes(timeA, timeB)
    uint16_t timeA = 0, timeB = 0;
    bool storeIndexes = false; // m_IntegrationIndexA/B = indexA/B
    uint8_t indexA = 0, indexB = 0;
};

// The AQC for a record whose two frames succeeded. `aqcIntensityA/B` are the record's AQC intensities.
ExposureDecision AutoExposure(double aqcIntensityA, double aqcIntensityB, const VideoParameters& video, double target,
                              ExposureState& state);

} // namespace bxs
