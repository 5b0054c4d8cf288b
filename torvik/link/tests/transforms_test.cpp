// The reference frame, the rotary table and the tracker transform: their settings, the file, and the chain behind them.
#include "torvik/link/tests/link_fixture.h"

#include "torvik/link/tests/eigen_pose.h"

#include "platform/paths.h"
#include "testing/armsim/armsim_servers.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/reference_frame.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/link/tracker_transform_file.h"

#include <Eigen/Geometry>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <random>

namespace torvik {
namespace {

constexpr double kDeg = 1 / 57.29577951308;

using test::matrixOf;

void poseAt(const Eigen::Vector3d& p, double pose[16])
{
    std::fill(pose, pose + 16, 0.0);
    pose[0] = pose[5] = pose[10] = pose[15] = 1;
    pose[3] = p.x(), pose[7] = p.y(), pose[11] = p.z();
}

// A host whose three-point dialog answers what the test prepared.
class PointsHost : public test::RecordingHost {
public:
    FramePointsResult takeFramePoints(int mode, int) override
    {
        modes.push_back(mode);
        return answer;
    }
    FramePointsResult answer;
    std::vector<int> modes;
};

class Transforms : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // Tests run side by side: each has its own configuration and data folders.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::setenv(name, (folder_ / name).c_str(), 1);
        }
        setArmHost(&points);
        GetArmStatus()->settingsStore = std::u16string(kWizardSettingsStore);
        GetArmTransforms() = ArmTransforms{};
    }
    void TearDown() override
    {
        GetArmTransforms() = ArmTransforms{};
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        LinkFixture::TearDown();
    }
    // A serial arm on armsim's pty: the link the frame definition needs open.
    void openSerialArm()
    {
        ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty_.slavePath()), kArmStore);
        GetActiveArmRecord().axisCount = 6;
        GetActiveArmRecord().serialSpeed = 2;
        BuildSerialRequest(0);
        AprePorta("COM1");
        ASSERT_EQ(OpenArmLink(), kLinkOk);
    }
    void writeTrackerFile(const std::string& text)
    {
        const std::filesystem::path path = platform::nativePath(trackerInfoPath());
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    PointsHost points;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    armsim::ArmSim arm_;
    armsim::PtyServer pty_{arm_};
};

TEST_F(Transforms, FrameFromThreePoints)
{
    double m[16];
    const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, y[3] = {0, 10, 0};
    FrameFrom3Points(m, o, x, y);
    EXPECT_EQ(matrixOf(m), Eigen::Matrix4d::Identity());

    std::mt19937 rng(11);
    std::uniform_real_distribution<double> v(-500, 500);
    for (int trial = 0; trial < 20; ++trial) {
        const Eigen::Vector3d p1(v(rng), v(rng), v(rng)), p2(v(rng), v(rng), v(rng)), p3(v(rng), v(rng), v(rng));
        FrameFrom3Points(m, p1.data(), p2.data(), p3.data());
        const Eigen::Matrix4d f = matrixOf(m);
        const Eigen::Matrix3d r = f.topLeftCorner<3, 3>();
        EXPECT_LT((r * r.transpose() - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-12);
        EXPECT_NEAR(r.determinant(), 1, 1e-12);
        EXPECT_LT((r.row(0).transpose() - (p2 - p1).normalized()).norm(), 1e-12);
        EXPECT_LT((r.row(2).transpose() - (p2 - p1).cross(p3 - p1).normalized()).norm(), 1e-12);
        // p3 lies in the XY plane on the positive Y side.
        const Eigen::Vector3d q3 = r * (p3 - p1);
        EXPECT_NEAR(q3.z(), 0, 1e-9);
        EXPECT_GT(q3.y(), 0);
        EXPECT_EQ(f.col(3).head<3>().norm(), 0);
    }
}

TEST_F(Transforms, ReferenceFrameIsDefinedStoredAndReadBack)
{
    EXPECT_EQ(RuotaTerna(kFrameDefine), kFrameLinkClosed);
    EXPECT_EQ(RuotaTerna(2), kFrameBadMode);
    openSerialArm();

    const Eigen::Vector3d p1(100, 50, 20), p2(140, 80, 20), p3(90, 120, 35);
    points.answer.confirmed = true;
    poseAt(p1, points.answer.poses[0]);
    poseAt(p2, points.answer.poses[1]);
    poseAt(p3, points.answer.poses[2]);
    GetArmStatus()->referenceFrameActive = 1;
    ASSERT_EQ(RuotaTerna(kFrameDefine), kFrameOk);
    EXPECT_EQ(points.modes, std::vector<int>{kDialogReferenceFrame});
    EXPECT_EQ(GetArmStatus()->referenceFrameActive, 1);
    const ArmTransforms defined = GetArmTransforms();
    const Eigen::Matrix3d r = matrixOf(defined.frameMatrix).topLeftCorner<3, 3>();
    const Eigen::Vector3d ref(defined.referencePoint.data());
    EXPECT_LT((r * p1 - ref).norm(), 1e-12) << "point 1 is the origin";
    EXPECT_NEAR((r * p2 - ref).y(), 0, 1e-12);

    // Element (2, 1) goes under its own spelling; the stored text reads back to %f's precision.
    EXPECT_NE(ProfileReadString(u"Terna", u"matRif-21", u"absent", kWizardSettingsStore), u"absent");
    EXPECT_EQ(ProfileReadString(u"Terna", u"matRif_21", u"absent", kWizardSettingsStore), u"absent");
    GetArmTransforms() = ArmTransforms{};
    GetArmStatus()->referenceFrameActive = 0;
    ASSERT_EQ(LeggeTerna(), kFrameOk);
    EXPECT_EQ(GetArmStatus()->referenceFrameActive, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(GetArmTransforms().frameMatrix[i], defined.frameMatrix[i], 5e-7) << i;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(GetArmTransforms().referencePoint[i], defined.referencePoint[i], 5e-7);

    // Removing it leaves the settings alone.
    EXPECT_EQ(RuotaTerna(kFrameRemove), kFrameOk);
    EXPECT_EQ(GetArmStatus()->referenceFrameActive, 0);
    EXPECT_EQ(matrixOf(GetArmTransforms().frameMatrix), Eigen::Matrix4d::Identity());
    EXPECT_NE(ProfileReadString(u"Terna", u"ref1_03", u"absent", kWizardSettingsStore), u"absent");

    // Cancelled: the previous state; cancelled on a read error: off, -2.
    GetArmStatus()->referenceFrameActive = 1;
    points.answer = FramePointsResult{};
    EXPECT_EQ(RuotaTerna(kFrameDefine), kFrameOk);
    EXPECT_EQ(GetArmStatus()->referenceFrameActive, 1);
    points.answer.readError = true;
    EXPECT_EQ(RuotaTerna(kFrameDefine), kFramePointsFailed);
    EXPECT_EQ(GetArmStatus()->referenceFrameActive, 0);
}

TEST_F(Transforms, EmptyProfileGivesTheIdentityFrame)
{
    GetArmTransforms().frameMatrix[3] = 7;
    GetArmTransforms().referencePoint = {1, 2, 3};
    ASSERT_EQ(LeggeTerna(), kFrameOk);
    EXPECT_EQ(matrixOf(GetArmTransforms().frameMatrix), Eigen::Matrix4d::Identity());
    EXPECT_EQ(GetArmTransforms().referencePoint, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(GetArmStatus()->referenceFrameActive, 1);
}

TEST_F(Transforms, RotaryTableCalibration)
{
    // One point turned with the table about the axis through C along n.
    const Eigen::Vector3d c(300, -100, 50), n = Eigen::Vector3d(0.1, -0.2, 1).normalized();
    const Eigen::Vector3d start = c + n.unitOrthogonal() * 120;
    const double angles[3] = {0.9, 0.2, 0.5};
    points.answer.confirmed = true;
    for (int i = 0; i < 3; ++i) {
        poseAt(c + Eigen::AngleAxisd(angles[i], n) * (start - c), points.answer.poses[i]);
        points.answer.angles[i] = angles[i];
    }
    CalibrateRotaryTable(0);
    const ArmTransforms& t = GetArmTransforms();
    ASSERT_EQ(t.tableEnabled, 1);
    EXPECT_EQ(t.tableOffset, 0.9);
    const Eigen::Matrix4d table = matrixOf(t.tableMatrix);
    auto mapped = [&](int i) {
        return (table *
                Eigen::Vector4d(points.answer.poses[i][3], points.answer.poses[i][7], points.answer.poses[i][11], 1))
            .head<3>()
            .eval();
    };
    EXPECT_LT((table * c.homogeneous()).head<3>().norm(), 1e-9) << "the centre is the origin";
    const Eigen::Vector3d largest = mapped(0);
    EXPECT_NEAR(largest.x(), 120, 1e-9) << "the largest angle's point on +X";
    EXPECT_NEAR(largest.y(), 0, 1e-9);
    EXPECT_NEAR(largest.z(), 0, 1e-9);
    for (int i : {1, 2})
        EXPECT_NEAR(mapped(i).z(), 0, 1e-9) << "the circle's plane is Z = 0";

    // Stored in "torvik.ini" and read back (to %f's precision).
    const ArmTransforms calibrated = t;
    GetArmTransforms() = ArmTransforms{};
    ASSERT_EQ(ReadRotaryTableSettings(), kFrameOk);
    EXPECT_EQ(GetArmTransforms().tableEnabled, 1);
    EXPECT_NEAR(GetArmTransforms().tableOffset, 0.9, 1e-6);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(GetArmTransforms().tableMatrix[i], calibrated.tableMatrix[i], 5e-7) << i;

    // Cancelled: enabled only when it was before; points on a line: likewise, nothing stored.
    points.answer.confirmed = false;
    CalibrateRotaryTable(1);
    EXPECT_EQ(GetArmTransforms().tableEnabled, 1);
    CalibrateRotaryTable(0);
    EXPECT_EQ(GetArmTransforms().tableEnabled, 0);
    points.answer.confirmed = true;
    for (int i = 0; i < 3; ++i)
        poseAt(Eigen::Vector3d(10.0 * i, 0, 0), points.answer.poses[i]);
    CalibrateRotaryTable(1);
    EXPECT_EQ(GetArmTransforms().tableEnabled, 1);
    EXPECT_NEAR(GetArmTransforms().tableOffset, 0.9, 1e-6);
}

TEST_F(Transforms, TrackerFileWithCommentsAndPaddingLoads)
{
    int enabled = 7;
    double m[16] = {};
    EXPECT_EQ(LoadTrackerTransform(enabled, m), 0) << "no file";
    EXPECT_EQ(enabled, 0);

    const std::string good = "# QuendaArm+Tracker Transform enable (0 = No; 1 = Yes):\n"
                             "   1   \n"
                             "\n"
                             "; Arm points:\n"
                             "3\n"
                             "1.0 2.0 3.0\n"
                             "  4.5\t5.5 6.5  \n"
                             "7 8 9\n"
                             "# Tracker model (0 = API Radian; 1 = API OmniTrac2):\n"
                             "1\n"
                             "# Tracker points:\n"
                             "0\n"
                             "# Transform:\n"
                             "0 -1 0 10.5\n"
                             "1 0 0 -20\n"
                             "0 0 1 3.25\r\n"
                             "0 0 0 1";
    writeTrackerFile(good);
    ASSERT_EQ(LoadTrackerTransform(enabled, m), 1);
    EXPECT_EQ(enabled, 1);
    const double expected[16] = {0, -1, 0, 10.5, 1, 0, 0, -20, 0, 0, 1, 3.25, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<double>(m, m + 16), std::vector<double>(expected, expected + 16));

    struct Bad {
        const char* what;
        std::string text;
    } bad[] = {
        {"first count 5", "1\n5\n1 2 3\n1 2 3\n1 2 3\n1 2 3\n1 2 3\n0\n0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n"},
        {"negative count", "1\n0\n0\n-1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n"},
        {"a point of two numbers", "1\n1\n1 2\n0\n0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n"},
        {"a row of five numbers", "1\n0\n0\n0\n1 0 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n"},
        {"text in a number", "1\n0\n0\n0\n1 0 0 0\n0 1x 0 0\n0 0 1 0\n0 0 0 1\n"},
        {"a row missing", "1\n0\n0\n0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n"},
        {"an overlong line", "1\n0\n0\n0\n1 0 0 0" + std::string(1100, ' ') + "\n0 1 0 0\n0 0 1 0\n0 0 0 1\n"},
    };
    for (const Bad& b : bad) {
        writeTrackerFile(b.text);
        enabled = 1;
        double untouched[16] = {42};
        EXPECT_EQ(LoadTrackerTransform(enabled, untouched), 0) << b.what;
        EXPECT_EQ(enabled, 0) << b.what;
        EXPECT_EQ(untouched[0], 42) << b.what;
    }
}

// The chain behind the transforms against an independent composition.
class TransformedChain : public Transforms {
protected:
    ArmRecord sixAxisArm()
    {
        std::mt19937 rng(21);
        std::uniform_real_distribution<float> angle(-90, 90), length(-300, 300);
        ArmRecord r;
        r.axisCount = 6;
        r.modelType = 1;
        for (size_t i = 0; i < 42; ++i)
            r.kinematics[i] = i % 6 < 3 ? angle(rng) : length(rng);
        for (size_t i = 0; i < 8; ++i)
            GetArmReading().countsPerDegree[i] = 100;
        return r;
    }
    Eigen::Matrix4d chain(const ArmRecord& r, const double joints[kJointValues])
    {
        auto k = r.kinematics;
        double pose[16];
        ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose);
        return matrixOf(pose);
    }
};

TEST_F(TransformedChain, TrackerThenFrameWithTheReferencePointSubtractedOnce)
{
    const ArmRecord r = sixAxisArm();
    const double joints[kJointValues] = {1200, -3400, 560, 7800, -900, 2500};
    const Eigen::Matrix4d plain = chain(r, joints);

    ArmTransforms& t = GetArmTransforms();
    const Eigen::Matrix3d tracker = Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix();
    Eigen::Matrix4d trackerMatrix = Eigen::Matrix4d::Identity();
    trackerMatrix.topLeftCorner<3, 3>() = tracker;
    trackerMatrix.topRightCorner<3, 1>() = Eigen::Vector3d(1500, -800, 250);
    for (int i = 0; i < 16; ++i)
        t.trackerMatrix[i] = trackerMatrix(i / 4, i % 4);
    GetArmStatus()->trackerTransformEnabled = 1;
    EXPECT_LT((chain(r, joints) - trackerMatrix * plain).cwiseAbs().maxCoeff(), 1e-9);

    // A frame touched at three poses while it is off (so in tracker coordinates) puts the first at its origin.
    const double at[3][kJointValues] = {{1200, -3400, 560, 7800, -900, 2500},
                                        {5200, -3000, 1560, 7000, -100, 500},
                                        {-800, -2400, 60, 6800, -1900, 3500}};
    Eigen::Vector3d touched[3];
    for (int i = 0; i < 3; ++i)
        touched[i] = chain(r, at[i]).topRightCorner<3, 1>();
    FrameFrom3Points(t.frameMatrix, touched[0].data(), touched[1].data(), touched[2].data());
    const Eigen::Matrix4d frame = matrixOf(t.frameMatrix);
    const Eigen::Vector3d reference = frame.topLeftCorner<3, 3>() * touched[0];
    t.referencePoint = {reference.x(), reference.y(), reference.z()};
    GetArmStatus()->referenceFrameActive = 1;

    Eigen::Matrix4d expected = frame * trackerMatrix * plain;
    expected.topRightCorner<3, 1>() -= reference;
    const Eigen::Matrix4d got = chain(r, at[0]);
    EXPECT_LT((got - expected).cwiseAbs().maxCoeff(), 1e-9);
    const Eigen::Vector3d origin = got.col(3).head<3>(), second = chain(r, at[1]).col(3).head<3>();
    EXPECT_LT(origin.norm(), 1e-9) << "the first touched point is the origin";
    EXPECT_NEAR(second.y(), 0, 1e-9) << "the second lies on X";

    // The other order, the frame on the arm's coordinates, then the tracker, the reference point
    // taken off after each, puts the first touched point nowhere near the origin.
    Eigen::Matrix4d frameFirst = frame * plain;
    frameFirst.topRightCorner<3, 1>() -= reference;
    frameFirst = trackerMatrix * frameFirst;
    frameFirst.topRightCorner<3, 1>() -= reference;
    EXPECT_GT(frameFirst.col(3).head<3>().norm(), 100.0);
}

TEST_F(TransformedChain, RotaryTableTurnsTheChainBackByTheLastAxis)
{
    ArmRecord r = sixAxisArm();
    ArmTransforms& t = GetArmTransforms();
    Eigen::Matrix4d table = Eigen::Matrix4d::Identity();
    table.topLeftCorner<3, 3>() = Eigen::AngleAxisd(-0.4, Eigen::Vector3d::UnitX()).toRotationMatrix();
    table.topRightCorner<3, 1>() = Eigen::Vector3d(-300, 20, -80);
    for (int i = 0; i < 16; ++i)
        t.tableMatrix[i] = table(i / 4, i % 4);
    t.tableOffset = 0.3;
    double joints[kJointValues] = {1200, -3400, 560, 7800, -900, 2500};
    // The chain sees the last axis reduced by the offset (in degrees, 100 counts each).
    double reduced[kJointValues];
    std::copy(joints, joints + kJointValues, reduced);
    reduced[5] -= 0.3 / kDeg * 100;
    const Eigen::Matrix4d plain = chain(r, reduced);
    t.tableEnabled = 1;
    const double phi = (2500 / 100.0 - 0.3 / kDeg) * kDeg;
    Eigen::Matrix4d rz = Eigen::Matrix4d::Identity();
    rz.topLeftCorner<3, 3>() = Eigen::AngleAxisd(phi, Eigen::Vector3d::UnitZ()).toRotationMatrix();
    EXPECT_LT((chain(r, joints) - rz * table * plain).cwiseAbs().maxCoeff(), 1e-9);
}

TEST_F(TransformedChain, ApproachDirectionIsAUnitVector)
{
    ArmRecord r = sixAxisArm();
    r.kinematics.fill(0);
    r.approachDirection = 1;
    GetArmLink().portChosen = 1;
    auto at = [&](double x, double y) {
        r.kinematics[3] = float(x), r.kinematics[4] = float(y);
        const double joints[kJointValues] = {};
        chain(r, joints);
    };
    at(0, 0);
    at(2, 0);
    at(2, 3); // 3 mm from the last stored point, (1, 3) from the running middle
    const auto d = ApproachDirection();
    EXPECT_NEAR(std::hypot(d[0], d[1], d[2]), 1, 1e-12);
    EXPECT_NEAR(d[0] / d[1], 1.0 / 3, 1e-12);

    // The compensation moves the pose by the radius along the line of the stored points.
    double pose[16];
    poseAt({2, 3, 0}, pose);
    CompensateProbeRadius(pose, 2.5);
    EXPECT_NEAR(std::hypot(pose[3] - 2, pose[7] - 3, pose[11]), 2.5, 1e-9);

    // With one stored point since, the running direction itself moves the pose, by the radius.
    // (2, 7) is 4 mm from the last stored point and 5.52 mm from the running middle (1.5, 1.5): the
    // step over the 4 mm would be 1.38 long and move the pose 3.45 mm.
    at(2, 7);
    const auto running = ApproachDirection();
    poseAt({2, 7, 0}, pose);
    CompensateProbeRadius(pose, 2.5);
    EXPECT_NEAR(std::hypot(pose[3] - 2, pose[7] - 7, pose[11]), 2.5, 1e-9);
    EXPECT_NEAR(pose[3] - 2, 2.5 * running[0], 1e-9);
    GetArmLink().portChosen = 0;
}

} // namespace
} // namespace torvik
