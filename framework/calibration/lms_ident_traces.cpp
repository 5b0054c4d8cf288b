// The identification's traces: stripes cut into arcs with their circles, the selection, and the cleaning.
#include "framework/calibration/ident_tables.h"
#include "framework/calibration/ident_team.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/log.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

using ident::Row;
using ident::TableBuilder;

namespace {

constexpr double kRadToDeg = 180 / std::numbers::pi;
// Stored as the deviation of a trace whose fit failed. BestData sorts on that column and requires
// it to be strictly below its tolerance, so a tolerance of 2 or less drops these traces.
constexpr double kFailedFitDeviation = 2.0;

// Column 0 holds a stripe number counted from 1; callers subtract 1 to get the row in the pose
// table.
int StripeOf(const double* pointRow) { return int(pointRow[0]); }

} // namespace

// Cuts the points into traces and writes one row per trace: pose row, first point row, point
// count, centre u and v, a zero, radius, deviation. BestData depends on this column order. Outputs
// are assigned only after both minimum counts are met.
bool CQD_LMSIdent::PrepareData(CMatrix& traces, CMatrix& pointsOut, const CMatrix& points, const CMatrix& poses,
                               bool step1)
{
    const IdentTuning& tuning = CurrentIdentTuning();
    const int n = points.GetNumRows();
    platform::log("nb traces=%d ; nb points=%d\n", poses.GetNumRows(), n);
    if (poses.GetNumRows() < 4)
        return false;

    const double gap = step1 ? tuning.CRITERE_ct_STEP1 : tuning.CRITERE_ct;
    // Comparing squares avoids a square root for each pair of neighbours.
    const double gapSq = gap * gap;
    std::vector<int> firstRows;
    std::vector<int> poseRows;
    int j = 0;
    // Stopping at n - 1 keeps row j + 1 readable. With n = 5 and a cut between rows 3 and 4, j
    // ends at 4 and no trace starts there; rowsOf then gives the trace begun at row 0 all five
    // rows.
    while (j < n - 1) {
        firstRows.push_back(j);
        poseRows.push_back(StripeOf(Row(points, j)) - 1);
        // The trace grows while the next row is of the same stripe and within the largest gap.
        while (j < n - 1) {
            // The gap is measured between neighbours, not from the start of the trace. With a gap
            // of 0.5, points at 0, 0.4 and 0.8 form one trace although its ends are 0.8 apart.
            const double* a = Row(points, j);
            const double* b = Row(points, j + 1);
            const double dx = b[2] - a[2], dy = b[3] - a[3];
            if (StripeOf(a) != StripeOf(b) || dx * dx + dy * dy > gapSq)
                break;
            ++j;
        }
        ++j;
    }
    const int count = int(firstRows.size());
    platform::log("nb traces après découpe=%d (i=%d, j=%d)\n", count, count, j);
    if (count <= 4)
        return false;

    // The fits are independent: made on the team, then gathered in order (a failed fit takes the last
    // successful one's circle before it).
    auto rowsOf = [&](int k) { return (k + 1 < count ? firstRows[size_t(k) + 1] : n) - firstRows[size_t(k)]; };
    std::vector<std::array<double, 5>> circles(static_cast<size_t>(count));
    // One char per trace gives each thread its own element to write; a vector<bool> packs flags
    // into shared words and would make these writes race.
    std::vector<char> fitted(static_cast<size_t>(count));
#pragma omp parallel for schedule(dynamic, 16) num_threads(ident::TeamSize(count, ident::kTracesPerThread / 8))
    for (int k = 0; k < count; ++k)
        fitted[size_t(k)] = FitTraceCircle(circles[size_t(k)].data(), points, firstRows[size_t(k)], rowsOf(k), step1);
    TableBuilder table(kTraceColumns, size_t(count));
    std::array<double, 5> lastCircle{0, 0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
        // The last trace runs to the last row, so a last point the cursor left alone belongs to it.
        std::array<double, 5> circle = lastCircle;
        // The fill-in depends on trace order, which is why it is done here and not inside the
        // parallel loop. If trace 0 fits and trace 1 fails, trace 1 gets trace 0's centre and
        // radius with deviation 2. Failures before the first success get zeros.
        if (fitted[size_t(k)])
            circle = lastCircle = circles[size_t(k)];
        else
            circle[4] = kFailedFitDeviation;
        const double record[kTraceColumns] = {double(poseRows[size_t(k)]), double(firstRows[size_t(k)]),
                                              double(rowsOf(k)), circle[0], circle[1], circle[2], circle[3],
                                              circle[4]};
        table.Add(record);
    }
    traces = table.ToMatrix();
    // The first-row column indexes the points as they came in, so the table is handed on with its
    // row order unchanged.
    pointsOut = points;
    return true;
}

// Writes to circle only after the last check, so a false return leaves it untouched. It changes
// nothing else, which lets PrepareData run many fits at once.
bool CQD_LMSIdent::FitTraceCircle(double circle[5], const CMatrix& points, int first, int count, bool step1)
{
    if (count < 3)
        return false;
    double Mx = 0, My = 0, Mxx = 0, Myy = 0, Mxy = 0, Mz = 0, Mxz = 0, Myz = 0;
    for (int r = first; r < first + count; ++r) {
        const double* p = Row(points, r);
        const double x = p[2], y = p[3], z = x * x + y * y;
        Mx += x, My += y, Mxx += x * x, Myy += y * y, Mxy += x * y, Mz += z, Mxz += x * z, Myz += y * z;
    }
    const double inv = 1.0 / count;
    // Sums become means, so the formulas below do not depend on the number of points.
    Mx *= inv, My *= inv, Mxx *= inv, Myy *= inv, Mxy *= inv, Mz *= inv, Mxz *= inv, Myz *= inv;

    // The algebraic (Kasa) circle: least squares of x^2 + y^2 + D x + E y + F, in closed form.
    const double P = Mxy * Mxy - Mxx * Myy;
    // P is minus the determinant of the second moments about the origin. It is zero when the
    // points lie on one line through the origin, and it divides everything that follows.
    if (P == 0)
        return false;
    const double Q = Mxy * My - Myy * Mx;
    const double T = Mxy * Mx - Mxx * My;
    const double S = (Q * Mx + T * My) / P - 1;
    // S is zero when the points lie on a line that misses the origin. For x = 1 and y = 0, 1, 2
    // the quotient in S is exactly 1, so no circle is defined.
    if (S == 0)
        return false;
    const double V = Myz * Mxy - Mxz * Myy;
    const double W = Mxz * Mxy - Myz * Mxx;
    // K stands for u^2 + v^2 - radius^2. The centre is linear in K, so K is solved first and then
    // gives u and v. A centre (3, 4) with radius 2 has K = 21, and radiusSq comes back as 25 - 21
    // = 4.
    const double K = -((V * Mx + W * My) / P - Mz) / S;
    const double u = (K * Q + V) / (2 * P);
    const double v = (K * T + W) / (2 * P);
    const double radiusSq = u * u + v * v - K;
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(radiusSq >= 0))
        return false;
    const double radius = std::sqrt(radiusSq);

    // The scanner sees the near side of the sphere: the centre must lie beyond the chord (+y side).
    const double* a = Row(points, first);
    const double* b = Row(points, first + count - 1);
    const double cx = b[2] - a[2], cy = b[3] - a[3];
    const double chordSq = cx * cx + cy * cy;
    // When the first and last points coincide there is no chord to test against, so the side check
    // is skipped.
    if (chordSq > 0) {
        // s places the foot of the perpendicular from the centre along the chord. For ends (-1, 0)
        // and (1, 0), a centre at (0, 3) gives s = 0.5 and a foot at y = 0, below the centre, so
        // it passes; a centre at (0, -3) is refused.
        const double s = ((u - a[2]) * cx + (v - a[3]) * cy) / chordSq;
        const double projectionV = a[3] + s * cy;
        if (projectionV > v)
            return false;
    }

    const double smallestArc = step1 ? CurrentIdentTuning().CRITERE_sa_STEP1 : CurrentIdentTuning().CRITERE_sa;
    const CQD_Vector toFirst(a[2] - u, a[3] - v, 0), toLast(b[2] - u, b[3] - v, 0);
    double angle;
    // The arc is measured as the angle at the centre between the two end points, converted to
    // degrees for the tuning value. If the angle cannot be computed, the trace is not refused on
    // this ground.
    if (toFirst.Angle(toLast, angle, true) && angle * kRadToDeg < smallestArc)
        return false;

    double sum = 0, sumSq = 0;
    for (int r = first; r < first + count; ++r) {
        const double* p = Row(points, r);
        const double d = std::hypot(p[2] - u, p[3] - v) - radius;
        sum += d, sumSq += d * d;
    }
    const double mean = sum * inv;
    // Rounding can push a nearly zero variance slightly below zero. The clamp keeps the square
    // root from giving NaN, which would upset the ordering by deviation in BestData.
    const double variance = std::max(0.0, sumSq * inv - mean * mean);
    circle[0] = u, circle[1] = v, circle[2] = 0, circle[3] = radius, circle[4] = std::sqrt(variance);
    return true;
}

// Keeps the traces that pass the limits, best fit first, and builds tables that match: trace i of
// the output owns row i of the poses, and its points follow one another from its first row. A pose
// is repeated when several of its traces are kept.
bool CQD_LMSIdent::BestData(CMatrix& tracesOut, CMatrix& pointsOut, CMatrix& posesOut, const CMatrix& traces,
                            const CMatrix& points, const CMatrix& poses, double R, bool step1)
{
    const IdentTuning& t = CurrentIdentTuning();
    const double minData = step1 ? t.MINDATA_STEP1 : t.MINDATA;
    const double maxTol = step1 ? t.MAXTOL_STEP1 : t.MAXTOL;
    // The radius limits are factors of the nominal R. With R = 10 and factors 0.5 and 1.1, a
    // fitted radius must lie strictly between 5 and 11.
    const double rMax = R * (step1 ? t.RMAX_STEP1 : t.RMAX);
    const double rMin = R * (step1 ? t.RMIN_STEP1 : t.RMIN);

    // Best fit first; equal deviations keep their order.
    const int n = traces.GetNumRows();
    // Row numbers are sorted instead of the rows, so the input table stays as it is.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Row(traces, a)[7] < Row(traces, b)[7]; });
    // All bounds are strict: a minimum of 20 points asks for at least 21. Both passes must use
    // this same test, or the counts would not match the rows gathered.
    auto passes = [&](const double* tr) {
        return int(tr[2]) > minData && tr[7] < maxTol && tr[6] > rMin && tr[6] < rMax;
    };

    // Two passes over per-thread runs of the sorted rows: counts, then tables placed by prefix sums, so
    // that the join in thread order equals the sequential gathering.
    const int threads = ident::TeamSize(n, ident::kTracesPerThread);
    // Rounded up so that the chunks cover all rows. Ten rows on four threads give runs of 3, 3, 3
    // and 1; when rows run out early, the clamps on begin and end leave a thread with an empty
    // run.
    const int chunk = (n + threads - 1) / threads;
    std::vector<int> keptTraces(static_cast<size_t>(threads) + 1, 0), keptPoints(static_cast<size_t>(threads) + 1, 0);
    std::vector<TableBuilder> traceParts(static_cast<size_t>(threads), TableBuilder(kTraceColumns));
    std::vector<TableBuilder> pointParts(static_cast<size_t>(threads), TableBuilder(kPointColumns));
    std::vector<TableBuilder> poseParts(static_cast<size_t>(threads), TableBuilder(kPoseColumns));
    const int poseRows = poses.GetNumRows(), pointRows = points.GetNumRows();
    bool badTrace = false;

#pragma omp parallel num_threads(threads)
    {
        const int id = omp_get_thread_num();
        const int begin = std::min(n, id * chunk), end = std::min(n, begin + chunk);
        for (int i = begin; i < end; ++i) {
            const double* tr = Row(traces, order[size_t(i)]);
            if (passes(tr)) {
                keptTraces[size_t(id) + 1] += 1;
                keptPoints[size_t(id) + 1] += int(tr[2]);
            }
        }
#pragma omp barrier
#pragma omp single
        {
            // Each thread counted into slot id + 1, so after the running sum slot id holds that
            // thread's start. Counts of 3, 2 and 4 become 0, 3, 5, 9. The barrier ensures that the
            // counts are complete, and the end of the single block makes the others wait for the
            // sums.
            for (int k = 0; k < threads; ++k) {
                keptTraces[size_t(k) + 1] += keptTraces[size_t(k)];
                keptPoints[size_t(k) + 1] += keptPoints[size_t(k)];
            }
        }
        int index = keptTraces[size_t(id)], pointRow = keptPoints[size_t(id)];
        for (int i = begin; i < end; ++i) {
            const double* tr = Row(traces, order[size_t(i)]);
            if (!passes(tr))
                continue;
            const int pose = int(tr[0]), first = int(tr[1]), count = int(tr[2]);
            // Comparing first with pointRows - count avoids overflow in first + count. A count
            // larger than the table makes the difference negative, which also refuses the trace.
            if (pose < 0 || pose >= poseRows || first < 0 || first > pointRows - count) {
#pragma omp atomic write
                badTrace = true;
                continue;
            }
            double* record = traceParts[size_t(id)].AddFrom(tr);
            // The copied row still names its old pose and first point, so both are replaced by
            // places in the new tables. If the threads before this one kept 3 traces with 120
            // points, it starts at 3 and 120.
            record[0] = index, record[1] = pointRow;
            for (int r = first; r < first + count; ++r)
                pointParts[size_t(id)].Add(Row(points, r));
            poseParts[size_t(id)].Add(Row(poses, pose));
            ++index;
            pointRow += count;
        }
    }

    const int kept = keptTraces[size_t(threads)];
    platform::log("Il reste %d lignes après BestData\n", kept);
    // A trace naming rows the tables do not hold is a caller's fault, never a read past a table.
    if (kept == 0 || badTrace)
        return false;
    TableBuilder allTraces(kTraceColumns), allPoints(kPointColumns), allPoses(kPoseColumns);
    // Joining in thread order is required: the indices already written into the records assume
    // exactly this sequence.
    for (int k = 0; k < threads; ++k) {
        allTraces.Append(traceParts[size_t(k)]);
        allPoints.Append(pointParts[size_t(k)]);
        allPoses.Append(poseParts[size_t(k)]);
    }
    tracesOut = allTraces.ToMatrix();
    pointsOut = allPoints.ToMatrix();
    posesOut = allPoses.ToMatrix();
    return true;
}

// Places each point in the frame of the sphere through its pose and the mount, then keeps those
// close to the surface and outside the cap to cut. S holds the mount's translation in 0 to 2, its
// angles in radians in 3 to 5, and the sphere's centre in 6 to 8.
bool CQD_LMSIdent::CleanTraces(const double S[9], const CMatrix& poses, const CMatrix& points, double R,
                               CMatrix& posesOut, CMatrix& pointsOut, int direction)
{
    const IdentTuning& t = CurrentIdentTuning();
    CQD_Matrix mount;
    mount.EulerToMatrix(S[0], S[1], S[2], S[3] * kRadToDeg, S[4] * kRadToDeg, S[5] * kRadToDeg);
    const CQD_Point c(S[6], S[7], S[8]);

    // Each point's verdict on the team (one transform per pose), then the stripes gathered in order.
    const int poseCount = poses.GetNumRows(), n = points.GetNumRows();
    std::vector<CQD_Matrix> transforms(static_cast<size_t>(poseCount));
    for (int k = 0; k < poseCount; ++k) {
        const double* P = Row(poses, k);
        CQD_Matrix poseMatrix;
        poseMatrix.EulerToMatrix(P[0], P[1], P[2], P[3] * kRadToDeg, P[4] * kRadToDeg, P[5] * kRadToDeg);
        // The mount is applied to the point first and the pose second, so the order of this
        // product matters.
        transforms[size_t(k)] = poseMatrix * mount;
    }
    std::vector<char> keep(static_cast<size_t>(n));
#pragma omp parallel for schedule(static) num_threads(ident::TeamSize(n, ident::kPointsPerThread))
    for (int j = 0; j < n; ++j) {
        const double* row = Row(points, j);
        const int pose = StripeOf(row) - 1;
        // A stripe number without a pose row is dropped here. The gathering loop relies on this
        // when it reads the pose of a kept point without checking the index again.
        if (pose < 0 || pose >= poseCount) {
            keep[size_t(j)] = 0;
            continue;
        }
        const CQD_Point p = transforms[size_t(pose)] * CQD_Point(row[2], row[3], row[4]);
        // w is the height relative to the pole in the chosen direction: 0 at the pole, negative
        // below it. With direction 1, R = 10 and a cut of 2, a point 9 from the centre in x has w
        // = -1 and is dropped; one at 7 has w = -3 and stays. Direction 0 skips this test.
        double w = 0;
        switch (direction) {
        case 1: w = p.x - c.x - R; break;
        case 2: w = c.x - p.x - R; break;
        case 3: w = p.y - c.y - R; break;
        case 4: w = c.y - p.y - R; break;
        case 5: w = p.z - c.z - R; break;
        case 6: w = c.z - p.z - R; break;
        default: break;
        }
        // Off the sphere, or within the cap's height of the pole in the cleaning direction.
        keep[size_t(j)] = !(std::fabs(p.Distance(c) - R) > t.CRITERE_er) && !(direction != 0 && w > -t.CRITERE_cut);
    }

    TableBuilder keptPoses(kPoseColumns), keptPoints(kPointColumns, size_t(n));
    int previousPose = -1;
    bool stripeNew = false;
    for (int j = 0; j < n; ++j) {
        const double* row = Row(points, j);
        const int pose = StripeOf(row) - 1;
        // A stripe is recognised by a change from the row before, so its rows must be contiguous.
        // The order 1, 2, 1 would give stripe 1 two pose rows.
        if (pose != previousPose) {
            previousPose = pose;
            stripeNew = true;
        }
        if (!keep[size_t(j)])
            continue;
        // The pose is added only at the first kept point, so a stripe that loses all its points
        // leaves neither a pose nor a gap in the numbering.
        if (stripeNew) {
            keptPoses.Add(Row(poses, pose));
            stripeNew = false;
        }
        // Renumbers the point to the pose row just added, counting from 1 as StripeOf expects. If
        // stripe 2 of three is lost entirely, the points of stripe 3 become stripe 2.
        keptPoints.AddFrom(row)[0] = keptPoses.Rows();
    }
    platform::log("Nombre de traces après nettoyage = %d\n", keptPoses.Rows());
    // The same minimum of four poses as PrepareData asks for; below it neither output is assigned.
    if (keptPoses.Rows() < 4)
        return false;
    posesOut = keptPoses.ToMatrix();
    pointsOut = keptPoints.ToMatrix();
    return true;
}
