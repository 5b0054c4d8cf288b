// The transform page and the close sequence: computations shown, the file saved and read back, the save question.
#include "tracker/compute_dlg.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "torvik/link/tracker_transform_file.h"
#include "tracker/api_tracker_dlg.h"
#include "tracker/arm_dlg.h"
#include "tracker/main_dlg.h"
#include "tracker/simulated_tracker.h"
#include "tracker/tests/fake_arm_plugin.h"
#include "tracker/tests/trackmate_fixture.h"

#include <cmath>
#include <filesystem>
#include <random>

namespace {

using Point = ArmToTrackerTransform::Point;

// A rigid motion written out: rotation about z by `a`, then about x by `b`, then a translation.
struct Motion {
    // Angles are in radians. The origin maps to t, which makes the translation easy to check by
    // hand.
    double a = 0.7, b = -0.4, t[3] = {2200.5, -350.25, -790.0};
    Point operator()(const Point& p) const
    {
        // Turning about z leaves z alone, so the next step uses p.z directly with the turned y1.
        const double x1 = std::cos(a) * p.x - std::sin(a) * p.y, y1 = std::sin(a) * p.x + std::cos(a) * p.y;
        const double y2 = std::cos(b) * y1 - std::sin(b) * p.z, z2 = std::sin(b) * y1 + std::cos(b) * p.z;
        return {x1 + t[0], y2 + t[1], z2 + t[2]};
    }
};

// Applies a 4x4 matrix stored by columns: row r, column c is m[4 * c + r], so the translation sits
// in m[12], m[13] and m[14]. An identity with m[12] = 5 moves a point by 5 along x.
Point apply(const double m[16], const Point& p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Four reflectors on the arm's base, spaced apart so no two pair lengths are alike.
const Point kArm[4] = {{120, 40, -15}, {-160, 95, -12}, {30, -210, -18}, {-60, -35, 140}};

// Joins the arm and transform pages on one shared record, with no tracker page; tests write the
// points straight into that record. The pages hold pointers to earlier members, so the declaration
// order keeps those alive until the pages are gone.
class TransformPage : public trackmate_test::DataFolder {
protected:
    void SetUp() override
    {
        DataFolder::SetUp();
        about_ = std::make_unique<CMainDlg>(nullptr, nullptr, nullptr);
        ArmPageEnvironment env;
        env.post = queue_.poster();
        arm_ = std::make_unique<CArmDlg>(about_.get(), u"", env);
        arm_->OnInitDialog();
        // Page messages are collected in messages_ rather than shown, so tests can count and read
        // them.
        page_ = std::make_unique<CComputeDlg>(about_.get(), arm_.get(), nullptr,
                                              [this](const std::u16string& t) { messages_.push_back(t); });
        page_->OnInitDialog();
    }
    // Arm slots in order, tracker slots listed by `order` (tracker slot i holds arm reflector order[i]),
    // each tracker coordinate with Gaussian noise of `noise` mm.
    void fill(int n, const std::vector<int>& order, double noise = 0)
    {
        // The fixed seed gives the same noise on every run, so the tolerances in the tests hold
        // repeatably.
        std::mt19937 rng(5);
        // A normal distribution needs a deviation above zero. The 1 only satisfies that rule,
        // because no noise is drawn when the noise is 0.
        std::normal_distribution<double> e(0, noise > 0 ? noise : 1);
        ArmToTrackerTransform& r = about_->Record();
        for (int i = 0; i < n; ++i) {
            r.armPoints[size_t(i)] = kArm[i];
            r.armValid[size_t(i)] = 1;
            // With order {2, 0, 3, 1}, tracker slot 0 holds the image of arm reflector 2. The
            // slots are thus wrongly paired on purpose and the computation has to find the match.
            // Slots from n upwards are left as they were.
            Point t = motion_(kArm[order[size_t(i)]]);
            if (noise > 0)
                t = {t.x + e(rng), t.y + e(rng), t.z + e(rng)};
            r.trackerPoints[size_t(i)] = t;
            r.trackerValid[size_t(i)] = 1;
        }
    }

    Motion motion_;
    trackmate_test::WindowQueue queue_;
    std::vector<std::u16string> messages_;
    std::unique_ptr<CMainDlg> about_;
    std::unique_ptr<CArmDlg> arm_;
    std::unique_ptr<CComputeDlg> page_;
};

// 5 um of noise on each tracker coordinate: the fit rests on one frame of three reflectors, so its
// error is that noise carried by the lever arms (about 3 times it over the base), not averaged away.
TEST_F(TransformPage, FourNoisyReflectorsGiveTheMotionWithinTheirNoise)
{
    fill(4, {2, 0, 3, 1}, 0.005);
    ASSERT_EQ(page_->OnShown(), ArmToTrackerTransform::kComputed) << platform::toUtf8(page_->Controls().result);
    const TransformPageControls& c = page_->Controls();
    EXPECT_EQ(c.resultColour, trackmate::kGreen);
    EXPECT_TRUE(c.result.starts_with(u"Computation succeeded. Best SMRs are {")) << platform::toUtf8(c.result);
    // Points into the record, so after the second computation below it shows the new matrix.
    const double* m = about_->Record().transform;
    // Checked over the reflectors' region and beyond it.
    for (const Point& p : {kArm[0], kArm[1], kArm[2], kArm[3], Point{0, 0, 0}, Point{300, -300, 200}})
        EXPECT_LT(distance(apply(m, p), motion_(p)), 0.03) << p.x << " " << p.y << " " << p.z;
    // Without noise it is the motion itself.
    about_->Record().Reset();
    // The same shuffled order without noise; the tolerance drops from 0.03 to 1e-9 because only
    // rounding is left.
    fill(4, {2, 0, 3, 1});
    ASSERT_EQ(page_->OnShown(), ArmToTrackerTransform::kComputed);
    for (const Point& p : {kArm[0], Point{300, -300, 200}})
        EXPECT_LT(distance(apply(m, p), motion_(p)), 1e-9);
    // Cell i shows element i, so the grid follows the column order of the matrix.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(c.transformCells[i], trackmate::formatFixed(m[i], 9)) << i;
    // Matched pairs now share their slots, and the arm page shows the new order.
    const ArmToTrackerTransform& r = about_->Record();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LT(distance(motion_(r.armPoints[i]), r.trackerPoints[i]), 0.05) << i;
        EXPECT_EQ(arm_->Controls().cells[i], trackmate::formatFixed(r.armPoints[i].x, 9));
        EXPECT_EQ(c.armCells[i], arm_->Controls().cells[i]);
    }
}

TEST_F(TransformPage, ThreeMatchingReflectorsGiveGreenTextWithThreeNumbers)
{
    fill(3, {1, 2, 0});
    ASSERT_EQ(page_->OnShown(), ArmToTrackerTransform::kComputed);
    // The slots are numbered from 1 in the text, and exact points give a deviation that prints as
    // 0.000.
    EXPECT_EQ(page_->Controls().result,
              u"Computation succeeded. Best SMRs are {1,2,3} with average deviation of 0.000 mm.");
    // Cell 12 is the x translation, which shows that the grid was filled as well.
    EXPECT_NE(page_->Controls().transformCells[12], u"");
}

TEST_F(TransformPage, RefusedComputationsShowRedTextAndAnEmptyGrid)
{
    struct Case {
        int arm, tracker;
        std::u16string text;
    };
    // The second case has too few tracker points too, yet the mismatch is what gets reported, so
    // unequal counts take precedence over the minimum of three.
    const Case cases[] = {
        {2, 2, u"Not enough tracker points. Only 2 were found while at least 3 are needed."},
        {3, 2, u"The numbers of tracker points (2) and arm points (3) do not match."},
    };
    for (const Case& c : cases) {
        ArmToTrackerTransform& r = about_->Record();
        r.Reset();
        fill(4, {0, 1, 2, 3});
        ASSERT_EQ(page_->OnShown(), ArmToTrackerTransform::kComputed); // the grid filled first
        // Invalidates slots from the top. For arm 3 and tracker 2 this clears arm slot 3 and
        // tracker slots 2 and 3.
        for (int i = c.arm; i < 4; ++i)
            r.armValid[size_t(i)] = 0;
        for (int i = c.tracker; i < 4; ++i)
            r.trackerValid[size_t(i)] = 0;
        EXPECT_NE(page_->OnShown(), ArmToTrackerTransform::kComputed);
        EXPECT_EQ(page_->Controls().result, c.text);
        EXPECT_EQ(page_->Controls().resultColour, trackmate::kDarkRed);
        for (const std::u16string& cell : page_->Controls().transformCells)
            EXPECT_EQ(cell, u"");
        const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(r.transform[i], identity[i]) << "a refusal leaves the identity, not the last transform";
    }
}

TEST_F(TransformPage, GapsInTheSlotsAreClosedAndNoReflectorRepeats)
{
    fill(4, {0, 1, 2, 3});
    ArmToTrackerTransform& r = about_->Record();
    // Drops the second reflector on both sides, leaving slots 0, 2 and 3. After the computation
    // the three pairs must fill slots 0 to 2, and slot 3 must be invalid rather than a leftover
    // copy.
    r.armValid[1] = r.trackerValid[1] = 0;
    ASSERT_EQ(page_->OnShown(), ArmToTrackerTransform::kComputed);
    EXPECT_TRUE(r.armValid[0] && r.armValid[1] && r.armValid[2]);
    EXPECT_FALSE(r.armValid[3]);
    EXPECT_FALSE(r.trackerValid[3]);
    EXPECT_EQ(page_->Controls().armCells[3], u"");
}

// Saves once and reads the file with the page's own reader and with the one in torvik, so a format
// change that suits only one of them fails here.
TEST_F(TransformPage, SavedFileReadsBackThroughBothReaders)
{
    fill(4, {3, 1, 0, 2}, 0.005);
    page_->OnEnableToggled(true);
    EXPECT_TRUE(about_->IsModified());
    about_->Record().trackerModel = 1;
    // The transform has to be in the record before saving, since both readers are compared with it
    // below.
    ASSERT_EQ(page_->OnShown(), ArmToTrackerTransform::kComputed);
    ASSERT_TRUE(page_->OnSaveApply());
    EXPECT_FALSE(about_->IsModified());

    const ArmToTrackerTransform& r = about_->Record();
    ArmToTrackerTransform back;
    ASSERT_TRUE(ReadTrackerInfo(back));
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(back.trackerModel, 1);
    for (size_t i = 0; i < 4; ++i) {
        // The tolerance is half a unit of the ninth decimal, the most that rounding to nine
        // decimals can change a value.
        EXPECT_NEAR(back.armPoints[i].x, r.armPoints[i].x, 5e-10);
        EXPECT_NEAR(back.trackerPoints[i].z, r.trackerPoints[i].z, 5e-10);
    }
    int enabled = 0;
    double rows[16] = {};
    ASSERT_EQ(torvik::LoadTrackerTransform(enabled, rows), 1);
    EXPECT_EQ(enabled, 1);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // The record is stored by columns and the torvik reader returns rows. The x
            // translation, row 0 and column 3, is element 12 in the record but element 3 in rows.
            EXPECT_NEAR(back.transform[4 * col + row], r.transform[4 * col + row], 1e-15);
            EXPECT_NEAR(rows[4 * row + col], r.transform[4 * col + row], 1e-15) << row << " " << col;
        }
}

TEST_F(TransformPage, AFailedSaveIsReportedAndKeepsTheChange)
{
    std::filesystem::create_directories(infoPath_); // a folder where the file should be
    page_->OnEnableToggled(true);
    EXPECT_FALSE(page_->OnSaveApply());
    // The flag must survive a failed save, or closing would no longer ask about the change.
    EXPECT_TRUE(about_->IsModified());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].starts_with(u"Failed to save data to \""));
}

// The close sequence reads the flag and the pages of the sheet's About page; the pages here were built on another.
TEST_F(TransformPage, CloseAsksOnlyAfterChangesAndCancelKeepsBothConnected)
{
    TrackerPageEnvironment env;
    env.makeDevice = [](int32_t model) { return std::make_unique<tracker::SimulatedTracker>(model); };
    env.post = queue_.poster();
    CApiTrackerDlg tracker(about_.get(), env);
    tracker.OnInitDialog();
    trackmate_test::FakeArm fakeArm;
    // The fake binding works through this global, so it is set before the arm connects and cleared
    // at the end, before fakeArm goes out of scope.
    trackmate_test::g_arm = &fakeArm;
    ArmPageEnvironment armEnv;
    armEnv.bind = [] { return std::make_unique<trackmate_test::FakeBinding>(); };
    armEnv.post = queue_.poster();
    // Without the polling thread the arm does nothing in the background during the test.
    armEnv.pollingThread = false;
    CArmDlg arm(about_.get(), u"", armEnv);
    CMainDlg sheet(&arm, &tracker, page_.get());
    // Cancel is the answer from the start, so an unexpected question in the first close would make
    // it return false.
    platform::ScopedMessageBoxAnswer answers(platform::IDCANCEL);

    tracker.OnConnect();
    arm.OnConnect();
    ASSERT_TRUE(tracker.HasWorker() && arm.HasBinding());
    EXPECT_TRUE(RunCloseSequence(sheet)) << "no change: nothing asked";
    EXPECT_EQ(answers.count(), 0u);
    EXPECT_FALSE(tracker.HasWorker()) << "and both disconnected";
    EXPECT_FALSE(arm.HasBinding());
    EXPECT_EQ(fakeArm.endArm, 1);

    // The first close disconnected both, so they are connected again to show what Cancel leaves
    // running.
    tracker.OnConnect();
    arm.OnConnect();
    sheet.SetModified();
    // The sheet has its own record, still empty, so this gives the one arm point and zero tracker
    // points named in the message.
    sheet.Record().armValid[0] = 1; // one arm point: the transform cannot be computed
    EXPECT_FALSE(RunCloseSequence(sheet));
    EXPECT_EQ(answers.lastText(),
              u"Modifications have not been saved but the transform could not be computed from the current data.\n\n"
              u"The returned error is: \"The numbers of tracker points (0) and arm points (1) do not match.\"\n\n"
              u"Would you like to save them anyway?");
    EXPECT_TRUE(tracker.HasWorker() && arm.HasBinding()) << "Cancel keeps both connected";
    EXPECT_TRUE(sheet.IsModified());

    // The same changed sheet is closed again; No skips the save, and this time both pages are
    // disconnected.
    answers.setAnswer(platform::IDNO);
    EXPECT_TRUE(RunCloseSequence(sheet));
    EXPECT_FALSE(tracker.HasWorker() || arm.HasBinding());
    EXPECT_FALSE(std::filesystem::exists(infoPath_)) << "No closes without saving";
    trackmate_test::g_arm = nullptr;
}

// The transform page is never shown here, so the close sequence itself has to compute the
// transform before it saves.
TEST_F(TransformPage, YesSavesTheComputedTransformAndAFailedSaveAsksToQuit)
{
    CMainDlg sheet(arm_.get(), nullptr, page_.get());
    ArmToTrackerTransform& r = sheet.Record();
    for (int i = 0; i < 3; ++i) {
        r.armPoints[size_t(i)] = kArm[i];
        // Tracker points go in reversed: arm reflector 0 lands in tracker slot 2. Saving without
        // matching the pairs first would give a wrong transform.
        r.trackerPoints[size_t(2 - i)] = motion_(kArm[i]);
        r.armValid[size_t(i)] = r.trackerValid[size_t(i)] = 1;
    }
    sheet.SetModified();
    std::filesystem::create_directories(infoPath_); // the save fails
    {
        // Yes to save, then No to quitting without saving: the sheet stays.
        int call = 0;
        // The two questions need different answers, which one fixed answer cannot give, so a
        // handler counts the calls.
        platform::MessageBoxHandler previous =
            platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& q) {
                ++call;
                if (call == 1)
                    EXPECT_EQ(platform::toUtf8(q.text),
                              "Modifications have not been saved.\n\nWould you like to save them?");
                else
                    EXPECT_EQ(platform::toUtf8(q.text), "Failed to save data! Quit without saving?");
                return call == 1 ? platform::IDYES : platform::IDNO;
            });
        EXPECT_FALSE(RunCloseSequence(sheet));
        EXPECT_EQ(call, 2);
        // The handler refers to call, so the previous one is put back before call goes out of
        // scope.
        platform::setMessageBoxHandler(previous);
    }
    EXPECT_TRUE(sheet.IsModified());

    // With the folder gone the same path can be written, and Yes to the first question is enough
    // to close.
    std::filesystem::remove(infoPath_);
    platform::ScopedMessageBoxAnswer answers(platform::IDYES);
    EXPECT_TRUE(RunCloseSequence(sheet));
    EXPECT_FALSE(sheet.IsModified());
    ArmToTrackerTransform back;
    ASSERT_TRUE(ReadTrackerInfo(back));
    // Not one of the reflectors, so the saved matrix is tested as a motion and not just at the
    // fitted points.
    const Point probe{50, 60, 70};
    EXPECT_LT(distance(apply(back.transform, probe), motion_(probe)), 1e-6) << "the computed transform was saved";
}

} // namespace
