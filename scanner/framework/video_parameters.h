// VideoParameters: the 48-byte video settings record, its model defaults, indexed changes and INI sections.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/framework/include/video_parameters_record.h"

struct ModelVideoDefaults;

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
// Writes every key of the section, creating the file as UTF-16 text, in one replacement of the
// file: a reader or a crash sees the section as it was or as written, never a mix. False when the
// section name cannot be held by the file or the file could not be written.
bool WriteVideoParameterSection(const std::u16string& path, const std::u16string& section,
                                const VideoParameters& parameters);
