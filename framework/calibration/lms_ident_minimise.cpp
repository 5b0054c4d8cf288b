// The mounting minimisation: Gauss-Newton on the distances of the points from the sphere, and the rigid refinement.
#include "framework/calibration/ident_math.h"
#include "framework/calibration/ident_tables.h"
#include "framework/calibration/ident_team.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using ident::Row;

namespace {

// Refines a starting mounting and sphere centre until the scanned points lie, as nearly as
// possible, at the given radius from the centre. FindMatrix3a and FindMatrix each pass a list of
// free parameters to Minimise, which builds a MountingProblem once and then repeats three steps:
// Evaluate sums the normal equations over the points, the system is solved, and the step is added
// to the free parameters. The order of that list matters, since its first entry alone drives the
// stop test. OptimizeMatrix stands apart: it fits a rigid transform to paired points by
// alternating translation and rotation.
constexpr double kDivergence = 1e13;
// Points per block of the reduction: the sums are formed block by block in a fixed order, so the result
// does not depend on how many threads evaluated the blocks.
constexpr int kBlock = 1024;

// Parameters in FindMatrix's order: sphere centre, mounting translation, mounting angles.
enum Parameter { kCx, kCy, kCz, kX, kY, kZ, kA, kB, kC, kParameters };

// The points of the lines with their pose transforms, built once before the iteration.
struct MountingProblem {
    struct Point {
        double p[3];
        int pose;
    };
    std::vector<Point> points;
    std::vector<std::array<double, 12>> poses;  // row-major rotation, then translation
    // Once false, points may hold only the lines before the bad one. Minimise then runs no
    // iteration and returns sigma -1.
    bool valid = true;

    MountingProblem(const CMatrix& pointTable, const CMatrix& poseTable, const CMatrix& lines)
    {
        // Every pose row is converted, used or not, so that an index here equals the pose row
        // number the lines refer to.
        for (int k = 0; k < poseTable.GetNumRows(); ++k) {
            const double* P = Row(poseTable, k);
            std::array<double, 12> T;
            EulerRotation(P[3], P[4], P[5], T.data());
            T[9] = P[0], T[10] = P[1], T[11] = P[2];
            poses.push_back(T);
        }
        for (int l = 0; l < lines.GetNumRows(); ++l) {
            const double* line = Row(lines, l);
            // The range test below subtracts count from the row number instead of adding it to
            // first, which could overflow. With 10 rows and first = 8, a count of 2 passes (8 > 8
            // is false) and a count of 3 fails (8 > 7).
            const int pose = int(line[0]), first = int(line[1]), count = int(line[2]);
            // A line naming rows the tables do not hold makes the problem unusable, never a read past them.
            if (pose < 0 || pose >= poseTable.GetNumRows() || first < 0 || count < 0 ||
                first > pointTable.GetNumRows() - count) {
                valid = false;
                return;
            }
            for (int r = first; r < first + count; ++r) {
                const double* q = Row(pointTable, r);
                points.push_back({{q[2], q[3], q[4]}, pose});
            }
        }
    }
};

// One evaluation at the current parameters, restricted to the free ones `free[0..m)`: the normal matrix
// J J^T (full, m x m), the gradient J r and the sum of squared residuals.
struct Evaluation {
    // Packed for the m free parameters: row a starts at a * m, not at a * kParameters. The arrays
    // have room for all nine.
    double N[kParameters * kParameters];
    double Jr[kParameters];
    double sumSq;
};

// x holds all nine parameters, the held ones included; free only selects the derivatives that
// enter the sums, and its order fixes the rows of N and Jr. Blocks of points are summed in
// parallel, then added up one after the other.
void Evaluate(const MountingProblem& problem, const double x[kParameters], double radius, const int* free, int m,
              Evaluation& out)
{
    double R[9], dR[3][9];
    EulerRotationWithDerivatives(x[kA], x[kB], x[kC], R, dR);
    const int n = int(problem.points.size());
    // Rounded up: 2500 points make 3 blocks, the last with 452. Without points there are no blocks
    // and the sums stay zero.
    const int blocks = (n + kBlock - 1) / kBlock;
    // One block's slice holds N, then Jr, then the sum of squares: 36 + 6 + 1 = 43 values for six
    // free parameters.
    const int stride = m * m + m + 1;
    std::vector<double> partial(size_t(blocks) * size_t(stride), 0.0);

#pragma omp parallel for schedule(static) num_threads(ident::TeamSize(n, ident::kPointsPerThread))
    // Each block writes to its own slice of partial, so the threads need no lock.
    for (int b = 0; b < blocks; ++b) {
        double* N = &partial[size_t(b) * size_t(stride)];
        double* Jr = N + m * m;
        double& sumSq = Jr[m];
        const int end = std::min(n, (b + 1) * kBlock);
        for (int j = b * kBlock; j < end; ++j) {
            const MountingProblem::Point& pt = problem.points[size_t(j)];
            const double* T = problem.poses[size_t(pt.pose)].data();
            const double* p = pt.p;
            // q is the point after the mounting, W the vector from the sphere centre to the point
            // after its pose.
            double q[3], W[3];
            for (int i = 0; i < 3; ++i)
                q[i] = R[i * 3] * p[0] + R[i * 3 + 1] * p[1] + R[i * 3 + 2] * p[2] + x[kX + i];
            for (int i = 0; i < 3; ++i)
                W[i] = T[i * 3] * q[0] + T[i * 3 + 1] * q[1] + T[i * 3 + 2] * q[2] + T[9 + i] - x[kCx + i];
            const double length = std::sqrt(W[0] * W[0] + W[1] * W[1] + W[2] * W[2]);
            const double r = length - radius;
            // A point exactly on the centre has no direction. Its derivatives stay zero, which
            // avoids a division by zero, but its residual of -radius still counts in the sum of
            // squares.
            double u[3] = {0, 0, 0};
            if (length > 0)
                for (int i = 0; i < 3; ++i)
                    u[i] = W[i] / length;
            // v = Rk^T u: the residual's gradient in the scanner's mounting frame.
            double v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = T[i] * u[0] + T[3 + i] * u[1] + T[6 + i] * u[2];
            double all[kParameters];
            // W subtracts the centre, hence the minus sign. The mounting translation passes
            // through the pose rotation, so its derivative is u turned back by that rotation.
            for (int i = 0; i < 3; ++i) {
                all[kCx + i] = -u[i];
                all[kX + i] = v[i];
            }
            for (int a = 0; a < 3; ++a) {
                const double* D = dR[a];
                all[kA + a] = v[0] * (D[0] * p[0] + D[1] * p[1] + D[2] * p[2]) +
                              v[1] * (D[3] * p[0] + D[4] * p[1] + D[5] * p[2]) +
                              v[2] * (D[6] * p[0] + D[7] * p[1] + D[8] * p[2]);
            }
            double J[kParameters];
            for (int a = 0; a < m; ++a)
                J[a] = all[free[a]];
            // Only the upper triangle is summed; it is mirrored once after the blocks have been
            // added.
            for (int a = 0; a < m; ++a) {
                Jr[a] += J[a] * r;
                for (int c = a; c < m; ++c)
                    N[a * m + c] += J[a] * J[c];
            }
            sumSq += r * r;
        }
    }

    std::fill(std::begin(out.N), std::end(out.N), 0.0);
    std::fill(std::begin(out.Jr), std::end(out.Jr), 0.0);
    out.sumSq = 0;
    // Kept serial: floating-point sums depend on their order, and an OpenMP reduction would leave
    // that order open.
    for (int b = 0; b < blocks; ++b) {
        const double* N = &partial[size_t(b) * size_t(stride)];
        for (int a = 0; a < m; ++a) {
            for (int c = a; c < m; ++c)
                out.N[a * m + c] += N[a * m + c];
            out.Jr[a] += N[m * m + a];
        }
        out.sumSq += N[m * m + m];
    }
    for (int a = 0; a < m; ++a)
        for (int c = 0; c < a; ++c)
            out.N[a * m + c] = out.N[c * m + a];
}

// The convergence measure: the first free component of the gradient alone (A for FindMatrix3a, cx for
// FindMatrix), whatever the others hold.
double FirstComponent(const double* g) { return std::fabs(g[0]); }

// free is not copied, so the array must outlive the call; both callers pass static ones. Its first
// entry is the parameter whose gradient decides convergence.
struct Variant {
    const int* free;
    int m;
    bool three;  // FindMatrix3a: its log lines, divergence exit and ten-element result
};

// Parameters outside the free list keep their value from first and come back unchanged. The caller
// tells success from failure by the sign of element 9, not by the other values, which are filled
// in after a failed run too.
CMatrix Minimise(const CMatrix& points, const CMatrix& poses, const CMatrix& lines, const double first[9],
                 double radius, double tolerance, const CQD_LMSIdent::Tick& tick, const Variant& variant)
{
    if (variant.three)
        platform::log(u"CQD_LMSIdent::FindMatrix3a\n");
    const double limit = CurrentIdentTuning().NMAXITERA;
    const MountingProblem problem(points, poses, lines);
    const int n = int(problem.points.size());

    // first lists translation, angles, centre; x puts the centre first, as the Parameter enum
    // does.
    double x[kParameters] = {first[6], first[7], first[8], first[0], first[1], first[2], first[3], first[4], first[5]};
    double g = 1e6, lastSumSq = 0;
    int count = 0;
    bool singular = !problem.valid;
    Evaluation e;
    while (!singular && count < limit && g > tolerance) {
        if (count % 5 == 0 && tick)
            tick();
        Evaluate(problem, x, radius, variant.free, variant.m, e);
        double minusJr[kParameters], delta[kParameters];
        for (int a = 0; a < variant.m; ++a)
            minusJr[a] = -e.Jr[a];
        if (!SolveNormalSystem(variant.m, e.N, minusJr, delta)) {
            platform::log("Matrice normale singulière : le calcul s'arrête\n");
            singular = true;
            break;
        }
        for (int a = 0; a < variant.m; ++a)
            x[variant.free[a]] += delta[a];
        // Both values describe the parameters before the step just added. The returned sigma
        // therefore belongs to the last evaluation, while the returned parameters include that
        // last step.
        g = FirstComponent(e.Jr);
        lastSumSq = e.sumSq;
        if (variant.three) {
            ++count;
            platform::log("%d - g=%f\n", count, g);
            if (g > kDivergence) {
                // Leaves at once with the failure mark in element 9; none of the diverged
                // parameters is handed back.
                CMatrix diverged(10, 1);
                diverged.SetAt(9, 0, -1);
                return diverged;
            }
        } else {
            platform::log("it %d g=%f\n", count, g);
            ++count;
        }
    }
    // The tick loop below moves count on, yet convergence is judged from count later. It stops at
    // limit - 1, so an early success still passes count < limit: with a limit of 100 and success
    // at 7, it ticks at 10, 15 up to 95 and leaves count at 99.
    if (variant.three)
        platform::log(u"Fin de la boucle while(1)\n");
    // The caller's progress receives a tick for every multiple of 5 below the limit less one, whatever the exit.
    for (; count < limit - 1; ++count)
        if (count % 5 == 0 && tick)
            tick();
    if (variant.three)
        platform::log(u"Fin de la boucle while(2)\n");
    // A sum of 0.04 over 400 points gives 0.01. The test avoids dividing by zero when the lines
    // hold no points.
    const double sigma = n > 0 ? std::sqrt(lastSumSq / n) : 0;
    if (variant.three)
        platform::log(u"Fin calcul sigma\n");
    // Wrapped only here: the rotation is the same for angles a full turn apart, so the iteration
    // does not need it.
    for (int a = kA; a <= kC; ++a)
        x[a] = WrapAngle(x[a]);
    if (variant.three)
        platform::log(u"Fin normalisation angles\n");

    // Reaching the iteration limit is a failure, even when the last allowed iteration met the tolerance.
    const bool converged = !singular && count < limit;
    // The loop below writes ten values; the eleventh element of FindMatrix's result keeps what the
    // CMatrix constructor gave it.
    CMatrix result(variant.three ? 10 : 11, 1);
    const double values[10] = {x[kX], x[kY], x[kZ], x[kA], x[kB], x[kC], x[kCx], x[kCy], x[kCz],
                               converged ? sigma : -1};
    for (int i = 0; i < 10; ++i)
        result.SetAt(i, 0, values[i]);
    if (variant.three)
        platform::log(u"Fin de CQD_LMSIdent::FindMatrix3a\n");
    return result;
}

} // namespace

// Holds the translation because, with poses that do not turn, moving the mounting and moving the
// centre the opposite way change the distances alike; freeing both would make the normal matrix
// singular. A comes first in the list, so its gradient decides the stop.
CMatrix CQD_LMSIdent::FindMatrix3a(const CMatrix& points, const CMatrix& poses, const CMatrix& lines,
                                   const double first[9], double radius, double tolerance, const Tick& tick)
{
    static constexpr int kFree[] = {kA, kB, kC, kCx, kCy, kCz};
    return Minimise(points, poses, lines, first, radius, tolerance, tick, {kFree, 6, true});
}

// Frees all nine parameters, which takes poses of differing orientation to tell translation and
// centre apart. The stop test here watches the centre's x.
CMatrix CQD_LMSIdent::FindMatrix(const CMatrix& points, const CMatrix& poses, const CMatrix& lines,
                                 const double first[9], double radius, double tolerance, const Tick& tick)
{
    static constexpr int kFree[] = {kCx, kCy, kCz, kX, kY, kZ, kA, kB, kC};
    return Minimise(points, poses, lines, first, radius, tolerance, tick, {kFree, 9, false});
}

// M is both the starting transform and the result. The return value is a sum over the pairs, not a
// mean; with a count of 0 the loop is skipped, M is unchanged and the result is 0.
double CQD_LMSIdent::OptimizeMatrix(CQD_Matrix& M, const CQD_Point* sources, const CQD_Point* targets, int count)
{
    auto error = [&] {
        double e = 0;
        for (int i = 0; i < count; ++i)
            e += (M * sources[i]).Distance(targets[i]);
        return e;
    };
    double E = error();
    platform::log("Erreur initiale = %lf\n", E);
    // Starting values above the 1e-5 threshold, so that the first pass is not skipped.
    double dE = 2, alpha = 1, beta = 1, gamma = 1;
    const double limit = CurrentIdentTuning().NMAXITERA;
    int i = 0;
    while ((dE > 1e-5 || alpha > 1e-5 || beta > 1e-5 || gamma > 1e-5) && i < limit && count > 0) {
        ++i;
        // Translation: the mean offset of the targets from the rotated sources.
        double t[3] = {0, 0, 0};
        for (int k = 0; k < count; ++k) {
            // Rotates a copy, leaving the translation out, since the translation is what this pass
            // works out anew.
            CQD_Point r = sources[k];
            M.Rotate(r);
            t[0] += targets[k].x - r.x, t[1] += targets[k].y - r.y, t[2] += targets[k].z - r.z;
        }
        M.m[12] = t[0] / count, M.m[13] = t[1] / count, M.m[14] = t[2] / count;
        // Per axis, S sums the cross products and C the dot products of the pairs seen along that
        // axis, so atan2 gives the best turn about it. For m = (1, 0, 0) and q = (0, 1, 0), Sz = 1
        // and Cz = 0, hence gamma = 90 degrees.
        double Sx = 0, Sy = 0, Sz = 0, Cx = 0, Cy = 0, Cz = 0;
        for (int k = 0; k < count; ++k) {
            const CQD_Point m = M * sources[k];
            const CQD_Point& q = targets[k];
            Sx += m.y * q.z - m.z * q.y, Sy += m.z * q.x - m.x * q.z, Sz += m.x * q.y - m.y * q.x;
            Cx += m.y * q.y + m.z * q.z, Cy += m.x * q.x + m.z * q.z, Cz += m.x * q.x + m.y * q.y;
        }
        alpha = std::atan2(Sx, Cx), beta = std::atan2(Sy, Cy), gamma = std::atan2(Sz, Cz);
        // Q = Rx(alpha) Ry(beta) Rz(gamma), applied after M about the origin.
        const double ca = std::cos(alpha), sa = std::sin(alpha), cb = std::cos(beta), sb = std::sin(beta),
                     cg = std::cos(gamma), sg = std::sin(gamma);
        // The three angles are found separately, each as if the others were zero, so their product
        // is only approximate for large turns; repeating the pass makes up for it.
        const double Q[9] = {cb * cg,
                             -cb * sg,
                             sb,
                             sa * sb * cg + ca * sg,
                             -sa * sb * sg + ca * cg,
                             -sa * cb,
                             -ca * sb * cg + sa * sg,
                             ca * sb * sg + sa * cg,
                             ca * cb};
        // Written to a copy because each new element needs three old ones of its column. Column 3
        // is included, so the translation turns with the rest.
        CQD_Matrix moved = M;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                moved.m[row + 4 * column] = Q[row * 3] * M.m[4 * column] + Q[row * 3 + 1] * M.m[1 + 4 * column] +
                                            Q[row * 3 + 2] * M.m[2 + 4 * column];
        M = moved;
        const double E2 = error();
        // Taken before E is overwritten: it is the gain of this pass, and the loop test uses it
        // next.
        dE = E - E2;
        E = E2;
    }
    platform::log("Matrice optimisée en %d itération Erreur résiduelle=%lf\n", i, E);
    return E;
}
