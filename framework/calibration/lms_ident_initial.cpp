// The identification's starting solution: three or four well-spread trace centres brought together.
#include "framework/calibration/ident_math.h"
#include "framework/calibration/ident_tables.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

using ident::Row;

namespace {

// Finds a rough mounting and sphere centre for the minimisation to start from. Both entry points
// sort the traces into Candidates by circle radius, check the largest against the sphere, pick the
// first well-spread set of three or four, and run Gauss-Newton from five starts to make the picked
// circle centres, carried through their poses, coincide. The start with the smallest spread is
// kept, and the mean of its mapped centres becomes the sphere centre. The picking reads the shared
// tuning at each test, so criteria loosened between two attempts take effect at once and stay
// loosened after the call.
constexpr double kPi = std::numbers::pi;
constexpr double kRadToDeg = 180 / kPi;
constexpr int kReductions = 8;
constexpr double kStartStop = 0.01;  // gradient at which a start's iteration stops
constexpr double kLargestSpread = 2;  // mm: mapped centres farther apart give no start

using Vec3 = std::array<double, 3>;

double Distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The three angles of a triangle with sides a, b, c (law of cosines), in degrees; false when degenerate.
bool TriangleAngles(double a, double b, double c, double angles[3])
{
    // Negated as a whole so that a side that is not a number is refused like a zero one, before
    // the cosine formula divides by 2yz.
    if (!(a > 0 && b > 0 && c > 0))
        return false;
    // Gives the angle facing side x. With sides 3, 4 and 5, the angle facing 5 is acos((9 + 16 -
    // 25) / 24) = 90 degrees. The clamp keeps rounding on a flat triangle from pushing the cosine
    // past 1 or -1, where acos has no value.
    auto opposite = [](double x, double y, double z) {
        return std::acos(std::clamp((y * y + z * z - x * x) / (2 * y * z), -1.0, 1.0)) * kRadToDeg;
    };
    angles[0] = opposite(a, b, c), angles[1] = opposite(b, c, a), angles[2] = opposite(c, a, b);
    return true;
}

// The length, in degrees, of the difference of two angle triples, each component wrapped into [-pi, pi].
double OrientationDistance(const Vec3& a, const Vec3& b)
{
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Without the wrap, 179 and -179 degrees would count as 358 degrees apart instead of 2.
        const double d = WrapAngle(a[size_t(i)] - b[size_t(i)]);
        sum += d * d;
    }
    return std::sqrt(sum) * kRadToDeg;
}

// Rejects bunched centres by the side lengths and nearly aligned ones by the angles; aligned
// centres leave the rotation about their common line poorly determined. As the three angles add up
// to 180 degrees, a CRITERE_aT of 60 or more could not be met.
bool PositionTriangleGood(const Vec3& p, const Vec3& q, const Vec3& r)
{
    const IdentTuning& t = CurrentIdentTuning();
    const double a = Distance(q, r), b = Distance(p, r), c = Distance(p, q);
    double angles[3];
    // The order of the conditions matters: angles holds nothing until TriangleAngles has
    // succeeded.
    return a > t.CRITERE_dT && b > t.CRITERE_dT && c > t.CRITERE_dT && TriangleAngles(a, b, c, angles) &&
           angles[0] > t.CRITERE_aT && angles[1] > t.CRITERE_aT && angles[2] > t.CRITERE_aT;
}

// Treats A, B, C as the coordinates of a point, so the triangle test for positions carries over.
// Sides are then in degrees, and so is CRITERE_dR.
bool OrientationTriangleGood(const Vec3& p, const Vec3& q, const Vec3& r)
{
    const IdentTuning& t = CurrentIdentTuning();
    const double a = OrientationDistance(q, r), b = OrientationDistance(p, r), c = OrientationDistance(p, q);
    double angles[3];
    return a > t.CRITERE_dR && b > t.CRITERE_dR && c > t.CRITERE_dR && TriangleAngles(a, b, c, angles) &&
           angles[0] > t.CRITERE_aR && angles[1] > t.CRITERE_aR && angles[2] > t.CRITERE_aR;
}

// The traces of the search, largest circle first, with what the picking compares.
struct Candidates {
    // The four vectors run in parallel. Index k is a place in the radius order, and rows[k] leads
    // back to the trace table; the picking functions hand out such k, not table rows.
    std::vector<int> rows;          // trace table rows
    std::vector<Vec3> centre;       // circle centre (u, v, 0), scanner frame
    std::vector<Vec3> orientation;  // pose angles
    std::vector<double> radius;
    // Borrowed from the caller: both tables must outlive this object, because Pose and PickedTable
    // read them later.
    const CMatrix* traces = nullptr;
    const CMatrix* poses = nullptr;

    int Size() const { return int(rows.size()); }
    // Radii do not increase with k, so once this fails for one k it fails for the later ones too.
    // The picking loops rely on that and use it as an end condition.
    bool Eligible(int k, double R) const { return radius[size_t(k)] >= CurrentIdentTuning().CRITERE_R * R; }
    // Trace column 0 names the pose row; Gather has already checked its range.
    const double* Pose(int k) const { return Row(*poses, int(Row(*traces, rows[size_t(k)])[0])); }
    bool Distinct(int a, int b) const
    {
        // Either difference is enough: a trace with the same orientation still counts when its
        // circle centre lies elsewhere in the scanner's frame, and the other way round.
        const IdentTuning& t = CurrentIdentTuning();
        return Distance(centre[size_t(a)], centre[size_t(b)]) > t.CRITERE_dT ||
               OrientationDistance(orientation[size_t(a)], orientation[size_t(b)]) > t.CRITERE_dR;
    }
};

// Largest radius first (a stable ascending sort read backwards). False when a trace names no pose row.
bool Gather(Candidates& c, const CMatrix& traces, const CMatrix& poses)
{
    const int n = traces.GetNumRows();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Among equal radii the later row ends up first: radii 5, 7, 5 in rows 0, 1, 2 sort to rows 0,
    // 2, 1 and reverse to 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Row(traces, a)[6] < Row(traces, b)[6]; });
    std::reverse(order.begin(), order.end());
    c.traces = &traces;
    c.poses = &poses;
    for (int row : order) {
        const double* tr = Row(traces, row);
        // Checked before the pose row is read. On failure c keeps the traces gathered so far and
        // must not be used.
        if (int(tr[0]) < 0 || int(tr[0]) >= poses.GetNumRows())
            return false;
        const double* pose = Row(poses, int(tr[0]));
        c.rows.push_back(row);
        c.centre.push_back({tr[3], tr[4], tr[5]});
        c.orientation.push_back({pose[3], pose[4], pose[5]});
        c.radius.push_back(tr[6]);
    }
    return true;
}

// Takes the first good triple in index order, which favours large circles. On success picked holds
// candidate indices; on failure it is left untouched.
bool PickThree(const Candidates& c, double R, int picked[3])
{
    const double dT = CurrentIdentTuning().CRITERE_dT;
    const int n = c.Size();
    // The bounds leave room for the later indices: with n = 3 only the triple 0, 1, 2 is tried.
    for (int i = 0; i < n - 2 && c.Eligible(i, R); ++i)
        for (int j = i + 1; j <= n - 2 && c.Eligible(j, R); ++j) {
            // PositionTriangleGood applies the same limit; testing it here saves scanning every k
            // for a pair that cannot pass.
            if (!(Distance(c.centre[size_t(i)], c.centre[size_t(j)]) > dT))
                continue;
            for (int k = j + 1; k <= n - 1 && c.Eligible(k, R); ++k)
                if (PositionTriangleGood(c.centre[size_t(i)], c.centre[size_t(j)], c.centre[size_t(k)])) {
                    picked[0] = i, picked[1] = j, picked[2] = k;
                    return true;
                }
        }
    return false;
}

// Looks for three circle centres that form a good triangle in the scanner's frame, plus a fourth
// trace such that some three of the four orientations also form one. The first match in index
// order wins, and picked is untouched on failure.
bool PickFour(const Candidates& c, double R, int picked[4])
{
    const double dT = CurrentIdentTuning().CRITERE_dT;
    const int n = c.Size();
    auto& o = c.orientation;
    for (int i = 0; i <= n - 4 && c.Eligible(i, R); ++i)
        for (int j = i + 1; j < n - 2 && c.Eligible(j, R); ++j) {
            if (!(Distance(c.centre[size_t(i)], c.centre[size_t(j)]) > dT))
                continue;
            for (int k = j + 1; k < n - 1 && c.Eligible(k, R); ++k) {
                if (!PositionTriangleGood(c.centre[size_t(i)], c.centre[size_t(j)], c.centre[size_t(k)]))
                    continue;
                // Does not depend on m, so it is worked out once per triple. It decides what the
                // fourth trace has to bring.
                const bool ijkGood = OrientationTriangleGood(o[size_t(i)], o[size_t(j)], o[size_t(k)]);
                for (int m = k + 1; m < n && c.Eligible(m, R); ++m) {
                    const auto om = o[size_t(m)];
                    bool take;
                    // When i, j and k already turn enough, m need only differ from each of them.
                    // Otherwise m must complete a good orientation triangle with two of them and
                    // differ from the third; the two in the triangle are already more than
                    // CRITERE_dR away from it.
                    if (ijkGood)
                        take = c.Distinct(m, i) && c.Distinct(m, j) && c.Distinct(m, k);
                    else
                        take = (OrientationTriangleGood(om, o[size_t(i)], o[size_t(j)]) && c.Distinct(m, k)) ||
                               (OrientationTriangleGood(om, o[size_t(i)], o[size_t(k)]) && c.Distinct(m, j)) ||
                               (OrientationTriangleGood(om, o[size_t(j)], o[size_t(k)]) && c.Distinct(m, i));
                    if (take) {
                        picked[0] = i, picked[1] = j, picked[2] = k, picked[3] = m;
                        return true;
                    }
                }
            }
        }
    return false;
}

// R times v for a row-major 3 x 3.
Vec3 Times(const double M[9], const Vec3& v)
{
    return {M[0] * v[0] + M[1] * v[1] + M[2] * v[2], M[3] * v[0] + M[4] * v[1] + M[5] * v[2],
            M[6] * v[0] + M[7] * v[1] + M[8] * v[2]};
}

// The convergence measure of every start: the A component of the gradient alone (the others do not
// enter); one that is not a number never counts as converged.
double AComponent(const double* g)
{
    return std::isnan(g[0]) ? std::numeric_limits<double>::infinity() : std::fabs(g[0]);
}

// Gauss-Newton on (J^T J) delta = -J^T r for `unknowns` parameters; `model` fills r and J (rows x unknowns).
template <class Model>
int GaussNewton(double* x, int unknowns, int rows, int limit, Model&& model, double& g)
{
    // The fixed arrays below hold at most six unknowns, and the first three must be the angles A,
    // B, C: they are wrapped at each pass, and the gradient of the first alone decides when to
    // stop. With a limit of 0, x is unchanged and g stays infinite.
    std::vector<double> r(static_cast<size_t>(rows)), J(static_cast<size_t>(rows) * size_t(unknowns));
    int iterations = 0;
    g = std::numeric_limits<double>::infinity();
    while (iterations < limit) {
        // Wrapped before the model reads them. The last step is added after this, so the angles
        // handed back may lie outside [-pi, pi].
        for (int i = 0; i < 3; ++i)
            x[i] = WrapAngle(x[i]);
        model(x, r.data(), J.data());
        double N[36] = {}, Jr[6] = {}, delta[6] = {}, minusJr[6];
        // Forms J^T r and J^T J. J is stored row by row, so element (k, a) sits at k * unknowns +
        // a.
        for (int a = 0; a < unknowns; ++a) {
            for (int k = 0; k < rows; ++k)
                Jr[a] += J[size_t(k) * size_t(unknowns) + size_t(a)] * r[size_t(k)];
            for (int b = 0; b < unknowns; ++b)
                for (int k = 0; k < rows; ++k)
                    N[a * unknowns + b] +=
                        J[size_t(k) * size_t(unknowns) + size_t(a)] * J[size_t(k) * size_t(unknowns) + size_t(b)];
            minusJr[a] = -Jr[a];
        }
        SolveLinearSystem(unknowns, N, minusJr, delta);
        for (int a = 0; a < unknowns; ++a)
            x[a] += delta[a];
        // g belongs to the parameters before this step; the step just added is not measured again.
        g = AComponent(Jr);
        ++iterations;
        if (g <= kStartStop)
            break;
    }
    // Stopping at the limit is not signalled as a failure: callers log the count and g, and the
    // spread of the mapped centres judges the start.
    return iterations;
}

// A start's mapped centres: their mean (the sphere centre estimate) and the spread of their distances
// from it; a spread that is not a number counts as no agreement at all.
double Spread(const Candidates& c, const int* picked, int count, const double mounting[6], bool oriented, Vec3& mean)
{
    CQD_Matrix mount;
    // EulerToMatrix is given degrees, whereas mountings and pose rows hold radians.
    mount.EulerToMatrix(mounting[0], mounting[1], mounting[2], mounting[3] * kRadToDeg, mounting[4] * kRadToDeg,
                        mounting[5] * kRadToDeg);
    std::vector<CQD_Point> q;
    mean = {0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const double* P = c.Pose(picked[k]);
        CQD_Matrix pose;
        // Without orientation the pose angles are left out, in line with the three-centre
        // residuals, which contain no pose rotation.
        if (oriented)
            pose.EulerToMatrix(P[0], P[1], P[2], P[3] * kRadToDeg, P[4] * kRadToDeg, P[5] * kRadToDeg);
        else
            pose.EulerToMatrix(P[0], P[1], P[2], 0, 0, 0);
        const Vec3& ck = c.centre[size_t(picked[k])];
        // Applied from right to left: scanner frame through the mounting, then through the machine
        // pose.
        q.push_back((pose * mount) * CQD_Point(ck[0], ck[1], ck[2]));
        mean[0] += q.back().x / count, mean[1] += q.back().y / count, mean[2] += q.back().z / count;
    }
    double sum = 0, sumSq = 0;
    for (const CQD_Point& p : q) {
        const double d = p.Distance(CQD_Point(mean[0], mean[1], mean[2]));
        sum += d, sumSq += d * d;
    }
    // Mean square minus squared mean, over count rather than count - 1. Distances 1, 2 and 3 give
    // 14/3 - 4 = 0.667, hence a spread of 0.816.
    const double v = sumSq / count - (sum / count) * (sum / count);
    if (std::isnan(v))
        return std::numeric_limits<double>::infinity();
    // Rounding can leave v just below zero when the distances are equal.
    return v > 0 ? std::sqrt(v) : 0;
}

// Goes through c.rows because picked indexes the sorted candidates, not the trace table; the
// output keeps the picking order.
CMatrix PickedTable(const Candidates& c, const int* picked, int count)
{
    ident::TableBuilder table(CQD_LMSIdent::kTraceColumns);
    for (int k = 0; k < count; ++k)
        table.Add(Row(*c.traces, c.rows[size_t(picked[k])]));
    return table.ToMatrix();
}

// The common opening: enough traces, and a largest circle that fits the sphere.
bool Prepare(Candidates& c, const CMatrix& traces, const CMatrix& poses, int needed, double R,
             const IdentReporter& reporter)
{
    // Gather has to run first, as it fills what Size counts. The callers need three or four
    // traces, so radius[0] exists below.
    if (!Gather(c, traces, poses) || c.Size() < needed) {
        reporter.Report(kIdentNotEnoughData);
        return false;
    }
    // A plane cuts a sphere in a circle no larger than R, and the largest of the traces should
    // come close to it: for R = 15, radii outside about 13.5 to 16.5 are refused. The negated test
    // also refuses a radius that is not a number.
    if (!(std::fabs(c.radius[0] - R) <= 0.1 * R)) {
        reporter.Report(kIdentIncorrectDiameter);
        return false;
    }
    return true;
}

// Runs `pick` until it finds its traces, loosening the criteria with `loosen` up to eight times.
template <class Pick, class Loosen>
bool PickLoosening(Pick&& pick, Loosen&& loosen, const IdentReporter& reporter)
{
    // At most nine attempts with eight loosenings between them. A CRITERE_dT of 100 would by then
    // have shrunk to 100 * 0.85^8, about 27.
    for (int reduction = 0;; ++reduction) {
        if (pick())
            return true;
        if (reduction == kReductions) {
            reporter.Report(kIdentPositionsTooClose);
            return false;
        }
        platform::log("Réduction des critères de sélection\n");
        loosen();
    }
}

// The five starts, each run by `run(start, mounting, centre)`, which returns the start's spread: start 0
// is kept, a later one replaces it when its spread is strictly smaller. False (677) when the kept spread
// is above 2 mm; else the solution: mounting, then the centre estimate.
template <class Run>
bool ChooseStart(Run&& run, double solution[9], const IdentReporter& reporter)
{
    double kept[6] = {0, 0, 0, 0, 0, 0};
    Vec3 keptCentre{};
    double keptSpread = std::numeric_limits<double>::infinity();
    for (int s = 0; s < 5; ++s) {
        double mounting[6];
        Vec3 centre;
        const double spread = run(s, mounting, centre);
        // Start 0 is taken even with an infinite spread, so the kept values are filled in any
        // case. Ties keep the earlier start: spreads 0.5, 0.1, 0.1, 0.3, 0.2 leave start 1.
        if (s == 0 || spread < keptSpread) {
            std::copy(mounting, mounting + 6, kept);
            keptCentre = centre;
            keptSpread = spread;
        }
    }
    // Catches an infinite spread as well. solution has not been written yet, so a refusal leaves
    // it as it was.
    if (!(keptSpread <= kLargestSpread)) {
        reporter.Report(kIdentNotEnoughData);
        return false;
    }
    std::copy(kept, kept + 6, solution);
    std::copy(keptCentre.begin(), keptCentre.end(), solution + 6);
    return true;
}

} // namespace

// Without pose rotation a circle centre maps to Tk + t + R ck, and the mounting translation t
// cancels from the difference of two traces. Only the angles can be found, so the translation is
// returned as 0 and the centre estimate is the sphere centre less that translation. On failure
// solution and pickedOut are unchanged.
bool CQD_LMSIdent::InitialSolutionFromThreeCentres(double solution[9], CMatrix& pickedOut, const CMatrix& traces,
                                                   const CMatrix& poses, double R, const IdentReporter& reporter)
{
    Candidates c;
    if (!Prepare(c, traces, poses, 3, R, reporter))
        return false;
    // A reference to the process-wide tuning, not a copy, so the loosening below also reaches
    // later steps.
    IdentTuning& t = CurrentIdentTuning();
    int picked[3];
    auto loosen = [&t] {
        // The angle criterion gives way fastest: after eight rounds CRITERE_aT stands at about
        // 0.06 of its value, CRITERE_dT at 0.27 and CRITERE_R at 0.92.
        t.CRITERE_R *= 0.99, t.CRITERE_dT *= 0.85, t.CRITERE_aT *= 0.7;
        platform::log("rayon %f distUV %f angleUV %f\n", t.CRITERE_R, t.CRITERE_dT, t.CRITERE_aT);
    };
    if (!PickLoosening([&] { return PickThree(c, R, picked); }, loosen, reporter))
        return false;
    for (int k : picked) {
        const double* tr = Row(traces, c.rows[size_t(k)]);
        const double* P = c.Pose(k);
        platform::log("%d - %f %f %f %f %f %f %f\n", int(tr[0]), tr[6], tr[3], tr[4], tr[5], P[0], P[1], P[2]);
    }

    // Residuals (T0 - Tk) + R (c0 - ck), k = 1, 2, in the three angles.
    Vec3 T[3], dc[3];
    for (int k = 0; k < 3; ++k) {
        const double* P = c.Pose(picked[k]);
        T[k] = {P[0], P[1], P[2]};
    }
    // Starts at 1 because trace 0 is the reference; dc[0] stays unset and is not read.
    for (int k = 1; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            dc[k][size_t(i)] = c.centre[size_t(picked[0])][size_t(i)] - c.centre[size_t(picked[k])][size_t(i)];
    // Two pairs of three coordinates give six residuals for three unknowns, all zero when the
    // other two centres land on the first. Pair k, coordinate i goes to row (k - 1) * 3 + i, so k
    // = 2, i = 1 fills row 4.
    auto model = [&](const double* x, double* r, double* J) {
        double Rm[9], dR[3][9];
        EulerRotationWithDerivatives(x[0], x[1], x[2], Rm, dR);
        for (int k = 1; k < 3; ++k) {
            const Vec3 v = Times(Rm, dc[k]);
            for (int i = 0; i < 3; ++i)
                r[(k - 1) * 3 + i] = T[0][size_t(i)] - T[k][size_t(i)] + v[size_t(i)];
            for (int a = 0; a < 3; ++a) {
                const Vec3 d = Times(dR[a], dc[k]);
                for (int i = 0; i < 3; ++i)
                    J[((k - 1) * 3 + i) * 3 + a] = d[size_t(i)];
            }
        }
    };

    const double* guess = InitialMountingGuess();
    // The iteration can settle on a wrong solution near its start, so quarter turns and the entry
    // guess give it other places to begin. The guess keeps its angles in elements 3 to 5.
    const double starts[5][3] = {{0, 0, 0}, {0, kPi / 2, 0}, {kPi / 2, 0, 0}, {0, 0, kPi / 2}, {guess[3], guess[4], guess[5]}};
    auto run = [&](int s, double mounting[6], Vec3& centre) {
        double x[3] = {starts[s][0], starts[s][1], starts[s][2]};
        double g;
        const int iterations = GaussNewton(x, 3, 6, int(t.NMAXITERA), model, g);
        platform::log("Solution initiale it=%d : g=%f\n", iterations, g);
        const double found[6] = {0, 0, 0, x[0], x[1], x[2]};
        std::copy(found, found + 6, mounting);
        const double spread = Spread(c, picked, 3, mounting, false, centre);
        platform::log("approx (ABC + XYZ sph.): %.5f %.5f %.5f %.4f %.4f %.4f\n", x[0] * kRadToDeg,
                      x[1] * kRadToDeg, x[2] * kRadToDeg, centre[0], centre[1], centre[2]);
        platform::log("ecart_type sur les 3 centres = %f\n", spread);
        return spread;
    };
    if (!ChooseStart(run, solution, reporter))
        return false;
    pickedOut = PickedTable(c, picked, 3);
    return true;
}

// Here the poses turn, so the translation no longer cancels and all six mounting values are solved
// for. pickedOut is replaced as soon as four traces are picked, even if no start is then accepted;
// solution changes only on success.
bool CQD_LMSIdent::InitialSolutionFromFourCentres(double solution[9], CMatrix& pickedOut, const CMatrix& traces,
                                                  const CMatrix& poses, double R, const IdentReporter& reporter)
{
    Candidates c;
    if (!Prepare(c, traces, poses, 4, R, reporter))
        return false;
    IdentTuning& t = CurrentIdentTuning();
    int picked[4];
    auto loosen = [&t] {
        // PickFour also tests orientations, so their two criteria are loosened too, down to about
        // 0.17 of their value after eight rounds.
        t.CRITERE_R *= 0.99, t.CRITERE_dT *= 0.85, t.CRITERE_aT *= 0.8, t.CRITERE_dR *= 0.8, t.CRITERE_aR *= 0.8;
    };
    if (!PickLoosening([&] { return PickFour(c, R, picked); }, loosen, reporter))
        return false;
    pickedOut = PickedTable(c, picked, 4);

    // Residuals P0 (R c0 + t) + T0 - (Pk (R ck + t) + Tk), k = 1..3, in A, B, C, X, Y, Z.
    double P[4][9];
    Vec3 T[4], cc[4];
    for (int k = 0; k < 4; ++k) {
        const double* pose = c.Pose(picked[k]);
        EulerRotation(pose[3], pose[4], pose[5], P[k]);
        T[k] = {pose[0], pose[1], pose[2]};
        cc[k] = c.centre[size_t(picked[k])];
    }
    // Three pairs of three coordinates give nine residuals for six unknowns. The angles must come
    // first in x, because GaussNewton wraps the first three values.
    auto model = [&](const double* x, double* r, double* J) {
        double Rm[9], dR[3][9];
        EulerRotationWithDerivatives(x[0], x[1], x[2], Rm, dR);
        const Vec3 tr{x[3], x[4], x[5]};
        auto mapped = [&](int k) {
            Vec3 m = Times(Rm, cc[k]);
            for (int i = 0; i < 3; ++i)
                m[size_t(i)] += tr[size_t(i)];
            m = Times(P[k], m);
            for (int i = 0; i < 3; ++i)
                m[size_t(i)] += T[k][size_t(i)];
            return m;
        };
        const Vec3 w0 = mapped(0);
        for (int k = 1; k < 4; ++k) {
            const Vec3 wk = mapped(k);
            for (int i = 0; i < 3; ++i)
                r[(k - 1) * 3 + i] = w0[size_t(i)] - wk[size_t(i)];
            // Translations do not depend on the angles, so only the rotated circle centres remain
            // in these columns.
            for (int a = 0; a < 3; ++a) {
                const Vec3 d0 = Times(P[0], Times(dR[a], cc[0])), dk = Times(P[k], Times(dR[a], cc[k]));
                for (int i = 0; i < 3; ++i)
                    J[((k - 1) * 3 + i) * 6 + a] = d0[size_t(i)] - dk[size_t(i)];
            }
            // The derivative by translation component a is column a of P0 - Pk. Equal orientations
            // would make it zero and leave the translation undetermined, which is why PickFour
            // asks for spread orientations.
            for (int a = 0; a < 3; ++a)
                for (int i = 0; i < 3; ++i)
                    J[((k - 1) * 3 + i) * 6 + 3 + a] = P[0][i * 3 + a] - P[k][i * 3 + a];
        }
    };

    const double* guess = InitialMountingGuess();
    // Each start lists angles before translation, whereas the guess holds X, Y, Z first; hence the
    // swapped halves in the last row.
    const double starts[5][6] = {{0, 0, 0, 0, 0, 0},
                                 {0, kPi / 2, 0, 0, 0, 0},
                                 {kPi / 2, 0, 0, 0, 0, 0},
                                 {0, 0, kPi / 2, 0, 0, 0},
                                 {guess[3], guess[4], guess[5], guess[0], guess[1], guess[2]}};
    auto run = [&](int s, double mounting[6], Vec3& centre) {
        double x[6];
        std::copy(starts[s], starts[s] + 6, x);
        double g;
        const int iterations = GaussNewton(x, 6, 9, int(t.NMAXITERA_STEP1), model, g);
        platform::log("Solution initiale itera=%d : g=%f\n", iterations - 1, g);
        // Back to the mounting order, translation first, which Spread and the solution use.
        const double found[6] = {x[3], x[4], x[5], x[0], x[1], x[2]};
        std::copy(found, found + 6, mounting);
        const double spread = Spread(c, picked, 4, mounting, true, centre);
        platform::log("ecart_type sur les 4 centres = %f\n", spread);
        return spread;
    };
    return ChooseStart(run, solution, reporter);
}
