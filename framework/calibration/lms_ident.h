// CQD_LMSIdent: a scanner's mounting and a reference sphere's centre from sphere lines under many poses.
#pragma once

#include "framework/calibration/ident_messages.h"
#include "framework/geometry/cmatrix.h"

#include <functional>

class CQD_Matrix;
class CQD_Point;

// The tables are CMatrix objects with one item per row (element (column, row)):
// - points: stripe number, camera (1 or 2), x, y, z in the scanner's frame (mm); the laser plane is the
//   plane of x and y. Stripe numbers given to the pipeline count from 1 and name pose row (number - 1);
//   the rows of one stripe are consecutive.
// - poses: X, Y, Z (mm), A, B, C (radians, Z-X-Z: R = Rz(A) Rx(B) Rz(C)) of the machine position of a
//   stripe; all three angles 0 for machines without orientation.
// - traces: pose row (from 0), first point row, point count, circle centre u, v, 0, circle radius, fit
//   deviation (kTraceColumns columns).
// - solutions: X, Y, Z, A, B, C (radians), sphere centre x, y, z; the minimisers append sigma (negative
//   when they failed) and, for FindMatrix, a 0.
//
// The tuning values come from CurrentIdentTuning() (ident_tuning.h). The pipeline keeps process-wide
// state (the tuning, the initial mounting guess): one identification runs at a time in a process.
class CQD_LMSIdent {
public:
    static constexpr int kPointColumns = 5;
    static constexpr int kPoseColumns = 6;
    static constexpr int kTraceColumns = 8;
    using Tick = std::function<void()>;

    CQD_LMSIdent() = default;
    // Mode 0 (sensor type 14) runs the shortened path on a built-in data set; any other mode the full one.
    explicit CQD_LMSIdent(int mode) : m_Mode(mode) {}
    virtual ~CQD_LMSIdent() = default;

    int Mode() const { return m_Mode; }

    // The whole pipeline: traces, selection, initial solution, cleaning, second selection, minimisation.
    // `mounting` is the current mounting on entry (the initial guess) and the identified one on success;
    // `centre` and `sigma` change only on success. `points` and `poses` are replaced by the final
    // selection (stripe numbers then count traces from 0) once the second selection has succeeded, even
    // when the minimiser then fails. `orientation` selects the four-centre start and the nine-parameter
    // minimiser (else the three-centre start and the six-parameter one, the translation written as minus
    // the centre). `cleaningDirection` 0 to 6 names the pole cap the cleaning removes (0 none, then +X,
    // -X, +Y, -Y, +Z, -Z). `tolerance` is the minimiser's stop threshold on its gradient. True when a
    // mounting was identified.
    bool Identify(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                  double diameter, bool orientation, int cleaningDirection, double tolerance,
                  const IdentReporter& reporter) const;

    // Cuts the stripes into traces (runs of points of one stripe closer than the largest gap) and fits a
    // circle to each. False with fewer than four poses or four traces or fewer.
    static bool PrepareData(CMatrix& traces, CMatrix& pointsOut, const CMatrix& points, const CMatrix& poses,
                            bool step1);
    // The algebraic circle through rows [first, first + count) of `points` (columns 2 and 3): circle =
    // u, v, 0, radius, deviation. False for fewer than three points, a degenerate fit, a centre on the
    // scanner's side of the chord or an arc shorter than the smallest arc angle.
    static bool FitTraceCircle(double circle[5], const CMatrix& points, int first, int count, bool step1);
    // Keeps the traces of plausible circles for radius R, best fit first; their points and one pose row
    // per kept trace. False when none is kept. Runs on the OpenMP team.
    static bool BestData(CMatrix& tracesOut, CMatrix& pointsOut, CMatrix& posesOut, const CMatrix& traces,
                         const CMatrix& points, const CMatrix& poses, double R, bool step1);
    // Drops the points farther than CRITERE_er from the sphere of `solution` or inside the chosen pole
    // cap; stripes renumbered densely from 1. False when fewer than four stripes keep a point.
    static bool CleanTraces(const double solution[9], const CMatrix& poses, const CMatrix& points, double R,
                            CMatrix& posesOut, CMatrix& pointsOut, int cleaningDirection);

    // Starting solutions from three (translation-only poses: angles only) or four (oriented poses: the
    // whole mounting) well-spread trace centres. `picked` receives the traces used. The criteria
    // loosened by the search stay loosened for the rest of the identification that runs it.
    static bool InitialSolutionFromThreeCentres(double solution[9], CMatrix& picked, const CMatrix& traces,
                                                const CMatrix& poses, double R, const IdentReporter& reporter);
    static bool InitialSolutionFromFourCentres(double solution[9], CMatrix& picked, const CMatrix& traces,
                                               const CMatrix& poses, double R, const IdentReporter& reporter);

    // Chi-square test of residuals (one column) against the normal law with deviation s and mean m;
    // only logs. Fewer than 30 residuals: false. A zero deviation (exact data) is a perfect fit: true.
    static bool ChiSquareTest(CMatrix residuals, double s, double m);

    // Gauss-Newton refinement of the angles and the centre (translation held), and of the translation,
    // angles and centre. `lines` is a trace table (columns 0 to 2 read). Results: the nine values, then
    // sigma (the residuals' root mean square), or -1 when the gradient did not fall to `tolerance` within
    // NMAXITERA iterations, diverged or met a singular normal matrix; FindMatrix appends a 0. `tick` is
    // called before every fifth iteration and then for the rest of the multiples of 5 below
    // NMAXITERA - 1. Both use the OpenMP team; the results do not depend on its size.
    static CMatrix FindMatrix3a(const CMatrix& points, const CMatrix& poses, const CMatrix& lines,
                                const double first[9], double radius, double tolerance, const Tick& tick);
    static CMatrix FindMatrix(const CMatrix& points, const CMatrix& poses, const CMatrix& lines,
                              const double first[9], double radius, double tolerance, const Tick& tick);
    // Refines the rigid transform carrying sources[i] onto targets[i]; returns the final sum of distances.
    static double OptimizeMatrix(CQD_Matrix& transform, const CQD_Point* sources, const CQD_Point* targets,
                                 int count);

    // Touch-probe tips from arm positions (rows X, Y, Z, A, B, C, angles in radians, of the flange). Result
    // rows: tip offset (0-2), zeros (3-5), sphere centre (6-8) for the first two; the solvers append sigma
    // (9; 2 when they did not converge within NMAXITERA iterations or met a singular system) and the
    // distance of the last position's ball centre from the centre (10).
    // The sphere through the flange origins; the tip is the mean of its centre seen from each flange.
    // False, result untouched, when no sphere fits (fewer than four positions, degenerate).
    static bool ProbeCalibrationMeanPoint(const CMatrix& positions, CMatrix& result);
    // Only the sphere through the flange origins: its centre in elements 0-2, logged with its radius.
    static bool SphereThroughPoseOrigins(const CMatrix& positions, CMatrix& result);
    // Tip and sphere centre refined by half Gauss-Newton steps so that every ball centre lies at `radius`
    // from the centre; `first` is a ProbeCalibrationMeanPoint result.
    static CMatrix SolveProbeOnSphere(const CMatrix& positions, const CMatrix& first, double radius);
    // The tip alone for a sphere centred at the machine origin; `first` holds a tip (three values).
    static CMatrix SolveProbeOnCentredSphere(const CMatrix& positions, const double first[3], double radius);

    // The process-wide initial mounting guess (X, Y, Z, A, B, C in radians), set by Identify.
    static double* InitialMountingGuess();

private:
    bool IdentifyBuiltIn(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                         double R, bool orientation, const IdentReporter& reporter) const;

    int m_Mode = 1;
};
