// Probe management: the profile limit, the locked factory record, deletion, the compute refusals, and a sphere
// calibration whose outlier is dropped and whose offset is recovered from touches made up here.
#include "torvik/wizard/model/probe_management.h"

#include "torvik/link/arm_status.h"
#include "torvik/link/torvik_settings.h"
#include "wizard_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace torvik::wizard {
namespace {

// Touches of a sphere of `radius` (stylus plus sphere) around `centre` by a tip whose true offset
// in the last frame is `offset`: pose i = (R_i, P_i - R_i offset) with P_i on the sphere.
std::vector<std::array<double, 16>> touches(int count, const double offset[3], double radius, unsigned seed,
                                            double noise)
{
    // Seeding with a fixed number gives a test the same touches on every run, so its tolerances
    // are checked against the same noise each time. The noise must be above zero, because a normal
    // distribution needs a positive deviation.
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0, 1);
    std::normal_distribution<double> jitter(0, noise);
    const double centre[3] = {420, -130, 275};
    std::vector<std::array<double, 16>> out;
    for (int i = 0; i < count; ++i) {
        // Four normal draws scaled to length 1 make a quaternion spread evenly over all rotations.
        // A fit can only tell the tip offset from the sphere centre when the wrist orientation
        // varies, so each touch gets its own.
        double q[4] = {gauss(rng), gauss(rng), gauss(rng), gauss(rng)};
        const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        const double w = q[0] / n, x = q[1] / n, y = q[2] / n, z = q[3] / n;
        const double R[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        // The third component is at least 0.3 before scaling, so the vector is never zero and the
        // division by its length below holds.
        double u[3] = {gauss(rng), gauss(rng), std::abs(gauss(rng)) + 0.3}; // the upper half of the sphere
        const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        // Zero filling already gives the bottom row its three zeros, so just element 15 has to be
        // set after the loop.
        std::array<double, 16> pose{};
        for (int r = 0; r < 3; ++r) {
            // The point lies on the sphere along the unit vector u. The jitter is drawn anew for
            // each coordinate, so the noise is not purely radial.
            const double p = centre[r] + (radius + jitter(rng)) * u[r] / un;
            for (int c = 0; c < 3; ++c)
                pose[size_t(r * 4 + c)] = R[r][c];
            // Elements 3, 7 and 11 hold the translation. Taking the rotated offset away from the
            // point means that pose times offset lands on the sphere again, and this is the
            // relation the calibration has to invert.
            pose[size_t(r * 4 + 3)] = p - (R[r][0] * offset[0] + R[r][1] * offset[1] + R[r][2] * offset[2]);
        }
        pose[15] = 1;
        out.push_back(pose);
    }
    return out;
}

class ProbeManagementTest : public test::WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // The tests read settings back from this same store, so the status must name it before a
        // ProbeManagement applies anything.
        GetArmStatus()->settingsStore = std::u16string(kWizardSettingsStore);
    }
    // The profile names of the TAB file on disk, read apart from the loaded state.
    std::vector<std::u16string> profileNamesOnDisk()
    {
        const std::string bytes = readFile(tabPath());
        platform::MemoryStream stream(bytes.data(), bytes.size());
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        char header[4] = {};
        // The four tag bytes stand once at the head of the file. Each record is given them through
        // setTag before it is read, and the records follow in order: the factory one first, then
        // its profiles.
        archive.ReadBytes(header, 4);
        ArmRecord factory;
        factory.setTag(header);
        EXPECT_EQ(ReadTabRecord(archive, factory, true), kTabOk);
        std::vector<std::u16string> names;
        // The count comes from the file's own factory record, so a saved file whose count was not
        // updated shows up as a wrong number of names.
        for (int i = 0; i < factory.profileCount; ++i) {
            ArmRecord p;
            p.setTag(header);
            EXPECT_EQ(ReadTabRecord(archive, p, false), kTabOk);
            names.push_back(p.probeName);
        }
        return names;
    }
};

TEST_F(ProbeManagementTest, TenthProfileIsAddedTheEleventhRefused)
{
    loadArm(9);
    ProbeManagement m(false);
    ASSERT_EQ(m.add(), u"");
    EXPECT_EQ(m.name, u"probe 10");
    // Slots count from 0 while the selection counts from 1, with 0 standing for the factory
    // calibration. The tenth profile is therefore slot 9 here and selection 10 after the save.
    EXPECT_EQ(m.editSlot(), 9);
    EXPECT_TRUE(m.resetMemory);
    m.mode = ProbeMode::Hard;
    m.probeDiameter = 4;
    EXPECT_TRUE(m.saveNeedsNoCalibrationQuestion());
    ASSERT_EQ(m.save(), u"");
    EXPECT_EQ(GetFactoryArmRecord().profileCount, 10);
    EXPECT_EQ(m.selected, 10);
    EXPECT_EQ(GetProbeProfileRecord(9)->probeName, u"probe 10");
    // The form takes a diameter and the record keeps a radius: 4 becomes 2.
    EXPECT_FLOAT_EQ(GetProbeProfileRecord(9)->probeRadius, 2);
    EXPECT_EQ(GetProbeProfileRecord(9)->probeCalibrationNote, u" -");
    EXPECT_EQ(profileNamesOnDisk().size(), 10u);
    // Ten profiles plus the factory entry.
    EXPECT_EQ(m.comboEntries().size(), 11u);
    EXPECT_EQ(m.add(), u"Probes buffer full");
    EXPECT_FALSE(m.editing());
}

TEST_F(ProbeManagementTest, FactoryCalibrationIsAppliedButNeverModifiedOrDeleted)
{
    loadArm(2);
    const std::string tabBefore = readFile(tabPath());
    // Set before the constructor runs, because the dialog takes its first selection from the probe
    // in use.
    GetArmStatus()->currentProbe = 2;
    ProbeManagement m(false);
    EXPECT_EQ(GetArmStatus()->frozen, 1) << "other reads answer the last pose meanwhile";
    EXPECT_EQ(m.selected, 2);
    EXPECT_EQ(m.comboEntries(), (std::vector<std::u16string>{u"Factory calibration", u"stylus 1", u"stylus 2"}));
    m.selected = 0;
    EXPECT_EQ(m.modify(), u"Impossible to modify factory tool");
    EXPECT_EQ(m.deleteRefusal(), u"Impossible to modify factory tool");
    EXPECT_EQ(m.remove(), u"Impossible to modify factory tool");
    EXPECT_FALSE(m.editing());
    // Comparing the whole file shows that none of the three refusals wrote anything, not even an
    // identical count with other bytes.
    EXPECT_EQ(readFile(tabPath()), tabBefore);
    m.sphereDiameter = 25.4;
    m.apply();
    EXPECT_EQ(GetArmStatus()->currentProbe, 0);
    EXPECT_EQ(GetArmStatus()->frozen, 0);
    // The default of -1 differs from the expected 0, so a key that was never written fails the
    // check.
    EXPECT_EQ(ProfileReadInt(u"Tools", u"toolInUse", -1, kWizardSettingsStore), 0);
    EXPECT_EQ(ProfileReadString(u"Data", u"sphereDiameter", u"", kWizardSettingsStore), u"25.4000");
}

TEST_F(ProbeManagementTest, DeletingTheSecondOfThreeMovesTheThirdDown)
{
    loadArm(3);
    ProbeManagement m(false);
    m.selected = 2;
    ASSERT_EQ(m.remove(), u"");
    EXPECT_EQ(GetFactoryArmRecord().profileCount, 2);
    // The selection steps back by one, from 2 to 1. Slot 1 now holds the former third profile with
    // its radius of 3, and slot 2 is blank.
    EXPECT_EQ(m.selected, 1);
    EXPECT_EQ(GetProbeProfileRecord(1)->probeName, u"stylus 3");
    EXPECT_FLOAT_EQ(GetProbeProfileRecord(1)->probeRadius, 3);
    EXPECT_TRUE(GetProbeProfileRecord(2)->probeName.empty());
    EXPECT_EQ(profileNamesOnDisk(), (std::vector<std::u16string>{u"stylus 1", u"stylus 3"}));
}

TEST_F(ProbeManagementTest, ComputeRefusesAnIncompleteForm)
{
    loadArm(1);
    ProbeManagement m(false);
    ASSERT_EQ(m.add(), u"");
    // Row by row, an unrotated frame at 10, 20, 30. The touch line further down prints these three
    // translation values.
    const double pose[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    EXPECT_EQ(m.takeTouch(pose), ProbeManagement::Touch::NoMode);
    EXPECT_EQ(m.takeTouch(pose), ProbeManagement::Touch::Ignored) << "the message once per edit";
    EXPECT_EQ(m.compute(), u"Insert 'Mode' option");
    m.mode = ProbeMode::Scanner;
    EXPECT_EQ(m.takeTouch(pose), ProbeManagement::Touch::Ignored) << "a scanner probe is calibrated elsewhere";
    m.mode = ProbeMode::Hard;
    // One touch short of the minimum, so the refusal is tested right at its limit.
    for (int i = 0; i < kMinTouchesForCompute - 1; ++i)
        ASSERT_EQ(m.takeTouch(pose), ProbeManagement::Touch::Taken);
    EXPECT_EQ(m.touchLine(0), "1:  10.000, 20.000, 30.000");
    EXPECT_EQ(m.compute(), u"Acquire 60 points (at least 15)");
    // The touches are still too few, yet the message is now about the name: compute checks the
    // name before it counts touches.
    m.name.clear();
    EXPECT_EQ(m.compute(), u"_insert a description for the tool name");
    EXPECT_TRUE(m.saveNeedsCalibrationQuestion());
    EXPECT_FALSE(m.fitted());
    ASSERT_TRUE(m.removeLastTouch());
    // One less than the minimum was taken and one removed. The touches answered with NoMode or
    // Ignored were not stored, or the count would be higher.
    EXPECT_EQ(m.touchCount(), kMinTouchesForCompute - 2);
}

TEST_F(ProbeManagementTest, OutlierIsDroppedAndTheOffsetRecovered)
{
    loadArm(1);
    ProbeManagement m(false);
    m.selected = 1;
    ASSERT_EQ(m.modify(), u"");
    m.mode = ProbeMode::Hard;
    m.probeDiameter = 2.0;
    m.sphereDiameter = 25.4;
    const double offset[3] = {0.35, -0.2, 0.6};
    // The tip centre stays one probe radius plus one sphere radius from the sphere centre: 2.0 / 2
    // + 25.4 / 2 = 13.7.
    auto poses = touches(41, offset, 1.0 + 12.7, 5, 0.002);
    poses[17][3] += 5; // one touch 5 mm off
    for (const auto& pose : poses)
        ASSERT_EQ(m.takeTouch(pose.data()), ProbeManagement::Touch::Taken);
    ASSERT_EQ(m.compute(), u"");
    const ProbeFit& fit = m.lastFit();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(fit.offset[c], offset[c], 0.01) << c;
    EXPECT_NEAR(fit.sphereDiameter, 25.4, 0.01);
    EXPECT_LT(fit.sigma, 0.005);
    // An upper bound and not an exact count, since later passes may drop more of the noisy
    // touches.
    EXPECT_LE(m.keptTouches(), 40) << "the outlier is out";
    const auto& lines = m.computeLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], u"Report:");
    // The first pass drops 1 of 41. The comparison stops at the S because the figures after it
    // depend on the noise.
    EXPECT_EQ(lines[4].substr(0, 29), u"_Filtering (pass 1)... 1/41 S");
    // Ten times the 0.002 noise, and far below the 5 mm of the spoiled touch, which would fail
    // this if it had been kept.
    for (double r : m.keptResiduals())
        EXPECT_LT(std::abs(r), 0.02);

    // Selection 1 was modified, so the result goes into slot 0 and no new profile is added.
    ASSERT_EQ(m.save(), u"");
    const ArmRecord& saved = *GetProbeProfileRecord(0);
    EXPECT_EQ(saved.probeCalibrationNote.substr(0, 25), u"Measured sphere diameter=");
    EXPECT_FLOAT_EQ(saved.probeRadius, 1.0f);
    EXPECT_FALSE(m.inCalibration());
}

TEST_F(ProbeManagementTest, PointCalibrationComparesResidualsThemselves)
{
    loadArm(1);
    ProbeManagement m(false);
    m.selected = 1;
    ASSERT_EQ(m.modify(), u"");
    m.mode = ProbeMode::Trigger;
    // With both diameters zero the touches are made with radius 0 as well, so the tip stays at one
    // point, give or take the jitter, while the arm turns around it.
    m.probeDiameter = 0;
    m.sphereDiameter = 0;
    const double offset[3] = {0.1, 0.2, -0.3};
    for (const auto& pose : touches(30, offset, 0, 9, 0.001))
        ASSERT_EQ(m.takeTouch(pose.data()), ProbeManagement::Touch::Taken);
    ASSERT_EQ(m.compute(), u"");
    EXPECT_EQ(m.computeLines()[2].substr(0, 28), u"Arm point acquisition Sigma=");
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m.lastFit().offset[c], offset[c], 0.01) << c;
}

TEST_F(ProbeManagementTest, TabFileThatCannotBeWrittenKeepsTheChangeInMemory)
{
    loadArm(1);
    const std::string tabBefore = readFile(tabPath());
    // The path is changed after loading, so the original file stays as a witness while the save
    // aims at a folder that does not exist.
    GetTabState().path = platform::fromUtf8(path("gone/arm.tab"));
    ProbeManagement m(false);
    ASSERT_EQ(m.add(), u"");
    m.mode = ProbeMode::Hard;
    m.probeDiameter = 3;
    EXPECT_EQ(m.save().substr(0, 23), u"Error in TAB file savin");
    // The new profile is counted in memory, 1 becoming 2, although the save reported an error. The
    // calibration also stays open, unlike after a save that succeeds.
    EXPECT_EQ(GetFactoryArmRecord().profileCount, 2);
    EXPECT_TRUE(m.inCalibration());
    EXPECT_EQ(readFile(tabPath()), tabBefore);
}

} // namespace
} // namespace torvik::wizard
