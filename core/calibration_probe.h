// Adapter to the CAL-file code the core needs before and after a plug-in holds the calibration.
#pragma once

#include "framework/geometry/qd_string.h"

#include <functional>

class CQD_Calibration;

namespace core {

// The model and family of the calibration `CurrentSensor` names; false when it cannot be read.
bool probeCurrentCalibration(CQD_String& model, CQD_String& family);

// Replaces the probe (tests); an empty function restores the file probe. Returns the previous one.
using CalibrationProbe = std::function<bool(CQD_String& model, CQD_String& family)>;
CalibrationProbe setCalibrationProbe(CalibrationProbe probe);

// Writes a calibration back to its own file so that a failed write keeps the old file.
bool writeCalibrationBack(CQD_Calibration& calibration);

} // namespace core
