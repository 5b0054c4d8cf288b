// The chain against independent compositions (a separate Denavit-Hartenberg product; rotations without quaternions).
#include "platform/message_box.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/tests/eigen_pose.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace torvik {
namespace {

// The chain's own degree (its stored angles are in these units).
constexpr double kDeg = 1 / 57.29577951308;

using test::matrixOf;

// Standard Denavit-Hartenberg: Rz(theta) Tz(d) Tx(a) Rx(alpha).
Eigen::Matrix4d dhReference(const ArmRecord& r, const std::array<double, 9>& angles, int frames)
{
    Eigen::Affine3d t = Eigen::Affine3d::Identity();
    for (int i = 0; i < frames; ++i) {
        // Four stored values make a frame: d, a, alpha and theta, the two lengths ahead of the two
        // angles.
        const double d = r.kinematics[size_t(4 * i)], a = r.kinematics[size_t(4 * i + 1)];
        const double alpha = r.kinematics[size_t(4 * i + 2)] * kDeg;
        // The joint angle is added to the stored theta. In the frame after the last axis angles
        // holds 0, so that frame turns by its stored value alone.
        const double theta = (r.kinematics[size_t(4 * i + 3)] + angles[size_t(i)]) * kDeg;
        t = t * Eigen::AngleAxisd(theta, Eigen::Vector3d::UnitZ()) * Eigen::Translation3d(0, 0, d) *
            Eigen::Translation3d(a, 0, 0) * Eigen::AngleAxisd(alpha, Eigen::Vector3d::UnitX());
    }
    return t.matrix();
}

// Frame f turns by Rx(a2) Ry(a1) Rz(a0); its translation is taken in its own turned axes.
Eigen::Matrix4d sixReference(const ArmRecord& r, const std::array<double, 9>& angles, int frames)
{
    const auto& k = r.kinematics;
    Eigen::Matrix3d orientation = Eigen::Matrix3d::Identity();
    Eigen::Vector3d p = Eigen::Vector3d::Zero();
    for (int f = 0; f < frames; ++f) {
        // A frame takes its stored angles from the block of the frame before it, but its
        // translation from its own block. Frame 0 has no block before it and turns by its joint
        // alone.
        double a0 = angles[size_t(f)], a1 = 0, a2 = 0;
        if (f > 0) {
            // With a rotating table the last frame leaves its joint out, because that count
            // belongs to the table. For six axes, frame 5 keeps its stored angles and translation
            // but ignores angles[5].
            a0 = k[size_t(6 * (f - 1))] + (r.rotatingTable && f == frames - 1 ? 0 : angles[size_t(f)]);
            a1 = k[size_t(6 * (f - 1) + 1)];
            a2 = k[size_t(6 * (f - 1) + 2)];
        }
        const Eigen::Matrix3d turn = (Eigen::AngleAxisd(a2 * kDeg, Eigen::Vector3d::UnitX()) *
                                      Eigen::AngleAxisd(a1 * kDeg, Eigen::Vector3d::UnitY()) *
                                      Eigen::AngleAxisd(a0 * kDeg, Eigen::Vector3d::UnitZ()))
                                         .toRotationMatrix();
        // The turn must be in before the translation is added; swapping the two statements would
        // measure the translation in the axes of the previous frame.
        orientation = orientation * turn;
        p += orientation * Eigen::Vector3d(k[size_t(6 * f + 3)], k[size_t(6 * f + 4)], k[size_t(6 * f + 5)]);
    }
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m.topLeftCorner<3, 3>() = orientation;
    m.topRightCorner<3, 1>() = p;
    return m;
}

class Kinematics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chain reads its counts per degree from this global object and its poses can enter
        // the approach history, so both start afresh for each test.
        GetArmReading() = ArmReading{};
        ResetApproachHistory();
    }
    // Besides the returned record this fills countsPerDegree in the global reading. A test that
    // sets up its arm in another way has to provide those factors itself.
    ArmRecord randomArm(int axes, int model, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> angle(-180, 180), length(-400, 400);
        ArmRecord r;
        r.axisCount = axes;
        r.modelType = model;
        const int per = model ? 6 : 4;
        // One frame more than there are axes is filled. In model 0 the last two of four values are
        // angles, in the other model the first three of six; the rest are lengths.
        for (int i = 0; i < per * (axes + 1); ++i)
            r.kinematics[size_t(i)] = (model ? (i % 6 < 3) : (i % 4 >= 2)) ? angle(rng) : length(rng);
        for (int i = 0; i < 8; ++i) {
            // The line counts differ from axis to axis, so a factor taken from the wrong axis
            // shows up in the pose.
            r.encoderLines[size_t(i)] = 9000 + 1000 * i;
            // An encoder line gives four counts: 9000 lines make 36000 counts a turn, or 100
            // counts per degree.
            GetArmReading().countsPerDegree[size_t(i)] = r.encoderLines[size_t(i)] * 4 / 360.0;
        }
        return r;
    }
    // The pose is stored row by row, with the translation at indices 3, 7 and 11.
    double pose_[16];
};

TEST_F(Kinematics, BothModelsMatchIndependentCompositions)
{
    // A fixed seed repeats the same arms on every run, so a failure can be reproduced.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> counts(-300000, 300000);
    for (int model : {0, 1})
        for (int axes : {5, 6, 7})
            for (bool table : {false, true})
                for (int trial = 0; trial < 20; ++trial) {
                    if (table && model == 0 && trial > 0)
                        continue;
                    ArmRecord r = randomArm(axes, model, rng);
                    r.rotatingTable = table;
                    double joints[kJointValues] = {};
                    std::array<double, 9> angles{};
                    for (int i = 0; i < axes; ++i) {
                        // Encoders deliver whole counts. The angle is worked out from the rounded
                        // value, the one the chain gets too.
                        joints[i] = std::round(counts(rng));
                        angles[size_t(i)] = joints[i] / GetArmReading().countsPerDegree[size_t(i)];
                    }
                    // The chain gets a copy of the stored values, so r still holds the originals
                    // for the reference.
                    auto k = r.kinematics;
                    ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose_);
                    // A rotating table shortens the chain by one frame.
                    const int frames = table ? axes : axes + 1;
                    const Eigen::Matrix4d expected =
                        model ? sixReference(r, angles, frames) : dhReference(r, angles, frames);
                    const Eigen::Matrix4d got = matrixOf(pose_);
                    ASSERT_LT((got - expected).cwiseAbs().maxCoeff(), 1e-9)
                        << "model " << model << " axes " << axes << " table " << table << "\n"
                        << got << "\n"
                        << expected;
                }
}

// The Denavit-Hartenberg chain keeps each frame's twist between poses and sums only the rows that move:
// its poses stay bit for bit those of the plain product of the frames' matrices through MatrixMultiply4,
// also when a twist changes between two poses.
TEST_F(Kinematics, DenavitHartenbergChainIsThePlainProductBitForBit)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> counts(-300000, 300000);
    for (int axes : {5, 6, 7})
        for (int trial = 0; trial < 6; ++trial) {
            ArmRecord r = randomArm(axes, 0, rng);
            // Index 4 * i + 2 is a frame's alpha. Trials 1, 3 and 5 change a different frame each
            // time, so a twist kept from an earlier pose would be noticed.
            if (trial % 2)
                r.kinematics[size_t(4 * (trial % axes) + 2)] += 7.5f; // a changed twist after the last pose
            double joints[kJointValues] = {};
            for (int i = 0; i < axes; ++i)
                joints[i] = std::round(counts(rng));
            auto k = r.kinematics;
            ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose_);
            double plain[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            for (int i = 0; i <= axes; ++i) {
                const double angle = i < axes ? joints[i] / GetArmReading().countsPerDegree[size_t(i)] : 0;
                const double d = k[size_t(4 * i)], a = k[size_t(4 * i + 1)];
                // The division has to stay a division: multiplying by the reciprocal can round
                // differently in the last bit, and the comparison below forgives none.
                const double alpha = k[size_t(4 * i + 2)] / kDegreesPerRadian;
                const double theta = (k[size_t(4 * i + 3)] + angle) / kDegreesPerRadian;
                const double ct = std::cos(theta), st = std::sin(theta), ca = std::cos(alpha), sa = std::sin(alpha);
                // Rz(theta) Tz(d) Tx(a) Rx(alpha) multiplied out, row by row.
                const double t[16] = {ct, -ca * st, sa * st, a * ct, st, ca * ct, -sa * ct, a * st,
                                      0,  sa,       ca,      d,      0,  0,       0,        1};
                double next[16];
                // The product goes to its own buffer, so plain is not overwritten while it is
                // still a factor.
                MatrixMultiply4(plain, t, next);
                std::copy(next, next + 16, plain);
            }
            // Comparing the bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
            EXPECT_EQ(std::memcmp(pose_, plain, sizeof plain), 0) << "axes " << axes << " trial " << trial;
        }
}

TEST_F(Kinematics, SixAxisChainOfPureHeightsIsStraightUp)
{
    std::mt19937 rng(1);
    // The random values are wiped at once; the call is here for the counts per degree it sets.
    ArmRecord r = randomArm(6, 0, rng);
    r.kinematics.fill(0);
    // Seven frames for six axes, each 100 long along z, add up to the 700 at index 11.
    for (int i = 0; i < 7; ++i)
        r.kinematics[size_t(4 * i)] = 100;
    const double joints[kJointValues] = {};
    auto k = r.kinematics;
    ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose_);
    const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 700, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pose_[i], expected[i], 1e-12) << i;
}

TEST_F(Kinematics, ThermalCorrectionScalesTheListedValues)
{
    // c1 lists the indices that follow the second sensor with the second coefficient, c2 those
    // that follow the third sensor with the third. c0 takes the first coefficient, but also with
    // the third sensor.
    struct Case {
        int model, axes;
        std::vector<int> c1, c2, c0;
    } cases[] = {
        {1, 5, {9}, {23}, {35}}, {1, 6, {17}, {29}, {41, 38}}, {0, 5, {5}, {12}, {20}}, {0, 6, {8}, {16}, {24}}};
    for (const Case& c : cases) {
        ArmRecord r;
        r.modelType = c.model;
        r.axisCount = c.axes;
        r.referenceTemperature = {21, 21, 21};
        r.expansionCoefficient = {0.00001, 0.000024, 0.00003};
        // Distinct values other than zero make a factor applied to a wrong index visible.
        for (size_t i = 0; i < 60; ++i)
            r.kinematics[i] = float(100 + i);
        auto k = r.kinematics;
        // Against the reference of 21 the second sensor is 10 degrees up and the third 5. The
        // first is at 99, far enough off to spoil the result if it were used.
        ApplyThermalCorrection(r, {99, 31, 26}, k.data());
        for (size_t i = 0; i < 60; ++i) {
            double factor = 1;
            if (std::count(c.c1.begin(), c.c1.end(), int(i)))
                factor = 1 + 0.000024 * 10;
            if (std::count(c.c2.begin(), c.c2.end(), int(i)))
                factor = 1 + 0.00003 * 5;
            if (std::count(c.c0.begin(), c.c0.end(), int(i)))
                factor = 1 + 0.00001 * 5;
            // The product is formed in double and rounded to float once, so exact equality can be
            // asked for.
            EXPECT_EQ(k[i], float(double(r.kinematics[i]) * factor)) << c.model << " " << c.axes << " " << i;
        }
        // At the reference temperatures, whatever t0 says, nothing changes.
        auto same = r.kinematics;
        ApplyThermalCorrection(r, {-40, 21, 21}, same.data());
        EXPECT_EQ(same, r.kinematics);
    }
    // The default coefficients and reference with all sensors at 31 degrees: lengths grow by 1.00024.
    ArmRecord d;
    d.axisCount = 6;
    d.referenceTemperature = {21, 21, 21};
    d.kinematics[8] = 500;
    auto k = d.kinematics;
    ApplyThermalCorrection(d, {31, 31, 31}, k.data());
    // Index 8 follows the second sensor for six axes of model 0: 10 degrees at the default
    // 0.000024 turn 500 into 500.12.
    EXPECT_EQ(k[8], float(500 * 1.00024));
}

TEST_F(Kinematics, AxisTwoCorrectionAndItsZeroCoefficient)
{
    std::mt19937 rng(2);
    ArmRecord r = randomArm(6, 0, rng);
    double joints[kJointValues] = {1000, 20000, 3000, 0, 0, 0};
    auto k = r.kinematics;
    double plain[16];
    ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, plain);
    r.axis2Correction = 1;
    r.axis2Coefficient = 0;
    ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose_);
    // With a zero coefficient the result must be identical, not just close, to the pose without
    // the correction.
    EXPECT_EQ(std::vector<double>(pose_, pose_ + 16), std::vector<double>(plain, plain + 16));
    r.axis2Coefficient = 50;
    ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose_);
    // The correction adds coefficient / 10000 times the sum of the axis's encoder lines and its
    // count. randomArm gives axis 2 10000 lines, so 0.005 * 30000 = 150 is added and the count
    // becomes 20150.
    double corrected[kJointValues] = {1000, 20000 + 50.0 / 10000 * (10000 + 20000), 3000};
    // The counts are already corrected by hand here; left on, the correction would be applied
    // twice.
    r.axis2Correction = 0;
    double expected[16];
    ArmForwardKinematics(r, k.data(), corrected, {21, 21, 21}, expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pose_[i], expected[i], 1e-12);
}

TEST_F(Kinematics, ComputePositionRefusesWithoutTabAndBeyondNineCounts)
{
    std::vector<std::u16string> boxes;
    // The handler refers to the local boxes, so the previous one must be back in place before this
    // test returns.
    auto previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::IDOK;
    });
    const int counts[10] = {};
    GetTabState().loaded = false;
    EXPECT_EQ(ComputePosition(6, counts, pose_), kPoseNoTab);
    EXPECT_EQ(boxes, (std::vector<std::u16string>{u"_TAB file not loaded"}));
    GetTabState().loaded = true;
    EXPECT_EQ(ComputePosition(10, counts, pose_), kPoseTooManyCounts);
    EXPECT_EQ(ComputePosition(-1, counts, pose_), kPoseTooManyCounts);
    std::mt19937 rng(3);
    // ComputePosition works on the global active record, so the arm is placed there.
    GetActiveArmRecord() = randomArm(6, 1, rng);
    const int some[9] = {100, -200, 300, -400, 500, -600, 7, 8, 9};
    EXPECT_EQ(ComputePosition(9, some, pose_), kPoseOk);
    EXPECT_EQ(GetArmReading().joints[8], 9);
    EXPECT_EQ(ComputePosition(2, some, pose_), kPoseOk);
    // The call before left 300 in this joint. Passing two counts must set the others to zero.
    EXPECT_EQ(GetArmReading().joints[2], 0);
    GetActiveArmRecord() = ArmRecord{};
    GetTabState() = TabState{};
    platform::setMessageBoxHandler(previous);
}

TEST_F(Kinematics, ApproachDirectionStoresMovesBeyondTheirDistances)
{
    std::mt19937 rng(4);
    ArmRecord r = randomArm(6, 1, rng);
    r.kinematics.fill(0);
    r.approachDirection = 1;
    // The fixture's SetUp does not reset the link, so the test puts this field back to 0 itself.
    GetArmLink().portChosen = 1;
    // With the stored values and joints at zero nothing turns, so the pose changes in x alone.
    auto at = [&](double x) {
        r.kinematics[3] = float(x); // the base frame's translation moves the probe along x
        auto k = r.kinematics;
        const double joints[kJointValues] = {};
        ArmForwardKinematics(r, k.data(), joints, {21, 21, 21}, pose_);
    };
    at(0);
    // The starting direction is taken as it comes; the next step just has to leave it unchanged.
    const auto initial = ApproachDirection();
    at(0.2);
    EXPECT_EQ(ApproachDirection(), initial) << "0.2 mm stores nothing";
    at(2.0);
    const auto d = ApproachDirection();
    // The move was 2 mm and the component is 1, so the result is a unit vector and not the
    // distance covered.
    EXPECT_NEAR(d[0], 1.0, 1e-6);
    EXPECT_NEAR(d[1], 0.0, 1e-12);
    GetArmLink().portChosen = 0;
}

} // namespace
} // namespace torvik
