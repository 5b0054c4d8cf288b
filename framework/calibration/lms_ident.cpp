// CQD_LMSIdent::Identify: the mounting identification pipeline from sphere lines to mounting and centre.
#include "framework/calibration/lms_ident.h"

#include "framework/calibration/ident_tables.h"
#include "framework/calibration/ident_team.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/log.h"

#include <cmath>
#include <numbers>
#include <vector>

using ident::Row;
using ident::TableBuilder;

namespace {

// Finds the mounting of a laser scanner and the centre of a measured sphere from traces taken
// under several poses. Identify prepares and selects the traces, obtains a start solution, cleans
// the original measurements with it, selects again and then minimises; mode 0 runs the start on a
// built-in data set instead. Both paths pass through FinalSelection, which makes a point's first
// column the row of its pose, and then Conclude, which relies on that numbering for its residuals.
// Angles are radians in poses and solutions and become degrees where a matrix is built or a value
// is logged or reported. The search criteria and the initial guess are shared state outside the
// object.
constexpr double kDegToRad = std::numbers::pi / 180;
constexpr double kRadToDeg = 180 / std::numbers::pi;

// The start's search loosens its criteria when it finds no traces; the loosening lasts for this
// identification only, so the next one starts from the values the tuning file (or the defaults) gave.
class CriteriaScope {
public:
    // Takes a copy of the whole tuning, so it must be constructed before the start search can
    // change a criterion.
    CriteriaScope() : m_saved(CurrentIdentTuning()) {}
    ~CriteriaScope()
    {
        // Only the five criteria below are put back. A change made to another tuning field during
        // the identification outlives this scope.
        IdentTuning& t = CurrentIdentTuning();
        t.CRITERE_R = m_saved.CRITERE_R, t.CRITERE_dT = m_saved.CRITERE_dT, t.CRITERE_aT = m_saved.CRITERE_aT;
        t.CRITERE_dR = m_saved.CRITERE_dR, t.CRITERE_aR = m_saved.CRITERE_aR;
    }
    // A copy would restore the saved values a second time, at the end of its own lifetime.
    CriteriaScope(const CriteriaScope&) = delete;
    CriteriaScope& operator=(const CriteriaScope&) = delete;

private:
    IdentTuning m_saved;
};

// A pose row holds X, Y, Z and then three angles in radians, while EulerToMatrix takes degrees: a
// stored 1.5708 is passed as about 90.
CQD_Matrix PoseTransform(const double* pose)
{
    CQD_Matrix m;
    m.EulerToMatrix(pose[0], pose[1], pose[2], pose[3] * kRadToDeg, pose[4] * kRadToDeg, pose[5] * kRadToDeg);
    return m;
}

// The final selection: one pose row per trace, the trace's points renumbered with the trace index.
void FinalSelection(const CMatrix& traces, const CMatrix& points, const CMatrix& poses, CMatrix& pointsOut,
                    CMatrix& posesOut)
{
    // The results are gathered in separate tables and assigned only at the end, so the inputs stay
    // readable throughout the loop.
    TableBuilder newPoses(CQD_LMSIdent::kPoseColumns), newPoints(CQD_LMSIdent::kPointColumns, size_t(points.GetNumRows()));
    for (int i = 0; i < traces.GetNumRows(); ++i) {
        // A trace record starts with its pose row, its first point row and its point count.
        const double* tr = Row(traces, i);
        // The pose is copied for each trace, even when two traces share one, so trace i and pose
        // row i always correspond.
        newPoses.Add(Row(poses, int(tr[0])));
        // Takes the trace's contiguous block of points: a first row of 5 and a count of 3 copy
        // rows 5, 6 and 7. Points outside the traces' blocks are dropped.
        for (int r = int(tr[1]); r < int(tr[1]) + int(tr[2]); ++r)
            newPoints.AddFrom(Row(points, r))[0] = i;
    }
    pointsOut = newPoints.ToMatrix();
    posesOut = newPoses.ToMatrix();
}

// The built-in data set of mode 0: four traces whose circle centres meet at one sphere centre under
// their poses (oriented poses, or translations only), with a few points on each circle's near side.
void BuiltInData(bool orientation, CMatrix& traces, CMatrix& points, CMatrix& poses)
{
    struct Trace {
        double u, v, radius, deviation;
        double a, b, c;  // pose angles, degrees
    };
    static constexpr Trace kTraces[4] = {{0, 100, 18.0, 0.30, 0, 90, 0},
                                         {20, 100, 17.9, 0.28, 40, 90, 0},
                                         {10, 120, 17.75, 0.32, 0, 130, 0},
                                         {-15, 115, 17.6, 0.31, 0, 90, 40}};
    static constexpr int kPointsPerTrace = 5;
    const CQD_Point sphereCentre(100, 200, 50);
    TableBuilder t(CQD_LMSIdent::kTraceColumns), p(CQD_LMSIdent::kPointColumns), q(CQD_LMSIdent::kPoseColumns);
    for (int k = 0; k < 4; ++k) {
        const Trace& tr = kTraces[k];
        CQD_Matrix rotation;
        if (orientation)
            rotation.EulerToMatrix(0, 0, 0, tr.a, tr.b, tr.c);
        CQD_Point mapped(tr.u, tr.v, 0);
        rotation.Rotate(mapped);
        // The translation is what remains between the rotated circle centre and the sphere centre,
        // so the pose carries the one onto the other. With translations only, trace 0 has its
        // centre at (0, 100, 0) and gets (100, 100, 50), which leads to (100, 200, 50).
        double pose[6] = {sphereCentre.x - mapped.x, sphereCentre.y - mapped.y, sphereCentre.z - mapped.z, 0, 0, 0};
        if (orientation)
            pose[3] = tr.a * kDegToRad, pose[4] = tr.b * kDegToRad, pose[5] = tr.c * kDegToRad;
        q.Add(pose);
        // p.Rows() is read before this trace's points are added, so it is the row of the first of
        // them: 0, 5, 10 and 15 for the four traces.
        const double record[8] = {double(k), double(p.Rows()), double(kPointsPerTrace), tr.u, tr.v, 0, tr.radius,
                                  tr.deviation};
        t.Add(record);
        for (int i = 0; i < kPointsPerTrace; ++i) {
            // Five angles from -120 to -60 degrees in steps of 15, symmetric about -90, where v is
            // smallest on the circle.
            const double angle = (-120 + 15 * i) * kDegToRad;
            // The first column counts from 1 here and is not yet a pose row; FinalSelection
            // replaces it with the trace index counted from 0.
            const double row[5] = {double(k + 1), 1, tr.u + tr.radius * std::cos(angle),
                                   tr.v + tr.radius * std::sin(angle), 0};
            p.Add(row);
        }
    }
    traces = t.ToMatrix();
    points = p.ToMatrix();
    poses = q.ToMatrix();
}

// What the identification ends with once it has a result V (mounting, centre, sigma).
struct Outcome {
    CQD_Matrix mounting;
    CQD_Point centre;
    double sigma;
};

// Needs the points and poses as FinalSelection leaves them. V holds the mounting's translation and
// radian angles in 0 to 5, the sphere centre in 6 to 8 and sigma in 9. The residual statistics go
// to the chi-square test and do not alter the outcome returned.
Outcome Conclude(const double* V, bool orientation, const char16_t* minimiser, double R, const CMatrix& points,
                 const CMatrix& poses, const IdentReporter& reporter)
{
    platform::log(u"Apres LMS.%s\n", minimiser);
    platform::log(u"solution finale (XYZABC + XYZ sph.): %.4f %.4f %.4f %.5f %.5f %.5f %.4f %.4f %.4f s=%.6f\n",
                  V[0], V[1], V[2], V[3] * kRadToDeg, V[4] * kRadToDeg, V[5] * kRadToDeg, V[6], V[7], V[8], V[9]);
    reporter.Step();

    // Without orientation the translation is not observable apart from the centre: the sphere centre
    // becomes the scanner's origin.
    Outcome o;
    // Without orientation V[0] to V[2] are ignored: a centre of (100, 200, 50) gives a mounting
    // translation of (-100, -200, -50). The angles come from V in both cases.
    const double mount[6] = {orientation ? V[0] : -V[6], orientation ? V[1] : -V[7], orientation ? V[2] : -V[8],
                             V[3] * kRadToDeg, V[4] * kRadToDeg, V[5] * kRadToDeg};
    o.mounting.EulerToMatrix(mount[0], mount[1], mount[2], mount[3], mount[4], mount[5]);
    reporter.Step();
    reporter.Report(kIdentMatrixResult, mount[0], mount[1], mount[2], mount[3], mount[4], mount[5], V[6], V[7], V[8]);
    o.centre = CQD_Point(V[6], V[7], V[8]);
    o.sigma = V[9];

    // Residual statistics over the final selection, against the centre (or the origin without orientation).
    const CQD_Point reference = orientation ? o.centre : CQD_Point(0, 0, 0);
    const int n = points.GetNumRows();
    std::vector<CQD_Matrix> transforms(static_cast<size_t>(poses.GetNumRows()));
    // The mounting acts first and the pose second. The products are formed once per pose, as many
    // points share each one.
    for (int k = 0; k < poses.GetNumRows(); ++k)
        transforms[size_t(k)] = PoseTransform(Row(poses, k)) * o.mounting;
    std::vector<double> r(static_cast<size_t>(n));
#pragma omp parallel for schedule(static) num_threads(ident::TeamSize(n, ident::kPointsPerThread))
    for (int j = 0; j < n; ++j) {
        const double* row = Row(points, j);
        // The first column indexes the transforms directly, so it must be a pose row counted from
        // 0.
        const CQD_Point q = transforms[size_t(row[0])] * CQD_Point(row[2], row[3], row[4]);
        // Positive when the point lies inside the nominal sphere, negative when outside. Each
        // iteration writes only its own element, so the threads need no locking.
        r[size_t(j)] = R - q.Distance(reference);
    }
    CMatrix residuals(1, n);
    double sum = 0;
    // Summed serially in point order, which keeps the rounding independent of the number of
    // threads.
    for (int j = 0; j < n; ++j) {
        residuals.SetAt(0, j, r[size_t(j)]);
        sum += r[size_t(j)];
    }
    // With no points the mean and the deviation are both 0, which avoids a division by zero.
    const double mean = n > 0 ? sum / n : 0;
    double spread = 0;
    for (int j = 0; j < n; ++j)
        spread += (r[size_t(j)] - mean) * (r[size_t(j)] - mean);
    // Divides by n, not n - 1: residuals of 1 and -1 have mean 0 and deviation 1.
    const double s = n > 0 ? std::sqrt(spread / n) : 0;
    CQD_LMSIdent::ChiSquareTest(residuals, s, mean);
    return o;
}

} // namespace

// Returns the same six values to every caller, translation first and then angles in radians.
// Identify overwrites them at its start, so they describe the mounting passed to the latest call.
double* CQD_LMSIdent::InitialMountingGuess()
{
    static double guess[6] = {0, 0, 0, 0, 0, 0};
    return guess;
}

// The mounting passed in supplies the initial guess. Mounting, centre and sigma are assigned only
// on success, but points and poses are replaced by the final selection before the minimisation, so
// they stay replaced even if that fails to converge.
bool CQD_LMSIdent::Identify(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                            double diameter, bool orientation, int cleaningDirection, double tolerance,
                            const IdentReporter& reporter) const
{
    const double R = diameter * 0.5;
    double six[6] = {0, 0, 0, 0, 0, 0};
    mounting.MatrixToEuler(six);
    double* guess = InitialMountingGuess();
    // MatrixToEuler's angles are in degrees, so the last three values are converted and the
    // translation is copied as it is.
    for (int i = 0; i < 6; ++i)
        guess[i] = i < 3 ? six[i] : six[i] * kDegToRad;
    // Declared ahead of the first return, so the criteria are restored on every way out, the
    // failures and mode 0 included.
    const CriteriaScope criteria;
    if (m_Mode == 0)
        return IdentifyBuiltIn(mounting, centre, sigma, points, poses, R, orientation, reporter);

    CMatrix traces1, points1;
    if (!PrepareData(traces1, points1, points, poses, true)) {
        platform::log("Données incorrectes\n");
        reporter.Report(kIdentCannotIdentifyDiameter);
        return false;
    }
    reporter.Step();
    CMatrix traces2, points2, poses2;
    if (!BestData(traces2, points2, poses2, traces1, points1, poses, R, true)) {
        platform::log("Diamètre incorrect\n");
        reporter.Report(kIdentCannotIdentifyDiameter);
        return false;
    }
    reporter.Step();
    // The start solution has nine values: mounting translation, mounting angles in radians and
    // sphere centre. It serves both the cleaning and the minimisation.
    double S0[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    CMatrix picked;
    const bool started = orientation ? InitialSolutionFromFourCentres(S0, picked, traces2, poses2, R, reporter)
                                     : InitialSolutionFromThreeCentres(S0, picked, traces2, poses2, R, reporter);
    reporter.Step();
    if (!started) {
        platform::log("Pas assez de lignes laser\n");
        reporter.Report(kIdentPositionsNotVaried);
        return false;
    }
    platform::log("première approx (XYZABC + XYZ sph.): %.4f %.4f %.4f %.5f %.5f %.5f %.4f %.4f %.4f\n", S0[0], S0[1],
                  S0[2], S0[3] * kRadToDeg, S0[4] * kRadToDeg, S0[5] * kRadToDeg, S0[6], S0[7], S0[8]);
    reporter.Step();

    // The cleaning starts again from the measurements: points the first selection dropped may come back.
    CMatrix cleanPoses, cleanPoints;
    if (!CleanTraces(S0, poses, points, R, cleanPoses, cleanPoints, cleaningDirection)) {
        platform::log("Echec du nettoyage automatique\n");
        reporter.Report(kIdentPositionsNotVaried);
        return false;
    }
    CMatrix traces3, points3;
    if (!PrepareData(traces3, points3, cleanPoints, cleanPoses, false)) {
        platform::log("Echec lors du PrepareData\n");
        reporter.Report(kIdentCannotIdentifyDiameter);
        return false;
    }
    CMatrix traces4, points4, poses4;
    if (!BestData(traces4, points4, poses4, traces3, points3, cleanPoses, R, false)) {
        platform::log("Echec lors du BestData\n");
        reporter.Report(kIdentCannotIdentifyDiameter);
        return false;
    }
    reporter.Report(kIdentFirstStepPassed);
    reporter.Step();
    // The caller's points and poses are overwritten here, which must come after CleanTraces has
    // read the original measurements from them.
    FinalSelection(traces4, points4, poses4, points, poses);

    // The minimisers get the selection with its own trace records, not the renumbered copy, since
    // the row numbers in traces4 refer to points4 and poses4.
    const CMatrix V = orientation ? FindMatrix(points4, poses4, traces4, S0, R, tolerance, reporter.step)
                                  : FindMatrix3a(points4, poses4, traces4, S0, R, tolerance, reporter.step);
    // A negative sigma is how the minimiser's result signals failure; a sigma of 0 is accepted.
    if (V.GetAt(9, 0) < 0) {
        platform::log("Le calcul ne converge pas !\n");
        reporter.Report(kIdentRegressionFailed);
        return false;
    }
    const Outcome o = Conclude(V.Data(), orientation, orientation ? u"FindMatrix" : u"FindMatrix3a", R, points,
                               poses, reporter);
    mounting = o.mounting;
    centre = o.centre;
    sigma = o.sigma;
    return true;
}

// Ignores the measurements passed in and overwrites points and poses with the built-in selection.
// No cleaning or minimisation runs, so the start solution goes straight to Conclude.
bool CQD_LMSIdent::IdentifyBuiltIn(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points,
                                   CMatrix& poses, double R, bool orientation, const IdentReporter& reporter) const
{
    // These two steps match the two that Identify reports before its start search, where data
    // preparation and selection take place.
    reporter.Step();
    reporter.Step();
    CMatrix traces, builtInPoints, builtInPoses;
    BuiltInData(orientation, traces, builtInPoints, builtInPoses);
    // Slot 9 is preset because Conclude reads sigma from it and no minimiser runs here to compute
    // one.
    double V[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, R};
    CMatrix picked;
    // On this path a start that fails does not stop the call: the solution stays at zero.
    if (orientation)
        InitialSolutionFromFourCentres(V, picked, traces, builtInPoses, R, reporter);
    else
        InitialSolutionFromThreeCentres(V, picked, traces, builtInPoses, R, reporter);
    reporter.Step();
    reporter.Report(kIdentFirstStepPassed);
    reporter.Step();
    FinalSelection(traces, builtInPoints, builtInPoses, points, poses);
    const Outcome o = Conclude(V, orientation, u"FindMatrix", R, points, poses, reporter);
    mounting = o.mounting;
    centre = o.centre;
    sigma = o.sigma;
    return true;
}
