// The arm page against a fake arm plug-in: start-up calls, probed points and sphere fits, buttons, a lost arm.
#include "tracker/arm_dlg.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "tracker/arm_plugin_binding.h"
#include "tracker/main_dlg.h"
#include "tracker/tests/fake_arm_plugin.h"
#include "tracker/tests/trackmate_fixture.h"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <numbers>
#include <random>

namespace {

using trackmate_test::FakeArm;
using trackmate_test::FakeBinding;
using trackmate_test::g_arm;
using trackmate_test::WindowQueue;

// Runs one page against the fake arm with no polling thread: a test sets the arm's state, calls
// PollOnce itself and decides when the posted tasks run, so each step is repeatable.
class ArmPage : public trackmate_test::DataFolder {
protected:
    void SetUp() override
    {
        DataFolder::SetUp();
        // Must be set before a test connects, because the FakeBinding constructor and the fake
        // exports read the state through this pointer.
        g_arm = &arm_;
        about_ = std::make_unique<CMainDlg>(nullptr, nullptr, nullptr);
        ArmPageEnvironment env;
        env.bind = [] { return std::make_unique<FakeBinding>(); };
        env.post = queue_.poster();
        env.pollingThread = false;
        env.showMessage = [this](const std::u16string& text) { messages_.push_back(text); };
        page_ = std::make_unique<CArmDlg>(about_.get(), u"/opt/arm/Calibrations/arm 42.tab", env);
        page_->OnInitDialog();
    }
    void TearDown() override
    {
        // The page goes while g_arm is still set, so a plug-in call made during its destruction
        // still finds the fake's state.
        page_.reset();
        g_arm = nullptr;
        DataFolder::TearDown();
    }
    // One polling cycle with the probe at `p` and the buttons as given, its posts run.
    void poll(const CQD_Point& p, bool main, bool auxiliary = false)
    {
        // Elements 12 to 14 of the sixteen carry the probe's position; the others stay zero in
        // these tests.
        arm_.pose[12] = p.x;
        arm_.pose[13] = p.y;
        arm_.pose[14] = p.z;
        arm_.buttons[1] = main;
        arm_.buttons[0] = auxiliary;
        page_->PollOnce();
        queue_.runPending();
    }
    // Press and release of the main button at `p`.
    void probe(const CQD_Point& p)
    {
        // Both cycles are needed: a button that stays down counts as the same press, so without
        // the release the next probe would add no point.
        poll(p, true);
        poll(p, false);
    }

    FakeArm arm_;
    WindowQueue queue_;
    std::vector<std::u16string> messages_;
    std::unique_ptr<CMainDlg> about_;
    std::unique_ptr<CArmDlg> page_;
};

// Probe-ball centres on a sphere of radius (reflector + ball) / 2 about `centre`, spread over a cap.
std::vector<CQD_Point> spherePoints(const CQD_Point& centre, double radius, int n, double noise = 0, int seed = 7)
{
    // The fixed seed gives the same noise on each run, so the tolerances in the tests hold
    // repeatably.
    std::mt19937 rng(seed);
    // The distribution needs a positive deviation. With no noise the 1 only satisfies that rule,
    // as jitter is then not drawn.
    std::normal_distribution<double> jitter(0, noise > 0 ? noise : 1);
    std::vector<CQD_Point> out;
    for (int i = 0; i < n; ++i) {
        // Angles are in radians. For n = 4 the polar angles are 0.3, 0.575, 0.85 and 1.125 with
        // azimuths 0, 2.4, 4.8 and 7.2, so the four points do not share a plane and determine one
        // sphere.
        const double polar = 0.3 + 1.1 * i / n, azimuth = 2.4 * i;
        const double r = radius + (noise > 0 ? jitter(rng) : 0);
        out.emplace_back(centre.x + r * std::sin(polar) * std::cos(azimuth),
                         centre.y + r * std::sin(polar) * std::sin(azimuth), centre.z + r * std::cos(polar));
    }
    return out;
}

TEST_F(ArmPage, ConnectStartsTheArmWithTheCalibrationInTouchProbeModeAndDisconnectEndsIt)
{
    page_->OnConnect();
    EXPECT_TRUE(page_->HasBinding());
    // The fake starts with this flag true, so false proves that the page set the "Tracker"
    // parameter itself.
    EXPECT_FALSE(arm_.trackerParameter) << "positions must arrive in arm coordinates";
    EXPECT_EQ(arm_.calibration, "/opt/arm/Calibrations/arm 42.tab");
    EXPECT_EQ(arm_.mode, 2);
    EXPECT_EQ(page_->Controls().connectText, u"Disconnect Arm");
    EXPECT_TRUE(page_->Controls().probesEnabled && page_->Controls().propertiesEnabled);
    EXPECT_EQ(page_->Controls().status, u"[SMR A1] Probed points: 0");
    // OnConnect serves the one button both ways: with a binding present it disconnects.
    page_->OnConnect();
    EXPECT_FALSE(page_->HasBinding());
    EXPECT_EQ(arm_.endAcquisition, 1);
    EXPECT_EQ(arm_.endArm, 1);
    EXPECT_EQ(page_->Controls().connectText, u"Connect Arm");
    EXPECT_FALSE(page_->Controls().probesEnabled);
    EXPECT_EQ(page_->Controls().status, u"");
}

TEST_F(ArmPage, RefusedStartsRearmTheButton)
{
    // Has to be cleared before OnConnect, since the binding decides in its constructor whether to
    // offer the export.
    arm_.withCalibrationExport = false;
    arm_.beginResult = -1;
    page_->OnConnect();
    EXPECT_EQ(arm_.beginArm, 1) << "BeginArm when the plug-in lacks BeginArmWithCalibration";
    EXPECT_FALSE(page_->HasBinding());
    ASSERT_EQ(messages_.size(), 1u) << "a refused arm start says why";
    EXPECT_EQ(messages_[0], u"Failed to connect Quenda Arm (the arm plug-in answered -1): check that the arm is "
                            u"switched on and connected, and its port and calibration in the arm's properties.");
    // Emptied so that the count of one further down covers the second attempt alone.
    messages_.clear();
    EXPECT_EQ(page_->Controls().connectText, u"Connect Arm");
    EXPECT_TRUE(page_->Controls().connectEnabled);

    // Now the arm starts and only the acquisition fails, so the page has to end the arm it has
    // just started; endArm rises to 1.
    arm_.beginResult = 1;
    arm_.acquisitionResult = -10;
    page_->OnConnect();
    EXPECT_FALSE(page_->HasBinding());
    EXPECT_EQ(arm_.endArm, 1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], u"Failed to initialize Quenda Arm");
}

TEST_F(ArmPage, AMissingPluginSaysSoAndRearmsTheButton)
{
    ArmPageEnvironment env;
    env.bind = []() -> std::unique_ptr<ArmPluginBinding> { return nullptr; };
    env.pollingThread = false;
    env.showMessage = [this](const std::u16string& text) { messages_.push_back(text); };
    // A page of its own is built because the fixture's page already holds an environment whose
    // bind succeeds.
    CArmDlg page(about_.get(), u"/opt/arm/Calibrations/arm 42.tab", env);
    page.OnInitDialog();
    page.OnConnect();
    EXPECT_FALSE(page.HasBinding());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(u"QDQuendaArm could not be loaded"), std::u16string::npos);
    EXPECT_EQ(page.Controls().connectText, u"Connect Arm");
    EXPECT_TRUE(page.Controls().connectEnabled);
}

TEST_F(ArmPage, TheFourthPointMakesTheReflectorValidWithItsCentreDiameterAndDeviation)
{
    page_->OnConnect();
    const CQD_Point centre(412.5, -133.25, 87.125);
    const double reflector = 38.1; // a 1.5 inch reflector, probed with a 6 mm ball
    // The plug-in reports ball centres, which lie on a sphere of radius (38.1 + 6) / 2 = 22.05.
    // The fit thus gives a diameter of 44.1, and the page shows 44.1 - 6 = 38.100.
    const std::vector<CQD_Point> points = spherePoints(centre, (reflector + arm_.probeDiameter) / 2, 4);
    // Three points do not determine a sphere, so the record must stay invalid and the cell empty
    // until the fourth.
    for (int i = 0; i < 3; ++i) {
        probe(points[size_t(i)]);
        EXPECT_FALSE(about_->Record().armValid[0]) << "after " << i + 1 << " points";
        EXPECT_EQ(page_->Controls().cells[0], u"");
    }
    // Checked before the fourth point: probing alone already marks the data as changed, though no
    // centre is valid yet.
    EXPECT_TRUE(about_->IsModified());
    probe(points[3]);
    const ArmToTrackerTransform& r = about_->Record();
    ASSERT_TRUE(r.armValid[0]);
    EXPECT_NEAR(r.armPoints[0].x, centre.x, 1e-6);
    EXPECT_NEAR(r.armPoints[0].y, centre.y, 1e-6);
    EXPECT_NEAR(r.armPoints[0].z, centre.z, 1e-6);
    EXPECT_EQ(page_->Controls().cells[0], u"412.500000000");
    EXPECT_EQ(page_->Controls().cells[12], u"38.100") << "fitted diameter less the probe ball";
    EXPECT_EQ(page_->Controls().deviations[0].text, u"0.000");
    EXPECT_EQ(page_->Controls().status, u"[SMR A1] Probed points: 4");
}

TEST_F(ArmPage, NoisyTouchesStillGiveTheCentre)
{
    page_->OnConnect();
    const CQD_Point centre(-250, 610, 33);
    // The radius is again 22.05. Noise with a deviation of 0.004 on 12 points has to leave the
    // centre within 0.01 on each axis.
    for (const CQD_Point& p : spherePoints(centre, 22.05, 12, 0.004, 11))
        probe(p);
    const ArmToTrackerTransform& r = about_->Record();
    EXPECT_NEAR(r.armPoints[0].x, centre.x, 0.01);
    EXPECT_NEAR(r.armPoints[0].y, centre.y, 0.01);
    EXPECT_NEAR(r.armPoints[0].z, centre.z, 0.01);
    EXPECT_TRUE(page_->Controls().deviations[0].bold) << "12 points";
}

TEST(ArmPageDeviation, BoldAndColourThresholds)
{
    struct Case {
        double sigma;
        size_t points;
        int column;
        bool bold;
        trackmate::Rgb colour;
    };
    // The rows sit on both sides of each limit: 0.02 is green and 0.0201 orange, 0.03 is orange
    // and 0.0301 red, 9 points are plain and 10 bold. The last two rows differ only in the column,
    // where column 3 turns red into dark red.
    const Case cases[] = {
        {0.0, 4, 0, false, trackmate::kGreen},     {0.02, 9, 1, false, trackmate::kGreen},
        {0.0201, 10, 1, true, trackmate::kOrange}, {0.03, 4, 2, false, trackmate::kOrange},
        {0.0301, 4, 0, false, trackmate::kRed},    {0.0301, 4, 3, false, trackmate::kDarkRed},
    };
    for (const Case& c : cases) {
        const DeviationCell cell = DeviationStyle(c.sigma, c.points, c.column);
        EXPECT_EQ(cell.bold, c.bold) << c.sigma << " " << c.points;
        EXPECT_EQ(cell.colour, c.colour) << c.sigma << " column " << c.column;
    }
}

TEST_F(ArmPage, EachPressActsOnceAndTheAuxiliaryButtonMovesToTheNextReflector)
{
    page_->OnConnect();
    const CQD_Point p(1, 2, 3);
    for (int cycle = 0; cycle < 5; ++cycle)
        poll(p, true); // held over five cycles
    EXPECT_EQ(page_->ProbedPointCount(), 1u);
    // The buttons read as released in this cycle, but result 2 means they do not count. If the
    // page believed them, the next poll would look like a second press and the count would be 2.
    arm_.positionResult = 2; // a cycle without data, buttons not reported
    poll(p, false);
    arm_.positionResult = 1;
    poll(p, true);
    EXPECT_EQ(page_->ProbedPointCount(), 1u) << "still the same press";
    // The main button is still held here. Had the auxiliary one moved to the next reflector, the
    // points would have been discarded and the count below could not be 2.
    poll(p, true, true); // both down: nothing
    poll(p, false);
    poll(p, true);
    EXPECT_EQ(page_->ProbedPointCount(), 2u);

    // Three cycles with the auxiliary button held make one step, from index 0 to 1.
    for (int cycle = 0; cycle < 3; ++cycle)
        poll(p, false, true);
    EXPECT_EQ(page_->CurrentReflector(), 1);
    EXPECT_EQ(page_->ProbedPointCount(), 0u) << "selecting a reflector discards the probed points";
    poll(p, false);
    // Three separate presses go from index 1 to 2, 3 and then back to 0.
    for (int k = 0; k < 3; ++k) {
        poll(p, false, true);
        poll(p, false);
    }
    EXPECT_EQ(page_->CurrentReflector(), 0) << "after A4 comes A1";
}

TEST_F(ArmPage, ClearingTheCurrentReflectorKeepsItSelected)
{
    page_->OnConnect();
    page_->OnSelectReflector(1);
    const CQD_Point centre(10, 20, 30);
    for (const CQD_Point& p : spherePoints(centre, 20, 5))
        probe(p);
    ASSERT_TRUE(about_->Record().armValid[1]);
    page_->OnClearCurrent();
    EXPECT_FALSE(about_->Record().armValid[1]);
    EXPECT_EQ(page_->Controls().cells[1], u"");
    EXPECT_EQ(page_->Controls().status, u"[SMR A2] Probed points: 0");
    // One more touch shows that counting restarts at 1 on the same reflector, without the five
    // earlier points.
    probe(centre);
    EXPECT_EQ(page_->Controls().status, u"[SMR A2] Probed points: 1");
}

TEST_F(ArmPage, ALostArmDisconnectsOnceAndNeverReconnects)
{
    page_->OnConnect();
    arm_.buttons[1] = 1;
    // PollOnce is called directly because poll() would also run the queue, and the press has to
    // stay pending for this test.
    page_->PollOnce(); // a press queued before the arm is lost
    arm_.positionResult = -1;
    // Each of the five cycles reports the lost arm, yet only the first may post a disconnect.
    for (int cycle = 0; cycle < 5; ++cycle)
        page_->PollOnce();
    EXPECT_EQ(queue_.pending(), 2u) << "the press and one disconnect";
    page_->OnConnect(); // the user disconnects first
    page_->OnConnect(); // and connects again
    ASSERT_TRUE(page_->HasBinding());
    // Both waiting tasks belong to the connection that has ended, so running them must neither
    // disconnect the new one nor add a point.
    queue_.runPending();
    EXPECT_TRUE(page_->HasBinding()) << "a stale disconnect must not end the new connection";
    EXPECT_EQ(page_->ProbedPointCount(), 0u) << "a press of the old connection is dropped";
}

TEST_F(ArmPage, ThePollingThreadDeliversAPressAndStopsAtDisconnect)
{
    ArmPageEnvironment env;
    env.bind = [] { return std::make_unique<FakeBinding>(); };
    env.post = queue_.poster();
    // pollingThread keeps its default here, so the page polls on a thread of its own, while its
    // posted tasks run in this thread through the queue.
    CArmDlg threaded(about_.get(), u"", env);
    threaded.OnConnect();
    arm_.buttons[1] = 1;
    EXPECT_TRUE(queue_.runUntil([&] { return threaded.ProbedPointCount() == 1; }));
    threaded.OnConnect();
    EXPECT_FALSE(threaded.HasBinding());
}

// A plug-in whose position read waits for the window thread (as a message box of its own would).
struct WindowWait {
    WindowQueue* queue = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    // Guarded by the mutex: set by the posted task, read by the polling thread and by the test.
    bool answered = false;
};
// The plug-in function is a plain function pointer and cannot capture anything, so it reaches the
// test's state through this global.
WindowWait* g_wait = nullptr;

int32_t positionWaitingForTheWindow(double* pose, uint8_t* buttons)
{
    std::unique_lock lock(g_wait->mutex);
    if (!g_wait->answered) {
        // Posted with the mutex held. The task needs the same mutex, so it can only set the flag
        // once wait_for has released it, and the notification cannot be missed.
        g_wait->queue->poster()([] {
            std::lock_guard inner(g_wait->mutex);
            g_wait->answered = true;
            g_wait->done.notify_all();
        });
        // The limit lets a page that does not run its queue fail the test instead of hanging it:
        // after ten seconds the read goes on with answered still false.
        g_wait->done.wait_for(lock, std::chrono::seconds(10), [] { return g_wait->answered; });
    }
    return trackmate_test::getTriggeredPosition(pose, buttons);
}

TEST_F(ArmPage, DisconnectKeepsTheWindowThreadAnsweringWhileThePollingWaitsForIt)
{
    WindowWait wait;
    wait.queue = &queue_;
    g_wait = &wait;
    ArmPageEnvironment env;
    env.bind = [] {
        auto binding = std::make_unique<FakeBinding>();
        // Replaces the entry that the FakeBinding constructor filled in; the rest of the fake
        // stays as it is.
        binding->functions.GetTriggeredPosition = positionWaitingForTheWindow;
        return binding;
    };
    env.post = queue_.poster();
    // Lets the page run posted tasks while it waits for its polling thread to end. Without it the
    // disconnect would wait for a thread that is itself waiting for this queue, until the ten
    // seconds run out.
    env.pump = [this] { queue_.runPending(); };
    CArmDlg threaded(about_.get(), u"", env);
    threaded.OnConnect();
    // Disconnect once the polling thread waits for this one.
    for (int i = 0; i < 1000 && queue_.pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits up to about ten seconds, 1000 times 10 ms. The one pending task is the
    // one posted by the position read, so the polling thread is inside the plug-in call when the
    // disconnect starts.
    ASSERT_EQ(queue_.pending(), 1u);
    threaded.OnConnect();
    EXPECT_FALSE(threaded.HasBinding());
    {
        std::lock_guard lock(wait.mutex);
        EXPECT_TRUE(wait.answered) << "answered during the disconnect, not after the plug-in gave up";
    }
    // wait is a local, so the global is cleared once the polling has ended and before wait goes
    // out of scope.
    g_wait = nullptr;
}

// Without a plug-in in the folder above the program, the one the library search finds is bound.
TEST(ArmPluginBinding, FallsBackToTheNextCandidate)
{
    const std::u16string simu = platform::joinPath(platform::executableFolder(), u"Simu/QDSimu.so");
    std::unique_ptr<ArmPluginBinding> b = BindArmPlugin({u"/nonexistent/QDQuendaArm.so", simu});
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsValid());
    EXPECT_TRUE(b->functions.GetTriggeredPosition);
    // With no further candidate to try, the result is a null pointer rather than an invalid
    // binding.
    EXPECT_FALSE(BindArmPlugin({u"/nonexistent/QDQuendaArm.so"}));
    const std::vector<std::u16string> candidates = quendaArmPluginCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_TRUE(candidates[0].starts_with(u"/") && candidates[0].ends_with(u"QDQuendaArm.so"))
        << "the folder above the program's, absolute";
    EXPECT_EQ(candidates[1], u"QDQuendaArm.so") << "a bare name: never the current directory";
}

} // namespace
