// The older calibration formats of the first Pellix sensors: CAL1 to CAL4 binary and the UTF-16 text form.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <vector>

class CQD_Calibration;

// Reads a CAL1 to CAL4 or text calibration into `calibration` (one imager, no temperature).
bool ReadLegacyCalibration(CQD_Calibration& calibration, const CQD_String& fileName, bool showErrors);

// The CAL4 bytes of a PL30, PL60 or PL120 calibration; false for any other model.
bool EncodeCalibrationCAL4(const CQD_Calibration& calibration, std::vector<uint8_t>& out);
// Stores the CAL4 form; the file is replaced whole or not at all.
bool WriteCalibrationFileCAL4(CQD_Calibration& calibration, const CQD_String& fileName, bool showErrors);
