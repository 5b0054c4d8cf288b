// The positioning command: its window's acquisition, the plug-in's line callback, lines paired with poses into stripes, code 10.
#include "core/cmd_positioning.h"

#include "arm/include/arm_functions.h"
#include "core/generic_sensor.h"
#include "core/host_window.h"
#include "core/laser_queues.h"
#include "core/scan_command_steps.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "core/toolkit_index.h"
#include "framework/ui/dialog_view_positioning.h"
#include "core/dialog_positioning.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/rwq_stripe.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

using platform::log;

namespace {

// Pairs scanner lines with machine poses and draws the resulting stripes in the positioning
// window. Lines enter through the static PositioningLineCallback, which finds the command through
// this pointer and queues them; once a pose is at hand, line and pose go to ProcessLine. Where the
// pose comes later, OnMachinePosition does the pairing. Run supplies the window and scan file that
// ProcessLine needs, StartPositioning empties the queues and resets the display state, and OnEnd
// sends the index records to the client before letting go of the window.
CQD_CmdPositioning* g_Current = nullptr; // the one command of the process, while it exists

CQDToolkitApp& app() { return CQDToolkitApp::instance(); }

// For types 1 to 9 the pose is computed from the axis values in the line record; for the others
// the client is asked for a position.
bool counterMachine(uint8_t type) { return type >= 1 && type <= 9; }

constexpr uint8_t kMethodRequest = 1;
// A mask of two bits: a scan method with either one set is refused by StartScannerAcquisition.
constexpr uint8_t kMethodNotInPositioning = 2 | 4;
constexpr size_t kPublicRecordSize = 176;

} // namespace

CQD_CmdPositioning* CQD_CmdPositioning::Current() { return g_Current; }

CQD_CmdPositioning::CQD_CmdPositioning() : CQD_CmdDlg(u"Positioning") { g_Current = this; }

CQD_CmdPositioning::~CQD_CmdPositioning()
{
    // Otherwise the delete below would run the destroyed handler on a command that is itself being
    // destroyed.
    QObject::disconnect(m_WindowGone);
    if (m_Window) {
        // The window may not outlive its command: destroyed without its end handling.
        closedByClient = true;
        delete m_Window;
    }
    // A command constructed later has already taken the pointer over, and must keep it.
    if (g_Current == this)
        g_Current = nullptr;
}

bool CQD_CmdPositioning::IsWindowOpen() { return m_Window != nullptr; }

int CQD_CmdPositioning::Run(CommandArguments* arguments)
{
    // ClosePositioningWindow leaves this set, and the line callback drops each line while it is.
    closedByClient = false;
    CQDToolkitApp& toolkit = app();
    if (!toolkit.IsInitialised())
        return 0;
    (void)arguments; // the parent is the application's window
    m_Processing = false;
    core::CommandRunStart start = core::startCommandRun(toolkit, counterMachine(toolkit.MachineType()));
    m_BusyProtocol = start.busyProtocol;
    m_ScanFile = std::move(start.scanFile);
    // Running again with the window open renews the scan file and the busy protocol but keeps the
    // window.
    if (m_Window)
        return 1;
    void* const host = toolkit.ParentWindow();
    m_Window = new CQD_DialogPositioning(core::isUsableHostWindow(host) ? static_cast<QWidget*>(host) : nullptr, this);
    SetDialog(m_Window);
    m_Window->Create();
    SetWindow(m_Window);
    // Covers a window destroyed by Qt or its parent: the null tests on m_Window throughout this
    // class rely on the pointer being cleared.
    m_WindowGone = QObject::connect(m_Window, &QObject::destroyed, [this] {
        m_Window = nullptr;
        SetDialog(nullptr);
    });
    if (visible)
        m_Window->show();
    else
        m_Window->hide();
    return 1;
}

void CQD_CmdPositioning::OnEnd()
{
    CQDToolkitApp& toolkit = app();
    if (m_Window) {
        const core::IndexRecords& records = toolkit.Indices();
        const uint32_t n = uint32_t(records.GetNbIndices());
        const size_t size = extendedIndexRecords ? sizeof(CQDToolkitIndex) : kPublicRecordSize;
        // Layout: a 4-byte count, the records, one status byte, an 8-byte deviation. Two records
        // of 176 bytes give 4 + 352 + 1 + 8 = 365 bytes, with the status at offset 356 and the
        // deviation at 357.
        std::string block(4 + n * size + 1 + 8, '\0');
        std::memcpy(block.data(), &n, 4);
        // A record that cannot be read leaves its slot zeroed, so the ones after it keep their
        // offsets.
        for (uint32_t i = 0; i < n; ++i)
            if (const std::optional<CQDToolkitIndex> record = records.GetIndex(int32_t(i)))
                std::memcpy(block.data() + 4 + i * size, &*record, size);
        block[4 + n * size] = char(positioningStatus);
        std::memcpy(block.data() + 5 + n * size, &diameterDeviation, 8);
        toolkit.SendClientCallback(QD_CB_POSITIONING_RESULTS, block.data(), int32_t(block.size()));
    }
    m_ScanFile.reset();
    // The window is going (it deletes itself): no more lines, commands or queries reach it.
    QObject::disconnect(m_WindowGone);
    m_Window = nullptr;
    SetDialog(nullptr);
    running = false;
    CQD_CmdDlg::OnEnd();
}

bool CQD_CmdPositioning::BeginDigitization()
{
    log("CQD_CmdPositioning::BeginDigitization\n");
    return app().BeginCommandDigitization("CQD_CmdPositioning", &SensorErrorPause);
}

void CQD_CmdPositioning::SensorErrorPause(int32_t)
{
    log("-- Pause par erreur capteur ---\n");
    // The sensor calls this without an object, so the command is looked up and may be gone.
    if (g_Current)
        core::postWindowCommand(g_Current->m_Window, commandPause);
}

void CQD_CmdPositioning::SetCurrentIndex(int index)
{
    // Rearms EndAcquisition, which does nothing while this is set.
    acquisitionEnded = false;
    currentIndex = index;
    m_StartTime = platform::tickCount64();
}

bool CQD_CmdPositioning::StartPositioning()
{
    CQDToolkitApp& toolkit = app();
    // The first line is drawn whatever its distance; a pose close to the reset position below
    // would otherwise be skipped.
    m_FirstDisplay = true;
    toolkit.MarkFirstLine();
    m_Processing = false;
    if (m_BusyProtocol)
        toolkit.Sensor()->functions.SetBusy(false);
    m_LastDisplayedPosition = CQD_Matrix();
    core::LaserQueues* queues = toolkit.Queues();
    // Lines or poses left from an earlier acquisition would be paired with the new ones. On
    // failure the client gets no start message.
    if (!queues || !queues->removeAllBuffers())
        return false;
    const uint32_t method = toolkit.ScanMethod();
    toolkit.SendClientCallback(QD_CB_COMMAND_STARTS, &method, sizeof method);
    return true;
}

bool CQD_CmdPositioning::StartScannerAcquisition()
{
    CQDToolkitApp& toolkit = app();
    const uint8_t method = toolkit.ScanMethod();
    if (method & kMethodNotInPositioning)
        return false;
    CQD_GenericSensor* sensor = toolkit.Sensor();
    if (!sensor)
        return false;
    // Gives 0 for a counter machine and 1 for another; with the request bit set, 3 and 4.
    const int32_t mode = 3 * (method & kMethodRequest) + (counterMachine(toolkit.MachineType()) ? 0 : 1);
    if (!sensor->functions.BeginAcquisition(&PositioningLineCallback, mode, int32_t(toolkit.Frequency()), 1)) {
        log("General error, change video settings\n");
        return false;
    }
    return true;
}

bool CQD_CmdPositioning::EndAcquisition()
{
    // A repeated call succeeds without stopping the sensor or telling the client a second time.
    if (acquisitionEnded)
        return true;
    log("CQD_CmdPositioning::EndAcquisition : Demande de fin d'acquisition\n");
    CQDToolkitApp& toolkit = app();
    CQD_GenericSensor* sensor = toolkit.Sensor();
    if (!sensor || !sensor->functions.EndAcquisition(nullptr))
        return false;
    toolkit.SetAcquisitionRunning(false);
    // Set only once the sensor has stopped, so a failed call can be tried again.
    acquisitionEnded = true;
    toolkit.SendClientCallback(QD_CB_ACQUISITION_ENDS, nullptr, 0);
    return true;
}

bool CQD_CmdPositioning::EndDigitization()
{
    return core::endCommandDigitization(app(), "CQD_CmdPositioning", nullptr, 0);
}

bool CQD_CmdPositioning::AddIndex(const QString& name, double a, double b, double c)
{
    core::IndexRecords& records = app().Indices();
    const std::u16string wanted = name.toStdU16String();
    // Case is ignored, so "a1" is refused when "A1" exists.
    for (int32_t i = 0; i < records.GetNbIndices(); ++i)
        if (QString::fromStdU16String(records.GetIndexName(i)).compare(name, Qt::CaseInsensitive) == 0) {
            const std::u16string text =
                QCoreApplication::translate("CQD_CmdPositioning", "Error: index %1 already exists.").arg(name).toStdU16String();
            platform::messageBox(m_Window, std::u16string_view(text), std::u16string_view(u""), platform::MB_OK);
            return false;
        }
    const CQD_Matrix identity;
    CQDToolkitIndex record = core::MakeIndex(nullptr, identity.m);
    core::SetIndexName(record, wanted.substr(0, 20));
    record.a = a;
    record.b = b;
    record.c = c;
    records.AddIndex(&record);
    return true;
}

uint8_t CQD_CmdPositioning::ReadArmButton()
{
    const arm_api::ArmFunctions* arm = app().HighLevelArm();
    if (!arm || !arm->GetParameter || !arm->GetButtonState)
        return 0;
    int32_t buttons = 0;
    if (!arm->GetParameter("NbButtons", &buttons) || buttons <= 0)
        return 0;
    uint8_t states[8] = {};
    if (arm->GetButtonState(states) != 1)
        return 0;
    // The second button counts when there are several, otherwise the only one. A result of 0 also
    // covers no arm, no buttons and a failed query.
    return buttons >= 2 ? states[1] : states[0];
}

void CQD_CmdPositioning::PositioningLineCallback(LaserLineProfile* record)
{
    CQD_CmdPositioning* self = g_Current;
    if (!self)
        return;
    // Counted before the checks, so the numbers advance over dropped lines too.
    ++self->m_LineCounter;
    if (!self->running || !self->m_Window || self->closedByClient)
        return;
    CQDToolkitApp& toolkit = app();
    const bool counters = counterMachine(toolkit.MachineType());
    if (!counters && toolkit.HasClientCallback()) {
        // The trigger number, 0 without a record, and the same counter the line is queued under
        // below.
        const int32_t request[2] = {record ? record->triggerId : 0, int32_t(self->m_LineCounter)};
        toolkit.SendClientCallback(QD_CB_POSITION_REQUEST, request, sizeof request);
    }
    CQD_GenericSensor* sensor = toolkit.Sensor();
    // A line that arrives while the previous one is still handled, or while the scanner is busy, pauses.
    if (!core::beginLineHandling(sensor, self->m_BusyProtocol, self->m_Processing)) {
        SensorErrorPause(0);
        return;
    }
    core::LaserQueues* queues = toolkit.Queues();
    queues->queueLine(record, self->m_LineCounter);
    // The axis values come with the line, so the pose is computed and queued at once instead of
    // being awaited.
    if (counters && record) {
        CQD_Matrix pose;
        if (!toolkit.PoseFromAxes(record->axisValues, pose))
            log("Pb lecture position machine\n");
        queues->setMachinePosition(pose.m, &record->positionFlag);
    }
    CQD_Matrix position;
    // The pose is fetched first: without one the line stays queued until OnMachinePosition pairs
    // it.
    if (queues->getMachinePosition(position, nullptr) >= 0) {
        core::QueuedLine line;
        if (queues->popLine(line) >= 0)
            self->ProcessLine(line.words, line.temperature, position);
    }
    core::endLineHandling(sensor, self->m_BusyProtocol, self->m_Processing);
}

void CQD_CmdPositioning::OnMachinePosition()
{
    core::LaserQueues* queues = app().Queues();
    // Checked before popping, since a line taken out with no pose waiting would be lost.
    if (!running || !queues || queues->queuedPoses() == 0)
        return;
    core::QueuedLine line;
    if (queues->popLine(line) < 0)
        return;
    CQD_Matrix position;
    // An identity pose stands for no position.
    if (queues->getMachinePosition(position, nullptr) >= 0 && !position.IsIdentity())
        ProcessLine(line.words, line.temperature, position);
}

void CQD_CmdPositioning::ProcessLine(const std::vector<uint16_t>& words, double temperature, const CQD_Matrix& position)
{
    if (!running || words.empty() || !m_Window || !m_ScanFile)
        return;
    CQD_RWQStripe stripe(m_ScanFile.get(), words.size(), words.data(), temperature);
    CQDToolkitApp& toolkit = app();
    // Comes before the distance test, so the sound also follows lines that are not drawn. Its
    // value is the mean y of the stripe: 10, 20 and 30 give 20.
    if (toolkit.ScanSoundDue(platform::tickCount64()))
        if (const std::unique_ptr<CQD_ListPoint> raw = stripe.GetRawPoints(true, true); raw && raw->GetSize() > 0) {
            double depth = 0;
            for (size_t k = 0; k < raw->GetSize(); ++k)
                depth += raw->GetAt(k)->y;
            toolkit.PlayScanningDistanceSound(depth / double(raw->GetSize()));
        }
    // Measured from the last drawn position, not the last received one, so slow movement adds up
    // until a stripe is due.
    if (!m_FirstDisplay && m_LastDisplayedPosition.Distance(position) <= kDisplayDistance)
        return;
    m_FirstDisplay = false;
    m_LastDisplayedPosition = position;
    // Keeps its default value when the current index has no record.
    CQD_Matrix mounting;
    if (const std::optional<CQDToolkitIndex> record = app().Indices().GetIndex(currentIndex))
        mounting = CQD_Matrix(record->positioning);
    // While the window has a shift update due, the points are fetched with both flags off.
    const bool convert = !m_Window->ShiftUpdateDue();
    const std::unique_ptr<CQD_ListPoint> points = stripe.GetRawPoints(convert, convert);
    if (!points)
        return;
    m_Window->View()->AddCameraStripes(*points, position.m, mounting, true, false, sphereDiameter);
}

void CQD_CmdPositioning::PauseByClient()
{
    log("-- Pause par commande du client ---\n");
    // The same command code as SensorErrorPause, so both kinds of pause take one path through the
    // window.
    core::postWindowCommand(m_Window, commandPause);
}

void CQD_CmdPositioning::PlayByClient()
{
    log("-- Play par commande du client ---\n");
    core::postWindowCommand(m_Window, commandScan);
}

void CQD_CmdPositioning::StopByClient()
{
    log("-- Arrêt par commande du client ---\n");
    core::postWindowCommand(m_Window, commandStop);
}

bool CQD_CmdPositioning::ClosePositioningWindow()
{
    // Set first, so lines arriving during the stop and close below are dropped by the callback.
    closedByClient = true;
    if (!m_Window)
        return true;
    if (QWidget* stop = m_Window->Control(commandStop); stop && stop->isEnabled())
        m_Window->Stop();
    // Tested again because handling the stop may already have ended the window and cleared the
    // pointer.
    if (m_Window)
        m_Window->OnCommand(CQD_DialogPositioning::controlClose);
    return true;
}

bool CQD_CmdPositioning::IsPlayEnabled()
{
    if (!m_Window)
        return false;
    QWidget* play = m_Window->Control(commandScan);
    return play && play->isEnabled();
}
