// The per-model INI file: video-setting defaults and limits, model constants and fusion parameters.
#pragma once

#include "framework/geometry/qd_string.h"

class CQD_Calibration;

// Where the keys of a model INI file come from; an absent key reads as an empty text.
class ModelIniReader {
public:
    virtual ~ModelIniReader() = default;
    virtual CQD_String ReadText(const char16_t* section, const char16_t* key) const = 0;
};

// Fills the calibration's video defaults, model constants and fusion parameters from its
// model's built-in values and INI file (a missing file or key keeps the built-in value).
bool VideoSetupDefaults(CQD_Calibration& calibration);
// The same with the keys read from `ini` instead of the model's file.
bool VideoSetupDefaults(CQD_Calibration& calibration, const ModelIniReader& ini);
