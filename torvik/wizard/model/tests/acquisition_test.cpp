// Point and ball-bar acquisitions: the zone cap, removal, statistics against a computation of their own,
// the zones' order, the proposed names, the charts, and the limit warning read from each acquisition read.
#include "torvik/wizard/model/acquisition.h"

#include "torvik/link/arm_status.h"
#include "wizard_arm_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace torvik::wizard {
namespace {

using test::WizardArmFixture;
using test::WizardFixture;

// Drives the acquisition model through its public calls and compares the results with values
// worked by hand or with a second computation in long double. take() feeds points and expects each
// to be accepted, while meanOf() and reference() supply the expected centre and statistics. Most
// checks need no arm; the last test moves the joints of a simulated one and reads it back.
// Temperatures and axis readings are constants because the point tests look at positions and what
// is derived from them.
const double kTemperatures[3] = {21, 21, 21};
const double kAxes[kAxisReadings] = {1, 2, 3, 4, 5, 6, 7, 8};

// A failed ASSERT here leaves this helper only; the calling test carries on.
void take(Acquisition& a, double x, double y, double z)
{
    const double p[3] = {x, y, z};
    ASSERT_EQ(a.takePoint(p, kTemperatures, kAxes), Acquisition::Take::Taken);
}

// Max, mean and sample sigma of distances, in long double, two passes, written apart from the model.
struct Reference {
    long double maximum = 0, mean = 0, sigma = 0;
};
// Needs at least two points, because sigma divides by n - 1. The centre is a parameter so that one
// zone can be measured from the centroid of another.
Reference reference(const std::vector<std::array<double, 3>>& points, const std::array<long double, 3>& centre)
{
    Reference r;
    std::vector<long double> d;
    // The centre's long double widens the whole expression, so the root is taken in long double
    // too.
    for (const auto& p : points)
        d.push_back(std::sqrt((p[0] - centre[0]) * (p[0] - centre[0]) + (p[1] - centre[1]) * (p[1] - centre[1]) +
                              (p[2] - centre[2]) * (p[2] - centre[2])));
    for (long double v : d) {
        r.maximum = std::max(r.maximum, v);
        r.mean += v / d.size();
    }
    for (long double v : d)
        r.sigma += (v - r.mean) * (v - r.mean) / (d.size() - 1);
    r.sigma = std::sqrt(r.sigma);
    return r;
}
std::array<long double, 3> meanOf(const std::vector<std::array<double, 3>>& points)
{
    std::array<long double, 3> m{};
    for (const auto& p : points)
        for (int c = 0; c < 3; ++c)
            m[c] += (long double)p[c] / points.size();
    return m;
}

class AcquisitionTest : public WizardFixture {};

TEST_F(AcquisitionTest, ZoneHoldsAThousandPointsAndSaysSoOncePerAttempt)
{
    Acquisition a = Acquisition::points();
    // Each point's x is its own index, so the check of the last slot below shows that refused
    // points did not overwrite it.
    for (int i = 0; i < kZoneCapacity; ++i)
        take(a, i, 0, 0);
    const double p[3] = {1, 2, 3};
    EXPECT_EQ(a.takePoint(p, kTemperatures, kAxes), Acquisition::Take::ZoneFull);
    EXPECT_EQ(a.takePoint(p, kTemperatures, kAxes), Acquisition::Take::ZoneFullSilent);
    EXPECT_EQ(a.pointCount(), kZoneCapacity);
    EXPECT_EQ(a.zone(0).positions[kZoneCapacity - 1][0], kZoneCapacity - 1) << "the last point is kept";
    // After a point is taken again the message is due again.
    ASSERT_TRUE(a.removeLastPoint());
    take(a, 5, 5, 5);
    EXPECT_EQ(a.takePoint(p, kTemperatures, kAxes), Acquisition::Take::ZoneFull);
}

TEST_F(AcquisitionTest, SecondButtonRemovesTheLastPointOnlyWhenThereIsOne)
{
    Acquisition a = Acquisition::points();
    EXPECT_FALSE(a.removeLastPoint());
    take(a, 1, 1, 1);
    take(a, 3, 5, 7);
    take(a, 100, 100, 100);
    ASSERT_TRUE(a.removeLastPoint());
    EXPECT_EQ(a.pointCount(), 2);
    // The removed point held the maxima of 100, so the ranges have to shrink again and not merely
    // widen as points arrive.
    EXPECT_EQ(a.rangeMaximum(), (std::array<double, 3>{3, 5, 7})) << "ranges follow the removal";
    EXPECT_EQ(a.rangeMinimum(), (std::array<double, 3>{1, 1, 1}));
    // The index counts from 0 and the printed number from 1.
    EXPECT_EQ(a.listLine(1), "2:  3.000, 5.000, 7.000");
}

TEST_F(AcquisitionTest, StatisticsAgreeWithAnIndependentComputation)
{
    // A fixed seed gives the same points on each run with the same library.
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0, 0.02);
    const std::array<double, 3> centre{250, -80, 410};
    std::vector<std::array<double, 3>> zone0, zone1;
    Acquisition a = Acquisition::ballBar();
    a.barLength = 300;
    for (int i = 0; i < 40; ++i) {
        zone0.push_back({centre[0] + noise(rng), centre[1] + noise(rng), centre[2] + noise(rng)});
        take(a, zone0.back()[0], zone0.back()[1], zone0.back()[2]);
    }
    const Reference r0 = reference(zone0, meanOf(zone0));
    const DistanceStatistics s0 = a.statistics();
    ASSERT_TRUE(s0.valid);
    EXPECT_NEAR(s0.maximum, double(r0.maximum), 1e-12);
    EXPECT_NEAR(s0.mean, double(r0.mean), 1e-12);
    EXPECT_NEAR(s0.sigma, double(r0.sigma), 1e-12);

    // From here on statistics() describes the bar zone, which is still empty.
    ASSERT_EQ(a.next(), Acquisition::Next::NextZone);
    EXPECT_FALSE(a.statistics().valid) << "fewer than two points in the bar zone";
    std::uniform_real_distribution<double> direction(-1, 1);
    for (int i = 0; i < 25; ++i) {
        double v[3] = {direction(rng), direction(rng), direction(rng)};
        // Dividing by n makes the random vector a unit direction, so the point lies at the chosen
        // length from the exact centre.
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double length = 300 + noise(rng);
        zone1.push_back({centre[0] + v[0] / n * length, centre[1] + v[1] / n * length, centre[2] + v[2] / n * length});
        take(a, zone1.back()[0], zone1.back()[1], zone1.back()[2]);
    }
    // The bar zone is measured from the centroid of the first zone's points.
    const Reference r1 = reference(zone1, meanOf(zone0));
    const DistanceStatistics s1 = a.statistics();
    // The tolerance is wider than for the first zone, as these sums run over lengths near 300 and
    // not a few hundredths.
    EXPECT_NEAR(s1.maximum, double(r1.maximum), 1e-9);
    EXPECT_NEAR(s1.mean, double(r1.mean), 1e-9);
    EXPECT_NEAR(s1.sigma, double(r1.sigma), 1e-9);
    // Noise of 0.02 averaged over 25 lengths scatters by about 0.02 / 5 = 0.004, well within the
    // tolerance.
    EXPECT_NEAR(s1.mean, 300, 0.02);
}

TEST_F(AcquisitionTest, ZonesAreMeasuredInOrderAndTheSaveCanBeOfferedAgain)
{
    Acquisition a = Acquisition::ballBar();
    EXPECT_EQ(a.title(), u"Acquire zone 1/2 (POINT type)");
    // An empty zone is not left: the points taken next still go into the first zone.
    EXPECT_EQ(a.next(), Acquisition::Next::NoPoints);
    take(a, 0, 0, 0);
    take(a, 2, 4, 6);
    EXPECT_EQ(a.zone0Centre(), (std::array<double, 3>{1, 2, 3}));
    ASSERT_EQ(a.next(), Acquisition::Next::NextZone);
    EXPECT_EQ(a.title(), u"Acquire zone 2/2 (BAR type)");
    EXPECT_EQ(a.pointCount(), 0);
    EXPECT_EQ(a.next(), Acquisition::Next::NoPoints);
    take(a, 1, 2, 13);
    // A bar line shows coordinates with two decimals and adds the distance: from (1, 2, 3) to (1,
    // 2, 13) is 10.
    EXPECT_EQ(a.listLine(0), "1:  1.00, 2.00, 13.00 (10.000)") << "distance from the first zone's centre";
    // In the bar zone the first range is that of the distances; the point's x is 1.
    EXPECT_EQ(a.rangeMinimum()[0], 10);
    EXPECT_EQ(a.next(), Acquisition::Next::Save);
    a.backToLastZone(); // the save dialog was cancelled
    EXPECT_EQ(a.currentZone(), 1);
    EXPECT_EQ(a.pointCount(), 1);
    // Going back keeps the zone's points, so the save is offered again without a new measurement.
    EXPECT_EQ(a.next(), Acquisition::Next::Save);
}

TEST_F(AcquisitionTest, PointsSharingOneCoordinateStillHaveACentreAndCharts)
{
    Acquisition a = Acquisition::points();
    take(a, 5, 1, 10);
    take(a, 5, 3, 14);
    take(a, 5, 2, 12);
    EXPECT_EQ(a.zone0Centre(), (std::array<double, 3>{5, 2, 12}));
    const ChartScale x = coordinateChart(a.rangeMinimum()[0], a.rangeMaximum()[0], a.pointCount(), 200);
    EXPECT_TRUE(x.drawn);
    EXPECT_EQ(x.pixelsPerMm, 0) << "a flat line, no division by the zero span";
    EXPECT_EQ(x.centre, 5);
    const ChartScale y = coordinateChart(a.rangeMinimum()[1], a.rangeMaximum()[1], a.pointCount(), 200);
    // The y values run from 1 to 3, so a span of 2 over 200 pixels gives 100 pixels per mm. Top
    // and bottom values are relative to the centre, 2.
    EXPECT_EQ(y.pixelsPerMm, 100);
    EXPECT_EQ(y.topValue, 1);
    EXPECT_EQ(y.bottomValue, -1);
    EXPECT_FALSE(y.fineGrid);
    EXPECT_TRUE(a.statistics().valid);
    // Bar chart: the larger deviation from the nominal length sets the scale.
    const ChartScale bar = barChart(299.9, 300.3, 300, 5, 120);
    // The deviations are -0.1 and 0.3. The larger gets half the height: 120 / 2 / 0.3 = 200 pixels
    // per mm.
    EXPECT_NEAR(bar.pixelsPerMm, 120 / 0.3 / 2, 1e-9);
    EXPECT_NEAR(bar.topValue, 0.3, 1e-12);
    EXPECT_NEAR(bar.bottomValue, -0.1, 1e-12);
    EXPECT_TRUE(bar.fineGrid);
    // A single point is not enough for a chart.
    EXPECT_FALSE(barChart(1, 2, 3, 1, 100).drawn);
}

TEST_F(AcquisitionTest, ProposedNamesAndTheSavedReport)
{
    Acquisition points = Acquisition::points();
    EXPECT_EQ(points.proposedFileName(u"4711", "2026-12-19", false), "Torvik-4711_2026-12-19[point]");
    EXPECT_EQ(points.proposedFileName(u"4711", "2026-12-19", true), "VANTOR-4711_2026-12-19[point]");
    // A serial number with path characters is dropped from the name, so it cannot lead into
    // another folder.
    EXPECT_EQ(points.proposedFileName(u"../../etc", "2026-12-19", false), "Torvik-_2026-12-19[point]");
    Acquisition bar = Acquisition::ballBar();
    // A bar length that was not set appears as zero.
    EXPECT_EQ(bar.proposedFileName(u"4711", "2026-12-19", false), "Torvik-4711_2026-12-19[bar0.0000mm]");
    bar.barLength = 500.12346;
    // The name rounds to four decimals, 500.12346 to 500.1235.
    EXPECT_EQ(bar.proposedFileName(u"4711", "2026-12-19", false), "Torvik-4711_2026-12-19[bar500.1235mm]");

    loadArm(0);
    take(bar, 1, 2, 3);
    ASSERT_EQ(bar.next(), Acquisition::Next::NextZone);
    take(bar, 1, 2, 503);
    const std::string file = path("bar.rep");
    ASSERT_EQ(bar.save(file, ReportParameters{}), kRepWritten);
    CalibrationReport report;
    ASSERT_EQ(ReadCalibrationReport(file, report), kRepRead);
    EXPECT_EQ(report.zoneCount, 2);
    // The file keeps more digits than the name: the rounded 500.1235 would be off by 0.00004 and
    // fail here.
    EXPECT_NEAR(report.parameters.barLength, 500.12346, 1e-6);
    EXPECT_EQ((*report.zones)[1].type, kZoneBar);
}

TEST_F(AcquisitionTest, HeldButtonCountsOnceAndTemperaturesFollowTheRecord)
{
    ButtonEdges edges;
    EXPECT_TRUE(edges.pressed(1, 0));
    EXPECT_FALSE(edges.pressed(1, 0));
    // The value 3 has both button bits set, but bit 0 was already down, so only bit 1 gives an
    // edge in the next check.
    EXPECT_FALSE(edges.pressed(3, 0));
    EXPECT_TRUE(edges.pressed(3, 1)) << "each button has its own edge";
    // The release has to be seen before the same button can count again.
    EXPECT_FALSE(edges.pressed(0, 0));
    EXPECT_TRUE(edges.pressed(1, 0));

    ArmRecord r;
    r.useArmTemperatures = 0;
    r.ambientTemperature = 23;
    r.armTemperatures = {19.5, 20.5, 21.5};
    double t[3];
    pointTemperatures(r, t);
    // Without arm temperatures the one ambient value fills all three places.
    EXPECT_EQ(std::vector<double>(t, t + 3), (std::vector<double>{23, 23, 23}));
    r.useArmTemperatures = 1;
    pointTemperatures(r, t);
    EXPECT_EQ(std::vector<double>(t, t + 3), (std::vector<double>{19.5, 20.5, 21.5}));
}

class AcquisitionArmTest : public WizardArmFixture {};

// The warning must clear as soon as the joint is back: the acquisition's own reads refresh it.
TEST_F(AcquisitionArmTest, LimitWarningFollowsTheAcquisitionsOwnReads)
{
    GetFactoryArmRecord().jointLimits[0] = {-10, 10};
    connect();
    // Set again after connecting, so that the reads below find these limits whatever connecting
    // did to the record.
    GetFactoryArmRecord().jointLimits[0] = {-10, 10};
    GetArmStatus()->limitsDefined = 1;
    // This makes 100 counts per degree: 20 degrees are 2000 counts and outside the limits, 2
    // degrees are 200 and inside.
    const double perDegree = 9000 * 4 / 360.0;
    arm.update([&](armsim::ArmState& s) { s.axes = {int32_t(20 * perDegree), 0, 0, 0, 0, 0}; });
    AcquisitionRead r = readArmForAcquisition();
    ASSERT_EQ(r.result, kDriverOk);
    EXPECT_TRUE(r.limitsBlocked);
    arm.update([&](armsim::ArmState& s) { s.axes = {int32_t(2 * perDegree), 0, 0, 0, 0, 0}; });
    r = readArmForAcquisition();
    ASSERT_EQ(r.result, kDriverOk);
    EXPECT_FALSE(r.limitsBlocked);
    EXPECT_EQ(GetArmStatus()->limitsMask, 0);
    // Only bit 0 of 0xFE is clear, yet bit 0 of the buttons reads as set: a pressed button is a
    // low bit on the arm's side.
    press(0xFE);
    r = readArmForAcquisition();
    EXPECT_EQ(r.buttons & 1, 1);
    // The readings are in encoder counts, here 200, not in degrees.
    EXPECT_EQ(r.axes[0], std::round(2 * perDegree)) << "the joint readings of this read";
}

} // namespace
} // namespace torvik::wizard
