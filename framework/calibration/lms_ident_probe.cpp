// Touch-probe tips from arm positions: the mean point of a sphere through the flanges, and the sphere solvers.
#include "framework/calibration/ident_math.h"
#include "framework/calibration/ident_tables.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"

#include "framework/geometry/qd_point.h"
#include "framework/geometry/qd_sphere.h"
#include "platform/log.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

using ident::Row;

namespace {

// Both limits are compared with |Jr[0]|, the sum over the poses of the residual times minus u's x
// component. They bound neither the step length nor sigma.
constexpr double kSphereStop = 1e-4;
constexpr double kCentredStop = 1e-6;
constexpr double kNotConverged = 2;

// R is stored row by row, so R[i * 3 + k] is row i, column k, and a tip p in flange coordinates
// lands at R p + t. Reading it as R[i], R[3 + i], R[6 + i] applies the transpose, which undoes the
// rotation.
struct Flange {
    double R[9];
    double t[3];
};

std::vector<Flange> Flanges(const CMatrix& positions)
{
    std::vector<Flange> f(static_cast<size_t>(positions.GetNumRows()));
    for (int k = 0; k < positions.GetNumRows(); ++k) {
        const double* P = Row(positions, k);
        EulerRotation(P[3], P[4], P[5], f[size_t(k)].R);
        f[size_t(k)].t[0] = P[0], f[size_t(k)].t[1] = P[1], f[size_t(k)].t[2] = P[2];
    }
    return f;
}

// Only the translation columns matter here; the angles are ignored. All origins are stored before
// any address is taken, because a growing vector moves its elements and would leave earlier
// pointers dangling.
bool SphereThroughOrigins(const CMatrix& positions, CQD_Sphere& sphere)
{
    std::vector<CQD_Point> origins;
    for (int k = 0; k < positions.GetNumRows(); ++k) {
        const double* P = Row(positions, k);
        origins.emplace_back(P[0], P[1], P[2]);
    }
    std::vector<const CQD_Point*> pointers;
    for (const CQD_Point& p : origins)
        pointers.push_back(&p);
    return sphere.Regression(CQD_PointSpan(pointers.data(), pointers.size()));
}

// Element i goes to column i of the single row. Only the first count elements are written, so
// count must not exceed size.
CMatrix ResultRow(int size, const double* values, int count)
{
    CMatrix m(size, 1);
    for (int i = 0; i < count; ++i)
        m.SetAt(i, 0, values[i]);
    return m;
}

// Half Gauss-Newton steps on r_k = |R_k p + t_k - c| - radius. The six rows are the centre's (-u_k) and
// the tip's (R_k^T u_k) in both solvers; with the centre held at the origin its step is dropped. The stop
// test reads the centre's x component of J r alone. Reaching the iteration limit reports 2 in element 9,
// even when the last allowed iteration met the stop test; a singular system stops the run the same way.
CMatrix SolveTip(const CMatrix& positions, double p[3], double c[3], bool freeCentre, double radius, double stop)
{
    // The rotations do not depend on the unknowns, so they are built once and reused by each
    // iteration.
    const std::vector<Flange> flanges = Flanges(positions);
    const double limit = CurrentIdentTuning().NMAXITERA;
    double sumSq = 0, lastDistance = 0;
    int j = 0;
    bool singular = false;
    while (j < limit) {
        // N gathers J^T J and Jr gathers J^T r. Both start from zero in each iteration, since they
        // belong to the current p and c only.
        double N[36] = {}, Jr[6] = {};
        sumSq = 0;
        for (const Flange& f : flanges) {
            double B[3], d[3];
            for (int i = 0; i < 3; ++i) {
                B[i] = f.R[i * 3] * p[0] + f.R[i * 3 + 1] * p[1] + f.R[i * 3 + 2] * p[2] + f.t[i];
                d[i] = B[i] - c[i];
            }
            const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double r = distance - radius;
            double u[3] = {0, 0, 0};
            // A tip exactly on the centre has no direction, and dividing would give NaN. With u
            // left at zero the pose adds nothing to the system, but its residual of minus radius
            // still counts in sumSq.
            if (distance > 0)
                for (int i = 0; i < 3; ++i)
                    u[i] = d[i] / distance;
            double J[6];
            for (int i = 0; i < 3; ++i) {
                // These are the derivatives of the distance. With u = (1, 0, 0), moving the centre
                // by +1 in x shortens the distance by 1, hence the minus sign; the tip's part is u
                // turned back into the flange frame.
                J[i] = -u[i];
                J[3 + i] = f.R[i] * u[0] + f.R[3 + i] * u[1] + f.R[6 + i] * u[2];
            }
            for (int a = 0; a < 6; ++a) {
                Jr[a] += J[a] * r;
                for (int b = 0; b < 6; ++b)
                    N[a * 6 + b] += J[a] * J[b];
            }
            sumSq += r * r;
            lastDistance = distance;
        }
        double minusHalf[6], delta[6];
        // The factor 0.5 halves the full step. Where the problem is nearly linear, an error of 0.8
        // goes to about 0.4, then 0.2, so convergence is steady rather than quadratic.
        for (int a = 0; a < 6; ++a)
            minusHalf[a] = -0.5 * Jr[a];
        // On failure p and c keep the values of the previous iteration, and the flag makes the
        // result report 2 whatever the count j is.
        if (!SolveNormalSystem(6, N, minusHalf, delta)) {
            singular = true;
            break;
        }
        for (int i = 0; i < 3; ++i) {
            // The system is solved for all six unknowns even when the centre is held; only the
            // centre's half of the step is left out.
            if (freeCentre)
                c[i] += delta[i];
            p[i] += delta[3 + i];
        }
        // The step is applied and counted before the stop test, so the iteration that meets the
        // test still moves the estimate.
        ++j;
        if (std::fabs(Jr[0]) <= stop)
            break;
    }
    // Root mean square of the residuals. They were measured before the last step was applied, so
    // sigma describes the estimate just ahead of the one returned.
    const double sigma = flanges.empty() ? 0 : std::sqrt(sumSq / double(flanges.size()));
    // Elements 0 to 2 hold the tip, 6 to 8 the centre, 9 sigma or 2, and 10 the last pose's
    // distance. The tip and centre places match those SolveProbeOnSphere reads from its first
    // solution.
    const double values[11] = {p[0], p[1], p[2], 0, 0, 0, freeCentre ? c[0] : 0, freeCentre ? c[1] : 0,
                               freeCentre ? c[2] : 0, !singular && j < limit ? sigma : kNotConverged, lastDistance};
    return ResultRow(11, values, 11);
}

} // namespace

bool CQD_LMSIdent::SphereThroughPoseOrigins(const CMatrix& positions, CMatrix& result)
{
    CQD_Sphere sphere;
    if (!SphereThroughOrigins(positions, sphere))
        return false;
    platform::log("Sphère x = %lf\ty = %lf\tz = %lf\t r = %lf\n", sphere.x, sphere.y, sphere.z, sphere.radius);
    // Here the centre fills elements 0 to 2, whereas ProbeCalibrationMeanPoint puts it in 6 to 8
    // and the tip in 0 to 2.
    const double values[3] = {sphere.x, sphere.y, sphere.z};
    result = ResultRow(9, values, 3);
    return true;
}

// If the tip p reached the same point c in each pose, R_k p + t_k = c would hold and R_k^T (c -
// t_k) would give p each time. With the fitted centre as c, the mean of these vectors estimates
// the tip. On a failed regression the result is left as it was.
bool CQD_LMSIdent::ProbeCalibrationMeanPoint(const CMatrix& positions, CMatrix& result)
{
    CQD_Sphere sphere;
    if (!SphereThroughOrigins(positions, sphere))
        return false;
    const std::vector<Flange> flanges = Flanges(positions);
    const double n = double(flanges.size());
    // The centre seen from each flange: R_k^T (c - t_k).
    std::vector<std::array<double, 3>> v;
    double mean[3] = {0, 0, 0};
    for (const Flange& f : flanges) {
        const double d[3] = {sphere.x - f.t[0], sphere.y - f.t[1], sphere.z - f.t[2]};
        std::array<double, 3> local;
        for (int i = 0; i < 3; ++i)
            local[size_t(i)] = f.R[i] * d[0] + f.R[3 + i] * d[1] + f.R[6 + i] * d[2];
        for (int i = 0; i < 3; ++i)
            mean[i] += local[size_t(i)] / n;
        v.push_back(local);
    }
    // The distances need the finished mean, hence a second pass over the stored vectors. The
    // spread is only logged and does not affect the result.
    double least = DBL_MAX, most = -DBL_MAX, sum = 0;
    for (const auto& local : v) {
        const double d = std::hypot(local[0] - mean[0], local[1] - mean[1], local[2] - mean[2]);
        least = std::min(least, d), most = std::max(most, d), sum += d;
    }
    platform::log("Méthode QUENDA Point moyen x = %lf\ty = %lf\t z = %lf\nmin = %lf\tmax = %lf\t moy = %lf\n", mean[0],
                  mean[1], mean[2], least, most, sum / n);
    const double values[9] = {mean[0], mean[1], mean[2], 0, 0, 0, sphere.x, sphere.y, sphere.z};
    result = ResultRow(9, values, 9);
    return true;
}

CMatrix CQD_LMSIdent::SolveProbeOnSphere(const CMatrix& positions, const CMatrix& first, double radius)
{
    // A first solution shorter than nine values reads as zeros beyond its end.
    auto at = [&](int i) { return first.GetNumRows() > 0 && i < first.GetNumColumns() ? first.GetAt(i, 0) : 0.0; };
    double p[3] = {at(0), at(1), at(2)};
    // The centre comes from elements 6 to 8, as ProbeCalibrationMeanPoint lays them out. Both p
    // and c are local copies that SolveTip refines in place, so the first solution is not changed.
    double c[3] = {at(6), at(7), at(8)};
    return SolveTip(positions, p, c, true, radius, kSphereStop);
}

CMatrix CQD_LMSIdent::SolveProbeOnCentredSphere(const CMatrix& positions, const double first[3], double radius)
{
    double p[3] = {first[0], first[1], first[2]};
    // The centre is held at the origin, so the positions must be expressed in a frame whose origin
    // is the sphere's centre.
    double c[3] = {0, 0, 0};
    return SolveTip(positions, p, c, false, radius, kCentredStop);
}
