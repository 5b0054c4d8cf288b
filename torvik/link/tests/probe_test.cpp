// Probe profiles, the autodetection of the mounted probe, and the tip calibration on generated touches.
#include "torvik/link/tests/link_fixture.h"

#include "torvik/link/fitting.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/tip_calibration.h"
#include "torvik/link/torvik_settings.h"

#include <Eigen/Geometry>

#include <random>

namespace torvik {
namespace {

// Counts the window and beep requests instead of carrying them out, so a test can check that a
// request came exactly once. The fixture owns the host as a member, so the counters start at zero
// for each test.
class ProbeHost : public test::RecordingHost {
public:
    void beep() override { ++beeps; }
    void showAutodetectWindow() override { ++autodetectWindows; }
    void showProbesManagement() override { ++probeManagements; }
    void refreshProbeDisplay() override { ++probeDisplays; }
    int beeps = 0, autodetectWindows = 0, probeManagements = 0, probeDisplays = 0;
};

class Probes : public test::LinkFixture {
protected:
    // Profile indices are one ahead of the table: index 0 means the factory record and index n
    // means record n - 1. "Ball 6" in record 0 is therefore profile 1, the scanner probe is
    // profile 2 and the record with the unknown radius is profile 3.
    void SetUp() override
    {
        LinkFixture::SetUp();
        setArmHost(&probeHost);
        GetArmStatus()->settingsStore = std::u16string(kWizardSettingsStore);
        ArmRecord& factory = GetFactoryArmRecord();
        factory.name = u"4711";
        factory.connection = kConnectionPacket;
        factory.modelType = 1;
        // Index 0 is not counted here, so the valid indices run from 0 to 3 and 4 is the first one
        // refused.
        factory.profileCount = 3;
        factory.probeName = u"stored factory name";
        factory.probeRadius = 2.0f;
        // The table is global and outlives a test. Without this loop a profile made by
        // autodetection in one test would still be there in the next.
        for (int i = 0; i < kMaxProbeProfiles; ++i)
            *GetProbeProfileRecord(i) = ArmRecord{};
        GetProbeProfileRecord(0)->probeName = u"Ball 6";
        GetProbeProfileRecord(0)->probeRadius = 3.0f;
        GetProbeProfileRecord(1)->scannerTriggerProbe = 1;
        GetProbeProfileRecord(1)->probeName = u"Scanner probe";
        GetProbeProfileRecord(2)->probeRadius = -1.0f;
        GetArmStatus()->tabVersion = 44;
        // The probe queries need an accepted tab; clearing accepted alone is enough to make them
        // return kProbeNoTab.
        GetTabState().loaded = GetTabState().accepted = true;
    }
    void TearDown() override
    {
        for (int i = 0; i < kMaxProbeProfiles; ++i)
            *GetProbeProfileRecord(i) = ArmRecord{};
        LinkFixture::TearDown();
    }
    ProbeHost probeHost;
};

TEST_F(Probes, QueriesAndTheirRefusals)
{
    char16_t name[kProbeNameChars];
    // The name of index 0 is a fixed text; the probeName stored in the factory record is not what
    // this query returns.
    ASSERT_EQ(GetProbeName(0, name), kProbeOk);
    EXPECT_EQ(std::u16string(name), u"Factory calibration");
    ASSERT_EQ(GetProbeName(1, name), kProbeOk);
    EXPECT_EQ(std::u16string(name), u"Ball 6");
    // A name of 150 characters is cut to kProbeNameChars - 1, which leaves room for the terminator
    // in the caller's buffer.
    GetProbeProfileRecord(0)->probeName = std::u16string(150, u'x');
    ASSERT_EQ(GetProbeName(1, name), kProbeOk);
    EXPECT_EQ(std::u16string(name).size(), size_t(kProbeNameChars - 1));

    int type = -1;
    double diameter = -1;
    // Both start at 9, so the zeros expected from GetProbeInfo2 below show that the call wrote
    // them.
    uint8_t extra = 9, two = 9;
    ASSERT_EQ(GetProbeInfo(0, &type, &diameter), kProbeOk);
    EXPECT_EQ(type, kProbePlain);
    // The diameter is twice the stored radius: the factory record's 2.0 gives 4.0.
    EXPECT_EQ(diameter, 4.0);
    // Whatever the active record says, the profile's own switches decide.
    GetActiveArmRecord().scannerTriggerProbe = 0;
    ASSERT_EQ(GetProbeInfo2(2, &type, &diameter, &extra, &two), kProbeOk);
    EXPECT_EQ(type, kProbeScannerTriggered);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(two, 0);
    // The last two outputs are optional and may be null.
    ASSERT_EQ(GetProbeInfo2(3, &type, &diameter, nullptr, nullptr), kProbeOk);
    EXPECT_EQ(diameter, 0) << "an unknown radius is no negative diameter";

    EXPECT_EQ(GetNbProbeProfiles(), 3);
    EXPECT_EQ(GetProbeInfo(4, &type, &diameter), kProbeBadIndex);
    EXPECT_EQ(GetProbeInfo(-1, &type, &diameter), kProbeBadIndex);
    EXPECT_EQ(GetProbeName(-1, name), kProbeBadIndex);
    EXPECT_EQ(SetProbeProfile(4), kProbeBadIndex);
    GetFactoryArmRecord().profileCount = 40; // beyond the table: still only ten profiles
    EXPECT_EQ(GetProbeName(11, name), kProbeBadIndex);

    // The tab check covers index 0 too. GetCurrentProbeIndex and GetNbProbeProfiles return the
    // refusal through the same int as their value, so a caller has to test for kProbeNoTab before
    // using the result.
    GetTabState().accepted = false;
    EXPECT_EQ(GetProbeName(0, name), kProbeNoTab);
    EXPECT_EQ(GetProbeInfo(0, &type, &diameter), kProbeNoTab);
    EXPECT_EQ(GetCurrentProbeIndex(), kProbeNoTab);
    EXPECT_EQ(GetNbProbeProfiles(), kProbeNoTab);
    EXPECT_EQ(SetProbeProfile(0), kProbeNoTab);
}

TEST_F(Probes, SelectionIsStoredAppliedAndLoggedOnce)
{
    GetArmStatus()->autodetectOption = 0;
    // One call has three effects checked here: the profile goes into the active record, its index
    // is stored as toolInUse, and one line is logged.
    ASSERT_EQ(SetProbeProfile(1), kProbeOk);
    EXPECT_EQ(GetCurrentProbeIndex(), 1);
    EXPECT_EQ(GetActiveArmRecord().probeName, u"Ball 6");
    EXPECT_EQ(ProfileReadInt(u"Tools", u"toolInUse", -5, kWizardSettingsStore), 1);
    EXPECT_EQ(probeHost.lines, std::vector<std::u16string>{u"SELECTED Probe 1 (Ball 6)"});
    // The same index again: nothing reconfigured, nothing rewritten.
    ProfileWriteInt(u"Tools", u"toolInUse", 77, kWizardSettingsStore);
    // The stored value was changed to 77 behind the selection's back. A second write would put 1
    // back, so reading 77 shows that the repeated call left the store alone.
    ASSERT_EQ(SetProbeProfile(1), kProbeOk);
    EXPECT_EQ(probeHost.lines.size(), 1u);
    EXPECT_EQ(ProfileReadInt(u"Tools", u"toolInUse", -5, kWizardSettingsStore), 77);
    // Going back to index 0 logs the fixed text without a number, while the active record receives
    // the factory record's own stored name.
    ASSERT_EQ(SetProbeProfile(0), kProbeOk);
    EXPECT_EQ(probeHost.lines.back(), u"SELECTED (Factory calibration)");
    EXPECT_EQ(GetActiveArmRecord().probeName, u"stored factory name");
    EXPECT_EQ(CurrentProbeDiameter(), 4.0);
}

TEST_F(Probes, StoredIndexOutsideTheProfilesFallsBackToTheFactoryRecord)
{
    // With three profiles, 4 is the first index past the end, and -2 covers the negative side.
    for (int stored : {4, -2}) {
        ProfileWriteInt(u"Tools", u"toolInUse", stored, kWizardSettingsStore);
        // Emptied on each pass, so the comparison below sees one message box for one bad index.
        boxes.clear();
        // A bad index still counts as a successful load. The fallback to 0 is also written back to
        // the store, so the same bad value is not met again on the next load.
        EXPECT_EQ(LoadProbeSettings(), 1) << stored;
        EXPECT_EQ(GetArmStatus()->currentProbe, 0) << stored;
        EXPECT_EQ(ProfileReadInt(u"Tools", u"toolInUse", -5, kWizardSettingsStore), 0);
        EXPECT_EQ(boxes,
                  std::vector<std::u16string>{u"Probe index not correct.\n\nThe value is set to factory calibration"})
            << stored;
    }
    ProfileWriteInt(u"Tools", u"toolInUse", 2, kWizardSettingsStore);
    // The sphere diameter is kept as text and must come back as the double 25.4.
    ProfileWriteString(u"Data", u"SphereDiameter", u"25.4", kWizardSettingsStore);
    EXPECT_EQ(LoadProbeSettings(), 1);
    EXPECT_EQ(GetArmStatus()->currentProbe, 2);
    EXPECT_EQ(GetArmStatus()->sphereDiameter, 25.4);
    // Profiles do not apply to serial arms, older layouts or the four-parameter model.
    GetArmStatus()->tabVersion = 40;
    // The refusal also resets the selection: currentProbe was 2 from the load above and returns to
    // 0.
    EXPECT_EQ(LoadProbeSettings(), 0);
    EXPECT_EQ(GetArmStatus()->currentProbe, 0);
}

TEST_F(Probes, AutodetectWaitsWithoutAProbeAndCreatesBuiltInProfiles)
{
    ArmStatus& s = *GetArmStatus();
    s.autodetectOption = 1;
    s.probeCheckPending = 0;
    s.probeId = kNoProbeMounted;
    s.buttons = 3;
    // Two calls 100 ticks apart with no probe mounted give one beep, one window and one log line.
    // autodetectState 1 marks the wait as begun, and autodetectStart keeps the first call's 1234
    // rather than moving on to 1334.
    AutodetectProbe(1234);
    AutodetectProbe(1334);
    EXPECT_EQ(probeHost.beeps, 1);
    EXPECT_EQ(probeHost.autodetectWindows, 1);
    EXPECT_EQ(std::count(probeHost.lines.begin(), probeHost.lines.end(), u"[autodetect] _probe not connected"), 1);
    EXPECT_EQ(s.autodetectState, 1);
    EXPECT_EQ(s.autodetectStart, 1234);
    // Buttons that were down when the wait began are cleared, so 3 becomes 0.
    EXPECT_EQ(s.buttons, 0);

    // Probe 4 with no profile named yet: "_Stylus 2mm" is made and the probe management opens.
    s.probeId = 4;
    // A mounted probe ends the wait. Identifier 4 selects profile 4, which lives in record 3, and
    // the 2 mm stylus gets a radius of 1.0.
    AutodetectProbe(2000);
    EXPECT_EQ(s.autodetectState, 0);
    EXPECT_EQ(s.currentProbe, 4);
    EXPECT_EQ(s.probeProfileCreated, 1);
    EXPECT_EQ(GetProbeProfileRecord(3)->probeName, u"_Stylus 2mm");
    EXPECT_EQ(GetProbeProfileRecord(3)->probeRadius, 1.0f);
    EXPECT_EQ(GetProbeProfileRecord(3)->markResetMemory, 1);
    EXPECT_EQ(probeHost.probeManagements, 1);

    // A named profile is applied; an identifier the arm has not given yet (0) changes nothing.
    s.probeCheckPending = 1;
    s.probeId = 1;
    AutodetectProbe(3000);
    // The flag raised by the profile creation above must drop again once an existing profile is
    // applied.
    EXPECT_EQ(s.probeProfileCreated, 0);
    EXPECT_EQ(GetActiveArmRecord().probeName, u"Ball 6");
    EXPECT_EQ(probeHost.lines.back(), u"SELECTED Probe 1 (Ball 6)");
    EXPECT_EQ(probeHost.probeDisplays, 1);
    s.probeCheckPending = 1;
    s.probeId = 0;
    AutodetectProbe(4000);
    EXPECT_EQ(s.currentProbe, 1);
    // The check stays pending when the identifier is 0, so the request is not lost before the arm
    // has named its probe.
    EXPECT_EQ(s.probeCheckPending, 1);
}

TEST(BuiltInProfiles, TableOfIdentifiers)
{
    // This test runs without the fixture, so it has to reset the global factory record and the
    // profile table itself, before and after use.
    GetFactoryArmRecord() = ArmRecord{};
    // A radius that matches none of the styluses in the table, so identifiers 9 and 10 can be seen
    // to take theirs from the factory record.
    GetFactoryArmRecord().probeRadius = 2.5f;
    GetFactoryArmRecord().twoButtonProbe = 1;
    struct Case {
        int id;
        std::u16string name;
        float radius;
        int triggered, ecu;
    } cases[] = {{1, u"_Stylus 6mm", 3.0f, 0, 0}, {3, u"_Stylus 3mm", 1.5f, 0, 0}, {5, u"_Point probe", 0, 0, 0},
                 {7, u"", -1.0f, 0, 0},           {9, u"_Scanner", 2.5f, 0, 1},    {10, u"_Trigger", 2.5f, 1, 0}};
    // For the named styluses the radius is half the size in the name: 6 mm gives 3.0 and 3 mm
    // gives 1.5.
    for (const Case& c : cases) {
        CreateBuiltInProfile(c.id);
        const ArmRecord& p = *GetProbeProfileRecord(c.id - 1);
        EXPECT_EQ(p.probeName, c.name) << c.id;
        EXPECT_EQ(p.probeRadius, c.radius) << c.id;
        EXPECT_EQ(p.triggeredProbe, c.triggered) << c.id;
        EXPECT_EQ(p.scannerTriggerEcu, c.ecu) << c.id;
        // The two-button switch is carried over from the factory record for the identifiers below
        // 9 and cleared for 9 and 10.
        EXPECT_EQ(p.twoButtonProbe, c.id >= 9 ? 0 : 1) << c.id;
    }
    for (int i = 0; i < kMaxProbeProfiles; ++i)
        *GetProbeProfileRecord(i) = ArmRecord{};
    GetFactoryArmRecord() = ArmRecord{};
}

// Touches generated from a known probe offset: each pose's rotation is random, its position
// is what the arm reports with the probe translation short by `offset`.
struct Generated {
    // Sixteen doubles per pose, a 4x4 matrix stored row by row: the position sits at elements 3, 7
    // and 11, and element 15 is 1.
    std::vector<double> poses;
    Eigen::Vector3d centre{40, -25, 310};
};

// Works backwards from the true tip, since tip = position + r * offset. With no rotation, an
// offset of (1, 0, 0) and a tip at (50, -25, 310), the reported position is (49, -25, 310). A
// radius of 0 puts every tip on the centre itself.
Generated touches(int n, const Eigen::Vector3d& offset, double radius, std::mt19937& rng)
{
    std::normal_distribution<double> g(0, 1);
    Generated out;
    for (int i = 0; i < n; ++i) {
        // Normalising normally distributed components gives rotations, and below directions, with
        // no preferred orientation. C++ leaves the order in which constructor arguments are
        // evaluated open, so one seed can give different poses on different compilers; the tests
        // should rely on tolerances, not on exact poses.
        const Eigen::Matrix3d r = Eigen::Quaterniond(g(rng), g(rng), g(rng), g(rng)).normalized().toRotationMatrix();
        const Eigen::Vector3d tip = out.centre + radius * Eigen::Vector3d(g(rng), g(rng), g(rng)).normalized();
        const Eigen::Vector3d position = tip - r * offset;
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 3; ++c)
                out.poses.push_back(r(row, c));
            out.poses.push_back(position[row]);
        }
        out.poses.insert(out.poses.end(), {0, 0, 0, 1});
    }
    return out;
}

ArmRecord sixAxisRecord()
{
    ArmRecord r;
    r.axisCount = 6;
    r.modelType = 1;
    // Nonzero starting values show that calibration adds its result to the translation: an offset
    // of 0.8 turns 10 into 10.8.
    r.kinematics[39] = 10, r.kinematics[40] = 20, r.kinematics[41] = 150;
    return r;
}

TEST(TipCalibration, SixtyTouchesOnASphereRecoverTheOffset)
{
    std::mt19937 rng(8);
    const Eigen::Vector3d offset(0.8, -1.3, 2.1);
    const double stylus = 3, sphere = 12.7;
    // The stylus centre stays one stylus radius away from the sphere's surface, so the touches lie
    // at 3 + 12.7 = 15.7 from the centre.
    Generated g = touches(60, offset, stylus + sphere, rng);
    ArmRecord r = sixAxisRecord();
    double result[4];
    const double rms = CalibrateProbeOnSphere(r, g.poses.data(), 60, stylus, sphere, result);
    EXPECT_LT(rms, 1e-6);
    EXPECT_NEAR(result[0], offset.x(), 1e-6);
    EXPECT_NEAR(result[1], offset.y(), 1e-6);
    EXPECT_NEAR(result[2], offset.z(), 1e-6);
    // The fourth result is the diameter of the sphere alone, 25.4, without the stylus.
    EXPECT_NEAR(result[3], 2 * sphere, 1e-5);
    EXPECT_FLOAT_EQ(r.kinematics[39], float(10 + offset.x()));
    EXPECT_FLOAT_EQ(r.kinematics[41], float(150 + offset.z()));
    // The calibration writes into the caller's poses: element 15 was generated as 1 and comes back
    // near zero. Keep a copy if the original matrices are needed afterwards.
    for (int i = 0; i < 60; ++i)
        EXPECT_LT(std::abs(g.poses[size_t(16 * i + 15)]), 1e-6);

    // A rotary-table arm keeps its probe translation one group earlier.
    ArmRecord table = sixAxisRecord();
    table.rotatingTable = 1;
    Generated h = touches(20, offset, stylus + sphere, rng);
    CalibrateProbeOnSphere(table, h.poses.data(), 20, stylus, sphere, result);
    // Index 33 is six values before 39. It started at zero, so it holds the bare offset, while the
    // 10 at index 39 must stay untouched.
    EXPECT_FLOAT_EQ(table.kinematics[33], float(offset.x()));
    EXPECT_EQ(table.kinematics[39], 10);
}

TEST(TipCalibration, PointCalibrationAndPosesSharingOneCentre)
{
    std::mt19937 rng(9);
    const Eigen::Vector3d offset(-2, 0.5, 1);
    Generated g = touches(15, offset, 0, rng);
    ArmRecord r = sixAxisRecord();
    double result[4];
    // The point model's residual is the fourth power of the distance, so the fit's gradient test
    // stops it near a micrometre.
    EXPECT_LT(CalibrateProbeOnSphere(r, g.poses.data(), 15, 2, 0, result), 2e-3);
    EXPECT_NEAR(result[0], -2, 1e-3);
    EXPECT_NEAR(result[1], 0.5, 1e-3);
    EXPECT_NEAR(result[2], 1, 1e-3);
    EXPECT_EQ(result[3], 0);

    Generated same = touches(15, Eigen::Vector3d::Zero(), 0, rng);
    // The record still carries the correction from the first calibration, yet the result is zero:
    // result holds the new correction, not the total translation.
    EXPECT_NEAR(CalibrateProbeOnSphere(r, same.poses.data(), 15, 2, 0, result), 0, 1e-12);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 0);
    EXPECT_EQ(result[2], 0);

    ArmRecord none;
    none.rotatingTable = 1; // no axes: the probe translation would lie before the values
    EXPECT_EQ(CalibrateProbeOnSphere(none, same.poses.data(), 15, 2, 0, result), kTipCalibrationRefused);
    // A count of zero touches is refused with the same code as a record without axes.
    EXPECT_EQ(CalibrateProbeOnSphere(r, same.poses.data(), 0, 2, 0, result), kTipCalibrationRefused);
}

TEST(TipCalibration, SphereFitOnPoses)
{
    std::mt19937 rng(10);
    // With no offset the positions themselves lie on the sphere of radius 10, so the fit can be
    // checked without any calibration.
    Generated g = touches(12, Eigen::Vector3d::Zero(), 10, rng);
    double sphere[4];
    // Here the radius of 10 is given and held. The square root magnifies rounding, an error of
    // 1e-14 becoming 1e-7, hence a wider tolerance than for the free fit below.
    EXPECT_NEAR(FitSphereOnPoses(g.poses.data(), 12, 10, true, sphere), 0, 1e-6); // sums sqrt |R^2 - d^2|
    EXPECT_NEAR(sphere[0], 40, 1e-9);
    EXPECT_NEAR(sphere[2], 310, 1e-9);
    // With the flag off the radius is fitted as well, and sphere[3] must find the 10 that was not
    // passed in.
    EXPECT_NEAR(FitSphereOnPoses(g.poses.data(), 12, 0, false, sphere), 0, 1e-9);
    EXPECT_NEAR(sphere[3], 10, 1e-9);
    // Three poses are too few even when the radius is known.
    EXPECT_EQ(FitSphereOnPoses(g.poses.data(), 3, 10, true, sphere), kFitTooFewPoints);
}

} // namespace
} // namespace torvik
