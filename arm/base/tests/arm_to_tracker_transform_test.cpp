// The arm-to-tracker transform against an independent SVD fit, its refusals, and its file.
#include "arm/base/arm_to_tracker_transform.h"

#include "platform/paths.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using Point = ArmToTrackerTransform::Point;

Eigen::Matrix4d matrixOf(const double t[16])
{
    return Eigen::Map<const Eigen::Matrix4d>(t); // column-major, as stored
}

// Tracker points are the arm points moved by a known rigid motion; the slots of one set are shuffled.
struct Reflectors {
    ArmToTrackerTransform record;
    // The motion that made the tracker points, which Compute should find again.
    Eigen::Matrix4d truth;
};

// order[i] names the arm point whose image goes into tracker slot i: with {2,0,3,1}, tracker slot
// 0 holds the moved arm point 2. `order` needs n entries, a permutation of 0 to n-1.
Reflectors reflectors(int n, std::mt19937& rng, const std::vector<int>& order)
{
    std::uniform_real_distribution<double> v(-800, 800);
    Reflectors out;
    // Rotates by 0.9 rad about a tilted axis first, then translates; a swapped order or a
    // transposed rotation would therefore give a different matrix.
    Eigen::Affine3d motion =
        Eigen::Translation3d(1200, -300, 450) * Eigen::AngleAxisd(0.9, Eigen::Vector3d(0.2, -0.5, 1).normalized());
    out.truth = motion.matrix();
    std::vector<Eigen::Vector3d> arm;
    for (int i = 0; i < n; ++i)
        arm.emplace_back(v(rng), v(rng), v(rng));
    for (int i = 0; i < n; ++i) {
        const Eigen::Vector3d a = arm[size_t(i)], t = motion * arm[size_t(order[size_t(i)])];
        out.record.armPoints[size_t(i)] = {a.x(), a.y(), a.z()};
        out.record.trackerPoints[size_t(i)] = {t.x(), t.y(), t.z()};
        out.record.armValid[size_t(i)] = out.record.trackerValid[size_t(i)] = 1;
    }
    return out;
}

// Least-squares fit over all n pairs, arm to tracker, with scaling turned off. Column i must hold
// the same reflector in both sets, so it is meaningful only after Compute has rewritten the slots.
Eigen::Matrix4d svdFit(const ArmToTrackerTransform& r, int n)
{
    Eigen::Matrix3Xd a(3, n), t(3, n);
    for (int i = 0; i < n; ++i) {
        a.col(i) << r.armPoints[size_t(i)].x, r.armPoints[size_t(i)].y, r.armPoints[size_t(i)].z;
        t.col(i) << r.trackerPoints[size_t(i)].x, r.trackerPoints[size_t(i)].y, r.trackerPoints[size_t(i)].z;
    }
    return Eigen::umeyama(a, t, false);
}

TEST(ArmToTracker, ShuffledPairsGiveTheSvdFit)
{
    std::mt19937 rng(61);
    // Covers four and three reflectors, shuffled and, once, already in order.
    for (const auto& order :
         std::vector<std::vector<int>>{{2, 0, 3, 1}, {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 2, 0}, {2, 1, 0}}) {
        const int n = int(order.size());
        Reflectors r = reflectors(n, rng, order);
        std::u16string message;
        ASSERT_EQ(r.record.Compute(message), ArmToTrackerTransform::kComputed) << platform::toUtf8(message);
        // rfind from position 0 tests for a prefix; the numbers of the best triple may differ from
        // case to case.
        EXPECT_EQ(message.rfind(u"Computation succeeded. Best SMRs are {", 0), 0u);
        // The points are moved exactly, so side lengths differ only by rounding and the mean
        // prints as zero.
        EXPECT_NE(message.find(u"average deviation of 0.000 mm."), std::u16string::npos);
        // After the match slot i of both sets holds one reflector: the fit of the pairs is the transform.
        const Eigen::Matrix4d fit = svdFit(r.record, n);
        EXPECT_LT((matrixOf(r.record.transform) - fit).cwiseAbs().maxCoeff(), 1e-9);
        // The fit alone would not show a wrong assignment, since it uses the pairs Compute chose.
        // The known motion does, and it also fixes the direction from arm to tracker.
        EXPECT_LT((matrixOf(r.record.transform) - r.truth).cwiseAbs().maxCoeff(), 1e-9);
    }
}

TEST(ArmToTracker, RefusalsAndTheirMessages)
{
    std::mt19937 rng(62);
    std::u16string message;
    Reflectors moved = reflectors(4, rng, {0, 1, 2, 3});
    // Shifting one point changes its distances to the other three, so the sorted squares no longer
    // agree within 200 mm^2.
    moved.record.trackerPoints[2].x += 40; // not the same reflector any more
    // Zero, from the identity the constructor sets; the refusal has to leave it so.
    const auto before = moved.record.transform[12];
    EXPECT_EQ(moved.record.Compute(message), ArmToTrackerTransform::kPointsDoNotMatch);
    EXPECT_EQ(message, u"The probed points do not match with the tracked points.");
    EXPECT_EQ(moved.record.transform[12], before);

    Reflectors few = reflectors(3, rng, {0, 1, 2});
    // Two valid tracker points against three arm points: the count comparison comes first, so this
    // is reported rather than the shortage.
    few.record.trackerValid[2] = 0;
    EXPECT_EQ(few.record.Compute(message), ArmToTrackerTransform::kCountsDiffer);
    EXPECT_EQ(message, u"The numbers of tracker points (2) and arm points (3) do not match.");
    // With two on each side the counts agree, and the minimum of three is checked next.
    few.record.armValid[2] = 0;
    EXPECT_EQ(few.record.Compute(message), ArmToTrackerTransform::kTooFewTrackerPoints);
    EXPECT_EQ(message, u"Not enough tracker points. Only 2 were found while at least 3 are needed.");

    // Pair lengths of 100.0 and 100.1 mm: their squares differ by 20 mm^2.
    ArmToTrackerTransform similar;
    // The squares are 10000, 10020.01 and 20020.01. The second is only 20.01 above the first,
    // within the 25 that is refused.
    const Point p[3] = {{0, 0, 0}, {100.0, 0, 0}, {0, 100.1, 0}};
    for (size_t i = 0; i < 3; ++i) {
        // Identical sets have no mismatch at any rank, which leaves the spacing check as the only
        // possible refusal.
        similar.armPoints[i] = similar.trackerPoints[i] = p[i];
        similar.armValid[i] = similar.trackerValid[i] = 1;
    }
    EXPECT_EQ(similar.Compute(message), ArmToTrackerTransform::kSimilarDistances);
    EXPECT_EQ(message, u"At least two couples of SMRs have approximately the same distance.");
}

class TrackerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests run side by side: each has a data folder of its own (read once per process).
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("tracker-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        // Asked for only after the environment variable is set, so that the path can lie in this
        // test's folder.
        path_ = platform::nativePath(trackerInfoFilePath());
        // write() opens the file directly and would not create a missing folder.
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a test reads it.
    void write(const std::string& text) { std::ofstream(path_) << text; }
    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(TrackerFile, WrittenThenReadWithItsPrecisionAndSlotsPacked)
{
    ArmToTrackerTransform r;
    r.enabled = true;
    r.trackerModel = 1;
    // Nine decimals, as many as the file keeps for a point.
    r.armPoints[1] = {1.123456789, -2.5, 3};
    r.armValid[1] = 1;
    // Slots 1 and 3 are used and 0 and 2 left empty, to show that the gaps close on reading.
    r.armPoints[3] = {4, 5, 6.000000001};
    r.armValid[3] = 1;
    r.trackerPoints[0] = {7, 8, 9};
    r.trackerValid[0] = 1;
    // Not a rigid transform, which neither writing nor reading checks. All sixteen values differ,
    // so swapped rows and columns would be noticed.
    for (int i = 0; i < 16; ++i)
        r.transform[i] = 0.1234567890123456 * (i + 1);
    ASSERT_TRUE(WriteTrackerInfo(r));
    ArmToTrackerTransform back;
    ASSERT_TRUE(ReadTrackerInfo(back));
    EXPECT_TRUE(back.loaded);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.trackerModel, 1);
    EXPECT_EQ(back.armCount, 2);
    EXPECT_EQ(back.armValid[0] + back.armValid[1] + back.armValid[2], 2);
    EXPECT_NEAR(back.armPoints[0].x, 1.123456789, 1e-9) << "packed in front";
    EXPECT_NEAR(back.armPoints[1].z, 6.000000001, 1e-9);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back.transform[i], r.transform[i], 1e-15) << i;
    // Binary mode and getline keep the '\r', so the comparison also covers the CRLF ending.
    std::ifstream in(path_, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "# QuendaArm+Tracker Transform enable (0 = No; 1 = Yes):\r");
}

TEST_F(TrackerFile, MalformedFilesResetTheRecord)
{
    const std::string rows = "1 0 0 10\n0 1 0 20\n0 0 1 30\n0 0 0 1\n";
    // A valid file with plain '\n' endings, no points, and a comment and a blank line between the
    // matrix rows.
    write("1\n0\n0\n0\n1 0 0 10\n# a comment between rows\n\n0 1 0 20\n0 0 1 30\n0 0 0 1\n");
    ArmToTrackerTransform r;
    ASSERT_TRUE(ReadTrackerInfo(r));
    EXPECT_EQ(r.transform[12], 10);
    EXPECT_EQ(r.transform[14], 30);
    // Three faults: a point count of 5 where four is the most, a first matrix row with three
    // numbers, and a file that ends after one row.
    for (const std::string& bad :
         {std::string("1\n5\n1 2 3\n1 2 3\n1 2 3\n1 2 3\n1 2 3\n0\n0\n") + rows,
          std::string("1\n0\n0\n0\n1 0 0\n0 1 0 20\n0 0 1 30\n0 0 0 1\n"), std::string("1\n0\n0\n0\n1 0 0 10\n")}) {
        write(bad);
        ArmToTrackerTransform b;
        // Switched on beforehand, so the check below proves that the failed read cleared it.
        b.enabled = true;
        EXPECT_FALSE(ReadTrackerInfo(b));
        EXPECT_FALSE(b.enabled);
        EXPECT_TRUE(b.loaded);
        EXPECT_EQ(b.armCount, 0);
        EXPECT_EQ(b.transform[12], 0);
    }
    // A missing file gives the same result as a malformed one: false, yet marked as loaded.
    std::filesystem::remove(path_);
    ArmToTrackerTransform none;
    EXPECT_FALSE(ReadTrackerInfo(none));
    EXPECT_TRUE(none.loaded);
}

} // namespace
