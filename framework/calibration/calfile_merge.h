// Merging up to four single-imager, single-temperature calibrations into one CAL file.
#pragma once

#include "framework/geometry/qd_string.h"

class CQD_Calibration;
struct Imageur;

// Reads the non-empty names, sorts them into cold and hot calibrations of each imager, merges them and
// writes the result to `output`. False, and no file written, on any failure.
bool MergeCalibrationFiles(const CQD_String inputs[4], const CQD_String& output);

// Decides whether the k-th calibration (1 to 4) is the cold or the hot one of its imager.
bool ClassifyCalibration(int k, const CQD_String& fileName, CQD_Calibration* const calibrations[4],
                         CQD_Calibration*& cold1, CQD_Calibration*& cold2, CQD_Calibration*& hot1,
                         CQD_Calibration*& hot2);

// Copies `source`'s imager `imager` model (its first calibration) into slot 1 or 2 of `destination`.
void CopyImagerCalibration(CQD_Calibration& destination, int imager, int slot, const CQD_Calibration& source);

// Gives every cell of the slot the out-of-plane term that passes through its four nodes' W.
void RecomputeOutOfPlaneTerms(Imageur& imager, int slot);
