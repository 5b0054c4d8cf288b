// The printed calibration report's figures.
#include "torvik/wizard/model/report_figures.h"

#include <algorithm>
#include <cmath>

namespace torvik::wizard {

// Measures each point of the second zone from a centre found in the first zone and reduces the
// errors against the nominal bar length to a minimum, a maximum and a two-sigma figure. With fewer
// than two zones it returns early, with the nominal length set and the rest at zero.
BarReportFigures barReportFigures(const CalibrationReport& report)
{
    BarReportFigures f;
    f.nominal = report.parameters.barLength;
    if (report.zoneCount < 2)
        return f;
    const AcquisitionZone& points = (*report.zones)[0];
    const AcquisitionZone& bar = (*report.zones)[1];
    double centre[3] = {};
    for (int c = 0; c < 3; ++c) {
        double lo = 100000, hi = -100000;
        for (int p = 0; p < points.count; ++p) {
            lo = std::min(lo, points.positions[p][c]);
            hi = std::max(hi, points.positions[p][c]);
        }
        // The midpoint of the range, not the mean: values 0, 0 and 6 give 3, not 2.
        centre[c] = points.count > 0 ? (lo + hi) / 2 : 0;
    }
    double squares = 0;
    for (int p = 0; p < bar.count; ++p) {
        const double* x = bar.positions[p];
        const double d = std::sqrt((x[0] - centre[0]) * (x[0] - centre[0]) + (x[1] - centre[1]) * (x[1] - centre[1]) +
                                   (x[2] - centre[2]) * (x[2] - centre[2]));
        f.lengths.push_back(d);
        const double e = d - f.nominal;
        // The first point sets both extremes; otherwise errors that are all positive would leave
        // the minimum at 0.
        f.minimumError = p == 0 ? e : std::min(f.minimumError, e);
        f.maximumError = p == 0 ? e : std::max(f.maximumError, e);
        squares += e * e;
    }
    f.points = bar.count;
    // Taken about the nominal length and divided by n: errors of 0.1 and -0.1 give 0.2.
    f.twoSigma = bar.count > 0 ? 2 * std::sqrt(squares / bar.count) : 0;
    return f;
}

} // namespace torvik::wizard
