// VideoParameters: the 48-byte video settings record, its model defaults, indexed changes and INI sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ModelVideoDefaults;

struct VideoParameters {
    uint8_t LUTThreshold;
    uint8_t LUTThresholdB;
    uint8_t LaserPower;
    uint8_t IntegrationTime;
    uint8_t IntegrationTimeB;
    uint8_t HardwareFilter;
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
    uint8_t reserved33;
    uint16_t IsolatedPointsRemoval;
    uint8_t ExposureToleranceOn;
    uint8_t reserved37;
    uint16_t ExposureTolerance;
    uint8_t WidthOfFieldOn;
    uint8_t WidthOfField;
    uint8_t reserved42[6];
};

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

// The index of SetVideoSettingsParameters that copies the whole record.
inline constexpr int kVideoParameterWholeRecord = 27;

// The labels of the AQC levels 0 to 10.
extern const char16_t* const kAQCLabels[11];

// A scanner model's video defaults and limits, with its highest integration-time index.
struct VideoModel {
    const ModelVideoDefaults& defaults;
    uint8_t maxIntegrationIndex;
};

// The model defaults; the current record is not changed.
VideoParameters DefaultVideoParameters(const VideoModel& model);
// Stores the field that `index` names; true when its value changed (index 27: the whole record, true).
bool SetVideoParameter(VideoParameters& current, int index, const VideoParameters& source);

// One section of a video-settings INI file (path in the native form, '\' accepted). A missing
// file or key, or a value out of range, keeps the default.
VideoParameters ReadVideoParameterSection(const std::u16string& path, const std::u16string& section,
                                          const VideoModel& model);
// Writes every key of the section, creating the file as UTF-16 text; false when the section name
// cannot be held by the file or a key could not be written.
bool WriteVideoParameterSection(const std::u16string& path, const std::u16string& section,
                                const VideoParameters& parameters);
