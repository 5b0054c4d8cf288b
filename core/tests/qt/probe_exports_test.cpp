// The touch-probe exports as a host calls them: their order rules, the window's callbacks, the stored results.
#include "core/tests/toolkit_test_support.h"

#include "core/cmd_arm_touch_probe.h"
#include "core/dialog_arm_touch_probe_calibration.h"
#include "core/dialog_create_probe.h"
#include "core/touch_probes.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "framework/config/config_settings.h"
#include "core/include/quenda_core.h"
#include "framework/calibration/tests/sphere_scene.h"
#include "platform/log.h"
#include "testing/private_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ident_test;
using core_test::ToolkitStartUp;

// The tip in the flange's coordinates. Every pose made here puts this point on the wanted ball
// centre, so a calibration has succeeded when the stored x, y and z come back close to these
// numbers.
const Vec kTip{2.5, -8, 120};
const Vec kCentre{300, 40, -20};
constexpr double kReference = 25.0, kBall = 4.0; // the ball centres lie 14.5 mm from the centre

// One call of the host callback. The bytes are copied so that a test can look at them long after
// the call has returned.
struct Callback {
    uint8_t code;
    std::vector<uint8_t> data;
};
std::vector<Callback>& callbacks()
{
    // The callback is a plain function without a context argument, so the list has to be reachable
    // without an object. It outlives the single test, which is why the fixture empties it in
    // SetUp.
    static std::vector<Callback> seen;
    return seen;
}
void recordCallback(uint8_t code, void* data, int32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A null pointer is recorded as empty data whatever size comes with it, so nothing is read
    // through it.
    callbacks().push_back({code, std::vector<uint8_t>(bytes, bytes + (data ? size : 0))});
}

// A flange pose (CQD_Matrix layout) whose ball centre lands on `ball`, the flange turned at random.
std::vector<double> PoseWithBall(const Vec& ball, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    // The middle angle runs from 20 to 140 degrees (a random 0 gives 20 + 60 * 1 = 80), the other
    // two from -170 to 170. The poses need such different orientations, because the tip can only
    // be told from the flange position when the flange turns.
    Rigid r = FromPose(0, 0, 0, Radians(170 * unit(rng)), Radians(20 + 60 * (unit(rng) + 1)), Radians(170 * unit(rng)));
    // The translation is still zero here, so this is only the turned tip. Setting t to the ball
    // minus this vector gives R * tip + t = ball; after t is set the same call would return the
    // ball itself.
    const Vec rotated = r(kTip);
    r.t = {ball[0] - rotated[0], ball[1] - rotated[1], ball[2] - rotated[2]};
    std::vector<double> m(16, 0.0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[size_t(i + 4 * j)] = r.R[i][j];
        m[size_t(12 + i)] = r.t[i];
    }
    m[15] = 1;
    return m;
}

// Touches of the reference sphere from the upper half; `outward` moves the ball off it.
std::vector<double> Touch(int k, std::mt19937& rng, double outward = 0)
{
    // Touch k lies 10 + 7k degrees from the pole and is turned 137.5 degrees further than the one
    // before, which spreads the touches around the sphere. Touch 0 is at 10 degrees and touch 8 at
    // 66; up to k = 11 (87 degrees) they stay on the upper half.
    const double theta = Radians(10 + 7 * k), phi = Radians(137.5 * k);
    // The distance is half of both diameters together, because the ball touches the sphere from
    // outside. With an outward value of 3 the ball centre moves from 14.5 to 17.5 mm and no longer
    // touches.
    const double rho = (kReference + kBall) / 2 + outward;
    return PoseWithBall({kCentre[0] + rho * std::sin(theta) * std::cos(phi), kCentre[1] + rho * std::sin(theta) * std::sin(phi),
                         kCentre[2] + rho * std::cos(theta)},
                        rng);
}

QD_ProbeRecord Record(const char* name, double diameter, uint8_t triggered = 0)
{
    QD_ProbeRecord r{};
    // The record starts as all zeros and the copy leaves out the last byte, so a name that is too
    // long is cut but still terminated.
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.diameter = diameter;
    r.triggered = triggered;
    return r;
}

// Starts the toolkit with the recording callback for each test. The tests then open the window,
// begin a method, add positions and end it through the exports, and read the outcome from the
// recorded callbacks, the last error and the stored records.
class ProbeExports : public ToolkitStartUp {
protected:
    void SetUp() override
    {
        ToolkitStartUp::SetUp();
        char version[20];
        ASSERT_TRUE(app().InitQUENDA(core_test::testWindow(), 1, "rec.cal", version, recordCallback, 3, "US", 0));
        // Cleared after the start, so that neither the start itself nor an earlier test adds to
        // the codes that a test compares.
        callbacks().clear();
    }
    // Opens the window hidden with a triggered probe of ball kBall and a second one.
    void open(double sphere = kReference)
    {
        // The first record is the one the calibrations below write to. The second has a negative
        // diameter, which stands for an automatic one, and shows that the other probes are left
        // alone.
        const QD_ProbeRecord records[2] = {Record("Ball 4", kBall, 1), Record("Other", -2.5)};
        void* window = nullptr;
        ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(records, 2, 0, sphere, 0, &window));
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(core::takeLastError(), 0u);
    }
    // Null once the window has been confirmed or cancelled, even while the widget itself still
    // waits for its deletion. Tests that read the widget after the end must keep the pointer from
    // before.
    CQD_DialogArmTouchProbeCalibration* window() const { return app().ArmTouchProbeCommand()->Window(); }
    std::vector<uint8_t> codes() const
    {
        std::vector<uint8_t> out;
        for (const Callback& c : callbacks())
            out.push_back(c.code);
        return out;
    }
};

TEST_F(ProbeExports, OrderRulesAndTheirCodes)
{
    QD_ProbeRecord none{};
    // A missing list and an empty one are refused with the same code, even when the other argument
    // would be usable.
    EXPECT_FALSE(QD_ProbeOpenCalibrationWindow(nullptr, 2, 0, 25, 0, nullptr));
    EXPECT_EQ(core::takeLastError(), 41u);
    EXPECT_FALSE(QD_ProbeOpenCalibrationWindow(&none, 0, 0, 25, 0, nullptr));
    EXPECT_EQ(core::takeLastError(), 41u);

    open();
    // The rows are one sequence, not independent cases: each starts in the state the row before
    // left behind. Moving a row changes the expected codes. The lambdas capture nothing, so they
    // fit the plain function pointer.
    struct Case {
        const char* what;
        bool (*call)();
        bool result;
        uint32_t error;
    } const cases[] = {
        {"end while idle", [] { return QD_ProbeCalibrationEnd(); }, false, 58},
        {"type 0", [] { return QD_ProbeCalibrationBegin(0); }, false, 59},
        {"type 3", [] { return QD_ProbeCalibrationBegin(3); }, false, 59},
        {"begin on a sphere", [] { return QD_ProbeCalibrationBegin(1); }, true, 0},
        {"begin twice", [] { return QD_ProbeCalibrationBegin(2); }, false, 57},
        {"begin twice, same type", [] { return QD_ProbeCalibrationBegin(1); }, false, 57},
        {"too few positions", [] { return QD_ProbeCalibrationEnd(); }, false, 60},
        {"end after the failed end", [] { return QD_ProbeCalibrationEnd(); }, false, 58},
        {"begin with the window closed", [] { return QD_ProbeCalibrationBegin(1); }, false, 41},
    };
    std::mt19937 rng(1);
    for (const Case& c : cases) {
        // The five touches have to come after the begin rows and just before this end. The end
        // then fails with 60 and also closes the window, so the next end finds nothing running
        // (58) and the next begin finds no window (41).
        if (std::string(c.what) == "too few positions") {
            for (int k = 0; k < 5; ++k)
                EXPECT_TRUE(QD_ProbeAddPosition(Touch(k, rng).data(), 0));
        }
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(core::takeLastError(), c.error) << c.what;
    }
    // The failed end cancelled the window: 60 and 61 sent, then the closing codes without a result.
    ASSERT_EQ(codes(), (std::vector<uint8_t>{60, 61, 64, 65}));
    EXPECT_EQ(callbacks()[0].data, std::vector<uint8_t>{1}) << "the probe's triggered flag";
    // Code 64 carries a count of 0 and code 65 the four bytes of -1 after a cancelled window.
    // After a successful end both carry the number of probes instead.
    EXPECT_EQ(callbacks()[2].data, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(callbacks()[3].data, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    QD_ProbeRecord record;
    ASSERT_TRUE(QD_ProbeGetCalibration(0, &record));
    EXPECT_EQ(record.x, 0.0) << "a failed calibration stores nothing";
    EXPECT_EQ(record.sigma, 0.0);

    // Window closed, nothing running: positions are refused and the error stays.
    core::setLastError(12);
    EXPECT_FALSE(QD_ProbeAddPosition(Touch(0, rng).data(), 0));
    EXPECT_FALSE(QD_ProbeDelLastPosition(0));
    EXPECT_EQ(core::takeLastError(), 12u);
}

TEST_F(ProbeExports, ASuccessfulEndOnTheSphereStoresTheTipAndClearsTheError)
{
    open();
    ASSERT_TRUE(QD_ProbeCalibrationBegin(1));
    std::mt19937 rng(2);
    // Hidden window, calibration running: the positions are taken.
    for (int k = 0; k < 8; ++k)
        ASSERT_TRUE(QD_ProbeAddPosition(Touch(k, rng).data(), 0));
    // A last touch 3 mm off the sphere, withdrawn.
    ASSERT_TRUE(QD_ProbeAddPosition(Touch(8, rng, 3.0).data(), 1));
    // The ninth touch is counted before it is withdrawn, which proves that the deletion took it
    // away and that it had not been refused at once. Left in, a touch 3 mm off would spoil the
    // fit.
    EXPECT_EQ(window()->PointCount(), 9);
    ASSERT_TRUE(QD_ProbeDelLastPosition(1));
    EXPECT_EQ(window()->PointCount(), 8);
    // The command keeps its own list of positions beside the window's count, and a deletion has to
    // shorten both.
    EXPECT_EQ(app().ArmTouchProbeCommand()->ProbePositions.size(), 8u);
    const std::u16string listed = window()->MessageText();
    EXPECT_NE(listed.find(u"Point 8 : "), std::u16string::npos);
    EXPECT_EQ(listed.find(u"Point 9 : "), std::u16string::npos);

    // An old error is planted first; without it, reading 0 after the end would not show that
    // success clears the error.
    core::setLastError(57);
    ASSERT_TRUE(QD_ProbeCalibrationEnd());
    EXPECT_EQ(core::takeLastError(), 0u);
    EXPECT_EQ(window(), nullptr) << "the window closes as confirmed";
    ASSERT_EQ(codes(), (std::vector<uint8_t>{60, 61, 64, 65}));
    EXPECT_EQ(callbacks()[2].data, (std::vector<uint8_t>{2, 0, 0, 0})) << "the number of probes";
    EXPECT_EQ(callbacks()[3].data, (std::vector<uint8_t>{2, 0, 0, 0}));

    QD_ProbeRecord record;
    ASSERT_TRUE(QD_ProbeGetCalibration(0, &record));
    EXPECT_STREQ(record.name, "Ball 4");
    // The tip solver stops at 1e-4 on one gradient component, with half steps.
    EXPECT_NEAR(record.x, kTip[0], 2e-4);
    EXPECT_NEAR(record.y, kTip[1], 2e-4);
    EXPECT_NEAR(record.z, kTip[2], 2e-4);
    EXPECT_LT(record.sigma, 2e-4);
    EXPECT_EQ(record.diameter, kBall);
    EXPECT_EQ(record.triggered, 1);
    // The result went to the first probe only: the second still has its given diameter and a tip
    // of zero.
    ASSERT_TRUE(QD_ProbeGetCalibration(1, &record));
    EXPECT_EQ(record.diameter, -2.5) << "an automatic diameter comes back as it was given";
    EXPECT_EQ(record.x, 0.0);
    // The sphere diameter given at the opening is found in the settings as text with six decimals,
    // so 25 reads back as 25.000000.
    EXPECT_EQ(QD_GetConfigSphereDiameterForProbeCalibration(), u"25.000000");
}

TEST_F(ProbeExports, ASuccessfulEndByPivotingStoresTheTip)
{
    open();
    ASSERT_TRUE(QD_ProbeCalibrationBegin(2));
    std::mt19937 rng(3);
    // All ten poses share one ball centre and differ only in how the flange is turned. The tip
    // follows from that alone, without the reference sphere.
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(QD_ProbeAddPosition(PoseWithBall(kCentre, rng).data(), 0));
    ASSERT_TRUE(QD_ProbeCalibrationEnd());
    EXPECT_EQ(core::takeLastError(), 0u);
    // This method announces itself with 62 and 63 where the sphere sends 60 and 61; the closing
    // codes are the same for both.
    ASSERT_EQ(codes(), (std::vector<uint8_t>{62, 63, 64, 65}));
    QD_ProbeRecord record;
    ASSERT_TRUE(QD_ProbeGetCalibration(0, &record));
    EXPECT_NEAR(record.x, kTip[0], 1e-4);
    EXPECT_NEAR(record.y, kTip[1], 1e-4);
    EXPECT_NEAR(record.z, kTip[2], 1e-4);
}

TEST_F(ProbeExports, AShownWindowTakesPositionsOnlyWhileAMethodRuns)
{
    const QD_ProbeRecord record = Record("Shown", kBall);
    void* handle = nullptr;
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(&record, 1, 1, kReference, 0, &handle));
    ASSERT_TRUE(window());
    EXPECT_TRUE(window()->isVisible());
    // The handle is compared as a QWidget address, since a cast from the derived class straight to
    // void could give another address if the class has several bases.
    EXPECT_EQ(handle, static_cast<void*>(static_cast<QWidget*>(window())));
    std::mt19937 rng(4);
    // Open but idle: the position is accepted and not recorded.
    EXPECT_TRUE(QD_ProbeAddPosition(Touch(0, rng).data(), 0));
    EXPECT_TRUE(app().ArmTouchProbeCommand()->ProbePositions.empty());
    EXPECT_TRUE(QD_ProbeDelLastPosition(0)) << "the window is open";
    EXPECT_EQ(window()->PointCount(), 0);
    ASSERT_TRUE(QD_ProbeCalibrationBegin(1));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(QD_ProbeAddPosition(Touch(k, rng).data(), 1));
    // The count is 3, not 4: the touch made while the window was idle has not slipped into the
    // method that started later.
    EXPECT_EQ(app().ArmTouchProbeCommand()->ProbePositions.size(), 3u);
    // The window is deleted from the event loop, which this test does not run before reading it.
    CQD_DialogArmTouchProbeCalibration* shown = window();
    // Three positions are too few, so this end fails like that of a hidden window.
    EXPECT_FALSE(QD_ProbeCalibrationEnd());
    EXPECT_EQ(core::takeLastError(), 60u);
    EXPECT_EQ(window(), nullptr) << "the failed calculation cancelled the window";
    EXPECT_NE(shown->MessageText().find(u"Data not conform or more data needed"), std::u16string::npos)
        << "a shown window says why";
    QD_ProbeRecord back;
    ASSERT_TRUE(QD_ProbeGetCalibration(0, &back));
    EXPECT_EQ(back.x, 0.0);
}

TEST_F(ProbeExports, RecordsHandedOverAndReadBack)
{
    // Names are compared without regard to case, so the second record clashes with the first and
    // is dropped while the opening still succeeds. Reading back goes by the place in the kept
    // list: the third record handed over is found at index 1.
    const QD_ProbeRecord records[3] = {Record("Stylus", 2.0), Record("STYLUS", 3.0), Record("Auto", -2.5)};
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(records, 3, 0, 0, 1, nullptr));
    QD_ProbeRecord record;
    ASSERT_TRUE(QD_ProbeGetCalibration(0, &record));
    EXPECT_EQ(record.diameter, 2.0);
    ASSERT_TRUE(QD_ProbeGetCalibration(1, &record)) << "the repeated name was refused";
    EXPECT_STREQ(record.name, "Auto");
    EXPECT_EQ(record.diameter, -2.5);
    core::setLastError(12);
    // An index past the end and a null record are both refused, and neither touches the error
    // planted before.
    EXPECT_FALSE(QD_ProbeGetCalibration(2, &record));
    EXPECT_FALSE(QD_ProbeGetCalibration(0, nullptr));
    EXPECT_EQ(core::takeLastError(), 12u);

    // A second opening replaces the list and the window.
    const QD_ProbeRecord one = Record("Only", 1.0);
    // The first window is still open here; the new opening needs no close in between, and index 1
    // of the old list is gone.
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(&one, 1, 0, 0, 0, nullptr));
    EXPECT_FALSE(QD_ProbeGetCalibration(1, &record));
    ASSERT_TRUE(QD_ProbeGetCalibration(0, &record));
    EXPECT_STREQ(record.name, "Only");
}

// The probe sounds are served by their own thread while a method runs, in the order asked (sound is
// off in the tests: the log lines show what was served).
TEST_F(ProbeExports, SoundsAreServedWhileAMethodRuns)
{
    // Guards the log text, which the tee extends from the sound thread while the test searches it.
    std::mutex lock;
    std::string log;
    const int tee = platform::addLogTee([&](std::string_view line) {
        std::lock_guard<std::mutex> hold(lock);
        log += line;
    });
    // Searches all of the log so far, so a line can only be waited for once: a second wait for the
    // same sound would find the first one. The lock is given up before each sleep, otherwise the
    // tee could not add the line being waited for.
    auto served = [&](const char* line) {
        // Waits for the thread (a generous bound, never a margin the test depends on).
        for (int waited = 0; waited < 10000; ++waited) {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (log.find(line) != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reached after 10000 sleeps of at least 1 ms, so a sound that never comes fails the test
        // after ten seconds or more instead of hanging it.
        return false;
    };
    // Shown: an idle window takes positions (and their sound requests) without recording them.
    const QD_ProbeRecord record = Record("Shown", kBall);
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(&record, 1, 1, kReference, 0, nullptr));
    CQD_CmdArmTouchProbe* command = app().ArmTouchProbeCommand();
    std::mt19937 rng(5);
    ASSERT_TRUE(QD_ProbeAddPosition(PoseWithBall(kCentre, rng).data(), 1));
    // The request can be read without a race because no thread is there to take it.
    EXPECT_EQ(command->PendingSound(), CQD_CmdArmTouchProbe::soundAddPoint) << "no method runs: not served";
    ASSERT_TRUE(QD_ProbeCalibrationBegin(2));
    EXPECT_EQ(command->PendingSound(), CQD_CmdArmTouchProbe::soundNone) << "the start drops the old request";
    ASSERT_TRUE(QD_ProbeAddPosition(PoseWithBall(kCentre, rng).data(), 1));
    EXPECT_TRUE(served("SOUND_ADD_POINT\n"));
    ASSERT_TRUE(QD_ProbeDelLastPosition(1));
    EXPECT_TRUE(served("SOUND_DELETE_POINT\n"));
    // Ten new positions are needed for the end to succeed: the first pose came while the window
    // was idle and was not recorded, and the second was deleted again.
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(QD_ProbeAddPosition(PoseWithBall(kCentre, rng).data(), 0));
    ASSERT_TRUE(QD_ProbeCalibrationEnd());
    // The thread has ended with the method: a request now waits.
    command->RequestSound(CQD_CmdArmTouchProbe::soundNextStep);
    EXPECT_EQ(command->PendingSound(), CQD_CmdArmTouchProbe::soundNextStep);
    // The tee refers to the log and the lock of this test, so it has to be removed before they go
    // out of scope.
    platform::removeLogTee(tee);
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(log.find("SOUND_NEXT_STEP"), std::string::npos);
}

TEST(CreateProbe, ChecksInOrder)
{
    CQD_TouchProbes probes("/nonexistent/QDTouchProbe.ini");
    CQD_TouchProbe existing;
    existing.Set(u"Ball 4", 0, 0, 0, 0, 4, false, false);
    ASSERT_TRUE(probes.Add(&existing));
    // An empty refusal means accepted. The rows sit on both sides of each limit: 100 passes and
    // 100.5 does not, a name of 20 characters passes and one of 21 does not. "BALL 4" clashes with
    // "Ball 4", so case does not count here either.
    const struct {
        const char *name, *diameter, *refusal;
    } cases[] = {
        {"P", "", "Please enter a diameter for the probe."},
        {"", "", "Please enter a diameter for the probe."}, // the diameter is checked first
        {"P", "100.5", "Please enter a valid diameter for the probe."},
        {"P", "-1", "Please enter a valid diameter for the probe."},
        {"P", "nan", "Please enter a valid diameter for the probe."},
        {"", "6", "Please enter a name for the probe."},
        {"123456789012345678901", "6", "The name of the probe must not be longer than 20 characters."},
        {"BALL 4", "6", "A probe with that name already exists.\nPlease enter another name for the probe."},
        {"12345678901234567890", "100", ""},
        {"P", "abc", ""}, // no number reads as 0: a probe measured automatically
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQD_DialogCreateProbe::Refusal(probes, c.name, c.diameter).toStdString(), c.refusal)
            << c.name << " / " << c.diameter;
}

TEST(CreateProbe, CreateAddsTheCurrentProbe)
{
    testing_support::PrivateRegistry registry; // the current probe below is this test's own
    CQD_TouchProbes probes("/nonexistent/QDTouchProbe.ini");
    std::vector<std::string> boxes;
    // The handler writes into the local list of texts, so the previous one is put back as soon as
    // the dialog has closed.
    platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            boxes.push_back(platform::toUtf8(request.text));
            return platform::IDOK;
        });
    CQD_DialogCreateProbe dialog(&probes, nullptr);
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(CQD_DialogCreateProbe::controlName))->text(), "Probe");
    EXPECT_FALSE(dialog.Control(CQD_DialogCreateProbe::controlTrigger)->isVisibleTo(&dialog));
    // DoModal blocks, so the input is queued beforehand and runs from the dialog's own event loop.
    // The first accept is refused with one box; the second, with a diameter entered, ends the
    // loop.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.accept(); // no diameter: a box, the dialog stays
        EXPECT_EQ(boxes.size(), 1u);
        static_cast<QLineEdit*>(dialog.Control(CQD_DialogCreateProbe::controlDiameter))->setText("0");
        static_cast<QCheckBox*>(dialog.Control(CQD_DialogCreateProbe::controlFactory))->setChecked(true);
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    platform::setMessageBoxHandler(std::move(previous));
    ASSERT_EQ(probes.GetCount(), 1);
    const CQD_TouchProbe* probe = probes.GetAt(0);
    EXPECT_EQ(probe->Name, u"Probe");
    EXPECT_TRUE(probe->Auto) << "a diameter of 0 without Auto is measured automatically";
    EXPECT_EQ(probe->Sigma, 1000000.0) << "factory calibrated";
    EXPECT_EQ(probes.GetCurrentProbeIndex(), 0);
    EXPECT_EQ(QD_GetConfigCurrentProbe(), u"Probe") << "made the current probe";
}

// Probe editing shows Add... and Delete; Delete removes the selected probe and enables Save; without
// editing both stay hidden.
TEST_F(ProbeExports, ProbeEditingAddsAndDeletesProbes)
{
    const QD_ProbeRecord records[2] = {Record("First", 3), Record("Second", 5)};
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(records, 2, 0, kReference, 1, nullptr));
    ASSERT_TRUE(window());
    QWidget* add = window()->Control(CQD_DialogArmTouchProbeCalibration::IDC_ADD);
    QWidget* del = window()->Control(CQD_DialogArmTouchProbeCalibration::IDC_DELETE);
    // The window is opened hidden, so isVisible would be false for each of its controls.
    // isVisibleTo asks whether the button would show if the window did.
    EXPECT_TRUE(add->isVisibleTo(window()) && add->isEnabled());
    EXPECT_TRUE(del->isVisibleTo(window()) && del->isEnabled());
    // The name is copied, so that the check after the deletion does not depend on the deleted
    // probe.
    const std::u16string selected = window()->CurrentProbe()->Name;
    window()->DeleteProbe();
    EXPECT_EQ(app().TouchProbes()->GetCount(), 1);
    EXPECT_EQ(app().TouchProbes()->Find(selected), nullptr);
    EXPECT_TRUE(window()->SaveEnabled());
    ASSERT_NE(window()->CurrentProbe(), nullptr) << "the other probe is selected";
    window()->DeleteProbe();
    EXPECT_EQ(app().TouchProbes()->GetCount(), 0);
    EXPECT_FALSE(del->isEnabled()) << "no probe left to delete";

    // The same records are handed over again, which fills the emptied list anew, this time with
    // editing off.
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(records, 2, 0, kReference, 0, nullptr));
    EXPECT_FALSE(window()->Control(CQD_DialogArmTouchProbeCalibration::IDC_ADD)->isVisibleTo(window()));
    EXPECT_FALSE(window()->Control(CQD_DialogArmTouchProbeCalibration::IDC_DELETE)->isVisibleTo(window()));
    // Called directly, past the hidden button: the deletion itself checks for editing, not only
    // the button.
    window()->DeleteProbe();
    EXPECT_EQ(app().TouchProbes()->GetCount(), 2) << "no editing: nothing deleted";
}

} // namespace
