// QuendaArm's exports and its polling worker: points measured on the worker's thread, queued for the host.
#include "platform/ui_text.h"
#include "torvik/driver/arm32_driver.h"

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_variant.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_host.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/tab_loader.h"
#include "torvik/link/torvik_settings.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

namespace torvik::driver {
namespace {

// Turns button presses on the arm into points that the host collects at its own pace. AprePorta
// settles the port, the TAB and the approach; LeggeParametri2 loads the TAB and, if that works,
// goes on to ResetEncoder, which starts the worker thread. About every 100 ms the worker calls
// PollArmForHost, which takes the driver's lock and runs pollStep: read a frame, evaluate the
// pose, then let the button logic queue points. LeggeQuota2 takes the oldest point, or the last
// evaluated position when none waits. The worker and the exports share one Worker object, and the
// worker has to be stopped before the lock is taken.
constexpr uint32_t kWorkerSleepMs = 5;
constexpr int kScannerTriggerEvent = 256; // button 1 of a scanner-trigger probe

OpenPortDialog g_openPortDialog;
ApproachDialog g_approachDialog;

// `active` is atomic because it is read and written outside the driver's lock. The latches, the
// hold state, the centre and the direction are touched with the lock held; `lastStep` belongs to
// the worker thread's loop alone.
struct Worker {
    std::atomic<bool> active{false};
    std::unique_ptr<platform::Thread> thread;
    uint32_t lastStep = 0;
    bool button1Latch = false;
    bool button3Latch = false;
    uint32_t holdStart = 0;
    bool approachDialogOpen = false;
    bool pushedThisStep = false;
    bool queueFullShown = false;
    // The probe centre and direction of the last evaluation.
    double centre[3] = {}, direction[3] = {0, 0, 1};
};

Worker& worker()
{
    static Worker w;
    return w;
}

const std::u16string& store() { return GetArmStatus()->settingsStore; }

// Button bits are active low: a cleared bit means pressed. With byte 0xFD, bit 1 is clear, so
// button 2 is down and button 1, on bit 0, is up.
bool pressed(uint8_t byte, int bit) { return (byte & (1 << bit)) == 0; }

bool confirmDialog(OpenPortChoice& choice, bool choose)
{
    return g_openPortDialog ? g_openPortDialog(choice, choose) : true;
}

void queuePoint(int code)
{
    Worker& w = worker();
    const QueuedPoint p{w.centre[0],    w.centre[1],    w.centre[2], w.direction[0],
                        w.direction[1], w.direction[2], code,        CurrentProbeDiameter()};
    if (arm32::pointQueue().push(p)) {
        w.queueFullShown = false;
        return;
    }
    // A dropped point is reported once each time the queue fills up (shown after the step,
    // which holds the driver's lock).
    if (!w.queueFullShown) {
        w.queueFullShown = true;
        platform::messageBox(nullptr, platform::trText("TorvikDriver", "_point queue full: measured points are being lost"), u"QuendaArm DLL",
                             platform::MB_OK | platform::MB_ICONWARNING);
    }
}

// The pose, then P and d as the kinematics keeps them.
void evaluate(double pose[16])
{
    ComputeReadPose(pose);
    Worker& w = worker();
    w.centre[0] = pose[3], w.centre[1] = pose[7], w.centre[2] = pose[11];
    const ArmRecord& r = GetActiveArmRecord();
    if (r.modelType != 0 && r.approachDirection) {
        const auto d = ApproachDirection();
        std::copy(d.begin(), d.end(), w.direction);
    } else {
        w.direction[0] = pose[2], w.direction[1] = pose[6], w.direction[2] = pose[10];
    }
}

void runApproachDialog()
{
    Worker& w = worker();
    w.approachDialogOpen = true;
    OpenPortChoice choice{ProfileReadString(u"COM", u"Name", u"COM1", store()),
                          ProfileReadString(u"TAB", u"Name", u"", store()), arm32::approachChoice()};
    if (g_approachDialog) {
        g_approachDialog(choice); // answered later; the steps meanwhile only read the arm
        return;
    }
    const bool confirmed = confirmDialog(choice, false);
    // Without an approach handler the question is answered within this step.
    // approachDialogFinished locks again on a thread that already holds the driver's lock, so that
    // lock has to be recursive.
    arm32::approachDialogFinished(confirmed, choice.approach);
}

// Button 1 and the events beside it (step 11); negative when the re-read failed.
int buttonOne(double pose[16], int& event)
{
    Worker& w = worker();
    DriverState& d = GetDriverState();
    const ArmReading& reading = GetArmReading();
    const ArmRecord& active = GetActiveArmRecord();
    if (!pressed(reading.firstButtons, 0)) {
        event = 0;
        return kDriverOk;
    }
    // The latch gives one point per press: the step that first sees the button down queues it, and
    // pollStep clears the latch once a full step sees the button up.
    if (!w.button1Latch) {
        w.button1Latch = true;
        // With a triggered probe the frame is read again and the pose re-evaluated, so the queued
        // point comes from this second read, not from the one that opened the step.
        if (active.triggeredProbe && !d.reReadDone) {
            d.reReadDone = 1;
            if (const int r = ReadArmFrame(); r < 0)
                return r;
            evaluate(pose);
        }
        if (arm32::approachChoice() == kApproachDirection) {
            double scratch[16];
            std::memcpy(scratch, pose, sizeof scratch);
            CompensateProbeRadius(scratch, 0); // the direction fit alone: the pose keeps its position
            const auto dir = ApproachDirection();
            std::copy(dir.begin(), dir.end(), w.direction);
        }
        queuePoint(kPointButton1);
        w.pushedThisStep = true;
        event = kPointButton1;
        if (active.scannerTriggerEcu || active.scannerTriggerProbe) {
            event = kScannerTriggerEvent;
            if (active.connection != kConnectionPacket)
                EnableArmChannel(0);
        }
    } else {
        event = kPointButton1;
        d.reReadDone = 0;
    }
    if (pressed(reading.firstButtons, 1))
        event += kEventButton2;
    if (active.option5 && pressed(reading.firstButtons, 7))
        event += kEventButton3;
    if (reading.extraButtonByte && active.button3 && pressed(reading.secondButtons, 0))
        event += kEventButton3;
    if (active.triggeredProbe)
        EvaluateDoublePress();
    return kDriverOk;
}

void workerLoop()
{
    Worker& w = worker();
    while (w.active) {
        const uint32_t now = platform::tickCount();
        // Unsigned subtraction stays right when the tick counter wraps. With the last step at
        // 1000, the loop goes on sleeping until the count reaches 1101 or more, since the test is
        // strictly greater than 100.
        if (now - w.lastStep > kPollPeriodMs) {
            w.lastStep = now;
            if (arm32::PollArmForHost() < 0) {
                // pollStep clears `active` when its own read fails, so that loss ends the worker
                // silently. A failed re-read in buttonOne leaves the flag set and does get the
                // message.
                if (w.active)
                    platform::messageBox(nullptr, platform::trText("TorvikDriver", "_communication error"), u"QuendaArm DLL",
                                         platform::MB_OK | platform::MB_ICONERROR);
                w.active = false;
                return;
            }
        }
        platform::sleepMs(kWorkerSleepMs);
    }
}

void startPolling()
{
    arm32::stopPolling();
    Worker& w = worker();
    w.active = true;
    w.thread = std::make_unique<platform::Thread>(workerLoop, platform::ThreadPriority::Idle);
}

} // namespace

OpenPortDialog setOpenPortDialog(OpenPortDialog dialog)
{
    OpenPortDialog previous = std::move(g_openPortDialog);
    g_openPortDialog = std::move(dialog);
    return previous;
}

ApproachDialog setApproachDialog(ApproachDialog dialog)
{
    ApproachDialog previous = std::move(g_approachDialog);
    g_approachDialog = std::move(dialog);
    return previous;
}

namespace arm32 {

void approachDialogFinished(bool confirmed, int approach)
{
    std::lock_guard lock(driverLock());
    Worker& w = worker();
    if (confirmed) {
        GetArmLink().portChosen = approach;
        ProfileWriteInt(u"CAPPS", u"cappsAvvicinamento", approach, store());
    }
    // Reset on cancel too, so a button still held starts a new two-second count instead of raising
    // the question again at once.
    w.holdStart = 0;
    w.approachDialogOpen = false;
}

PointQueue& pointQueue()
{
    static PointQueue q;
    return q;
}

int approachChoice() { return GetArmLink().portChosen; }

bool pollingActive() { return worker().active; }

void stopPolling()
{
    Worker& w = worker();
    // The loop sees the cleared flag after its current step or sleep, and the join waits for that.
    // If the caller held the driver's lock, a step waiting for it could not finish and the join
    // would not end. The worker must not call this either, as it would be joining itself.
    w.active = false;
    if (w.thread && w.thread->joinable())
        w.thread->join();
    w.thread.reset();
}

// The host's argument is ignored: the port comes from the settings and the dialog. A link that is
// already open gives 0, the same result as success, while a cancelled dialog or a TAB path of
// kMaxTabPath characters or more gives -1 before anything is stored.
int AprePorta(const char*)
{
    std::lock_guard lock(driverLock());
    if (IsArmLinkOpen()) {
        platform::messageBox(nullptr, platform::trText("TorvikDriver", "_COM/USB is already open"), u"QuendaArm DLL",
                             platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    OpenPortChoice choice{ProfileReadString(u"COM", u"Name", u"COM1", store()),
                          ProfileReadString(u"TAB", u"Name", u"", store()),
                          ProfileReadInt(u"CAPPS", u"cappsAvvicinamento", kApproachProbe, store())};
    if (!confirmDialog(choice, true) || choice.tabPath.size() >= kMaxTabPath)
        return -1;
    ProfileWriteString(u"COM", u"Name", choice.port, store());
    ProfileWriteString(u"TAB", u"Name", choice.tabPath, store());
    ProfileWriteInt(u"CAPPS", u"cappsAvvicinamento", choice.approach, store());
    GetTabState().path = choice.tabPath;
    torvik::AprePorta(platform::toUtf8(choice.port.substr(0, 4)).c_str());
    GetArmLink().portChosen = choice.approach;
    GetArmStatus()->portChosen = 1;
    return 0;
}

int ChiudePorta()
{
    stopPolling();
    std::lock_guard lock(driverLock());
    return torvik::ChiudePorta();
}

int LeggeParametri2(std::u16string_view path)
{
    int loaded = 0;
    {
        std::lock_guard lock(driverLock());
        QueryFileStatus(path);
        const std::u16string chosen = GetTabState().path;
        // The file chosen in the open-port dialog is the one read.
        loaded = torvik::LeggeParametri2(chosen);
        if (loaded == kTabCannotOpen || loaded == kTabNotValid)
            return loaded;
        GetTabState().path.assign(path);
    }
    // Called after the block above has released the lock, because it joins the worker. A failed
    // reset is reported with the code for a TAB that cannot be opened.
    if (ResetEncoder() < 0)
        return kTabCannotOpen;
    return loaded;
}

int ResetEncoder()
{
    stopPolling();
    int r = 0;
    {
        std::lock_guard lock(driverLock());
        GetDriverState().socketFailures = 0;
        r = ResetArmCore(kResetFull);
        if (r == kDriverOk)
            GetArmStatus()->resetDone = 1;
    }
    startPolling();
    return r;
}

// The point as the host's pose: X, Y, Z in elements 0..2, I, J, K in 12..14, nothing past 16.
static void pointPose(const QueuedPoint& p, double pose[16])
{
    std::fill(pose, pose + 16, 0.0);
    pose[0] = p.x, pose[1] = p.y, pose[2] = p.z;
    pose[12] = p.i, pose[13] = p.j, pose[14] = p.k;
}

int LeggeQuota2(double pose[16], int* event, double* diameter)
{
    // Taken without the driver's lock, so the queue itself has to cope with the worker pushing
    // meanwhile. An empty queue is not an error: the host gets the last evaluated centre and
    // direction with event code 0, and the call still returns 0.
    const std::optional<QueuedPoint> p = pointQueue().take();
    QueuedPoint current;
    if (!p) {
        std::lock_guard lock(driverLock());
        const Worker& w = worker();
        current = {w.centre[0],    w.centre[1],    w.centre[2], w.direction[0],
                   w.direction[1], w.direction[2], 0,           CurrentProbeDiameter()};
    }
    const QueuedPoint& out = p ? *p : current;
    if (pose)
        pointPose(out, pose);
    if (event)
        *event = out.code;
    if (diameter)
        *diameter = out.diameter;
    return 0;
}

int LeggeQuota(double pose[16], int* event) { return LeggeQuota2(pose, event, nullptr); }

int GestioneTastatori()
{
    std::lock_guard lock(driverLock());
    const ArmStatus& s = *GetArmStatus();
    // The codes tell how far the set-up has come: -1 before a port is chosen, -2 without an
    // accepted TAB, -4 without a completed reset. The first gap found wins. A failed read in
    // pollStep clears resetDone, which leads back to -4.
    if (!s.portChosen)
        return -1;
    if (!s.tabAccepted)
        return -2;
    if (!s.resetDone)
        return -4;
    driverApp().commandProbesManagement();
    return 0;
}

int PollArmForHost()
{
    // Boxes raised under the lock (by the step or the core it calls) are shown once it is
    // released: a box shown from the worker waits for the application's thread, which may itself
    // be waiting for the lock in an export or in the windows' refresh.
    platform::ScopedDeferredMessageBoxes afterTheLock;
    // Declared after the deferral object and so destroyed before it: the lock opens first, then
    // the boxes appear.
    std::lock_guard lock(driverLock());
    return pollStep();
}

int pollStep()
{
    Worker& w = worker();
    DriverState& d = GetDriverState();
    ArmStatus& s = *GetArmStatus();
    const uint32_t stepStart = armClock().milliseconds();
    if (const int r = ReadArmFrame(); r < 0) {
        w.active = false; // the link closes: the worker ends without a message
        // The core's close is called here because this namespace's ChiudePorta would join the
        // worker from inside the worker.
        torvik::ChiudePorta();
        s.resetDone = 0;
        return r;
    }
    d.socketFailures = 0;
    w.pushedThisStep = false;
    double pose[16];
    evaluate(pose);
    if (s.limitsDefined && GetArmReading().limitsArmed)
        s.limitsMask = s.limitsOption ? JointLimitsMask() : 0;
    // A request raised between two checks waits in soundRequest, so several requests within one
    // period give a single sound.
    if (stepStart - d.lastSoundTime > kAlarmPeriodMs) {
        d.lastSoundTime = stepStart;
        if (s.soundRequest) {
            s.soundRequest = 0;
            armHost().playAlarmSound();
        }
    }
    armHost().updateBatteryWindow();
    // While the approach question is open, the steps keep limits, alarm and battery going but
    // leave the buttons, their latches and the last pose alone.
    if (w.approachDialogOpen)
        return kDriverOk;
    const ArmReading& reading = GetArmReading();
    const bool button2 = pressed(reading.firstButtons, 1);
    const uint32_t now = armClock().milliseconds();
    if (w.holdStart == 0 && button2) {
        // A press at clock value 0 is stored as 1, because 0 means that no hold is being timed.
        w.holdStart = now == 0 ? 1 : now;
        return kDriverOk;
    }
    int event = 0;
    bool evaluateButtons = true;
    // Tested before the release, so a hold past 2000 ms raises the question even if the button has
    // just come up. Pressed at 5000 and seen released at 5600, button 2 queues a point instead;
    // from 7001 on the question is asked.
    if (w.holdStart != 0 && now - w.holdStart > kApproachHoldMs) {
        runApproachDialog();
    } else if (w.holdStart != 0 && !button2) {
        queuePoint(kPointButton2);
        w.holdStart = 0;
        return kDriverOk;
    } else if (w.holdStart != 0) {
        evaluateButtons = false; // held: the step only stores
    }
    if (evaluateButtons) {
        if (const int r = buttonOne(pose, event); r < 0)
            return r;
        // A press that coincides with a button 1 point stays unlatched, so a later step queues it
        // if the button is still down.
        if (!w.pushedThisStep && pressed(reading.secondButtons, 0) && !w.button3Latch) {
            w.button3Latch = true;
            queuePoint(kPointButton3);
        }
    }
    d.lastEvent = event;
    std::memcpy(d.lastPose, pose, sizeof pose);
    if (!pressed(reading.firstButtons, 0))
        w.button1Latch = false;
    if (!pressed(reading.secondButtons, 0))
        w.button3Latch = false;
    return kDriverOk;
}

} // namespace arm32
} // namespace torvik::driver
