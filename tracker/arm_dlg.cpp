// The arm page: binding and starting the arm, the polling cycle, probed points, sphere fits and the page's commands.
#include "tracker/arm_dlg.h"

#include "arm/include/arm_contract.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "tracker/main_dlg.h"

#include <chrono>
#include <string>

using trackmate::formatFixed;
using trackmate::formatText;

namespace {

// Turns button presses on the arm into reflector centres. OnConnect binds the plug-in, starts the
// arm and then a polling thread, whose PollOnce reads pose and buttons and posts each press to the
// window thread. There AddProbedPoint refits a sphere through the points gathered for the current
// reflector and writes its centre to the record owned by CMainDlg. The polling thread uses the
// binding without a lock, so Disconnect has to end and join that thread before it stops the arm
// and releases the plug-in.
constexpr int32_t kArmStarted = arm::QD_ARM_OK;
constexpr int32_t kArmLost = arm::QD_ARM_FAILED;
constexpr int32_t kTouchProbeMode = arm::TOUCH_PROBE;
constexpr size_t kMainButton = 1, kAuxiliaryButton = 0;
constexpr double kGreenLimit = 0.02, kOrangeLimit = 0.03; // mm
constexpr size_t kBoldFromPoints = 10;

} // namespace

CArmDlg::CArmDlg(CMainDlg* about, std::u16string calibrationPath, ArmPageEnvironment environment)
    : m_About(about), m_CalibrationPath(std::move(calibrationPath)), m_Env(std::move(environment))
{
}

// A std::thread destroyed while joinable terminates the program, so a live connection is taken
// down in full before the members go.
CArmDlg::~CArmDlg()
{
    if (m_Binding)
        Disconnect();
    m_ProbedPoints.clear();
}

void CArmDlg::Changed()
{
    if (m_Env.changed)
        m_Env.changed();
}

void CArmDlg::OnInitDialog()
{
    m_Controls.probesEnabled = m_Controls.propertiesEnabled = false;
    m_Controls.selected = m_Current = 0;
    ShowRecordCentres();
    Changed();
}

void CArmDlg::ShowRecordCentres()
{
    const ArmToTrackerTransform& r = m_About->Record();
    // The cells are rows of four, so column k has its X, Y and Z at k, 4 + k and 8 + k: column 2
    // fills 2, 6 and 10.
    for (int k = 0; k < kReflectors; ++k) {
        const bool valid = r.armValid[size_t(k)] != 0;
        const ArmToTrackerTransform::Point& p = r.armPoints[size_t(k)];
        m_Controls.cells[size_t(k)] = trackmate::coordinateText(valid, p.x);
        m_Controls.cells[size_t(4 + k)] = trackmate::coordinateText(valid, p.y);
        m_Controls.cells[size_t(8 + k)] = trackmate::coordinateText(valid, p.z);
    }
}

// Releases the binding, so that the next press of the button starts a new attempt instead of
// taking the disconnect branch. The caller still has to call Changed.
void CArmDlg::FailConnect()
{
    m_Binding.reset();
    m_Controls.connectText = platform::trText("Trackmate", "Connect Arm");
    m_Controls.connectEnabled = true;
}

void CArmDlg::OnConnect()
{
    // Disconnect pumps events while it waits, so a click can arrive here in the middle of it; a
    // second Disconnect would release the binding the first is still using.
    if (m_Disconnecting)
        return;
    if (m_Binding) {
        Disconnect();
        Changed();
        return;
    }
    m_Controls.connectEnabled = false;
    m_Controls.connectText = platform::trText("Trackmate", "Connecting...");
    m_Binding = m_Env.bind ? m_Env.bind() : nullptr;
    if (!m_Binding || !m_Binding->IsValid()) {
        // The user is told why nothing connects (a silent button looks like a hang).
        if (m_Env.showMessage)
            m_Env.showMessage(
                platform::trText("Trackmate",
                                 "Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded "
                                 "(missing, or without the functions the page needs)."));
        FailConnect();
        Changed();
        return;
    }
    const arm_api::ArmFunctions& f = m_Binding->functions;
    bool off = false; // positions in arm coordinates: the plug-in's own tracker transform is switched off
    f.SetParameter("Tracker", &off);
    // The whole path is passed: a long one is not cut at the original's 260 bytes.
    const std::string calibration = platform::toUtf8(m_CalibrationPath);
    // BeginArmWithCalibration is an optional export; without it the arm starts through BeginArm
    // and the calibration path is not used.
    const int32_t started = f.BeginArmWithCalibration ? f.BeginArmWithCalibration(calibration.c_str()) : f.BeginArm();
    if (started != kArmStarted) {
        if (m_Env.showMessage)
            m_Env.showMessage(platform::withArgument(
                platform::trText("Trackmate",
                                 "Failed to connect Quenda Arm (the arm plug-in answered %1): check "
                                 "that the arm is switched on and connected, and its port and "
                                 "calibration in the arm's properties."),
                platform::fromUtf8(std::to_string(started))));
        FailConnect();
        Changed();
        return;
    }
    if (f.BeginAcquisition(kTouchProbeMode) != kArmStarted) {
        // The arm has already started at this point, so it is ended before the binding is dropped.
        f.EndArm();
        if (m_Env.showMessage)
            m_Env.showMessage(platform::trText("Trackmate", "Failed to initialize Quenda Arm"));
        FailConnect();
        Changed();
        return;
    }
    // These three belong to the polling thread; they can be written here because that thread does
    // not run yet.
    m_MainLatch = m_AuxiliaryLatch = m_LostPosted = false;
    // Tasks posted by this connection carry this number, which Disconnect makes stale with
    // advance.
    m_PollGeneration = m_Posts.generation();
    m_PollingEnabled = true;
    if (m_Env.pollingThread) {
        // Set before the thread exists: a Disconnect that came before the thread's first step
        // would otherwise skip the pumping wait and block in join.
        m_PollingRunning = true;
        m_PollingThread = std::thread([this] { ArmPollingThread(); });
    }
    m_Controls.probesEnabled = m_Controls.propertiesEnabled = true;
    m_Controls.connectText = platform::trText("Trackmate", "Disconnect Arm");
    m_Controls.connectEnabled = true;
    // Needs the binding in place, since the status line shows a point count only while one exists.
    ResetProbedPoints();
    Changed();
}

// Ends the connection in a fixed order: stop polling, join the thread, drop queued tasks, stop the
// arm, release the plug-in. It needs a binding and leaves the call to Changed to its caller.
void CArmDlg::Disconnect()
{
    m_Controls.connectEnabled = false;
    m_Controls.connectText = platform::trText("Trackmate", "Disconnecting...");
    m_Controls.probesEnabled = m_Controls.propertiesEnabled = false;
    // The polling thread only posts to this thread, but the plug-in it calls may wait for it:
    // this thread's events keep flowing until the polling ends.
    m_Disconnecting = true;
    m_PollingEnabled = false;
    while (m_PollingRunning) {
        if (m_Env.pump)
            m_Env.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Also needed when the thread ended by itself after a lost arm: it is still joinable, and
    // assigning a new thread to it at the next connect would terminate the program.
    if (m_PollingThread.joinable())
        m_PollingThread.join();
    m_Disconnecting = false;
    m_Posts.advance(); // presses still queued belong to the connection that ended
    const arm_api::ArmFunctions& f = m_Binding->functions;
    // The plug-in is stopped only now, when no GetTriggeredPosition call can still be running on
    // the polling thread.
    f.EndAcquisition();
    f.EndArm();
    m_Binding.reset();
    m_Controls.connectText = platform::trText("Trackmate", "Connect Arm");
    m_Controls.connectEnabled = true;
    ResetProbedPoints();
}

void CArmDlg::ArmPollingThread()
{
    while (m_PollingEnabled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollingPeriodMs));
        // The flag is tested again after the sleep, so a disconnect that began meanwhile does not
        // have to wait for another plug-in call.
        if (!m_PollingEnabled || !PollOnce())
            break;
    }
    // Last step of the thread, on both ways out of the loop; the wait in Disconnect depends on it.
    m_PollingRunning = false;
}

bool CArmDlg::PollOnce()
{
    const arm_api::ArmFunctions& f = m_Binding->functions;
    double pose[arm::kPoseSize] = {};
    uint8_t buttons[arm::kButtonCount] = {};
    const int32_t result = f.GetTriggeredPosition(pose, buttons);
    const uint64_t generation = m_PollGeneration;
    if (result == kArmLost) {
        // One disconnect for a lost arm, and one that cannot connect again.
        if (!m_LostPosted) {
            m_LostPosted = true;
            m_Env.post(m_Posts.wrap(
                [this] {
                    // The user may already be disconnecting when this runs from the pump; the test
                    // keeps Disconnect from being entered twice.
                    if (m_Binding && !m_Disconnecting) {
                        Disconnect();
                        Changed();
                    }
                },
                generation));
        }
        // Ends the polling loop, which the posted Disconnect waits for.
        return false;
    }
    double diameter = 0;
    // Read even in a cycle without a pose; when the call fails, the last known diameter stays in
    // use.
    if (f.GetParameter("ProbeDiameter", &diameter))
        m_ProbeDiameter = diameter;
    // A cycle without data says nothing of the buttons: a held button read as released there
    // would add its point twice.
    if (result != arm::QD_ARM_OK)
        return true;
    const bool main = buttons[kMainButton] != 0, auxiliary = buttons[kAuxiliaryButton] != 0;
    // A latch lets a held button act once, however many 40 ms cycles it lasts. Releasing both
    // buttons clears both latches, the auxiliary button alone clears the main one, and with both
    // held nothing is posted and no latch changes.
    if (!main && !auxiliary) {
        m_MainLatch = m_AuxiliaryLatch = false;
    } else if (auxiliary && !main) {
        m_MainLatch = false;
        if (!m_AuxiliaryLatch) {
            m_AuxiliaryLatch = true;
            m_Env.post(m_Posts.wrap(
                [this] {
                    // The next reflector is worked out when the task runs, so two queued presses
                    // move two steps; after A4, (3 + 1) % 4 returns to A1.
                    OnSelectReflector((m_Current + 1) % kReflectors);
                    Changed();
                },
                generation));
        }
    } else if (main && !auxiliary && !m_MainLatch) {
        m_MainLatch = true;
        // Copied into the task by value, because pose is gone by the time the window thread runs
        // it.
        const double x = pose[12], y = pose[13], z = pose[14];
        m_Env.post(m_Posts.wrap(
            [this, x, y, z] {
                AddProbedPoint(x, y, z);
                Changed();
            },
            generation));
    }
    return true;
}

// Each new point triggers a fit over all points gathered since the last reset, so centre, diameter
// and deviation are replaced rather than adjusted.
void CArmDlg::AddProbedPoint(double x, double y, double z)
{
    m_About->SetModified();
    m_ProbedPoints.push_back(std::make_unique<CQD_Point>(x, y, z));
    // Regression takes plain pointers; the points stay owned by m_ProbedPoints, and this list
    // lives only for the call.
    std::vector<const CQD_Point*> points;
    for (const auto& p : m_ProbedPoints)
        points.push_back(p.get());
    CQD_Sphere& sphere = m_Spheres[size_t(m_Current)];
    double sigma = 0;
    if (sphere.Regression(points, &sigma)) {
        ArmToTrackerTransform& r = m_About->Record();
        r.armValid[size_t(m_Current)] = 1;
        r.armPoints[size_t(m_Current)] = {sphere.x, sphere.y, sphere.z};
        m_Controls.cells[size_t(m_Current)] = formatFixed(sphere.x, 9);
        m_Controls.cells[size_t(4 + m_Current)] = formatFixed(sphere.y, 9);
        m_Controls.cells[size_t(8 + m_Current)] = formatFixed(sphere.z, 9);
        // The fitted points are probe-ball centres: less the ball, the reflector's own diameter.
        m_Controls.cells[size_t(12 + m_Current)] = formatFixed(sphere.GetDiameter() - m_ProbeDiameter, 3);
        m_Controls.deviations[size_t(m_Current)] = DeviationStyle(sigma, m_ProbedPoints.size(), m_Current);
    } else {
        // A failed fit also removes a centre this reflector had before, from the record as well as
        // the table, while the probed points are kept for the next try.
        ClearReflector(m_Current);
    }
    m_Controls.status = formatText(platform::trTextUtf8("Trackmate", "[SMR A%d] Probed points: %u").c_str(),
                                   m_Current + 1, unsigned(m_ProbedPoints.size()));
}

// Both limits are inclusive and compare the unrounded sigma: 0.02 is green, 0.0204 and 0.03 are
// orange, 0.031 is red. A NaN fails both comparisons and ends up red too.
DeviationCell DeviationStyle(double sigma, size_t pointCount, int column)
{
    DeviationCell cell;
    cell.text = formatFixed(sigma, 3);
    cell.bold = pointCount >= kBoldFromPoints;
    if (sigma <= kGreenLimit)
        cell.colour = trackmate::kGreen;
    else if (sigma <= kOrangeLimit)
        cell.colour = trackmate::kOrange;
    else
        cell.colour = column == 0 ? trackmate::kRed : trackmate::kDarkRed;
    return cell;
}

// Forgets the points only; a centre already fitted stays in the record and in the table.
void CArmDlg::ResetProbedPoints()
{
    m_ProbedPoints.clear();
    m_Controls.status = m_Binding
        ? formatText(platform::trTextUtf8("Trackmate", "[SMR A%d] Probed points: 0").c_str(), m_Current + 1)
        : std::u16string();
}

// Empties column k in the table and the record: for k = 2 these are cells 2, 6, 10 and 14. The
// caller marks the record as modified.
void CArmDlg::ClearReflector(int k)
{
    m_Controls.cells[size_t(k)].clear();
    m_Controls.cells[size_t(4 + k)].clear();
    m_Controls.cells[size_t(8 + k)].clear();
    m_Controls.cells[size_t(12 + k)].clear();
    m_Controls.deviations[size_t(k)] = {};
    ArmToTrackerTransform& r = m_About->Record();
    r.armValid[size_t(k)] = 0;
    r.armPoints[size_t(k)] = {};
}

void CArmDlg::OnClearCurrent()
{
    ResetProbedPoints();
    ClearReflector(m_Current);
    m_About->SetModified();
    Changed();
}

void CArmDlg::OnClearAll()
{
    ResetProbedPoints();
    for (int k = 0; k < kReflectors; ++k)
        ClearReflector(k);
    m_About->SetModified();
    Changed();
}

// Changing the reflector starts a new set of points, otherwise the next fit would mix points of
// two spheres. Selecting the current one again discards its points as well.
void CArmDlg::OnSelectReflector(int k)
{
    if (k < 0 || k >= kReflectors)
        return;
    m_Controls.selected = m_Current = k;
    ResetProbedPoints();
    Changed();
}

void CArmDlg::OnProbes()
{
    // This export is optional, so its pointer may be null even in a valid binding.
    if (m_Binding && m_Binding->functions.OpenQuendaArmProbesManagement)
        m_Binding->functions.OpenQuendaArmProbesManagement();
}

void CArmDlg::OnArmProperties()
{
    if (m_Binding)
        m_Binding->functions.PropertiesWindow(m_Env.window);
}
