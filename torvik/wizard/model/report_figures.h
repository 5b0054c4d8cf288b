// The figures of the printed calibration report, taken from a REP file's bar zone.
#pragma once

#include "torvik/wizard/model/rep_file.h"

#include <vector>

namespace torvik::wizard {

// The measured lengths d_i are the bar zone's distances from the centre of the point zone's
// ranges; the error is d_i - L for the nominal length L.
struct BarReportFigures {
    int points = 0;
    std::vector<double> lengths;
    double minimumError = 0, maximumError = 0;
    double twoSigma = 0; // 2 sqrt(sum (d_i - L)^2 / n)
    double nominal = 0;
};
BarReportFigures barReportFigures(const CalibrationReport& report);

} // namespace torvik::wizard
