// The touch-probe calibration methods: the reference sphere with outlier removal, and pivoting by compacity.
#include "framework/calibration/probe_calibration_job.h"

#include "framework/calibration/ident_math.h"
#include "framework/calibration/lms_ident.h"
#include "framework/geometry/cmatrix.h"
#include "framework/geometry/qd_point.h"
#include "framework/geometry/qd_sphere.h"
#include "platform/log.h"

#include <cmath>

namespace {

// Finds where a touch probe's ball centre sits in the flange frame, from recorded flange
// positions, in two independent ways. CalibrateOnSphere refits the whole set after dropping its
// farthest position, until the fit is tight or too few are left. CalibrateByCompacity takes a
// first tip from the sphere through the flange origins, then refines it in damped steps so that
// the ball centres gather on one point. Both rebuild ball centres through BallCentre and work on
// the job's own positions: the first takes them out of the job, the second shifts and thins them
// in place.
constexpr int kFewestOnSphere = 6;
constexpr double kLargestSigma = 0.1;
constexpr double kDiameterTolerance = 0.2;
constexpr int kCycles = 23;
// Passes fall on cycle indices 5, 11 and 17, logged as cycles 6, 12 and 18, so five cycles of
// refinement still follow the last one.
constexpr int kFirstOutlierPass = 5;
constexpr int kOutlierPassEvery = 6;
constexpr int kOutlierPasses = 3;
constexpr double kOutlierFactor = 1.5;
constexpr double kStepShare = 0.25;

// One column per position, its six values down the rows: 8 positions give a table of 6 rows and 8
// columns.
CMatrix PositionTable(const std::vector<std::array<double, 6>>& positions)
{
    CMatrix m(6, int(positions.size()));
    for (size_t k = 0; k < positions.size(); ++k)
        for (int c = 0; c < 6; ++c)
            m.SetAt(c, int(k), positions[k][size_t(c)]);
    return m;
}

// R p + t of a position.
std::array<double, 3> BallCentre(const std::array<double, 6>& pos, const double p[3], double R[9])
{
    // R goes back to the caller too, stored row by row: the pivoting method needs the same
    // rotation for its derivatives.
    EulerRotation(pos[3], pos[4], pos[5], R);
    std::array<double, 3> b;
    for (int i = 0; i < 3; ++i)
        b[size_t(i)] = R[i * 3] * p[0] + R[i * 3 + 1] * p[1] + R[i * 3 + 2] * p[2] + pos[size_t(i)];
    return b;
}

} // namespace

bool ProbeCalibrationJob::CalibrateOnSphere()
{
    sphereRunning = true;
    struct Done {
        // A reference to the job's flag, so that the destructor clears it on every return path.
        bool& flag;
        ~Done() { flag = false; }
    } done{sphereRunning};
    if (firstDiameter == 0)
        return false;
    std::vector<std::array<double, 6>> rows;
    // The job's list is empty from here on, even if the fit fails later. The return for a zero
    // diameter comes earlier and leaves the list as it was.
    rows.swap(positions);
    const int initial = int(rows.size());
    // Half the sum of the diameters is the radius on which the ball centres should lie: 30 and 4
    // give 17, and the fitted D is then compared with 34.
    const double rho = (firstDiameter + secondDiameter) / 2;
    while (int(rows.size()) >= kFewestOnSphere) {
        const CMatrix table = PositionTable(rows);
        CMatrix first;
        if (!CQD_LMSIdent::ProbeCalibrationMeanPoint(table, first))
            return false;
        const CMatrix v = CQD_LMSIdent::SolveProbeOnSphere(table, first, rho);
        const double p[3] = {v.GetAt(0, 0), v.GetAt(1, 0), v.GetAt(2, 0)};
        const double c[3] = {v.GetAt(6, 0), v.GetAt(7, 0), v.GetAt(8, 0)};
        const double sigma = v.GetAt(9, 0), D = 2 * v.GetAt(10, 0);
        // Either test alone costs a position. Eight positions allow at most three fits, on 8, 7
        // and 6; a third removal leaves five and ends the loop without a result.
        if (sigma > kLargestSigma || std::fabs(D - (firstDiameter + secondDiameter)) > kDiameterTolerance) {
            // The position whose ball centre lies farthest from the centre goes (the first on a tie).
            size_t farthest = 0;
            double most = -1;
            for (size_t k = 0; k < rows.size(); ++k) {
                double R[9];
                const auto b = BallCentre(rows[k], p, R);
                const double d = std::hypot(b[0] - c[0], b[1] - c[1], b[2] - c[2]);
                if (d > most)
                    most = d, farthest = k;
            }
            rows.erase(rows.begin() + long(farthest));
            continue;
        }
        tipX = p[0], tipY = p[1], tipZ = p[2];
        deviation = sigma;
        removed = initial - int(rows.size());
        ballSphereDiameter = D;
        return true;
    }
    return false;
}

bool ProbeCalibrationJob::CalibrateByCompacity()
{
    compacityRunning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{compacityRunning};

    std::vector<CQD_Point> origins;
    std::vector<const CQD_Point*> pointers;
    origins.reserve(positions.size());
    for (const auto& pos : positions)
        origins.emplace_back(pos[0], pos[1], pos[2]);
    // Pointers are taken only once origins is full, since a vector that grows moves its elements.
    for (const CQD_Point& o : origins)
        pointers.push_back(&o);
    CQD_Sphere sphere;
    double sigma = 0;
    if (!sphere.Regression(CQD_PointSpan(pointers.data(), pointers.size()), &sigma))
        return false;

    // First tip: the fitted centre seen from each flange, averaged; then the centre becomes the origin.
    double p[3] = {0, 0, 0};
    const double S[3] = {sphere.x, sphere.y, sphere.z};
    for (auto& pos : positions) {
        double R[9];
        EulerRotation(pos[3], pos[4], pos[5], R);
        // The tip solves R p + t = S, so p is the transpose of R times (S - t); the indices i, 3 +
        // i, 6 + i walk down a column of R for that. The difference must be formed before the
        // position is shifted below.
        const double d[3] = {S[0] - pos[0], S[1] - pos[1], S[2] - pos[2]};
        for (int i = 0; i < 3; ++i)
            p[i] += (R[i] * d[0] + R[3 + i] * d[1] + R[6 + i] * d[2]) / double(positions.size());
        for (int i = 0; i < 3; ++i)
            pos[size_t(i)] -= S[i];
    }
    // The common point the ball centres should share; it starts at zero because the positions are
    // now relative to the fitted centre.
    double d[3] = {0, 0, 0};
    const int N0 = int(positions.size());
    bool ok = true;
    int nextPass = kFirstOutlierPass, passesLeft = kOutlierPasses, cycles = 0;
    double firstCompacity = 0, compacity = 0;
    for (int cycle = 0; ok && cycle < kCycles; ++cycle) {
        double N[36] = {}, rhs[6] = {};
        std::vector<std::array<double, 3>> balls;
        double sum = 0;
        for (const auto& pos : positions) {
            double R[9];
            const auto b = BallCentre(pos, p, R);
            // Stored before the zero-distance skip below, so that balls[k] always belongs to
            // positions[k] in the outlier pass.
            balls.push_back(b);
            const double e[3] = {b[0] - d[0], b[1] - d[1], b[2] - d[2]};
            const double delta = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            sum += delta;
            // A ball centre exactly on the common point has no direction: it adds nothing to the step.
            if (delta == 0)
                continue;
            double J[6];
            for (int i = 0; i < 3; ++i) {
                // Derivatives of the distance delta: the first three by the tip, in the flange
                // frame, the last three by the common point.
                J[i] = (R[i] * e[0] + R[3 + i] * e[1] + R[6 + i] * e[2]) / delta;
                J[3 + i] = -e[i] / delta;
            }
            for (int a = 0; a < 6; ++a) {
                // Accumulates the normal equations of a least-squares step that drives the
                // distances towards zero, hence the minus sign.
                rhs[a] -= J[a] * delta;
                for (int b2 = 0; b2 < 6; ++b2)
                    N[a * 6 + b2] += J[a] * J[b2];
            }
        }
        // The compacity is the mean distance of the ball centres from the common point, measured
        // before this cycle's step.
        compacity = positions.empty() ? 0 : sum / double(positions.size());
        if (cycle == 0)
            firstCompacity = compacity;
        platform::log("Cycle %d/%d: Compacity=%.3f (%d points)\n", cycle + 1, kCycles, compacity, int(positions.size()));
        double x[6];
        SolveLinearSystem(6, N, rhs, x);
        // Only a quarter of the solved step is taken, on the tip and the common point alike, as
        // the distances are not linear in them.
        for (int i = 0; i < 3; ++i) {
            p[i] += kStepShare * x[i];
            d[i] += kStepShare * x[3 + i];
        }
        if (cycle == nextPass && passesLeft > 0) {
            std::vector<std::array<double, 6>> kept;
            for (size_t k = 0; k < positions.size(); ++k) {
                const auto& b = balls[k];
                // The limit follows the current spread: a compacity of 0.04 keeps ball centres up
                // to 0.06 from the common point.
                if (std::hypot(b[0] - d[0], b[1] - d[1], b[2] - d[2]) <= kOutlierFactor * compacity)
                    kept.push_back(positions[k]);
            }
            positions.swap(kept);
            nextPass += kOutlierPassEvery;
            --passesLeft;
        }
        // Stops the cycles when under half the recorded positions remain, rounded down (of 9,
        // three are too few and four are enough), or fewer than two.
        if (int(positions.size()) < N0 / 2 || positions.size() < 2)
            ok = false;
        cycles = cycle + 1;
    }
    // Applies only to a full run: a spread that ended larger than it began is judged bad.
    if (cycles == kCycles && compacity > firstCompacity)
        ok = false;
    platform::log("Probe calibration: (%.3f, %.3f, %.3f) => %s (%.3f)\n", p[0], p[1], p[2], ok ? "OK" : "BAD",
                  compacity);
    platform::log("Points removed: %.1f%%\n", N0 > 0 ? 100.0 * (N0 - int(positions.size())) / N0 : 0.0);
    // The verdict is the operator's to read in the log: a poor calibration still stores its result.
    tipX = p[0], tipY = p[1], tipZ = p[2];
    deviation = compacity;
    flangeSigma = sigma;
    return true;
}
