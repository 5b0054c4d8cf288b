// The tracker page against the simulated tracker: connection, the camera's collection, triggered measurements.
#include "tracker/api_tracker_dlg.h"

#include "platform/message_box.h"
#include "tracker/main_dlg.h"
#include "tracker/simulated_tracker.h"
#include "tracker/tests/trackmate_fixture.h"

namespace {

using tracker::SimulatedTracker;
using tracker::TrackerVector3;

// Drives the tracker page without a real window or tracker and reads the outcome from the page's
// controls and from the record held by the main page object. The fixture's factory gives the page
// a simulated tracker. Events from that device become tasks in a queue, so nothing they cause is
// seen until a test drains it. Message boxes are answered at once and remembered, which lets tests
// wait on them and compare their text. Reflectors and faults have to be set before the device is
// made.
const std::vector<TrackerVector3> kFour = {
    {2500, -400, -800}, {2650, -200, -810}, {2480, -100, -805}, {2390, -310, -812}};

// Members are destroyed in reverse order, so the page goes first, while the main page it points to
// and the queue its poster writes to still exist. Keep page_ last when adding members.
class TrackerPage : public trackmate_test::DataFolder {
protected:
    // The base call comes first because it points the data folder at an empty directory before any
    // page object is built.
    void SetUp() override
    {
        DataFolder::SetUp();
        about_ = std::make_unique<CMainDlg>(nullptr, nullptr, nullptr);
        makePage();
    }
    void makePage()
    {
        // Destroys the old page, and the device it owns, before the new one is built; assignment
        // alone would have both alive for a moment. The record and its modified flag belong to
        // about_ and carry over to the new page.
        page_.reset();
        TrackerPageEnvironment env;
        // Captures the fixture, not its values, so the factory sees reflectors_, faults_ and
        // refuseDevice_ as they are when the page asks for a device.
        env.makeDevice = [this](int32_t model) -> std::unique_ptr<tracker::ITrackerDevice> {
            if (refuseDevice_)
                return nullptr;
            auto device = std::make_unique<SimulatedTracker>(model, reflectors_);
            device->setFaults(faults_);
            // The raw pointer is taken before ownership moves to the page. It is good only as long
            // as the page keeps this device.
            device_ = device.get();
            return device;
        };
        env.post = queue_.poster();
        env.dataFolder = u"/data/v20.2.0";
        env.defaultAddress = u"10.1.2.3";
        env.settleTime = std::chrono::milliseconds(0);
        page_ = std::make_unique<CApiTrackerDlg>(about_.get(), env);
        page_->OnInitDialog();
    }
    // Connects and waits for the measurement to start.
    void connectAndHome()
    {
        page_->OnConnect();
        // Home completes through queued events, so the queue must be drained here. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(queue_.runUntil([&] { return page_->Controls().connectText == u"Disconnect Tracker"; }));
    }
    void collect()
    {
        // Counted before the camera opens, so boxes from earlier steps are not mistaken for the
        // one that ends this collection.
        const size_t before = answers_.count();
        page_->OnOpenCamera();
        ASSERT_TRUE(queue_.runUntil([&] { return answers_.count() > before; }));
    }

    trackmate_test::WindowQueue queue_;
    platform::ScopedMessageBoxAnswer answers_{platform::IDOK};
    std::vector<TrackerVector3> reflectors_ = kFour;
    SimulatedTracker::Faults faults_;
    bool refuseDevice_ = false;
    SimulatedTracker* device_ = nullptr; // owned by the page
    std::unique_ptr<CMainDlg> about_;
    std::unique_ptr<CApiTrackerDlg> page_;
};

// Follows one connection from start to end: connect, home, collect four reflectors, disconnect.
TEST_F(TrackerPage, ConnectionHomeThenMeasuringWithTheCameraCollection)
{
    EXPECT_EQ(page_->Controls().countChoice, TrackerPageControls::kFour) << "a fresh record";
    page_->OnConnect();
    // Nothing has been drained yet, so these checks see the state between the click and the first
    // event.
    EXPECT_FALSE(page_->Controls().connectEnabled);
    EXPECT_EQ(page_->Controls().connectText, u"Connecting...");
    EXPECT_EQ(device_->connectedAddress(), u"10.1.2.3");
    EXPECT_EQ(device_->connectedFolder(), u"/data/v20.2.0");
    ASSERT_TRUE(queue_.runUntil([&] { return page_->Controls().connectText == u"Disconnect Tracker"; }));
    EXPECT_TRUE(page_->Controls().connectEnabled);
    EXPECT_FALSE(page_->Controls().modelComboEnabled);
    EXPECT_TRUE(page_->Controls().openCameraEnabled);
    EXPECT_TRUE(page_->Controls().measureEnabled);

    collect();
    EXPECT_EQ(answers_.lastText(),
              u"SMR collection complete. Please close the Camera window.\n\nRemark: You will be "
              u"asked whether you want to save some settings.\nThe answer does not matter.");
    const ArmToTrackerTransform& r = about_->Record();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(r.trackerValid[i]);
        EXPECT_EQ(r.trackerPoints[i].x, kFour[i].x);
        EXPECT_EQ(r.trackerPoints[i].z, kFour[i].z);
    }
    // The cells form rows x, y, z with one column for each reflector, so the index is 4 * axis +
    // reflector. Cell 1 is the x of the second reflector, 2650, and cell 8 + 3 is the z of the
    // fourth, -812.
    EXPECT_EQ(page_->Controls().cells[1], u"2650.000000000");
    EXPECT_EQ(page_->Controls().cells[8 + 3], u"-812.000000000");
    // Four of four are stored, so there is nothing left to measure.
    EXPECT_FALSE(page_->Controls().measureEnabled);
    EXPECT_TRUE(about_->IsModified());

    // The same handler connects and disconnects; with a live connection it ends it.
    page_->OnConnect();
    EXPECT_FALSE(page_->HasWorker());
    EXPECT_EQ(page_->Controls().connectText, u"Connect Tracker");
    EXPECT_TRUE(page_->Controls().modelComboEnabled);
}

// Too many and too few reflectors each end the collection with an error, yet what was found stays
// in the record.
TEST_F(TrackerPage, CollectionEndsByTheNumberFound)
{
    struct Case {
        int choice;
        size_t found;
        std::u16string text;
    };
    const Case cases[] = {
        {TrackerPageControls::kFour, 5,
         u"Error: 5 SMRs have been detected for an expected maximum of 4!\nPlease remove the unwanted SMRs then "
         u"retry."},
        {TrackerPageControls::kFour, 2,
         u"Error: Only 2 out of 4 SMRs have been detected!\nPlease check that all SMRs are oriented towards the "
         u"tracker and retry."},
    };
    // The record is not reset between cases. The first leaves four valid slots, so the count of
    // two in the second also shows that old points do not survive a new collection.
    for (const Case& c : cases) {
        reflectors_ = kFour;
        // Growing to 5 appends one extra reflector at (1000, 1000, 1000); shrinking to 2 keeps the
        // first two of kFour.
        reflectors_.resize(c.found, {1000, 1000, 1000});
        makePage();
        page_->OnCountChange(c.choice);
        connectAndHome();
        collect();
        EXPECT_EQ(answers_.lastText(), c.text);
        const ArmToTrackerTransform& r = about_->Record();
        EXPECT_EQ(r.trackerValid[0] + r.trackerValid[1] + r.trackerValid[2] + r.trackerValid[3],
                  int(std::min<size_t>(c.found, 4)))
            << "at most four stored";
        page_->OnConnect();
    }
}

TEST_F(TrackerPage, FourFoundWhileThreeExpectedOffersFour)
{
    page_->OnCountChange(TrackerPageControls::kThree);
    EXPECT_FALSE(page_->Controls().fourthColumnShown);
    connectAndHome();
    // Set before the collection, because the question is answered the moment it appears.
    answers_.setAnswer(platform::IDYES);
    collect();
    EXPECT_EQ(answers_.lastText(),
              u"Warning: 4 SMRs have been detected while only 3 were expected!\nWould you like "
              u"to increase the number of SMRs?\n(Otherwise, please remove the unwanted SMR then "
              u"retry)");
    // Yes changes the choice and keeps the fourth point already found, with no second collection.
    EXPECT_EQ(page_->Controls().countChoice, TrackerPageControls::kFour);
    EXPECT_TRUE(page_->Controls().fourthColumnShown);
    EXPECT_TRUE(about_->Record().trackerValid[3]);
}

// "FOUR" takes a hidden fourth reflector back, but never invents one that was not measured.
TEST_F(TrackerPage, FourOnAnUnmeasuredSlotLeavesItInvalid)
{
    page_->OnCountChange(TrackerPageControls::kThree);
    page_->OnCountChange(TrackerPageControls::kFour);
    EXPECT_FALSE(about_->Record().trackerValid[3]);
    // Going to three and back ends on the original choice, but the flag stays set.
    EXPECT_TRUE(about_->IsModified());
}

// The second model has no camera button; each call measures the one reflector the tracker is aimed
// at.
TEST_F(TrackerPage, TriggeredMeasurementsOfTheSecondModel)
{
    page_->OnModelChange(tracker::kModelOmniTrac2);
    EXPECT_FALSE(page_->Controls().openCameraShown);
    EXPECT_TRUE(page_->Controls().omniTrac2TextsShown);
    page_->OnCountChange(TrackerPageControls::kThree);
    connectAndHome();
    // Reflector 0 lies within 1 of the origin on every axis and must be refused as a failed
    // measurement. Reflector 1 at (1, 0, 0) is just far enough to count.
    device_->setReflectors({{0.4, -0.7, 0.2}, {1.0, 0, 0}, {2480, -100, -805}, {2390, -310, -812}});
    const size_t before = answers_.count();
    page_->OnMeasureNextSMR();
    EXPECT_EQ(answers_.count(), before + 1);
    EXPECT_EQ(answers_.lastText(), u"Measurement failed, make sure that the SMR is well oriented.");
    EXPECT_FALSE(about_->Record().trackerValid[0]);
    // The failed attempt used up no slot, so aim 1 fills slot 0 and aim 3 fills slot 2, whose z is
    // then -812.
    for (size_t aim = 1; aim <= 3; ++aim) {
        device_->aimAt(aim);
        page_->OnMeasureNextSMR();
    }
    const ArmToTrackerTransform& r = about_->Record();
    EXPECT_EQ(page_->TakenCount(), 3);
    EXPECT_TRUE(r.trackerValid[0] && r.trackerValid[1] && r.trackerValid[2]);
    EXPECT_EQ(r.trackerPoints[0].x, 1.0) << "(1, 0, 0) is a measurement";
    EXPECT_EQ(r.trackerPoints[2].z, -812);
    EXPECT_FALSE(page_->Controls().measureEnabled) << "three of three";
    EXPECT_TRUE(about_->IsModified());

    page_->OnClearAll();
    EXPECT_EQ(page_->TakenCount(), 0);
    // r refers to the live record, so it shows the clearing without being fetched again.
    EXPECT_FALSE(r.trackerValid[0]);
    EXPECT_EQ(page_->Controls().cells[0], u"");
    EXPECT_TRUE(page_->Controls().measureEnabled);
}

TEST_F(TrackerPage, AStoredFullSetKeepsMeasuringDisabledUntilCleared)
{
    // The page was built while the record was empty, so these points count only if the page looks
    // at the record again later.
    ArmToTrackerTransform& r = about_->Record();
    for (size_t i = 0; i < 4; ++i) {
        r.trackerValid[i] = 1;
        r.trackerPoints[i] = {kFour[i].x, kFour[i].y, kFour[i].z};
    }
    r.trackerCount = 4;
    page_->OnModelChange(tracker::kModelOmniTrac2);
    connectAndHome();
    EXPECT_FALSE(page_->Controls().measureEnabled);
    page_->OnClearAll();
    EXPECT_TRUE(page_->Controls().measureEnabled);
}

// The first choice equals the model in a fresh record, so it must not raise the modified flag; the
// second differs and must.
TEST_F(TrackerPage, ChoosingTheStoredModelIsNoChange)
{
    page_->OnModelChange(tracker::kModelRadian);
    EXPECT_FALSE(about_->IsModified());
    page_->OnModelChange(tracker::kModelOmniTrac2);
    EXPECT_TRUE(about_->IsModified());
    EXPECT_EQ(about_->Record().trackerModel, tracker::kModelOmniTrac2);
}

// Four ways to fail, each on a new page: the connect call, the home event, the connect event and
// the making of the device.
TEST_F(TrackerPage, FailuresReleaseTheDeviceOrDisconnectOnce)
{
    faults_.connectResult = 77;
    makePage();
    // The call itself returns the error, so everything is undone before OnConnect returns and no
    // draining is needed.
    page_->OnConnect();
    EXPECT_FALSE(page_->HasWorker());
    EXPECT_EQ(page_->Device(), nullptr);
    EXPECT_EQ(page_->Controls().connectText, u"Connect Tracker");
    EXPECT_TRUE(page_->Controls().connectEnabled);
    EXPECT_EQ(answers_.lastText(), u"Simulated tracker error 77.");

    // Clears the previous fault so that each failure is tested alone.
    faults_ = {};
    faults_.homeEventFails = true;
    makePage();
    page_->OnConnect();
    ASSERT_TRUE(queue_.runUntil([&] { return !page_->HasWorker(); })) << "a failed home disconnects";
    EXPECT_EQ(page_->Controls().connectText, u"Connect Tracker");

    faults_ = {};
    faults_.connectEventFails = true;
    makePage();
    page_->OnConnect();
    // Unlike a failed home, a failed connect event keeps the worker and only enables the button
    // again, so the next click has to disconnect.
    ASSERT_TRUE(queue_.runUntil([&] { return page_->Controls().connectEnabled; }));
    EXPECT_EQ(page_->Controls().connectText, u"Connecting...");
    page_->OnConnect();
    EXPECT_FALSE(page_->HasWorker()) << "the re-enabled button disconnects";

    refuseDevice_ = true;
    makePage();
    page_->OnConnect();
    EXPECT_FALSE(page_->HasWorker());
    EXPECT_EQ(answers_.lastText(), u"The tracker's library could not be loaded!");
}

TEST_F(TrackerPage, EventsOfAnEndedConnectionAreDropped)
{
    connectAndHome();
    tracker::TrackerEvent found;
    found.command = tracker::kEventReflector;
    found.succeeded = 1;
    found.status = tracker::kReflectorFound;
    found.x = 5;
    found.y = 6;
    found.z = 7;
    CApiTrackerDlg::TrackerEventCallback(&found, page_.get()); // posted, not yet handled
    // Disconnects while the reflector event still waits in the queue. Draining afterwards runs
    // that stale task, which must neither store a point nor mark the record modified.
    page_->OnConnect();
    queue_.runPending();
    EXPECT_FALSE(about_->Record().trackerValid[0]);
    EXPECT_FALSE(about_->IsModified());
}

// The command decides who reports the error: for 41 the page shows a box with code 9, while for 7
// the code 12 goes to the device's own error display.
TEST_F(TrackerPage, MeasurementFailureEventsShowTheirCode)
{
    connectAndHome();
    tracker::TrackerEvent failed;
    failed.command = 41;
    failed.errorCode = 9;
    device_->sendEvent(failed);
    ASSERT_TRUE(queue_.runUntil([&] { return answers_.lastText() == u"Measurement Failed - error code = 9"; }));
    failed.command = 7;
    failed.errorCode = 12;
    device_->sendEvent(failed);
    ASSERT_TRUE(queue_.runUntil([&] { return !device_->shownErrors().empty(); }));
    EXPECT_EQ(device_->shownErrors().back(), 12);
}

} // namespace
