// The scan command: its window's acquisition, the plug-in's line callback with arm pacing, lines shown by step.
#include "core/cmd_scan.h"

#include "arm/include/arm_functions.h"
#include "core/cmd_positioning.h"
#include "core/dialog_scanning.h"
#include "core/generic_sensor.h"
#include "core/host_window.h"
#include "core/laser_queues.h"
#include "core/scan_command_steps.h"
#include "core/toolkit_app.h"
#include "core/toolkit_index.h"
#include "framework/ui/dialog_view_positioning.h"
#include "framework/config/arm_settings.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/rwq_stripe.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

using platform::log;

namespace {

// Carries one scan from window to display: Run opens the window over a scan file,
// SetScanParameters and then StartScan begin the acquisition, and EndAcquisition, EndDigitization
// and OnEnd wind it down. Lines enter through ScanLineCallback and meet their poses in the
// toolkit's queues; a line that finds no pose waits there until OnMachinePosition pairs it.
// ProcessLine then draws the pair if the scanner has moved far enough. The plug-in's callbacks are
// static, so they find the command through g_Current and test it, and the window, before use.
CQD_CmdScan* g_Current = nullptr; // the one command of the process, while it exists

CQDToolkitApp& app() { return CQDToolkitApp::instance(); }

// On these machines the pose is computed from the axis values in the line record; on the others
// the client is asked for a position.
bool counterMachine(uint8_t type) { return core::PacingForMachine(type) == core::LinePacing::CounterSleep; }

// False for a null sensor or one without the query, so a caller that gets true may use the sensor
// without another test.
bool supports(const CQD_GenericSensor* sensor, const char* capability)
{
    return sensor && sensor->functions.IsSupported && sensor->functions.IsSupported(capability);
}

// The display stripes are never converted with the line's own temperature: the client's lines are.
constexpr double kDisplayTemperature = 30.0;

} // namespace

CQD_CmdScan* CQD_CmdScan::Current() { return g_Current; }

CQD_CmdScan::CQD_CmdScan() : CQD_CmdDlg(u"ScanCmd") { g_Current = this; }

CQD_CmdScan::~CQD_CmdScan()
{
    // Deleting the window emits destroyed, whose handler would otherwise write to this
    // half-destroyed command.
    QObject::disconnect(m_WindowGone);
    if (m_Window)
        delete m_Window; // the window may not outlive its command
    // A command created after this one has already taken the slot and must keep it.
    if (g_Current == this)
        g_Current = nullptr;
}

bool CQD_CmdScan::IsWindowOpen() { return m_Window != nullptr; }

int CQD_CmdScan::Run(CommandArguments* arguments)
{
    CQDToolkitApp& toolkit = app();
    // Tested before anything is changed: a refused run leaves an open window and its scan file as
    // they were.
    if (!toolkit.IsInitialised() || toolkit.MachineType() == 0xFF)
        return 0;
    m_RunArgument = arguments;
    m_Processing = false;
    CQD_GenericSensor* sensor = toolkit.Sensor();
    core::CommandRunStart start = core::startCommandRun(toolkit, counterMachine(toolkit.MachineType()));
    m_BusyProtocol = start.busyProtocol;
    m_ScanFile = std::move(start.scanFile);
    if (m_Window) {
        // A new run replaces the window.
        QObject::disconnect(m_WindowGone);
        delete m_Window;
        m_Window = nullptr;
    }
    void* const host = toolkit.ParentWindow();
    m_Window = new CQD_DialogScanning(core::isUsableHostWindow(host) ? static_cast<QWidget*>(host) : nullptr, this);
    SetDialog(m_Window);
    // The window can delete itself, so this handler is what keeps m_Window from dangling; the null
    // tests elsewhere rely on it.
    m_WindowGone = QObject::connect(m_Window, &QObject::destroyed, [this] {
        m_Window = nullptr;
        SetDialog(nullptr);
    });
    m_Window->Create();
    SetWindow(m_Window);
    if (supports(sensor, "SetNewFrequencies") && sensor->functions.SetNewFrequenciesCallback)
        sensor->functions.SetNewFrequenciesCallback(&OnNewFrequencies);
    // Tested again because the handler above clears the pointer if the window goes during these
    // calls; the return value rests on the same fact.
    if (m_Window) {
        m_Window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible) {
            m_Window->show();
            m_Window->activateWindow();
        }
    }
    m_ArmMaxFrequency = platform::parseDouble(platform::toUtf8(QD_GetArmsConfigArmMaxFrequency()));
    return m_Window ? 1 : 0;
}

void CQD_CmdScan::OnEnd()
{
    if (m_Window) {
        m_Window->View()->ClearAll();
        // The window is left to delete itself after this. Were the handler still connected, that
        // late deletion could clear the pointer to a window opened by a following Run.
        QObject::disconnect(m_WindowGone);
    }
    DropNewFrequencies();
    m_Window = nullptr;
    SetDialog(nullptr);
    m_ScanFile.reset();
    CQD_CmdDlg::OnEnd();
}

bool CQD_CmdScan::BeginDigitization()
{
    log("CQD_CmdScan::BeginDigitization\n");
    return app().BeginCommandDigitization("CQD_CmdScan", &SensorErrorPause);
}

void CQD_CmdScan::SensorErrorPause(int32_t)
{
    // The error code is not used: any sensor error pauses. The pause is posted like a client's
    // command rather than carried out inside the plug-in's callback.
    log("-- Pause par erreur capteur ---\n");
    if (g_Current)
        core::postWindowCommand(g_Current->m_Window, commandPause);
}

bool CQD_CmdScan::SetScanParameters(int32_t frequency, int32_t decimation, double step, int32_t index)
{
    m_SelectedIndex = index;
    m_MinimumStep = step;
    // StartScan does not reset this, so call this method before each start; otherwise
    // EndAcquisition would take the new acquisition for one already ended and return without
    // stopping it.
    m_AcquisitionEnded = false;
    app().SetScanSettings(frequency, decimation);
    return true;
}

bool CQD_CmdScan::StartScan()
{
    CQDToolkitApp& toolkit = app();
    m_FirstDisplay = true;
    m_Processing = false;
    CQD_GenericSensor* sensor = toolkit.Sensor();
    if (!sensor)
        return false;
    // A busy state or m_Processing left over from an interrupted scan would make the first new
    // line pause.
    if (m_BusyProtocol)
        sensor->functions.SetBusy(false);
    m_LastDisplayedPosition = CQD_Matrix();
    core::LaserQueues* queues = toolkit.Queues();
    if (!queues || !queues->removeAllBuffers())
        return false;
    const uint32_t method = toolkit.ScanMethod();
    toolkit.SendClientCallback(QD_CB_COMMAND_STARTS, &method, sizeof method);
    const uint32_t frequency = toolkit.Frequency();
    const bool counters = counterMachine(toolkit.MachineType());
    int32_t mode;
    // Requested lines give mode 3 with counters and 4 without; timed lines give 0 and 1. An arm
    // with method flags 1 thus starts in mode 4, and with flags 0 in mode 1, where the client is
    // also told the frequency.
    if (method & kMethodRequest) {
        mode = counters ? 3 : 4;
    } else {
        mode = counters ? 0 : 1;
        if (!counters)
            toolkit.SendClientCallback(QD_CB_ARM_SCAN_STARTS, &frequency, sizeof frequency);
    }
    // The queues and the client's line output follow this scan's method and machine.
    toolkit.ApplyAcquisitionSettings();
    if (const arm_api::ArmFunctions* arm = toolkit.HighLevelArm(); arm && arm->SetParameter) {
        int32_t value = int32_t(frequency);
        arm->SetParameter("AcquisitionFrequency", &value);
    }
    if (!sensor->functions.BeginAcquisition(&ScanLineCallback, mode, int32_t(frequency), toolkit.Decimation())) {
        log("General error, change video settings\n");
        return false;
    }
    m_RateMeter.Start(platform::tickCount64());
    toolkit.SetAcquisitionRunning(true);
    return true;
}

bool CQD_CmdScan::EndAcquisition()
{
    // Makes repeated calls harmless: the client hears of the end once. A refusal by the plug-in
    // leaves the flag unset, so the call can be tried again, although the toolkit no longer counts
    // the acquisition as running.
    if (m_AcquisitionEnded)
        return true;
    log("CQD_CmdScan::EndAcquisition : Demande de fin d'acquisition\n");
    CQDToolkitApp& toolkit = app();
    CQD_GenericSensor* sensor = toolkit.Sensor();
    const bool ended = sensor && sensor->functions.EndAcquisition(nullptr);
    toolkit.SetAcquisitionRunning(false);
    if (!ended)
        return false;
    m_AcquisitionEnded = true;
    toolkit.SendClientCallback(QD_CB_ACQUISITION_ENDS, nullptr, 0);
    return true;
}

bool CQD_CmdScan::EndDigitization()
{
    // The client learns which index the scan was made under.
    const uint32_t index = uint32_t(m_SelectedIndex);
    return core::endCommandDigitization(app(), "CQD_CmdScan", &index, sizeof index);
}

void CQD_CmdScan::paceArmLine()
{
    // With an interval of 20 ms and the last line let through at 1000, a line arriving at 1005
    // waits until 1020. One arriving at 1050 passes at once and the next wait counts from 1050, so
    // lost time is not made up.
    const uint64_t interval = core::ArmPacingInterval(m_ArmMaxFrequency);
    if (interval == 0)
        return;
    // Window messages (client commands among them) are handled while the line waits.
    while (platform::tickCount64() - m_LastPacedLine < interval) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
    }
    m_LastPacedLine = platform::tickCount64();
}

void CQD_CmdScan::ScanLineCallback(LaserLineProfile* record)
{
    CQD_CmdScan* self = g_Current;
    if (!self)
        return;
    // Counted before the window test, so lines arriving without a window count too. StartScan does
    // not reset it: numbering runs on from one scan to the next.
    ++self->m_LineCounter;
    if (!self->m_Window)
        return;
    CQDToolkitApp& toolkit = app();
    const core::LinePacing pacing = core::PacingForMachine(toolkit.MachineType());
    if (pacing == core::LinePacing::CounterSleep) {
        std::this_thread::sleep_for(std::chrono::milliseconds(core::kCounterLineSleep));
    } else {
        // The wait comes before the request, so the client is not asked for positions faster than
        // the arm's limit.
        if (pacing == core::LinePacing::ArmPacing)
            self->paceArmLine();
        if (toolkit.HasClientCallback()) {
            // The client gets the trigger number and the line number; a null record on the seventh
            // line sends 0 and 7.
            const int32_t request[2] = {record ? record->triggerId : 0, int32_t(self->m_LineCounter)};
            toolkit.SendClientCallback(QD_CB_POSITION_REQUEST, request, sizeof request);
        }
    }
    // The pacing wait handles messages: the window may have closed meanwhile.
    if (!self->m_Window)
        return;
    if (toolkit.ScanMethod() & kMethodRequest) {
        const int rate = self->m_RateMeter.Count(platform::tickCount64());
        if (rate >= 0)
            self->m_Window->ShowFrequency(rate);
    }
    CQD_GenericSensor* sensor = toolkit.Sensor();
    // A line that arrives while the previous one is still handled, or while the scanner is busy, pauses.
    if (!core::beginLineHandling(sensor, self->m_BusyProtocol, self->m_Processing)) {
        // The refused line is dropped without being queued, and endLineHandling is left to the
        // call that did begin.
        SensorErrorPause(0);
        return;
    }
    core::LaserQueues* queues = toolkit.Queues();
    queues->queueLine(record, self->m_LineCounter);
    if (pacing == core::LinePacing::CounterSleep) {
        if (record) {
            self->m_Window->ShowAxes(record->axisValues);
            if (!toolkit.PoseFromAxes(record->axisValues, self->m_LastMachinePose))
                log("Pb lecture position machine\n");
        }
        // Queued even without a record or a readable position, repeating the last pose, so that
        // each line has one and later pairs do not shift.
        queues->setMachinePosition(self->m_LastMachinePose.m, record ? &record->positionFlag : nullptr);
    }
    CQD_Matrix position;
    // The pose is taken first: when there is none, the line stays queued for OnMachinePosition.
    if (queues->getMachinePosition(position, nullptr) >= 0) {
        core::QueuedLine line;
        if (queues->popLine(line) >= 0) {
            self->ProcessLine(line.words, position);
            log("trace conservée\n");
        }
    }
    // Each successful beginLineHandling must reach this, or the lines that follow would all be
    // refused and pause the scan.
    core::endLineHandling(sensor, self->m_BusyProtocol, self->m_Processing);
}

void CQD_CmdScan::OnMachinePosition()
{
    core::LaserQueues* queues = app().Queues();
    if (!m_Window || !queues)
        return;
    core::QueuedLine line;
    // The line is taken first here: with none waiting, the pose stays queued for the next
    // ScanLineCallback.
    if (queues->popLine(line) < 0)
        return;
    CQD_Matrix position;
    // Unlike a positioning, an identity pose is a pose like any other.
    if (queues->getMachinePosition(position, nullptr) >= 0)
        ProcessLine(line.words, position);
}

void CQD_CmdScan::ProcessLine(const std::vector<uint16_t>& words, const CQD_Matrix& position)
{
    if (words.empty() || !m_Window || !m_ScanFile)
        return;
    // Measured from the last line shown, not the last received, so slow movement adds up. With a
    // step of 0.5, positions at 0, 0.3 and 0.6 along a straight path show the first and third. A
    // distance equal to the step is skipped, and the first line of a scan passes whatever its
    // pose.
    if (!m_FirstDisplay && m_LastDisplayedPosition.Distance(position) <= m_MinimumStep)
        return;
    m_FirstDisplay = false;
    m_LastDisplayedPosition = position;
    CQD_Matrix mounting;
    // An unknown index leaves the default matrix, and the stripe is still shown.
    if (const std::optional<CQDToolkitIndex> record = app().Indices().GetIndex(m_SelectedIndex))
        mounting = CQD_Matrix(record->positioning);
    CQD_RWQStripe stripe(m_ScanFile.get(), words.size(), words.data(), kDisplayTemperature);
    const std::unique_ptr<CQD_ListPoint> points = stripe.GetRawPoints(true, true);
    if (!points)
        return;
    m_Window->View()->AddCameraStripes(*points, position.m, mounting, true, false, 0);
    m_Window->UpdateCounts(int32_t(points->GetSize()));
}

void CQD_CmdScan::OnNewFrequencies()
{
    if (g_Current && g_Current->m_Window)
        g_Current->m_Window->FillFrequencyList();
}

void CQD_CmdScan::DropNewFrequencies()
{
    // Takes back what Run registered, under the same conditions, so the two tests must stay alike.
    CQD_GenericSensor* sensor = app().Sensor();
    if (supports(sensor, "SetNewFrequencies") && sensor->functions.SetNewFrequenciesCallback)
        sensor->functions.SetNewFrequenciesCallback(nullptr);
}

void CQD_CmdScan::PauseByClient()
{
    log("-- Pause par commande du client ---\n");
    core::postWindowCommand(m_Window, commandPause);
}

void CQD_CmdScan::PlayByClient()
{
    log("-- Play par commande du client ---\n");
    core::postWindowCommand(m_Window, commandScan);
}

bool CQD_CmdScan::CloseScanWindow()
{
    // Called directly rather than posted, so Stop has been handled when this returns. Without a
    // window there is nothing to stop and the answer is still true.
    if (m_Window)
        m_Window->OnCommand(commandStop);
    return true;
}
