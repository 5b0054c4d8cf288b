// The mounting identification on generated sphere scans: accuracy, refusals, the circle fit, chi-square, minimisers.
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"
#include "framework/calibration/tests/sphere_scene.h"

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/log.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace ident_test;

namespace {

// Records the log lines and the messages of one identification; the tuning starts from its defaults.
class IdentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tuning is shared global state, and several tests below lower its limits, so each
        // test starts from defaults and TearDown restores them for whatever runs next.
        CurrentIdentTuning() = IdentTuning();
        // The tee holds a pointer to this fixture, so TearDown has to remove it before the fixture
        // is destroyed. Lines are appended without a separator, which is why the tests search for
        // substrings.
        tee_ = platform::addLogTee([this](std::string_view line) { log_ += line; });
        reporter_.step = [this] { ++steps_; };
        reporter_.message = [this](const IdentMessage& m) { messages_.push_back(m.id); };
    }
    void TearDown() override
    {
        platform::removeLogTee(tee_);
        CurrentIdentTuning() = IdentTuning();
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        // Moving on by one character rather than by the length of the text means that overlapping
        // occurrences are counted too.
        for (size_t at = log_.find(text); at != std::string::npos; at = log_.find(text, at + 1))
            ++n;
        return n;
    }

    IdentReporter reporter_;
    std::vector<int> messages_;
    std::string log_;
    int steps_ = 0;
    int tee_ = 0;
};

// The -7 is a value no real deviation can have. A refused identification must leave it in place,
// which the refusal test checks.
struct Result {
    bool ok;
    CQD_Matrix mounting;
    CQD_Point centre;
    double sigma = -7;
};

// Identify takes the diameter, hence twice the scene's radius. It also rewrites the tables it is
// given, so on return t holds the selected points and poses, not the generated ones.
Result RunIdentify(const SphereScene& scene, Tables& t, const IdentReporter& reporter)
{
    Result r;
    r.ok = CQD_LMSIdent().Identify(r.mounting, r.centre, r.sigma, t.points, t.poses, 2 * scene.radius,
                                   scene.orientation, 0, 1e-5, reporter);
    return r;
}

} // namespace

TEST_F(IdentTest, OrientedPosesGiveTheMountingAndTheCentre)
{
    SphereScene scene;
    Tables t = ToTables(GenerateLines(scene), true);
    const Result r = RunIdentify(scene, t, reporter_);
    ASSERT_TRUE(r.ok) << log_;
    const Rigid found = FromColumnMajor(r.mounting.m);
    EXPECT_LT(Distance(found.t, scene.mounting.t), 0.01);
    EXPECT_LT(RotationDifference(found, scene.mounting), 0.005);
    EXPECT_LT(Distance({r.centre.x, r.centre.y, r.centre.z}, scene.centre), 0.01);
    // With the mounting and the centre fitted, what remains in the residuals is the generated
    // noise, so sigma has to come out close to it.
    EXPECT_NEAR(r.sigma, scene.noise, 0.001);
    // The reported sigma is the one the final log line shows.
    char s[32];
    std::snprintf(s, sizeof s, "s=%.6f", r.sigma);
    EXPECT_EQ(Count(s), 1);
    // Comparing the whole vector checks the order as well, and fails on any additional message.
    EXPECT_EQ(messages_, (std::vector<int>{kIdentFirstStepPassed, kIdentMatrixResult}));
    // The tables hold the final selection: stripes renumbered from 0, one pose per trace.
    EXPECT_EQ(t.points.GetAt(0, 0), 0);
    // Column 0 of the points is the stripe number and the second index of GetAt is the row. With 5
    // selected traces, the last point row must carry 4 and there must be 5 poses.
    EXPECT_EQ(t.points.GetAt(0, t.points.GetNumRows() - 1), t.poses.GetNumRows() - 1);
}

TEST_F(IdentTest, TranslationOnlyPosesGiveMinusTheCentreAsTranslation)
{
    SphereScene scene;
    scene.orientation = false;
    Tables t = ToTables(GenerateLines(scene), false);
    const Result r = RunIdentify(scene, t, reporter_);
    ASSERT_TRUE(r.ok) << log_;
    const Rigid found = FromColumnMajor(r.mounting.m);
    // Exact equality is intended here: the translation has to be the negated centre itself, not a
    // second estimate that happens to lie close to it.
    EXPECT_EQ(found.t[0], -r.centre.x);
    EXPECT_EQ(found.t[1], -r.centre.y);
    EXPECT_EQ(found.t[2], -r.centre.z);
    // Only the centre relative to the scanner's translation is observable without orientation.
    const Vec expected{scene.centre[0] - scene.mounting.t[0], scene.centre[1] - scene.mounting.t[1],
                       scene.centre[2] - scene.mounting.t[2]};
    // Without orientation, the same shift added to the mounting translation and to the centre
    // leaves every distance to the centre unchanged. The data can therefore give only their
    // difference, and that is what is compared.
    EXPECT_LT(Distance({r.centre.x, r.centre.y, r.centre.z}, expected), 0.01);
    EXPECT_LT(RotationDifference(found, scene.mounting), 0.005);
    EXPECT_NEAR(r.sigma, scene.noise, 0.001);
}

TEST_F(IdentTest, StripesInOneSmallRegionAreRefusedAndLeaveTheTablesAlone)
{
    SphereScene scene;
    // A narrow range in both scan coordinates puts the stripes almost on top of one another, so
    // they lack the variety of positions that the selection demands.
    scene.uRange = 0.5, scene.vMin = 130, scene.vMax = 131;
    Tables t = ToTables(GenerateLines(scene), true);
    const CMatrix points = t.points, poses = t.poses;
    Result r;
    const CQD_Matrix before = r.mounting;
    r.ok = CQD_LMSIdent().Identify(r.mounting, r.centre, r.sigma, t.points, t.poses, 25, true, 0, 1e-5, reporter_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(messages_, (std::vector<int>{kIdentPositionsTooClose, kIdentPositionsNotVaried}));
    // The selection criteria are loosened eight times before the single refusal line appears.
    // These French texts are matched literally, so rewording a log message breaks the counts.
    EXPECT_EQ(Count("Réduction des critères de sélection"), 8);
    EXPECT_EQ(Count("Pas assez de lignes laser"), 1);
    EXPECT_TRUE(t.points == points);
    EXPECT_TRUE(t.poses == poses);
    EXPECT_TRUE(r.mounting == before);
    // Still the starting value from Result: like the tables and the mounting, sigma is written
    // only when the identification succeeds.
    EXPECT_EQ(r.sigma, -7);
    // The loosened criteria do not outlive the identification.
    EXPECT_EQ(CurrentIdentTuning().CRITERE_dT, 15);
    // Checked before TearDown resets the tuning, so it is Identify itself that has to put the
    // criteria back. The literals 15 and 40 repeat the defaults and must change with them.
    EXPECT_EQ(CurrentIdentTuning().CRITERE_aT, 40);
}

TEST_F(IdentTest, WrongDiameterAndTooFewStripesAreRefused)
{
    SphereScene scene;
    Tables t = ToTables(GenerateLines(scene), true);
    Result r;
    // No circle fits a sphere of twice the diameter: nothing passes the first selection.
    EXPECT_FALSE(CQD_LMSIdent().Identify(r.mounting, r.centre, r.sigma, t.points, t.poses, 50, true, 0, 1e-5, reporter_));
    EXPECT_EQ(Count("Diamètre incorrect"), 1);
    // Three stripes at the correct diameter, so this second refusal comes from the amount of data
    // and not from the circle fit.
    scene.poses = 3;
    Tables few = ToTables(GenerateLines(scene), true);
    EXPECT_FALSE(CQD_LMSIdent().Identify(r.mounting, r.centre, r.sigma, few.points, few.poses, 25, true, 0, 1e-5, reporter_));
    EXPECT_EQ(Count("Données incorrectes"), 1);
    // Both refusals send the same message id, and the fixture collects them over the two calls.
    // Only the log lines counted above tell the two causes apart.
    EXPECT_EQ(messages_, (std::vector<int>{kIdentCannotIdentifyDiameter, kIdentCannotIdentifyDiameter}));
}

TEST_F(IdentTest, BuiltInModeReportsItsOwnStartWithSigmaOneTenth)
{
    // CMatrix takes columns first, then rows. Each table goes in with one row, yet the poses come
    // back with four, which shows that the built-in set has replaced the input.
    Tables t{CMatrix(5, 1), CMatrix(6, 1)};
    Result r;
    ASSERT_TRUE(CQD_LMSIdent(0).Identify(r.mounting, r.centre, r.sigma, t.points, t.poses, 36, true, 0, 1e-5, reporter_));
    EXPECT_EQ(r.sigma, 0.1);
    EXPECT_EQ(t.poses.GetNumRows(), 4);
    // The built-in centres meet at one point under an identity mounting.
    EXPECT_NEAR(r.centre.x, 100, 1e-6);
    EXPECT_NEAR(r.centre.y, 200, 1e-6);
    EXPECT_NEAR(r.centre.z, 50, 1e-6);
}

// The circle of a trace: exact on an exact arc, and the refusals of its side and its length.
TEST_F(IdentTest, TheInitialSolutionStopsOnTheAComponentOfTheGradient)
{
    // Three traces of radius R whose circle centres meet at S under a mounting rotation Rm, with
    // translation-only poses T_k = S - Rm c_k. From the first start (all angles 0) the residuals are
    // r_k = (T0 - Tk) + (c0 - ck) and the Jacobian columns (dR/dA) d = (-d_y, d_x, 0) and
    // (dR/dB) d = (0, 0, d_y) with d = c0 - ck: the logged g is the A component of J^T r alone.
    const double R = 12.5;
    const Rigid Rm = FromPose(0, 0, 0, Radians(30), Radians(40), Radians(-20));
    const Vec S{100, 50, 200};
    // An equilateral triangle with sides of 30 in the plane z = 0: the third corner is at a
    // distance of sqrt(15² + 3 * 15²) = 30 from the origin.
    const Vec centres[3] = {{0, 0, 0}, {30, 0, 0}, {15, 15 * std::sqrt(3.0), 0}};
    CMatrix traces(CQD_LMSIdent::kTraceColumns, 3), poses(CQD_LMSIdent::kPoseColumns, 3);
    Vec T[3];
    for (int k = 0; k < 3; ++k) {
        const Vec m = Rm(centres[k]);
        // Chosen so that Rm c_k + T_k = S for each k, which makes Rm and S an exact solution of
        // the three-centre problem.
        T[k] = {S[0] - m[0], S[1] - m[1], S[2] - m[2]};
        traces.SetAt(0, k, k);
        for (int i = 0; i < 3; ++i) {
            traces.SetAt(3 + i, k, centres[k][size_t(i)]);
            poses.SetAt(i, k, T[k][size_t(i)]);
        }
        // Each radius equals the nominal one, so no trace is better than another and the pick
        // order depends on the tie rule alone.
        traces.SetAt(6, k, R);
    }
    // Equal radii are taken last row first: trace 2 is the first picked.
    const int order[3] = {2, 1, 0};
    // The two gradient components are built from the formulas above, independently of the tested
    // code. For centres 2 and 0, d = (15, 25.98, 0), so gA gains -25.98 r[0] + 15 r[1] and gB
    // gains 25.98 r[2].
    double gA = 0, gB = 0;
    for (int k = 1; k < 3; ++k) {
        const Vec& c0 = centres[order[0]];
        const Vec& ck = centres[order[k]];
        const Vec d{c0[0] - ck[0], c0[1] - ck[1], 0};
        double r[3];
        for (int i = 0; i < 3; ++i)
            r[i] = T[order[0]][size_t(i)] - T[order[k]][size_t(i)] + d[size_t(i)];
        gA += -d[1] * r[0] + d[0] * r[1];
        gB += d[1] * r[2];
    }
    // If the components were about equal, the test could not tell whether the A component or the
    // largest one was logged.
    ASSERT_GT(std::fabs(gB), 2 * std::fabs(gA)) << "a case where the largest component is another";
    CurrentIdentTuning().NMAXITERA = 1;
    double solution[9];
    CMatrix picked;
    CQD_LMSIdent::InitialSolutionFromThreeCentres(solution, picked, traces, poses, R, reporter_);
    // Positions in the log stand for the order of picking: 2, then 1, then 0.
    ASSERT_LT(log_.find("2 - 12.500000"), log_.find("1 - 12.500000")) << log_;
    ASSERT_LT(log_.find("1 - 12.500000"), log_.find("0 - 12.500000")) << log_;
    char expected[80];
    std::snprintf(expected, sizeof expected, "Solution initiale it=1 : g=%f\n", std::fabs(gA));
    // The position of the first iteration line, whatever its value, is compared with that of the
    // expected text, so a later line showing the right g would not satisfy the test.
    EXPECT_EQ(log_.find("Solution initiale it="), log_.find(expected)) << log_;
}

// This test does not use the fixture, so it has to reset the tuning itself. The arc limits quoted
// in the cases depend on it.
TEST(IdentTraceCircle, ExactArcAndItsRefusals)
{
    CurrentIdentTuning() = IdentTuning();
    // Builds one stripe of n points with both end angles included, in degrees. Because of the
    // division by n - 1, n must be at least 2; 200 points from -150 to -30 are 120 / 199 = 0.6
    // degrees apart.
    auto arc = [](double cu, double cv, double r, double from, double to, int n) {
        CMatrix m(5, n);
        for (int i = 0; i < n; ++i) {
            const double a = Radians(from + (to - from) * i / (n - 1));
            m.SetAt(0, i, 1), m.SetAt(2, i, cu + r * std::cos(a)), m.SetAt(3, i, cv + r * std::sin(a));
        }
        return m;
    };
    // Filled as centre (three values, the third 0 here), radius and deviation of the fit. Trace
    // rows hold the same five values from column 3 on.
    double c[5];
    ASSERT_TRUE(CQD_LMSIdent::FitTraceCircle(c, arc(3, 140, 11.5, -150, -30, 200), 0, 200, true));
    EXPECT_NEAR(c[0], 3, 1e-9);
    EXPECT_NEAR(c[1], 140, 1e-9);
    EXPECT_EQ(c[2], 0);
    EXPECT_NEAR(c[3], 11.5, 1e-9);
    EXPECT_LT(c[4], 1e-9);

    struct Case {
        const char* what;
        double from, to;
        bool step1, fits;
    } cases[] = {
        {"the arc on the far side (centre on -y of the chord)", 30, 150, false, false},
        {"an arc of 20 degrees: short for step 1 (40)", -100, -80, true, false},
        {"an arc of 20 degrees: long enough normally (10)", -100, -80, false, true},
        {"a half circle (parallel vectors) passes", -180, 0, true, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CQD_LMSIdent::FitTraceCircle(c, arc(0, 100, 12, k.from, k.to, 50), 0, 50, k.step1), k.fits) << k.what;
    // The two points span 60 degrees, well above the 10 required, so it is their number that
    // causes the refusal.
    EXPECT_FALSE(CQD_LMSIdent::FitTraceCircle(c, arc(0, 100, 12, -120, -60, 2), 0, 2, false)) << "two points";
}

TEST_F(IdentTest, PrepareDataCutsAtGapsAndStripesAndSelectionOrdersByDeviation)
{
    // Stripe 1: two arcs 8 mm apart (cut by the 5 mm gap); stripes 2 and 3 touch but are cut apart.
    std::vector<std::array<double, 5>> rows;
    // The wobble lifts each second point, which gives a trace a known, non-zero deviation from its
    // circle. Neighbouring points stay less than 1 mm apart, so the gap criterion does not cut
    // inside an arc.
    auto add = [&](int stripe, double cu, double from, double to, int n, double wobble) {
        for (int i = 0; i < n; ++i) {
            const double a = Radians(from + (to - from) * i / (n - 1));
            rows.push_back({double(stripe), 1, cu + 12 * std::cos(a), 100 + 12 * std::sin(a) + wobble * (i % 2), 0});
        }
    };
    // This arc ends at (-6, 89.6) and the next one begins at (2.1, 88.2), about 8.2 mm away. The
    // stripe number is the same, so only the gap can separate them.
    add(1, 0, -170, -120, 40, 0.0);
    add(1, 0, -80, -10, 40, 0.02);
    add(2, 0, -160, -20, 40, 0.01);
    // Runs backwards so that it begins where stripe 2 ended, 0.01 mm away. Only the change of
    // stripe number can cut here.
    add(3, 0, -20, -160, 40, 0.0);
    add(4, 30, -160, -20, 40, 0.0);
    CMatrix points(5, int(rows.size())), poses(6, 4);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 5; ++c)
            points.SetAt(c, int(r), rows[r][size_t(c)]);
    CMatrix traces, copy;
    ASSERT_TRUE(CQD_LMSIdent::PrepareData(traces, copy, points, poses, false));
    ASSERT_EQ(traces.GetNumRows(), 5);
    // Each row gives the pose index, the first point row and the number of points. Both halves of
    // stripe 1 keep pose 0, so the pose index is the stripe number minus one and not the trace
    // number.
    const double expected[5][3] = {{0, 0, 40}, {0, 40, 40}, {1, 80, 40}, {2, 120, 40}, {3, 160, 40}};
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(traces.GetAt(c, k), expected[k][c]) << k << " " << c;

    CMatrix kept, keptPoints, keptPoses;
    ASSERT_TRUE(CQD_LMSIdent::BestData(kept, keptPoints, keptPoses, traces, copy, poses, 12, false));
    // Best fit first, equal deviations in their order; renumbered with their new point rows.
    ASSERT_EQ(kept.GetNumRows(), 5);
    EXPECT_LT(kept.GetAt(7, 0), 1e-9);
    // Row 4 is the arc with a wobble of 0.02 and row 3 the one with 0.01; the three exact arcs
    // come before them.
    EXPECT_GT(kept.GetAt(7, 4), kept.GetAt(7, 3));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(kept.GetAt(0, k), k);
        // The points are repacked in the new trace order, 40 per trace, so the start rows are 0,
        // 40, 80, 120 and 160.
        EXPECT_EQ(kept.GetAt(1, k), 40 * k);
    }
    EXPECT_EQ(keptPoints.GetNumRows(), 200);
    // Four poses went in and five come out: each trace gets a pose row of its own, so the pose of
    // stripe 1 appears twice.
    EXPECT_EQ(keptPoses.GetNumRows(), 5);
}

TEST_F(IdentTest, CleaningRemovesThePoleCapOfItsDirection)
{
    SphereScene scene;
    scene.noise = 0;
    const std::vector<SceneLine> lines = GenerateLines(scene);
    const Tables t = ToTables(lines, true);
    const Vec a = EulerAngles(scene.mounting);
    // The nine parameters in the order shared with the minimisers: mounting translation, mounting
    // Euler angles, sphere centre.
    const double S[9] = {scene.mounting.t[0], scene.mounting.t[1], scene.mounting.t[2], a[0], a[1], a[2],
                         scene.centre[0], scene.centre[1], scene.centre[2]};
    CMatrix poses, points;
    ASSERT_TRUE(CQD_LMSIdent::CleanTraces(S, t.poses, t.points, scene.radius, poses, points, 0));
    // Direction 0 means no cap, so each point has to survive.
    EXPECT_EQ(points.GetNumRows(), t.points.GetNumRows());
    for (int direction = 1; direction <= 6; ++direction) {
        ASSERT_TRUE(CQD_LMSIdent::CleanTraces(S, t.poses, t.points, scene.radius, poses, points, direction));
        // Directions 1 to 6 stand for +x, -x, +y, -y, +z and -z. Direction 4, for example, gives
        // axis (4 - 1) / 2 = 1 and sign -1, which is -y.
        const int axis = (direction - 1) / 2;
        const double sign = direction % 2 ? 1 : -1;
        for (int j = 0; j < points.GetNumRows(); ++j) {
            // Stripe numbers start from 1 in this output, so stripe s belongs to pose row s - 1.
            // They have to be renumbered after a stripe is dropped, or the index would run past
            // the shortened pose table.
            const int pose = int(points.GetAt(0, j)) - 1;
            ASSERT_GE(pose, 0);
            ASSERT_LT(pose, poses.GetNumRows());
        }
        // Every kept point lies more than CRITERE_cut below the pole in that direction.
        size_t row = 0;
        int keptStripes = 0;
        for (const SceneLine& l : lines) {
            bool any = false;
            for (const Vec& p : l.points) {
                const Vec w = (l.pose * scene.mounting)(p);
                // Height relative to the pole: 0 at the pole and negative below it. With a radius
                // of 12.5, a point 11 above the centre gives -1.5 and is cut, while one 10 above
                // gives -2.5 and is kept.
                const double h = sign * (w[size_t(axis)] - scene.centre[size_t(axis)]) - scene.radius;
                any = any || h <= -2;
                row += h <= -2;
            }
            // A stripe that loses all its points must lose its pose too, so only stripes with at
            // least one kept point count.
            keptStripes += any;
        }
        EXPECT_EQ(size_t(points.GetNumRows()), row) << direction;
        EXPECT_EQ(poses.GetNumRows(), keptStripes) << direction;
    }
    // Outside 0 to 6 the cap is the whole sphere.
    EXPECT_FALSE(CQD_LMSIdent::CleanTraces(S, t.poses, t.points, scene.radius, poses, points, 7));
}

// The statistic recomputed from the bins written out independently, compared with the logged Q.
TEST_F(IdentTest, ChiSquareStatisticMatchesAnIndependentCount)
{
    // The fixed seed makes the sample repeatable. The mean of 0.01 is 2.5 times the spread, so a
    // statistic that did not subtract the mean would be far off.
    std::mt19937 rng(3);
    std::normal_distribution<double> gauss(0.01, 0.004);
    const int n = 4000;
    CMatrix r(1, n);
    std::vector<double> v(n);
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += (v[size_t(i)] = gauss(rng)), r.SetAt(0, i, v[size_t(i)]);
    const double m = sum / n;
    double ss = 0;
    for (double x : v)
        ss += (x - m) * (x - m);
    // Divides by n, not n - 1. The same s is handed to ChiSquareTest, so both sides scale the
    // residuals alike.
    const double s = std::sqrt(ss / n);
    const double p[12] = {0.00486, 0.01654, 0.04406, 0.09185, 0.14988, 0.19146,
                          0.19146, 0.14988, 0.09185, 0.04406, 0.01654, 0.00486};
    int bins[12] = {};
    for (double x : v) {
        const double z = (x - m) / s;  // in sigmas: bin k covers [-3 + k/2, -2.5 + k/2), and bin 0 from -3.5
        // For example, z = 0.7 falls in bin 7, which covers 0.5 to 1. Values below -3.5 or from 3
        // upwards fall in no bin, yet they still count in n.
        for (int k = 0; k < 12; ++k) {
            const double lo = k == 0 ? -3.5 : -3 + 0.5 * k, hi = -2.5 + 0.5 * k;
            if (z >= lo && z < hi)
                ++bins[k];
        }
    }
    // The sum of (observed - expected)² / expected. With 4000 residuals an outer bin expects 4000
    // * 0.00486 = 19.44 and a middle one 765.84.
    double Q = 0;
    for (int k = 0; k < 12; ++k)
        Q += (bins[k] - n * p[k]) * (bins[k] - n * p[k]) / (n * p[k]);
    const bool pass = CQD_LMSIdent::ChiSquareTest(r, s, m);
    EXPECT_EQ(pass, Q <= 19.68);
    // A sum of squares over positive counts cannot be negative, so -1 cannot be mistaken for a
    // logged value. The log rounds the limit to 19.7, while the decision uses 19.68.
    double logged = -1;
    ASSERT_EQ(std::sscanf(log_.c_str() + log_.find("Q = "), "Q = %lf (/19.7)", &logged), 1) << log_;
    EXPECT_NEAR(logged, Q, 1e-6);

    // Too few residuals; exact data (no spread) is a perfect fit.
    EXPECT_FALSE(CQD_LMSIdent::ChiSquareTest(CMatrix(1, 29), 0.1, 0));
    EXPECT_EQ(Count("Pas assez de points (29) pour le test khi2"), 1);
    EXPECT_TRUE(CQD_LMSIdent::ChiSquareTest(CMatrix(1, 100), 0, 0));
}

TEST_F(IdentTest, ChiSquareFallsBackToSixBinsWhenOneHalfBinIsSparse)
{
    // 200 uniform residuals over +-2.9 sigma leave the outer half bins nearly empty.
    const int n = 200;
    CMatrix r(1, n);
    for (int i = 0; i < n; ++i)
        r.SetAt(0, i, -1 + 2.0 * i / (n - 1));
    // Sigma is given as 0.5, so in sigmas the values run from -2 to 2 and the outermost half bins
    // stay empty. The result is ignored: the limit shown in the log tells which set of bins was
    // used.
    CQD_LMSIdent::ChiSquareTest(r, 0.5, 0);
    EXPECT_EQ(Count("(/11.07)"), 1);
}

// The minimisers on exact data: their iteration rules and ticks.
class IdentMinimiserTest : public IdentTest {
protected:
    void SetUp() override
    {
        // The base part comes first, because it resets the tuning and attaches the log before any
        // data is prepared.
        IdentTest::SetUp();
        scene_.noise = 0;
        scene_.poses = 12;
        const std::vector<SceneLine> lines = GenerateLines(scene_);
        t_ = ToTables(lines, true);
        int first = 0;
        lines_ = CMatrix(3, int(lines.size()));
        for (size_t k = 0; k < lines.size(); ++k) {
            // One row per stripe: pose index, first point row, number of points. The points lie
            // stripe after stripe, so the start row is the running total; after a stripe of 200
            // points the next one starts at 200.
            lines_.SetAt(0, int(k), double(k)), lines_.SetAt(1, int(k), first);
            lines_.SetAt(2, int(k), double(lines[k].points.size()));
            first += int(lines[k].points.size());
        }
        const Vec a = EulerAngles(scene_.mounting);
        // A start 1 mm and about a degree off.
        const double start[9] = {scene_.mounting.t[0] + 1, scene_.mounting.t[1] - 1, scene_.mounting.t[2],
                                 a[0] + 0.02, a[1] - 0.01, a[2] + 0.01,
                                 scene_.centre[0] + 0.5, scene_.centre[1], scene_.centre[2] - 0.5};
        std::copy(start, start + 9, start_);
    }
    // Starts from whatever start_ holds at the time, so a test may change it beforehand. The log
    // and the ticks add up over several runs within one test.
    CMatrix Run(double tolerance) const
    {
        return CQD_LMSIdent::FindMatrix(t_.points, t_.poses, lines_, start_, scene_.radius, tolerance,
                                        [this] { ++ticks_; });
    }

    SphereScene scene_;
    Tables t_;
    CMatrix lines_;
    double start_[9];
    // Mutable because Run is const and its progress callback still has to count.
    mutable int ticks_ = 0;
};

TEST_F(IdentMinimiserTest, ConvergesOnExactDataAndTicksTwentyTimes)
{
    const CMatrix v = Run(1e-5);
    ASSERT_EQ(v.GetNumColumns(), 11);
    // Element 9 is the deviation, or -1 on failure. Without this lower bound a failed run would
    // also pass the next check.
    EXPECT_GE(v.GetAt(9, 0), 0);
    EXPECT_LT(v.GetAt(9, 0), 1e-9);
    EXPECT_EQ(v.GetAt(10, 0), 0);
    const Rigid found = FromPose(v.GetAt(0, 0), v.GetAt(1, 0), v.GetAt(2, 0), v.GetAt(3, 0), v.GetAt(4, 0), v.GetAt(5, 0));
    EXPECT_LT(Distance(found.t, scene_.mounting.t), 1e-6);
    EXPECT_LT(RotationDifference(found, scene_.mounting), 1e-6);
    // The number of ticks is fixed, whatever the number of iterations: the test with a huge
    // tolerance does no iteration and still expects 20.
    EXPECT_EQ(ticks_, 20);
}

TEST_F(IdentMinimiserTest, ConvergingOnlyOnTheLastAllowedIterationIsReportedAsNotConverging)
{
    Run(1e-5);
    // One log line is written per iteration. The count has to be taken before the next run adds
    // its own lines.
    const int needed = Count("it ");
    ASSERT_GT(needed, 1);
    const CMatrix free = Run(1e-5);
    // If convergence takes 5 iterations, a limit of 5 gives -1 although the solution is the same,
    // and a limit of 6 gives the deviation. The -1 therefore says that the limit was reached, not
    // that the values are useless.
    CurrentIdentTuning().NMAXITERA = needed;
    const CMatrix last = Run(1e-5);
    EXPECT_EQ(last.GetAt(9, 0), -1) << "the count reached the limit";
    EXPECT_EQ(last.GetAt(0, 0), free.GetAt(0, 0)) << "the other elements hold the last iterate";
    EXPECT_EQ(last.GetAt(6, 0), free.GetAt(6, 0));
    CurrentIdentTuning().NMAXITERA = needed + 1;
    EXPECT_GE(Run(1e-5).GetAt(9, 0), 0);
}

namespace {

// The gradient J r of FindMatrix at a solution, for the centre's x and z, from the model alone:
// W = Rk (R p + t) + tk, r = |W - c| - radius, dr/dc = -u.
std::array<double, 2> CentreGradient(const Tables& t, const CMatrix& lines, const double s[9],
                                                   double radius)
{
    const Rigid mounting = FromPose(s[0], s[1], s[2], s[3], s[4], s[5]);
    std::array<double, 2> g{0, 0};
    for (int l = 0; l < lines.GetNumRows(); ++l) {
        const int pose = int(lines.GetAt(0, l)), first = int(lines.GetAt(1, l)), count = int(lines.GetAt(2, l));
        const Rigid P = FromPose(t.poses.GetAt(0, pose), t.poses.GetAt(1, pose), t.poses.GetAt(2, pose),
                                 t.poses.GetAt(3, pose), t.poses.GetAt(4, pose), t.poses.GetAt(5, pose));
        // The point columns 2 to 4 are in the scanner's frame. The mounting has to be applied
        // before the pose; swapping the two would give other world points.
        for (int j = first; j < first + count; ++j) {
            const Vec W = P(mounting({t.points.GetAt(2, j), t.points.GetAt(3, j), t.points.GetAt(4, j)}));
            const Vec d{W[0] - s[6], W[1] - s[7], W[2] - s[8]};
            const double length = std::hypot(d[0], d[1], d[2]), r = length - radius;
            const Vec u{d[0] / length, d[1] / length, d[2] / length};
            g[0] += -u[0] * r;
            g[1] += -u[2] * r;
        }
    }
    return {std::fabs(g[0]), std::fabs(g[1])};
}

} // namespace

TEST_F(IdentMinimiserTest, TheStopTestReadsTheCentreComponentOfTheGradientAlone)
{
    // A start off in the centre's z only: the x component of the gradient is the smaller one.
    const Vec a = EulerAngles(scene_.mounting);
    const double start[9] = {scene_.mounting.t[0], scene_.mounting.t[1], scene_.mounting.t[2], a[0], a[1], a[2],
                             scene_.centre[0], scene_.centre[1], scene_.centre[2] + 1};
    std::copy(start, start + 9, start_);
    const std::array<double, 2> g = CentreGradient(t_, lines_, start_, scene_.radius);
    // Without a clear distance between the components, neither the logged value nor the tolerance
    // chosen below could show which one is read.
    ASSERT_LT(2 * g[0], g[1]) << "a start where the components differ";
    CurrentIdentTuning().NMAXITERA = 1;
    Run(1e-5);
    char expected[64];
    std::snprintf(expected, sizeof expected, "it 0 g=%f\n", g[0]);
    EXPECT_EQ(Count(expected), 1) << log_;
    // A tolerance between the two components stops the loop after that first iteration.
    CurrentIdentTuning() = IdentTuning();
    // Clears the lines of the run above, so that the count covers the next run alone.
    log_.clear();
    // The midpoint separates the two readings: with components 2 and 10 the tolerance is 6, so a
    // test on x stops while one on z or on the largest would go on.
    const CMatrix v = Run(0.5 * (g[0] + g[1]));
    EXPECT_EQ(Count("it "), 1);
    EXPECT_GE(v.GetAt(9, 0), 0);
}

TEST_F(IdentMinimiserTest, AHugeToleranceDoesNoIterationAndNormalisesTheAngles)
{
    // Angles are brought into the range above -pi up to and including pi: 1.5 pi loses a full turn
    // and becomes -0.5 pi, while pi itself stays as it is.
    start_[3] = 1.5 * std::numbers::pi;
    start_[5] = std::numbers::pi;
    const CMatrix v = Run(1e6);
    EXPECT_EQ(Count("it "), 0);
    EXPECT_DOUBLE_EQ(v.GetAt(3, 0), -0.5 * std::numbers::pi);
    EXPECT_EQ(v.GetAt(5, 0), std::numbers::pi);
    EXPECT_EQ(v.GetAt(9, 0), 0);
    EXPECT_EQ(ticks_, 20);
    const CMatrix three = CQD_LMSIdent::FindMatrix3a(t_.points, t_.poses, lines_, start_, scene_.radius, 1e6, {});
    ASSERT_EQ(three.GetNumColumns(), 10);
    // No iteration is done here either, so the first parameter has to be the start value, bit for
    // bit.
    EXPECT_EQ(three.GetAt(0, 0), start_[0]);
}

TEST_F(IdentMinimiserTest, ASingularNormalMatrixIsAFailure)
{
    // One line's points alone cannot fix nine parameters.
    CMatrix one(3, 1);
    // Only the count is set, so the row means pose 0, first point 0 and three points. Three
    // residuals give a 9 by 9 normal matrix a rank of at most 3, so it cannot be solved.
    one.SetAt(2, 0, 3);
    const CMatrix v = CQD_LMSIdent::FindMatrix(t_.points, t_.poses, one, start_, scene_.radius, 1e-5, {});
    EXPECT_EQ(v.GetAt(9, 0), -1);
    EXPECT_EQ(Count("Matrice normale singulière"), 1);

}

TEST_F(IdentMinimiserTest, ResultsDoNotDependOnTheThreadCount)
{
    const CMatrix many = Run(1e-5);
    // The OpenMP thread count outlasts this test, so it is saved and put back.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const CMatrix one = Run(1e-5);
    omp_set_num_threads(threads);
    // Compared exactly, without a tolerance. Floating-point sums depend on the order of addition,
    // so partial sums must be combined in an order that does not vary with the number of threads.
    EXPECT_TRUE(one == many);
}

TEST(IdentOptimizeMatrix, SourcesOnTargetsNeedOneIteration)
{
    CurrentIdentTuning() = IdentTuning();
    const CQD_Point pts[3] = {CQD_Point(1, 2, 3), CQD_Point(-4, 5, 1), CQD_Point(0, -2, 7)};
    CQD_Matrix m;
    // The sources already lie on their targets, so the returned deviation has to be exactly 0.
    EXPECT_EQ(CQD_LMSIdent::OptimizeMatrix(m, pts, pts, 3), 0);
    // A small rotation and shift is taken back.
    CQD_Matrix moved;
    moved.EulerToMatrix(1, -2, 0.5, 3, 2, -1);
    // The three points are not on one line, so their images determine the rigid motion completely.
    CQD_Point targets[3];
    for (int i = 0; i < 3; ++i)
        targets[i] = moved * pts[i];
    CQD_Matrix start;
    EXPECT_LT(CQD_LMSIdent::OptimizeMatrix(start, pts, targets, 3), 1e-4);
}
