// The calibration files and machine files of the installation's data folders, listed as the platform's search lists them.
#pragma once

#include <string>
#include <vector>

namespace core {

// The calibration folder: the data folder (level 1) and "Calibration".
std::u16string calibrationFolder();

// The names (no folder) of the files "*.CAL*" of the calibration folder, any letter case, in name order.
std::vector<std::u16string> calibrationFileNames();

// The names of the machine description files "*.par" of the versioned data folder (level 0), any
// letter case, in name order.
std::vector<std::u16string> machineFileNames();

} // namespace core
