// The current calibration: its model and family read from the file alone, and making a calibration current.
#pragma once

#include "framework/geometry/qd_string.h"

class CQD_Calibration;

// Reads the model name and family of the calibration the `CurrentSensor` setting names, and whether a
// two-camera calibration's AB offset is due for an update. The strings are left unchanged when no model
// record was read. True when the file was read to its end (or an older file's type code was recognised).
bool ReadCalibrationHeader(CQD_String& modelName, CQD_String& family, bool& abUpdateDue);

// Stores the calibration's file name as `CurrentSensor` and its family as `Sensor`; false without a name.
bool MakeCurrent(const CQD_Calibration& calibration);
