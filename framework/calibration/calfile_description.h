// The French plain-text description of what a loaded calibration holds.
#pragma once

#include "framework/geometry/qd_string.h"

class CQD_Calibration;

// Format, sensor, dates, maps, thermal compensation, gain, each imager's ranges, corners, dead pixels,
// temperatures, cells and nodes, the AB offset, the field centre and the unknown records; CR LF line ends.
CQD_String DescribeCalibrationFile(const CQD_Calibration& calibration);
