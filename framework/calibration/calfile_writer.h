// Writing a calibration as a CAL5 file or byte image, and the operations that build its optional data.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <vector>

class CQD_Calibration;

// The CAL5 bytes of `calibration`. `imagers`: 0 every present imager, 1 or 2 only that one (2 also
// leaves out the two-camera records). False, `out` unspecified, when the calibration cannot be stored
// faithfully (an unknown model name, a serial number that is not a number, a float map that does not
// compress below the size a reader accepts).
bool EncodeCalibration(const CQD_Calibration& calibration, int imagers, std::vector<uint8_t>& out);

// Stores `calibration` as a CAL5 file (a bare name goes to the calibration folder); `m_FileName` takes
// the name. The file is replaced whole or not at all. With `showErrors` a failure shows a message box.
bool WriteCalibrationFile(CQD_Calibration& calibration, const CQD_String& fileName, bool showErrors,
                          int imagers = 0);

// The byte map from 1,000,000 source bytes (s stored as (128 - s) mod 256, so 0 is "no value").
bool SetByteMap(CQD_Calibration& calibration, const uint8_t* source, double u0, double v0, double uScale,
                double vScale);
// The float map from 1,000,000 floats, copied unchanged.
bool SetFloatMap(CQD_Calibration& calibration, const float* source, double u0, double v0, double uScale,
                 double vScale);
// Sets the pivot; with a factor other than 0 the maps are re-based on it. False when the byte map
// had to be limited.
bool SetPivot(CQD_Calibration& calibration, double pivotA, double pivotB, double factor);
// The dead pixels of imager 1 (or 2 for any other value); a count outside 0 to 256 changes nothing.
bool SetDeadPixels(CQD_Calibration& calibration, int imager, int32_t count, const int32_t* first,
                   const int32_t* second);
