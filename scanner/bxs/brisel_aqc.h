// The Brisel AQC: AutoExposure's choice per record, over the heads' shared integration tables and PID step.
#pragma once

#include "scanner/usbhead/usb_head_video.h"

#include <array>
#include <cstdint>

struct LaserLineProfile;
struct VideoParameters;

namespace bxs {

// The heads' shared tables and regulator, under the names this plug-in has always used.
using usbhead::FindIntegrationTimeIndex;
using usbhead::kIndexBoundaries;
using usbhead::kIntegrationTimes;
using usbhead::kLongestExposureUs;
using usbhead::kShortestExposureUs;
using usbhead::RegulateExposure;
inline constexpr double kLargestImagerGapUs = 8160;

// The AQC state of the plug-in: per imager the previous error and the integral, the initialised
// flag, the black/white toggle of the high-contrast mode.
struct ExposureState {
    std::array<double, 2> previousError{}, integral{};
    bool initialised = false;
    bool toggle = false;
};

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
