// Reading a CAL calibration (CAL5 here, older formats handed on) from a file or a memory image.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>

class CQD_Calibration;

// Fills `calibration` from the CAL file `fileName` (a bare name is looked up in the calibration folder) or,
// when `image` is given, from the `imageSize` bytes of a memory image; then completes it for conversion.
// With `showErrors` a failure is reported in a message box. True when the calibration was read.
bool ReadCalibrationFile(CQD_Calibration& calibration, const CQD_String& fileName, bool showErrors,
                         const uint8_t* image = nullptr, uint32_t imageSize = 0);

// Copies `count` bytes of the image at `offset` and advances it; false (nothing copied) past the end.
bool ReadCalibrationBytes(void* destination, uint32_t count, const uint8_t* image, uint32_t imageSize,
                          uint32_t& offset);
