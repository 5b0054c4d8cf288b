// The sphere-scan entries: stripes to tables with thinning, one and two cameras, the calibration's new offset.
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/sphere_identification.h"
#include "framework/calibration/tests/calfile_test_support.h"
#include "framework/calibration/tests/grid_calibration.h"
#include "framework/calibration/tests/sphere_scene.h"

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "platform/log.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ident_test;

namespace {

// Runs the sphere identification on synthetic scans whose mounting, sphere centre and camera
// offset are known, and compares the results with them; one separate test covers the pose check
// and the sorting. The scene generators make noisy arcs, which reach the identification either as
// point and pose tables or as stripes through SceneSource. The fixtures record message ids, texts
// and log output, so a test can also tell which stages ran. The two-camera tests work from lines_
// and t_, which have to be rebuilt in that order after a change to the scene or to cameraB_.
CQD_Matrix ToMatrix(const Rigid& r)
{
    // ToColumnMajor leaves the bottom row alone, so that row comes from CQD_Matrix's default
    // constructor.
    CQD_Matrix m;
    ToColumnMajor(r, m.m);
    return m;
}

// A positioning window's stripes: machine points measured with the mounting then in force.
class SceneSource : public SphereStripeSource {
public:
    SceneSource(const std::vector<SceneLine>& lines, const Rigid& currentMounting)
    {
        for (const SceneLine& l : lines) {
            Stripe s{ToMatrix(l.pose), {}};
            for (const Vec& p : l.points) {
                // Applied right to left: the scanner point goes through the mounting, then the
                // pose. With a mounting other than the scene's own, the machine points are
                // displaced, as in a real scan made before identification.
                const Vec w = (l.pose * currentMounting)(p);
                s.points.emplace_back(w[0], w[1], w[2], 1);
            }
            stripes_.push_back(std::move(s));
        }
    }
    int StripeCount() const override { return int(stripes_.size()); }
    bool Position(int i, CQD_Matrix& position) const override
    {
        // The absent stripe is still included in StripeCount; it is recognised by this false, and
        // position stays untouched.
        if (absent_ == i)
            return false;
        position = stripes_[size_t(i)].position;
        return true;
    }
    void ValidPoints(int i, std::vector<CQD_CameraPoint>& points) const override { points = stripes_[size_t(i)].points; }

    struct Stripe {
        CQD_Matrix position;
        std::vector<CQD_CameraPoint> points;
    };
    std::vector<Stripe> stripes_;
    // -1 matches no index, so every stripe is present until a test sets this.
    int absent_ = -1;
};

class SphereIdentificationTest : public calfile_test::CalFileTest {
protected:
    void SetUp() override
    {
        CalFileTest::SetUp();
        // The tuning is shared state that tests modify, so it is reset here and again in TearDown;
        // otherwise one test's limit would carry over to the next.
        CurrentIdentTuning() = IdentTuning();
        reporter_.message = [this](const IdentMessage& m) {
            ids_.push_back(m.id);
            texts_.push_back(platform::toUtf8(m.text));
        };
        tee_ = platform::addLogTee([this](std::string_view line) { log_ += line; });
    }
    void TearDown() override
    {
        // The tee's lambda holds this fixture's pointer, so it has to go before the fixture is
        // destroyed.
        platform::removeLogTee(tee_);
        CurrentIdentTuning() = IdentTuning();
        CalFileTest::TearDown();
    }
    bool Has(int id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

    IdentReporter reporter_;
    std::vector<int> ids_;
    std::vector<std::string> texts_;
    std::string log_;
    int tee_ = 0;
};

// Distances are in mm and the rotation difference in degrees, both far tighter than the starting
// errors the tests use.
void ExpectMounting(const CQD_Matrix& found, const CQD_Point& centre, const SphereScene& scene)
{
    const Rigid m = FromColumnMajor(found.m);
    EXPECT_LT(Distance(m.t, scene.mounting.t), 0.01);
    EXPECT_LT(RotationDifference(m, scene.mounting), 0.005);
    EXPECT_LT(Distance({centre.x, centre.y, centre.z}, scene.centre), 0.01);
}

} // namespace

TEST(SphereIdentificationTables, ValidPosesAndSorting)
{
    CQD_Matrix rotation;
    rotation.EulerToMatrix(10, 20, 30, 40, 50, 60);
    // Elements are column-major: 3 is the bottom of the first column, 15 the last corner, and -1
    // changes nothing. The bottom row is compared exactly, so 1e-12 fails there, while a relative
    // change of 1e-8 in element 0 passes.
    struct Case {
        const char* what;
        int element;
        double value;
        bool valid;
    } cases[] = {{"a rotation", -1, 0, true},
                 {"bottom row not exactly 0", 3, 1e-12, false},
                 {"element 15 not 1", 15, 0.999999, false},
                 {"a column stretched by 1e-8", 0, rotation.m[0] * (1 + 1e-8), true},
                 {"a column stretched by 1e-6", 0, rotation.m[0] * 1.000001 + 1e-4, false}};
    for (const Case& c : cases) {
        CQD_Matrix m = rotation;
        if (c.element >= 0)
            m.m[c.element] = c.value;
        EXPECT_EQ(IsValidPose(m.m), c.valid) << c.what;
    }

    // Rows sorted by x within each stripe; equal x keep their order (told apart by column 3).
    const double rows[][5] = {{1, 1, 3, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 2, 0}, {2, 1, 0, 0, 0}, {2, 1, -1, 0, 0}};
    CMatrix t(5, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            t.SetAt(c, r, rows[r][c]);
    SortPointsWithinStripes(t);
    // Stripe 1's x values 3, 1, 1 become 1, 1, 3, with the equal ones still in the order 1, 2 of
    // column 3. Stripe 2's -1 is the smallest x of all but stays behind stripe 1.
    const double x[5] = {1, 1, 3, -1, 0}, y[5] = {1, 2, 0, 0, 0};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(t.GetAt(2, r), x[r]) << r;
        EXPECT_EQ(t.GetAt(3, r), y[r]) << r;
    }
}

TEST_F(SphereIdentificationTest, ScanStripesAreThinnedAndIdentified)
{
    SphereScene scene;
    scene.poses = 90;
    scene.spacing = 0.25;
    const std::vector<SceneLine> lines = GenerateLines(scene);
    // The scan was measured with a mounting 2 mm and a few degrees off the truth.
    const Rigid current = FromPose(14, -33, 158, Radians(22), Radians(73), Radians(-12));
    SceneSource source(lines, current);
    source.absent_ = 3;  // a missing stripe neither counts nor gets a number
    // Low enough to force thinning: every second of the 89 present stripes would still leave at
    // least 44, while every third brings the number below 40.
    CurrentIdentTuning().MAXLASERLINE = 40;
    // Passed both ways: it goes in as the mounting the stripes were measured with and comes back
    // as the identified one.
    CQD_Matrix mounting = ToMatrix(current);
    CQD_Point centre;
    CMatrix points, poses;
    int steps = 0;
    reporter_.step = [&] { ++steps; };
    ASSERT_TRUE(RunSphereIdentification(mounting, centre, 25, true, 0, points, poses, reporter_, source, false, nullptr))
        << log_;
    ExpectMounting(mounting, centre, scene);
    // 89 stripes of over 50 points: every third used, stripe 3 absent, so 29 numbered of 90.
    ASSERT_FALSE(ids_.empty());
    EXPECT_EQ(ids_[0], kIdentLinesKept);
    EXPECT_EQ(texts_[0], "Filtering: 29/90 laser lines kept");
    // The run fills the pose table itself, with one row for each stripe kept rather than for each
    // one scanned.
    EXPECT_EQ(poses.GetNumRows(), 29);
    EXPECT_GT(steps, 5);
}

TEST_F(SphereIdentificationTest, OneCameraWithoutOrientationSortsAndIdentifies)
{
    SphereScene scene;
    scene.orientation = false;
    std::vector<SceneLine> lines = GenerateLines(scene);
    // The arcs are generated from -160 to -20 degrees, so x rises along them; reversing the points
    // gives the sort real work.
    for (SceneLine& l : lines)
        std::reverse(l.points.begin(), l.points.end());
    Tables t = ToTables(lines, false);
    CQD_Matrix mounting;
    CQD_Point centre;
    // An impossible start value, so a run that leaves sigma unset fails the check below.
    double sigma = -1;
    ASSERT_TRUE(IdentifySensorMounting(mounting, centre, sigma, t.points, t.poses, 25, false, 0, 1e-5, reporter_, false,
                                       nullptr));
    EXPECT_NE(log_.find("Début du tri...Fin du tri"), std::string::npos);
    // With translations alone, moving the sphere and the mounting together changes no measurement,
    // so just their difference can be found. The convention is to return it as the centre and its
    // negative as the mounting's translation.
    EXPECT_EQ(mounting.m[12], -centre.x);
    EXPECT_NEAR(sigma, scene.noise, 0.001);
}

class TwoCameraTest : public SphereIdentificationTest {
protected:
    void SetUp() override
    {
        SphereIdentificationTest::SetUp();
        // The two-camera model, whose file carries the offset of camera 2.
        calibration_ = calibration_test::MakeGridCalibration(1, {}, u"Brisel BR60");
        auto second = calibration_test::MakeGridCalibration(2, {}, u"Brisel BR60");
        // Moves the second camera's imager into calibration_; the one it replaces goes away with
        // second at the end of SetUp.
        std::swap(calibration_->m_Imageur2, second->m_Imageur2);
        calibration_->m_HasImageur2 = true;
        calibration_->m_BiCamera = true;
        calibration_->m_SourceLaserU = 0;
        calibration_->m_SourceLaserV = 0;
        calibration_->m_WidthMaxSq = 1;
        calibration_->m_DepthMaxSq = 0.04;
        calibration_->m_QFactorMax = 100;
        // Names the file without creating it, so its existence later shows that a run stored the
        // offset.
        calibration_->m_FileName = CQD_String(platform::fromUtf8(Path("two.cal")));
        // A turn about z and a shift without a z part keep camera 2's points in the shared laser
        // plane z = 0.
        cameraB_ = AxisRotation(2, Radians(3));
        cameraB_.t = {0.8, -1.5, 0};
        lines_ = GenerateTwoCameraLines(scene_, cameraB_);
        t_ = ToTables(lines_, true);
    }
    bool Run(CQD_Calibration* calibration)
    {
        // 25 is the sphere's diameter, twice the scene's radius of 12.5. The true after it says
        // that the poses carry angles.
        return IdentifySensorMounting(mounting_, centre_, sigma_, t_.points, t_.poses, 25, true, 0, 1e-5, reporter_,
                                      true, calibration);
    }

    SphereScene scene_;
    Rigid cameraB_;
    std::vector<TwoCameraLine> lines_;
    Tables t_;
    std::unique_ptr<CQD_Calibration> calibration_;
    CQD_Matrix mounting_;
    CQD_Point centre_;
    double sigma_ = -1;
};

TEST_F(TwoCameraTest, BothCamerasGiveTheMountingAndTheNewOffset)
{
    ASSERT_TRUE(Run(calibration_.get())) << log_;
    ExpectMounting(mounting_, centre_, scene_);
    EXPECT_NEAR(sigma_, scene_.noise, 0.0015);
    // m_MatrixAB has the same direction as cameraB_: from camera 2's frame to camera 1's.
    const Rigid ab = FromColumnMajor(calibration_->m_MatrixAB.m);
    EXPECT_LT(Distance(ab.t, cameraB_.t), 0.01);
    EXPECT_LT(RotationDifference(ab, cameraB_), 0.005);
    EXPECT_GT(calibration_->m_ABYear, 2000);
    EXPECT_TRUE(Has(kIdentCameraA) && Has(kIdentCameraB) && Has(kIdentCentreDeviation));
    EXPECT_EQ(std::count(ids_.begin(), ids_.end(), int(kIdentInterCameraDeflection)), 2);

    // The file holds the new offset.
    CQD_Calibration stored;
    ASSERT_TRUE(ReadCalibrationFile(stored, calibration_->m_FileName, false));
    const Rigid fromFile = FromColumnMajor(stored.m_MatrixAB.m);
    EXPECT_LT(Distance(fromFile.t, cameraB_.t), 0.01);
    EXPECT_LT(RotationDifference(fromFile, cameraB_), 0.005);
}

TEST_F(TwoCameraTest, TranslationOnlyPosesGiveTheOffsetToo)
{
    scene_.orientation = false;
    lines_ = GenerateTwoCameraLines(scene_, cameraB_);
    t_ = ToTables(lines_, false);
    // Called directly because Run passes true for orientation, while this pose table holds zero
    // angles.
    ASSERT_TRUE(IdentifySensorMounting(mounting_, centre_, sigma_, t_.points, t_.poses, 25, false, 0, 1e-5, reporter_,
                                       true, calibration_.get()))
        << log_;
    EXPECT_EQ(mounting_.m[12], -centre_.x);
    const Rigid found = FromColumnMajor(mounting_.m);
    EXPECT_LT(RotationDifference(found, scene_.mounting), 0.005);
    // With the default scene this is (400 - 12, -150 + 35, 80 - 160) = (388, -115, -80).
    const Vec relative{scene_.centre[0] - scene_.mounting.t[0], scene_.centre[1] - scene_.mounting.t[1],
                       scene_.centre[2] - scene_.mounting.t[2]};
    EXPECT_LT(Distance({centre_.x, centre_.y, centre_.z}, relative), 0.01);
    const Rigid ab = FromColumnMajor(calibration_->m_MatrixAB.m);
    EXPECT_LT(Distance(ab.t, cameraB_.t), 0.01);
    EXPECT_LT(RotationDifference(ab, cameraB_), 0.005);
    EXPECT_FALSE(Has(kIdentCentreDeviation)) << "reported with orientation only";
}

TEST_F(TwoCameraTest, WithoutAReadableCalibrationTheJointRunTakesThePointsUnmerged)
{
    // Camera 2's points already in camera 1's frame: the joint run on them as they are finds the mounting.
    cameraB_ = Rigid{};
    lines_ = GenerateTwoCameraLines(scene_, cameraB_);
    t_ = ToTables(lines_, true);
    // A null calibration is reported but does not stop the run, which still has to succeed.
    ASSERT_TRUE(Run(nullptr)) << log_;
    EXPECT_TRUE(Has(kIdentInvalidCalibration));
    EXPECT_FALSE(Has(kIdentInterCameraDeflection)) << "no offset without a calibration";
    ExpectMounting(mounting_, centre_, scene_);
    EXPECT_FALSE(std::filesystem::exists(Path("two.cal")));
}

TEST_F(TwoCameraTest, TheNewOffsetIsStoredBeforeTheJointRun)
{
    // Seen from the joint run's first step: the file and the caller's object already hold the new offset.
    int deflections = 0;
    bool seen = false;
    // Replaces the fixture's handler, so ids_ is still filled but texts_ is not.
    reporter_.message = [&](const IdentMessage& m) {
        ids_.push_back(m.id);
        deflections += m.id == kIdentInterCameraDeflection;
    };
    reporter_.step = [&] {
        // Two deflection messages mark the offset as finished, so the next step belongs to the
        // joint run; seen limits the check to that first step.
        if (deflections != 2 || seen)
            return;
        seen = true;
        CQD_Calibration stored;
        // A failed ASSERT leaves this lambda, not the test, but the failure is still recorded.
        ASSERT_TRUE(ReadCalibrationFile(stored, calibration_->m_FileName, false));
        const Rigid fromFile = FromColumnMajor(stored.m_MatrixAB.m);
        EXPECT_LT(Distance(fromFile.t, cameraB_.t), 0.01);
        // Exact equality: the file has to give back the very matrix held in memory, whereas the
        // known offset is met within a tolerance.
        EXPECT_TRUE(stored.m_MatrixAB == calibration_->m_MatrixAB);
    };
    ASSERT_TRUE(Run(calibration_.get())) << log_;
    // Without this the test would pass even if no step followed the two messages.
    EXPECT_TRUE(seen);
}

TEST_F(TwoCameraTest, CameraOnePointsAloneFailAtCameraB)
{
    for (TwoCameraLine& l : lines_)
        l.pointsB.clear();
    t_ = ToTables(lines_, true);
    // Copied before the run, to show that a failure at camera 2 leaves the caller's offset as it
    // was.
    const CQD_Matrix ab = calibration_->m_MatrixAB;
    EXPECT_FALSE(Run(calibration_.get()));
    EXPECT_TRUE(Has(kIdentCameraB));
    EXPECT_FALSE(Has(kIdentCentreDeviation));
    EXPECT_TRUE(calibration_->m_MatrixAB == ab);
    EXPECT_FALSE(std::filesystem::exists(Path("two.cal")));
}
