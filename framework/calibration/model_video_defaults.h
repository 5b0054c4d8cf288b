// Per-model video-setting defaults and the active filter settings of a calibration.
#pragma once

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
