// The exposure regulators and the per-line rule that drives them.
#include "scanner/harlenp3/auto_exposure.h"

#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/harlenp3/harlen_tables.h"

#include <algorithm>
#include <cmath>

namespace harlen_p3 {

// Works out the next exposure from a line's mean intensity. RegulateExposure adds a proportional,
// a derivative and a clamped integral term into an exponent of 1.414, so a line that is too bright
// shortens the exposure. Apply runs it once per line, limits the result and passes it to `set`;
// high contrast alternates by parity between two regulator states, one for each kind of frame.
double RegulateExposure(double m, double target, RegulatorState& state, RegulatorBand band, double gain)
{
    const double d = m - target / 100.0;
    state.integral += 2.0 * gain * d;
    switch (band) {
    case RegulatorBand::HighContrastWhite:
        if (m < 0.001)
            return 1000.0;
        // With no error, an integral of 7 gives about 1416 us and 15 about 89 us.
        state.integral = std::clamp(state.integral, 7.0, 15.0);
        break;
    case RegulatorBand::HighContrastBlack:
        state.integral = std::clamp(state.integral, 0.0, 7.0);
        break;
    case RegulatorBand::Full:
        state.integral = std::clamp(state.integral, 0.0, 15.0);
        break;
    }
    const double result = 16000.0 / std::pow(1.414, (d - state.previousError) * gain / 8.0 + d * gain + state.integral);
    state.previousError = d;
    return result;
}

bool AutoExposure::Apply(const LaserLineProfile& line, const VideoParameters& video, double target, bool& parity,
                         uint8_t& integrationIndex, const SetIntegrationTime& set, const Warn& warn)
{
    if (!video.AutoSettings) {
        // The states are seeded once per manual period, with the integration index as the
        // integral; parity returns to true so that high contrast starts again on a white frame.
        if (!m_ResetDone) {
            m_ResetDone = true;
            m_A = RegulatorState{0.0, double(video.IntegrationTime)};
            m_B = m_A;
            parity = true;
        }
        return true;
    }
    m_ResetDone = false;
    const double m = line.meanIntensity / 100.0;
    double e = 1000.0, low = 63.0, high = 16666.0;
    if (video.HighContrast) {
        if (parity == m_PreviousParity)
            warn(u"Warning : deux parités identiques se suivent\n");
        m_PreviousParity = parity;
        if (parity) {
            e = RegulateExposure(m, target, m_A, RegulatorBand::HighContrastWhite);
            high = 2000.0;
        } else {
            e = RegulateExposure(m, target, m_B, RegulatorBand::HighContrastBlack);
            low = 2000.0;
        }
    } else if (line.pointCount > 0 || line.validPointCount > 0) {
        e = RegulateExposure(m, target, m_A, RegulatorBand::Full);
    } else {
        m_A.integral = 7.0;
        m_A.previousError = 0.0;
        e = 1000.0;
    }
    // In high contrast the limits meet at 2000 us: white frames stay at or below it, black frames
    // at or above.
    const double exposure = e < low ? low : std::min(e, high);
    set(exposure);
    if (video.HighContrast) {
        // m_HighContrastExposure still holds the previous line's value here, so the index is
        // published on white frames only, from the exposure worked out before.
        if (parity)
            integrationIndex = FindIntegrationTimeIndex(m_HighContrastExposure);
        m_HighContrastExposure = exposure;
        parity = !parity;
    } else {
        integrationIndex = FindIntegrationTimeIndex(exposure);
    }
    // The exposure has been sent by now, so a line dropped for its rejected points still drives
    // the regulation.
    return !(line.validPointCount > 0 && line.rejectedCount > 1000);
}

} // namespace harlen_p3
