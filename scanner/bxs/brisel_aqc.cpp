// The AQC per record: the high-contrast alternation, or both imagers regulated.
#include "scanner/bxs/brisel_aqc.h"

#include "scanner/framework/include/video_parameters_record.h"

#include <algorithm>

namespace bxs {

// Chooses the exposure of both imagers for a record in one of three ways: nothing sent with
// AutoSettings off, one black or white time for both in high contrast, or a regulated time for
// each imager. ExposureState carries the regulator's values and the toggle from one record to the
// next, so the caller must pass the same one each time.
ExposureDecision AutoExposure(double aqcIntensityA, double aqcIntensityB, const VideoParameters& v, double target,
                              ExposureState& st)
{
    ExposureDecision d;
    if (!v.AutoSettings) {
        // Only the first record with the AQC off seeds the state, leaving the manual times as the
        // integrals that regulation is later given.
        if (!st.initialised) {
            st.previousError = {0, 0};
            st.integral = {double(v.IntegrationTime), double(v.IntegrationTimeB)};
            st.toggle = v.HCBlackOrWhite != 0;
            st.initialised = true;
        }
        return d;
    }
    st.initialised = false;
    d.send = true;
    if (v.HighContrast) {
        if (v.HCBlackOrWhite == 0)
            st.toggle = false;
        else if (v.HCBlackOrWhite == 1)
            st.toggle = true;
        else
            st.toggle = !st.toggle;
        const double t = usbhead::IntegrationTimeOf(st.toggle ? v.HCIntegrationTimeWhite : v.HCIntegrationTimeBlack);
        d.timeA = d.timeB = uint16_t(t);
        return d;
    }
    double tA = std::clamp(RegulateExposure(aqcIntensityA / 100, target, st.previousError[0], st.integral[0]),
                           kShortestExposureUs, kLongestExposureUs);
    double tB = std::clamp(RegulateExposure(aqcIntensityB / 100, target, st.previousError[1], st.integral[1]),
                           kShortestExposureUs, kLongestExposureUs);
    // Only the longer time is cut: 1,000 and 12,000 become 1,000 and 9,160.
    if (tB - tA > kLargestImagerGapUs)
        tB = tA + kLargestImagerGapUs;
    else if (tA - tB > kLargestImagerGapUs)
        tA = tB + kLargestImagerGapUs;
    d.timeA = uint16_t(tA);
    d.timeB = uint16_t(tB);
    d.storeIndexes = true;
    d.indexA = FindIntegrationTimeIndex(tA);
    d.indexB = FindIntegrationTimeIndex(tB);
    return d;
}

} // namespace bxs
