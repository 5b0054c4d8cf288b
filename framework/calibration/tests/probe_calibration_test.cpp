// Touch-probe tips: the solvers and both calibration methods on positions generated from a known tip.
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/lms_ident.h"
#include "framework/calibration/probe_calibration_job.h"
#include "framework/calibration/tests/sphere_scene.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace ident_test;

namespace {

const Vec kTip{3.5, -12, 148};
const Vec kSphere{250, -40, 30};

// A flange pose whose ball centre (flange rotation applied to the tip, plus the flange origin) lands on
// `ball`; the rotation is random within +-40 degrees about (0, 90, 0).
std::array<double, 6> PoseWithBallAt(const Vec& ball, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    const double a = Radians(40 * unit(rng)), b = Radians(90 + 40 * unit(rng)), c = Radians(40 * unit(rng));
    const Rigid r = FromPose(0, 0, 0, a, b, c);
    const Vec rotated = r(kTip);
    return {ball[0] - rotated[0], ball[1] - rotated[1], ball[2] - rotated[2], a, b, c};
}

// A flange pose touching at direction u (the ball centre at kSphere + rho u), the probe's axis within
// `tilt` degrees of the surface normal and spun at random about it, as an operator holds it.
std::array<double, 6> Touching(const Vec& u, double rho, double tilt, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    // Rotation carrying the tip direction onto -u (Rodrigues), after a spin about the tip direction.
    const double tl = std::hypot(kTip[0], kTip[1], kTip[2]);
    const Vec a{kTip[0] / tl, kTip[1] / tl, kTip[2] / tl};
    Vec b{-u[0], -u[1], -u[2]};
    b[0] += Radians(tilt) * unit(rng), b[1] += Radians(tilt) * unit(rng);
    const double bl = std::hypot(b[0], b[1], b[2]);
    b = {b[0] / bl, b[1] / bl, b[2] / bl};
    const Vec k{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double s = std::hypot(k[0], k[1], k[2]), c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    Rigid align;
    const double K[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double kk = 0;
            for (int m = 0; m < 3; ++m)
                kk += K[i][m] * K[m][j];
            align.R[i][j] = (i == j ? 1 : 0) + K[i][j] + kk * (s > 0 ? (1 - c) / (s * s) : 0);
        }
    // Spin about the tip direction: a rotation about a of a random angle.
    const double spin = Radians(180 * unit(rng)), cs = std::cos(spin), sn = std::sin(spin);
    Rigid around;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double A[3][3] = {{0, -a[2], a[1]}, {a[2], 0, -a[0]}, {-a[1], a[0], 0}};
            double aa = 0;
            for (int m = 0; m < 3; ++m)
                aa += A[i][m] * A[m][j];
            around.R[i][j] = (i == j ? 1 : 0) + sn * A[i][j] + (1 - cs) * aa;
        }
    const Rigid r = align * around;
    const Vec angles = EulerAngles(r);
    const Vec ball{kSphere[0] + rho * u[0], kSphere[1] + rho * u[1], kSphere[2] + rho * u[2]};
    const Vec rotated = r(kTip);
    return {ball[0] - rotated[0], ball[1] - rotated[1], ball[2] - rotated[2], angles[0], angles[1], angles[2]};
}

// Touches of a sphere of radius rho about kSphere, from directions of the upper half.
std::vector<std::array<double, 6>> OnSphere(int n, double rho, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<std::array<double, 6>> out;
    for (int k = 0; k < n; ++k) {
        const double theta = Radians(70 * unit(rng)), phi = Radians(180 * unit(rng));
        const Vec u{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        out.push_back(Touching(u, rho, 45, rng));
    }
    return out;
}

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentIdentTuning() = IdentTuning();
        tee_ = platform::addLogTee([this](std::string_view line) { log_ += line; });
    }
    void TearDown() override { platform::removeLogTee(tee_); }

    std::string log_;
    int tee_ = 0;
};

void ExpectTip(const ProbeCalibrationJob& job, double within)
{
    EXPECT_NEAR(job.tipX, kTip[0], within);
    EXPECT_NEAR(job.tipY, kTip[1], within);
    EXPECT_NEAR(job.tipZ, kTip[2], within);
}

} // namespace

TEST_F(ProbeTest, ExactPositionsOnTheSphereGiveTheTip)
{
    ProbeCalibrationJob job;
    job.firstDiameter = 25;
    job.secondDiameter = 6;
    job.positions = OnSphere(12, 15.5, 1);
    ASSERT_TRUE(job.CalibrateOnSphere()) << log_;
    // The solver stops at 1e-4 on one gradient component, with half steps: some 1e-4 mm from exact.
    ExpectTip(job, 5e-4);
    EXPECT_EQ(job.removed, 0);
    EXPECT_LT(job.deviation, 2e-4);
    EXPECT_TRUE(job.positions.empty()) << "the method consumes its positions";
    EXPECT_FALSE(job.sphereRunning);
}

TEST_F(ProbeTest, TooFewPositionsOrNoDiameterStoreNothing)
{
    ProbeCalibrationJob job;
    job.tipX = 7;
    job.firstDiameter = 25;
    job.positions = OnSphere(5, 12.5, 3);
    EXPECT_FALSE(job.CalibrateOnSphere());
    job.firstDiameter = 0;
    job.positions = OnSphere(8, 12.5, 3);
    EXPECT_FALSE(job.CalibrateOnSphere());
    EXPECT_EQ(job.tipX, 7);
    EXPECT_FALSE(job.sphereRunning);
}

TEST_F(ProbeTest, MeanPointOfAPivotIsTheTipEverywhere)
{
    std::mt19937 rng(4);
    std::vector<std::array<double, 6>> pivot;
    for (int k = 0; k < 8; ++k)
        pivot.push_back(PoseWithBallAt(kSphere, rng));
    CMatrix table(6, 8);
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 6; ++c)
            table.SetAt(c, k, pivot[size_t(k)][size_t(c)]);
    CMatrix result;
    ASSERT_TRUE(CQD_LMSIdent::ProbeCalibrationMeanPoint(table, result));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(result.GetAt(i, 0), kTip[size_t(i)], 1e-6);
        EXPECT_NEAR(result.GetAt(6 + i, 0), kSphere[size_t(i)], 1e-6);
    }
    EXPECT_NE(log_.find("min = 0.000000\tmax = 0.000000\t moy = 0.000000"), std::string::npos) << log_;
    CMatrix three(6, 3);
    EXPECT_FALSE(CQD_LMSIdent::ProbeCalibrationMeanPoint(three, result)) << "a sphere needs four positions";

    // The centred sphere: ball centres 20 mm from the machine origin.
    std::mt19937 rng2(5);
    CMatrix equator(6, 8);
    for (int k = 0; k < 8; ++k) {
        const double a = Radians(45 * k + 10 * (k % 2));
        const Vec ball{20 * std::cos(a) * std::cos(Radians(20 * (k % 3))), 20 * std::sin(a) * std::cos(Radians(20 * (k % 3))),
                       20 * std::sin(Radians(20 * (k % 3)))};
        const auto pose = PoseWithBallAt(ball, rng2);
        for (int c = 0; c < 6; ++c)
            equator.SetAt(c, k, pose[size_t(c)]);
    }
    const double start[3] = {kTip[0] + 0.5, kTip[1] - 0.5, kTip[2] + 0.3};
    const CMatrix v = CQD_LMSIdent::SolveProbeOnCentredSphere(equator, start, 20);
    EXPECT_NEAR(v.GetAt(0, 0), kTip[0], 1e-6);
    EXPECT_NEAR(v.GetAt(2, 0), kTip[2], 1e-6);
    EXPECT_LT(v.GetAt(9, 0), 1e-6);
    EXPECT_NEAR(v.GetAt(10, 0), 20, 1e-6);
}

TEST_F(ProbeTest, CompacityRecoversAnExactPivot)
{
    // Every ball centre lands on the pivot, so no direction exists: nothing may divide by the distance 0.
    ProbeCalibrationJob exact;
    for (int k = 0; k < 10; ++k) {
        std::mt19937 rng(100 + unsigned(k));
        exact.positions.push_back(PoseWithBallAt(kSphere, rng));
    }
    ASSERT_TRUE(exact.CalibrateByCompacity()) << log_;
    ExpectTip(exact, 1e-4);
    EXPECT_LT(exact.deviation, 1e-9);
    EXPECT_NE(log_.find("Cycle 23/23"), std::string::npos);
    EXPECT_FALSE(exact.compacityRunning);
}

namespace {

// Flange poses of a probe pivoting in a seat at kSphere, each moved by `noise` (mm, uniform per axis).
std::vector<std::array<double, 6>> Pivoting(int n, double noise, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<std::array<double, 6>> out;
    for (int k = 0; k < n; ++k) {
        auto pose = PoseWithBallAt(kSphere, rng);
        for (int i = 0; i < 3; ++i)
            pose[size_t(i)] += noise * unit(rng);
        out.push_back(pose);
    }
    return out;
}

// The number of positions each cycle's log line reports, in cycle order.
std::vector<int> CyclePositions(const std::string& log)
{
    std::vector<int> counts;
    for (size_t at = log.find("Cycle "); at != std::string::npos; at = log.find("Cycle ", at + 1)) {
        const size_t open = log.find('(', at);
        counts.push_back(std::stoi(log.substr(open + 1)));
    }
    return counts;
}

} // namespace

TEST_F(ProbeTest, OneGrossOutlierOnTheSphereIsRemoved)
{
    // Touches from every direction of the upper half with the flange turned anyhow (a well-spread set:
    // with the probe axis kept near the surface normal the tip is poorly determined and a least-squares
    // fit absorbs the outlier); the last touch lies 3 mm outside the sphere.
    ProbeCalibrationJob job;
    job.firstDiameter = 25;
    job.secondDiameter = 6;
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int k = 0; k < 10; ++k) {
        const double theta = Radians(15 + 6 * k), phi = Radians(137.5 * k);
        const Vec u{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        const double rho = 15.5 + (k == 9 ? 3.0 : 0.0);
        const Vec ball{kSphere[0] + rho * u[0], kSphere[1] + rho * u[1], kSphere[2] + rho * u[2]};
        const double a = Radians(170 * unit(rng)), b = Radians(90 + 80 * unit(rng)), c = Radians(170 * unit(rng));
        const Vec rotated = FromPose(0, 0, 0, a, b, c)(kTip);
        job.positions.push_back({ball[0] - rotated[0], ball[1] - rotated[1], ball[2] - rotated[2], a, b, c});
    }
    ASSERT_TRUE(job.CalibrateOnSphere()) << log_;
    EXPECT_EQ(job.removed, 1);
    ExpectTip(job, 5e-4);
    EXPECT_NEAR(job.ballSphereDiameter, 31, 1e-3);
}

TEST_F(ProbeTest, CompacityOutlierPassesRunAtCyclesSixTwelveAndEighteen)
{
    // Nine good positions (1 um noise) and one whose ball centre lies 1 mm off the seat.
    ProbeCalibrationJob job;
    job.positions = Pivoting(10, 0.001, 21);
    job.positions[4][0] += 1.0;
    ASSERT_TRUE(job.CalibrateByCompacity()) << log_;
    const std::vector<int> counts = CyclePositions(log_);
    ASSERT_EQ(counts.size(), 23u);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(counts[size_t(c)], 10) << "cycle " << c + 1;
    EXPECT_LT(counts[6], 10) << "the first pass follows the sixth cycle";
    for (int c = 7; c < 23; ++c) {
        if (c != 12 && c != 18) {
            EXPECT_EQ(counts[size_t(c)], counts[size_t(c - 1)]) << "no pass before cycle " << c + 1;
        }
    }
    EXPECT_EQ(job.positions.size(), size_t(counts.back()));
    ExpectTip(job, 0.01);
    EXPECT_NE(log_.find("=> OK"), std::string::npos) << log_;
}

TEST_F(ProbeTest, CompacityJudgedBadStillStoresItsResult)
{
    // Positions scattered by 5 mm share no pivot: the passes drop more than half of them. The verdict is
    // only logged; the tip and the compacity are stored over the previous result.
    ProbeCalibrationJob job;
    job.tipX = 7, job.tipY = 8, job.tipZ = 9, job.deviation = 0.5;
    job.positions = Pivoting(10, 0.001, 31);
    std::mt19937 rng(32);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (size_t k = 4; k < 10; ++k)
        for (int i = 0; i < 3; ++i)
            job.positions[k][size_t(i)] += 5 * unit(rng);
    EXPECT_TRUE(job.CalibrateByCompacity());
    EXPECT_NE(log_.find("=> BAD"), std::string::npos) << log_;
    EXPECT_NE(job.tipX, 7);
    EXPECT_NE(job.tipZ, 9);
    EXPECT_NE(job.deviation, 0.5);
    // The logged result is the stored one.
    char line[160];
    std::snprintf(line, sizeof line, "Probe calibration: (%.3f, %.3f, %.3f) => BAD (%.3f)\n", job.tipX, job.tipY,
                  job.tipZ, job.deviation);
    EXPECT_NE(log_.find(line), std::string::npos) << log_;
    EXPECT_FALSE(job.compacityRunning);
}

TEST_F(ProbeTest, TipSolversReachingTheIterationLimitReportTwo)
{
    // Exact touches of a sphere: the first limit at which element 9 holds a sigma is one more than the
    // iterations the solver needs; at that count itself the same last iterate (whose g met the stop test)
    // is reported with 2.
    const auto touches = OnSphere(12, 15.5, 1);
    CMatrix table(6, int(touches.size()));
    for (size_t k = 0; k < touches.size(); ++k)
        for (int c = 0; c < 6; ++c)
            table.SetAt(c, int(k), touches[k][size_t(c)]);
    CMatrix first;
    ASSERT_TRUE(CQD_LMSIdent::ProbeCalibrationMeanPoint(table, first));
    int limit = 1;
    CMatrix converged;
    for (; limit <= 100; ++limit) {
        CurrentIdentTuning().NMAXITERA = limit;
        converged = CQD_LMSIdent::SolveProbeOnSphere(table, first, 15.5);
        if (converged.GetAt(9, 0) != 2)
            break;
    }
    ASSERT_GT(limit, 2);
    ASSERT_LE(limit, 100);
    EXPECT_LT(converged.GetAt(9, 0), 1e-3);
    CurrentIdentTuning().NMAXITERA = limit - 1;
    const CMatrix last = CQD_LMSIdent::SolveProbeOnSphere(table, first, 15.5);
    EXPECT_EQ(last.GetAt(9, 0), 2);
    for (int i : {0, 1, 2, 6, 7, 8, 10})
        EXPECT_EQ(last.GetAt(i, 0), converged.GetAt(i, 0)) << i;

    // Started from its own converged solution, the solver stops after one iteration.
    CurrentIdentTuning().NMAXITERA = 2;
    EXPECT_NE(CQD_LMSIdent::SolveProbeOnSphere(table, converged, 15.5).GetAt(9, 0), 2);
    CurrentIdentTuning().NMAXITERA = 1;
    EXPECT_EQ(CQD_LMSIdent::SolveProbeOnSphere(table, converged, 15.5).GetAt(9, 0), 2);
}

TEST_F(ProbeTest, CompacityWithIdenticalPositionsStaysFinite)
{
    ProbeCalibrationJob job;
    job.positions = Pivoting(8, 0.001, 41);
    job.positions.push_back(job.positions[2]);
    job.positions.push_back(job.positions[2]);
    ASSERT_TRUE(job.CalibrateByCompacity()) << log_;
    ExpectTip(job, 0.01);
    EXPECT_TRUE(std::isfinite(job.deviation));
    EXPECT_EQ(log_.find("nan"), std::string::npos) << log_;
}

namespace {

// The pivot equations R_j o + t_j = h (o the tip in the flange frame, h the seat), all positions at once,
// solved as one linear least-squares problem: normal equations in six unknowns by Gaussian elimination.
Vec PivotLeastSquares(const std::vector<std::array<double, 6>>& positions)
{
    double N[6][7] = {};
    for (const auto& pos : positions) {
        const Rigid r = FromPose(pos[0], pos[1], pos[2], pos[3], pos[4], pos[5]);
        for (int row = 0; row < 3; ++row) {
            double a[6] = {r.R[row][0], r.R[row][1], r.R[row][2], 0, 0, 0};
            a[3 + row] = -1;
            const double b = -pos[size_t(row)];
            for (int i = 0; i < 6; ++i) {
                for (int k = 0; k < 6; ++k)
                    N[i][k] += a[i] * a[k];
                N[i][6] += a[i] * b;
            }
        }
    }
    for (int c = 0; c < 6; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 6; ++r)
            if (std::fabs(N[r][c]) > std::fabs(N[pivot][c]))
                pivot = r;
        std::swap(N[c], N[pivot]);
        for (int r = 0; r < 6; ++r)
            if (r != c) {
                const double f = N[r][c] / N[c][c];
                for (int k = c; k < 7; ++k)
                    N[r][k] -= f * N[c][k];
            }
    }
    return {N[0][6] / N[0][0], N[1][6] / N[1][1], N[2][6] / N[2][2]};
}

} // namespace

TEST_F(ProbeTest, PivotingAgreesWithTheLeastSquaresPivot)
{
    // Noisy pivots (10 um per axis): the tip is the least-squares solution of the pivot equations over the
    // positions the method kept, and the sigma is how far the flange origins lie from their sphere.
    for (unsigned seed : {51u, 52u, 53u}) {
        ProbeCalibrationJob job;
        job.positions = Pivoting(30, 0.01, seed);
        ASSERT_TRUE(job.CalibrateByCompacity()) << log_;
        ASSERT_GE(job.positions.size(), 15u);
        const Vec reference = PivotLeastSquares(job.positions);
        EXPECT_NEAR(job.tipX, reference[0], 1e-3) << seed;
        EXPECT_NEAR(job.tipY, reference[1], 1e-3) << seed;
        EXPECT_NEAR(job.tipZ, reference[2], 1e-3) << seed;
        ExpectTip(job, 0.05);
        EXPECT_GT(job.flangeSigma, 0.001) << seed;
        EXPECT_LT(job.flangeSigma, 0.02) << seed;
    }
}

TEST_F(ProbeTest, PivotingOnOnePositionRepeatedFails)
{
    // The flange origins all coincide: no sphere through them, nothing stored.
    ProbeCalibrationJob job;
    job.tipX = 7;
    job.positions.assign(10, Pivoting(1, 0, 61)[0]);
    EXPECT_FALSE(job.CalibrateByCompacity());
    EXPECT_EQ(job.tipX, 7);
    EXPECT_FALSE(job.compacityRunning);
}
