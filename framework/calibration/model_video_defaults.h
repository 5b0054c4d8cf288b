// Per-model video-setting defaults and the active filter settings of a calibration.
#pragma once

#include <cmath>
#include <cstdint>

struct ModelVideoDefaults {
    uint8_t DefaultLUTThreshold;
    uint8_t DefaultLaserPower;
    uint8_t DefaultIntegrationTime;
    uint8_t DefaultHardwareFilter;
    double DefaultSoftwareFilter;
    uint8_t DefaultCleanEdges;
    bool AutomaticVideoSetupAvailable;
    double AutomaticVideoSetupExposure;
    double AutomaticVideoSetupDelta;
    uint16_t AutomaticVideoSetupContrastAreaCeiling;
    uint16_t AutomaticVideoSetupContrastAreaThreshold;
    uint8_t DefaultAQC;
    uint8_t DefaultMINDepthOfField;
    uint8_t DefaultMAXDepthOfField;
    uint8_t DefaultMINWidthOfField;
    uint8_t DefaultMAXWidthOfField;
    uint8_t DefaultMINMaximumInclination;
    uint8_t DefaultMAXMaximumInclination;
    uint16_t DefaultMINIsolatedPointsRemoval;
    uint16_t DefaultMAXIsolatedPointsRemoval;
    uint16_t DefaultMINExposureTolerance;
    uint16_t DefaultMAXExposureTolerance;
    double StripeWidth;
    uint8_t ModelParameter;
    // Points on each side that must agree with a point; 0 keeps every point.
    uint8_t NeighbourCount;

    // The filters in force, each switched on with its value.
    bool DepthOfFieldOn;
    uint8_t DepthOfField;  // percent
    bool MaximumInclinationOn;
    uint8_t MaximumInclination;  // degrees
    bool IsolatedPointsRemovalOn;
    uint16_t IsolatedPointsRemoval;  // micrometres
    bool ExposureToleranceOn;
    int16_t ExposureTolerance;
    bool WidthOfFieldOn;
    uint8_t WidthOfField;  // percent
};

// The five active filter limits that an AQC level (0 to 10) gives between a model's MIN and MAX
// limits: MIN + (MAX - MIN) x AQC / 10, halves rounded up. Callers narrow each to its field.
struct BlendedFilterLimits {
    long long depthOfField;
    long long widthOfField;
    long long maximumInclination;
    long long isolatedPointsRemoval;
    long long exposureTolerance;
};

inline BlendedFilterLimits BlendFilterLimits(const ModelVideoDefaults& d, int aqc)
{
    const auto blend = [aqc](double low, double high) {
        return static_cast<long long>(std::floor(low + (high - low) * aqc / 10.0 + 0.5));
    };
    return {blend(d.DefaultMINDepthOfField, d.DefaultMAXDepthOfField),
            blend(d.DefaultMINWidthOfField, d.DefaultMAXWidthOfField),
            blend(d.DefaultMINMaximumInclination, d.DefaultMAXMaximumInclination),
            blend(d.DefaultMINIsolatedPointsRemoval, d.DefaultMAXIsolatedPointsRemoval),
            blend(d.DefaultMINExposureTolerance, d.DefaultMAXExposureTolerance)};
}
