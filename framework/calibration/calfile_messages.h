// The message boxes of the calibration file readers and writers.
#pragma once

#include "framework/geometry/qd_string.h"

namespace calfile {

// "Invalid file %s." with the full path, or, for an empty calibration name, the request to choose one:
// no owner, empty caption, error icon.
void ShowInvalidFile(const CQD_String& fileName, const CQD_String& fullPath);
// "Error! The sensor type is not recognized ..." through the application's box (OK button), or
// through the reporter installed in this copy of the readers.
void ShowUnknownSensorType();

// A scanner plug-in carries its own copy of the readers and reports an unknown sensor type with its
// own text through its application's message-box rule; null restores the default box. Host thread.
using UnknownSensorTypeReporter = void (*)();
void SetUnknownSensorTypeReporter(UnknownSensorTypeReporter reporter);

}  // namespace calfile
