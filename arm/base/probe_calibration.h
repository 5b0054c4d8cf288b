// The touch-probe calibrations every arm plug-in shares: the tip centre in the tool frame from arm poses.
#pragma once

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"

#include <vector>

namespace arm {

struct PivotResult {
    CQD_Point tip; // the tip centre in the tool frame, mm
    double quality = 0; // mean distance of the tips from their common point in the last cycle, mm
    double removed = 0; // share of the poses left out, percent
    bool estimated = false; // a tip was computed (a sphere passes through the positions)
    bool ok = false; // and it is good
};

// Pivot calibration (the tip rests in a socket while the arm turns about it): a sphere through the
// pose positions gives the pivot, then 23 quarter Gauss-Newton steps on tip offset and pivot,
// leaving out the poses far from it after cycles 6, 12 and 18.
PivotResult CalibratePivot(const std::vector<CQD_Matrix>& poses);

} // namespace arm
