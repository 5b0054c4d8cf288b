// The chi-square test of the identification's residuals against the normal law, on half- or whole-sigma bins.
#include "framework/calibration/lms_ident.h"

#include "platform/log.h"

#include <cmath>

namespace {

constexpr int kFewest = 30;
constexpr double kHalfBins[12] = {0.00486, 0.01654, 0.04406, 0.09185, 0.14988, 0.19146,
                                  0.19146, 0.14988, 0.09185, 0.04406, 0.01654, 0.00486};
constexpr double kWholeBins[6] = {0.0214, 0.13591, 0.34134, 0.34134, 0.13591, 0.0214};
// 95 % quantiles of chi-square with 11 and 5 degrees of freedom.
constexpr double kHalfThreshold = 19.68;
constexpr double kWholeThreshold = 11.07;

} // namespace

bool CQD_LMSIdent::ChiSquareTest(CMatrix residuals, double s, double m)
{
    const int n = residuals.GetNumRows();
    if (n < kFewest) {
        platform::log("Pas assez de points (%d) pour le test khi2\n", n);
        return false;
    }
    // Exact data spread nothing: no bin can be formed, and there is nothing to reject.
    if (s == 0) {
        platform::log("Ecart type nul : ajustement parfait, test khi2 réussi\n");
        return true;
    }
    // Bins counted by truncation toward zero, so the bin below the lowest edge joins bin 0.
    auto bin = [&](double x, double scale) { return std::trunc(scale * (x - m + 3 * s) / s); };
    int half[12] = {};
    for (int i = 0; i < n; ++i) {
        const double k = bin(residuals.GetAt(0, i), 2);
        if (k >= 0 && k <= 11)
            ++half[int(k)];
    }
    bool dense = true;
    for (int c : half)
        dense = dense && c >= 5;
    if (dense) {
        double Q = 0;
        for (int k = 0; k < 12; ++k) {
            const double expected = n * kHalfBins[k];
            Q += (half[k] - expected) * (half[k] - expected) / expected;
        }
        platform::log("Q = %f (/19.7)\n", Q);
        return Q <= kHalfThreshold;
    }
    int whole[6] = {};
    for (int i = 0; i < n; ++i) {
        const double k = bin(residuals.GetAt(0, i), 1);
        if (k >= 0 && k <= 5)
            ++whole[int(k)];
    }
    double Q = 0;
    for (int k = 0; k < 6; ++k) {
        const double expected = n * kWholeBins[k];
        Q += (whole[k] - expected) * (whole[k] - expected) / expected;
    }
    platform::log("Q = %f (/11.07)\n", Q);
    return Q <= kWholeThreshold;
}
