// The data folder (`HardwarePath`) below which calibrations, machines and video settings live.
#pragma once

#include "framework/geometry/qd_string.h"

// Level 1: the folder itself (default: the XDG data folder, "/Quenda Technologies");
// level 2: "<folder>/v20.2.0/<Sensor>"; any other level: "<folder>/v20.2.0". Every instance
// shares the same data folder. A stored folder may use '\' as separator.
CQD_String QD_GetHardwarePath(int level);
// Stores the folder in the company key of the user's hive; false when it could not be stored.
bool QD_SetHardwarePath(const CQD_String& path);
// "<level 0>/QDTouchProbe.ini".
CQD_String QD_GetTouchProbeIniPath();
