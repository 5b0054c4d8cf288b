// The message boxes of the calibration file readers and writers.
#pragma once

#include "framework/geometry/qd_string.h"

namespace calfile {

// "Invalid file %s." with the full path, or, for an empty calibration name, the request to choose one:
// no owner, empty caption, error icon.
void ShowInvalidFile(const CQD_String& fileName, const CQD_String& fullPath);
// "Error! The sensor type is not recognized ..." through the application's box (OK button).
void ShowUnknownSensorType();

}  // namespace calfile
