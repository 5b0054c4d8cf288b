// The calibration debug dump "calib.txt": the nodes (level 1 and up) and the cells (level 2 and up).
#pragma once

#include <string>

class CQD_Calibration;

// Creates or empties the 8-bit text file at `path` and writes the dump of the given level into it
// (CR LF line ends, code page 1252); nothing when the file cannot be created.
void DumpCalibration(const CQD_Calibration& calibration, const std::string& path, int level);
