// VideoParameters: the 48-byte video settings record passed between the host, the core and a scanner plug-in.
#pragma once

#include <cstddef>
#include <cstdint>

// Byte for byte as the plug-ins read it: a separately built library copies it whole.
struct VideoParameters {
    uint8_t LUTThreshold;
    uint8_t LUTThresholdB;
    uint8_t LaserPower;
    uint8_t IntegrationTime;
    uint8_t IntegrationTimeB;
    uint8_t HardwareFilter;
    // The six bytes before this end at offset 6 and the double needs offset 8; naming the gap
    // keeps the padding visible in the layout.
    uint8_t reserved6[2];
    double SoftwareFilter;
    uint8_t CleanEdges;
    uint8_t AutoSettings;
    uint8_t HighContrast;
    uint8_t HCBlackOrWhite;
    uint8_t HCIntegrationTimeBlack;
    uint8_t HCIntegrationTimeWhite;
    uint16_t HCLaserAreaCeiling;
    uint16_t HCLaserAreaThreshold;
    uint8_t AQC;
    uint8_t AdvancedAQC;
    uint8_t DepthOfFieldOn;
    uint8_t DepthOfField;
    uint8_t MaximumInclinationOn;
    uint8_t MaximumInclination;
    uint8_t IsolatedPointsRemovalOn;
    // Keeps the 16-bit IsolatedPointsRemoval on an even offset: the flag before it is at 32, this
    // byte at 33, the value at 34.
    uint8_t reserved33;
    uint16_t IsolatedPointsRemoval;
    uint8_t ExposureToleranceOn;
    uint8_t reserved37;
    uint16_t ExposureTolerance;
    uint8_t WidthOfFieldOn;
    uint8_t WidthOfField;
    // Fills offsets 42 to 47, so the record ends at 48, a multiple of the double's alignment of 8.
    uint8_t reserved42[6];
};

// These checks stop the build when a field is added, resized or moved. New fields have to come out
// of the reserved bytes, or a separately built plug-in would read every later field from the wrong
// place.
static_assert(sizeof(VideoParameters) == 48);
static_assert(offsetof(VideoParameters, SoftwareFilter) == 8);
static_assert(offsetof(VideoParameters, CleanEdges) == 16);
static_assert(offsetof(VideoParameters, HCLaserAreaCeiling) == 22);
static_assert(offsetof(VideoParameters, HCLaserAreaThreshold) == 24);
static_assert(offsetof(VideoParameters, AQC) == 26);
static_assert(offsetof(VideoParameters, IsolatedPointsRemoval) == 34);
static_assert(offsetof(VideoParameters, ExposureToleranceOn) == 36);
static_assert(offsetof(VideoParameters, ExposureTolerance) == 38);
static_assert(offsetof(VideoParameters, WidthOfFieldOn) == 40);
static_assert(offsetof(VideoParameters, WidthOfField) == 41);
