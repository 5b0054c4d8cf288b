// The automatic exposure of the Harlen/P3 line: two regulators (white and black frames of high contrast).
#pragma once

#include <cstdint>
#include <functional>

struct LaserLineProfile;
struct VideoParameters;

namespace harlen_p3 {

struct RegulatorState {
    double previousError = 0.0;
    double integral = 3.0;
};

enum class RegulatorBand { Full, HighContrastWhite, HighContrastBlack };

// One step towards `target` (per cent of full scale, the calibration's target / 100) from the mean
// intensity `m` (per cent): the next exposure in microseconds.
double RegulateExposure(double m, double target, RegulatorState& state, RegulatorBand band, double gain = 0.1);

// The regulation from line to line, on the image thread.
class AutoExposure {
public:
    using SetIntegrationTime = std::function<void(double microseconds)>;
    using Warn = std::function<void(const char16_t* text)>;

    // Whether the line keeps its points; adjusts the exposure through `set` and the integration index.
    // `parity` is the high-contrast frame parity (flipped here for high-contrast frames).
    bool Apply(const LaserLineProfile& line, const VideoParameters& video, double target, bool& parity,
               uint8_t& integrationIndex, const SetIntegrationTime& set, const Warn& warn);

    const RegulatorState& White() const { return m_A; }

private:
    RegulatorState m_A, m_B;
    double m_HighContrastExposure = 1000.0;
    bool m_PreviousParity = false;
    bool m_ResetDone = false;
};

} // namespace harlen_p3
