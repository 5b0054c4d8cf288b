// Acquisition control of the application object: the scan settings, starting and stopping the plug-in,
// the queues' view of the toolkit, and the XYZ output's entry.
#include "core/toolkit_app.h"

#include "core/arm_line_position.h"
#include "core/arm_manager.h"
#include "core/arm_scan_mode.h"
#include "core/axis_machine.h"
#include "core/counter_preset.h"
#include "core/generic_axis_correction.h"
#include "core/generic_sensor.h"
#include "core/toolkit_error.h"
#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "framework/calibration/calibration.h"
#include "framework/config/arm_settings.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"

#include <cstring>

using platform::log;

namespace {

// Goes through UTF-8 because the settings arrive as toolkit strings and the number parser takes
// 8-bit text. Both callers use the result as a rate and test its sign before relying on it.
double settingNumber(const CQD_String& text) { return platform::parseDouble(platform::toUtf8(text)); }

// Types 1 to 9 are the counter-based machines. Type 0 and types from 10 up fall outside, which
// decides both the counter preset and the scanner mode in BeginAcquisition.
bool counterMachine(uint8_t type) { return type >= 1 && type <= 9; }

} // namespace

// Handed to the plug-in as a bare function pointer with no object attached, so the application is
// found through instance(). A line that arrives without queues is dropped.
void CQDToolkitApp::CallbackSensor(LaserLineProfile* record)
{
    CQDToolkitApp& app = instance();
    if (app.m_Queues)
        app.m_Queues->callbackSensor(record);
}

void CQDToolkitApp::OnPluginError(int32_t code)
{
    CQDToolkitApp& app = instance();
    if (app.m_Queues)
        app.m_Queues->onPluginError(code);
}

void CQDToolkitApp::setPluginBusy(bool busy)
{
    // The lock keeps the plug-in's busy state and m_LineInProgress changing together. The flag is
    // updated even when the plug-in has no busy call, since it also tracks the line for the
    // toolkit itself.
    std::lock_guard<std::mutex> lock(m_ToolkitLock);
    if (m_PluginBusySupported && m_Sensor && m_Sensor->functions.SetBusy)
        m_Sensor->functions.SetBusy(busy);
    m_LineInProgress = busy;
}

void CQDToolkitApp::requestAcquisition()
{
    if (m_Sensor && m_Sensor->functions.RequestAcquisition)
        m_Sensor->functions.RequestAcquisition();
}

bool CQDToolkitApp::poseFromAxes(const double axes[6], CQD_Matrix& pose)
{
    // The axis machine gets a local copy, so the caller's const array cannot be altered. The
    // values stay set in the shared axis machine after the call, which matters to other code that
    // reads its position.
    double values[6];
    std::memcpy(values, axes, sizeof values);
    core::theAxisMachine().SetAxesValues(values);
    return core::theAxisMachine().GetPositionMatrix(pose);
}

void CQDToolkitApp::pumpMessages() { platform::pumpMessages(); }

// Stores the rate that BeginAcquisition later passes to the scanner. A value below 2 is refused,
// yet m_Frequency still changes, to 10.
bool CQDToolkitApp::SetFrequency(uint32_t f)
{
    if (f < 2) {
        log("Frequency %u unavailable!\n", f);
        core::setLastError(QD_ERR_FREQUENCY_OVER_RANGE);
        m_Frequency = 10;
        return false;
    }
    // From type 10 up, the configured arm maximum caps the request and a fraction is cut off: with
    // a limit of 59.9, a request for 100 becomes 59. A negative limit means no cap.
    if (m_MachineType >= 10) {
        const double limit = settingNumber(QD_GetArmsConfigArmMaxFrequency());
        if (limit >= 0 && f > limit)
            f = static_cast<uint32_t>(limit);
    }
    m_Frequency = f;
    return true;
}

// Checks the request, connects the sensor, then stores what BeginAcquisition and GetXYZLaserLine
// will use. A null P means identity positioning. The frequency is stored during the checks, so a
// later refusal can leave it changed while the method, decimation and step keep their former
// values.
bool CQDToolkitApp::InitAcquisition(uint8_t method, uint32_t f, float step, const double* P, int32_t d)
{
    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double* matrix = P ? P : kIdentity;
    log("QD_InitAcquisition\n");
    log("\tMethod=%02Xh Frequency=%u step=%f decimation=%u\n", method, f, static_cast<double>(step),
        static_cast<unsigned>(d));
    log("\tPositioningMatrix :\n");
    // The matrix is column-major, so a printed row takes every fourth element: row 0 shows
    // elements 0, 4, 8 and 12.
    for (int r = 0; r < 4; ++r)
        log("\t\t%f %f %f %f\n", matrix[r], matrix[r + 4], matrix[r + 8], matrix[r + 12]);
    // Cleared before the first check, so after a refused call BeginAcquisition cannot start a scan
    // on the settings of an earlier one.
    m_ScanInitialised = false;
    if (method & core::kMethodUnsupported) {
        log("QD_InitAcquisition failed, QD_ERR_METHOD_OVER_RANGE\n");
        core::setLastError(QD_ERR_METHOD_OVER_RANGE);
        return false;
    }
    // In request mode f is ignored and m_Frequency keeps its previous value.
    if (!(method & core::kMethodRequest)) {
        if (!SetFrequency(f)) {
            log("QD_InitAcquisition failed, bad frequency\n");
            return false;
        }
        log("\t\tFrequency fixed at %u.\n", m_Frequency);
    }
    if ((m_MachineType == 1 || m_MachineType == 2) && !m_CountersInitialised) {
        log("QD_InitAcquisition failed, QD_ERR_MACHINE_UNINITIALIZED\n");
        core::setLastError(QD_ERR_MACHINE_UNINITIALIZED);
        return false;
    }
    // d is signed, so this range test also stops zero and negative values before they reach the
    // scanner. 1 and 500 are both accepted.
    if (d < 1 || d > 500) {
        log("QD_InitAcquisition failed, QD_ERR_DECIMATION_OVER_RANGE\n");
        core::setLastError(QD_ERR_DECIMATION_OVER_RANGE);
        return false;
    }
    if (!ConnectSensor(true)) {
        log("QD_InitAcquisition failed, Connect failed\n");
        return false;
    }
    m_Method = method;
    if (method & core::kMethodPositioning) {
        log("Scan de positionnement\n");
        // The two-camera offset is recomputed during a positioning scan, and then only if a
        // calibration is loaded and marked out of date.
        m_Output.biCameraUpdate = m_Calibration && m_Calibration->m_ABOutOfDate;
        if (m_Output.biCameraUpdate)
            log("Mise a jour decalage bi-camera requise\n");
    } else {
        log("Scan normal\n");
        m_Output.biCameraUpdate = false;
    }
    m_Decimation = d;
    m_Output.step = static_cast<double>(step);
    m_Output.lastOutput.SetIdentity();
    m_Output.firstLine = true;
    // The single record replaces the previous set and becomes index 0, the one GetXYZLaserLine
    // looks up for its positioning.
    const CQDToolkitIndex record = core::MakeIndex("myIndex", matrix);
    m_Indices.SetIndices(&record, 1);
    m_ScanInitialised = true;
    return true;
}

bool CQDToolkitApp::InitAcquisitionExt(uint8_t method, uint32_t f, float step, const uint8_t* record, int32_t d)
{
    if (!record) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    m_ExtendedPositioning = true;
    // The caller must supply at least sizeof m_ExtendedRecord bytes, as the length cannot be
    // checked here. The whole record is kept, while the flag above lets PresetCountersAtBegin take
    // the axis correction into account.
    std::memcpy(m_ExtendedRecord, record, sizeof m_ExtendedRecord);
    double matrix[16];
    // The positioning matrix occupies bytes 24 to 151 of the record, 16 doubles of 8 bytes.
    // Copying it out avoids reading doubles through a byte pointer.
    std::memcpy(matrix, m_ExtendedRecord + 24, sizeof matrix);
    return InitAcquisition(method, f, step, matrix, d);
}

// Starts in a fixed order: queue pacing, counter preset, digitization, empty buffers, settings,
// arm, scanner. An open positioning or scan window takes over right after the preset, so the
// checks on initialisation and on a running scan do not apply to it.
bool CQDToolkitApp::BeginAcquisition(int32_t start)
{
    if (!m_Initialised || !m_Queues) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return false;
    }
    double pacing = settingNumber(QD_GetNDIConfigToolTrayMaxRate());
    // A positive tool tray rate on types 10 to 99 sets the pacing and changes the machine type to
    // 74 for the rest of the start. Otherwise the arm's maximum frequency paces the queues.
    if (pacing > 0 && m_MachineType >= 10 && m_MachineType <= 99) {
        m_MachineType = 74;
    } else {
        pacing = settingNumber(QD_GetArmsConfigArmMaxFrequency());
    }
    m_Queues->resetCounters(pacing);
    if (counterMachine(m_MachineType))
        PresetCountersAtBegin();
    // An open positioning window runs its own acquisition: the client resumes it.
    if (IsPositioningWindowOpened()) {
        m_CmdPositioning->PlayByClient();
        return true;
    }
    if (IsScanWindowOpened()) {
        m_CmdScan->PlayByClient();
        return true;
    }
    if (!m_ScanInitialised) {
        log("QD_ERR_SCAN_NOT_INITIALIZED\n");
        core::setLastError(QD_ERR_SCAN_NOT_INITIALIZED);
        return false;
    }
    if (m_AcquisitionRunning) {
        log("QD_ERR_SCAN_IN_PROGRESS\n");
        core::setLastError(QD_ERR_SCAN_IN_PROGRESS);
        return false;
    }
    if (SupportsCapability("SwitchOffSensor") && m_Sensor->functions.SensorSwitchOffByUser &&
        m_Sensor->functions.SensorSwitchOffByUser()) {
        log("QD_ERR_SCANNER_SWITCH_OFF\n");
        core::setLastError(QD_ERR_SCANNER_SWITCH_OFF);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    if (!f.BeginDigitization(&CQDToolkitApp::OnPluginError, nullptr, nullptr)) {
        log("<CQDToolkitApp::BeginAcquisition> Echec initialisation capteur.\n");
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    // Lines left from an earlier scan must go before the scanner starts, or they would be mixed
    // with the new ones.
    if (!m_Queues->removeAllBuffers())
        return false;
    m_LineInProgress = false;
    // Decided once per start, so setPluginBusy can test a flag for each line instead of querying
    // the capability again.
    m_PluginBusySupported = SupportsCapability("Busy") && f.SetBusy;
    if (m_PluginBusySupported)
        f.SetBusy(false);
    int32_t mode = 0;
    if (m_Method & core::kMethodMode5) {
        mode = 5;
    } else if (m_Method & core::kMethodUnsupported) {
        log("Scan method %d not supported by scanner\n", m_Method);
        core::setLastError(QD_ERR_NOT_IMPLEMENTED);
        return false;
    } else {
        // Counter machines give 0 and others 1, and request mode adds 3. Type 74 in request mode
        // therefore gives 1 + 3 = 4, and a counter machine without it gives 0.
        mode = (counterMachine(m_MachineType) ? 0 : 1) + ((m_Method & core::kMethodRequest) ? 3 : 0);
    }
    // Must come before OpenScanDump, which reads this setting back to decide whether a dump is
    // wanted.
    if (m_Method & core::kMethodPositioning)
        QD_SetConfigPositioningRunning(true);
    ApplyAcquisitionSettings();
    // Without the toolkit's windows, the high-level arm is switched here, as they would switch it.
    const arm_api::ArmFunctions* arm = HighLevelArm();
    // The arm enters its mode before the scanner starts, so it is ready when the first line asks
    // for a position. If the scanner then refuses, the arm scan is ended again below.
    if (arm && !m_ArmScan.begin(*arm, m_Method, m_Frequency)) {
        log("QD_BeginAcquisition: the arm refused its acquisition mode\n");
        core::setLastError(QD_ERR_MACHINE_UNINITIALIZED);
        return false;
    }
    // A scan held by QD_LockScan and begun without the start flag leaves the scanner stopped: the start
    // itself succeeds.
    const bool startScanner = !(m_ScanLocked && start == QD_START_RESUME);
    if (startScanner &&
        !f.BeginAcquisition(&CQDToolkitApp::CallbackSensor, mode, static_cast<int32_t>(m_Frequency), m_Decimation)) {
        if (arm)
            m_ArmScan.end(*arm);
        log("QD_ERR_SENSOR_NOT_CONNECTED\n");
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    OpenScanDump();
    m_AcquisitionRunning = true;
    m_Queues->acquisitionRunning = true;
    return true;
}

// Needs m_Queues, which BeginAcquisition has checked. The values are copies, so a later change of
// machine type or method reaches the queues and output at the next start.
void CQDToolkitApp::ApplyAcquisitionSettings()
{
    // The queues and the output read the settings in force for this acquisition.
    m_Queues->machineType = m_Output.machineType = m_MachineType;
    m_Queues->method = m_Output.method = m_Method;
    m_Queues->positioningOneShot = QD_GetConfigPositioningOneShot();
    m_Output.sphereCentre = m_SphereCentre;
    m_ScanningSoundOn = QD_GetConfigScanningSound();
}

// Keeps the application's flag and the queues' copy in step. The queues may be absent.
void CQDToolkitApp::SetAcquisitionRunning(bool running)
{
    m_AcquisitionRunning = running;
    if (m_Queues)
        m_Queues->acquisitionRunning = running;
}

// The positioning setting and the dump are dealt with first, whichever way the scan was run.
// Without an open window, ending a scan that is not running counts as success, so a repeated call
// does no harm.
bool CQDToolkitApp::EndAcquisition()
{
    if (m_Method & core::kMethodPositioning)
        QD_SetConfigPositioningRunning(false);
    m_ScanDump.close();
    m_Output.dump = nullptr;
    if (IsPositioningWindowOpened()) {
        SetAcquisitionRunning(false);
        m_CmdPositioning->PauseByClient();
        return true;
    }
    if (IsScanWindowOpened()) {
        SetAcquisitionRunning(false);
        m_CmdScan->PauseByClient();
        return true;
    }
    if (!m_AcquisitionRunning || !m_Sensor)
        return true;
    const core::ScannerFunctions& f = m_Sensor->functions;
    const bool ended = f.EndAcquisition(nullptr);
    // EndDigitization stands first in the condition so that it runs even when EndAcquisition
    // failed. The other order would skip it through short-circuit evaluation.
    const bool result = f.EndDigitization() && ended;
    if (const arm_api::ArmFunctions* arm = HighLevelArm())
        m_ArmScan.end(*arm);
    // Cleared even when the plug-in reported a failure, so the next BeginAcquisition is not
    // refused as already in progress.
    m_AcquisitionRunning = false;
    if (m_Queues) {
        m_Queues->acquisitionRunning = false;
        m_Queues->reportInvalidPoses();
    }
    writeCalibrationIfDue();
    return result;
}

int32_t CQDToolkitApp::GetXYZLaserLine(const core::XYZLineBuffers& buffers)
{
    if (!m_Queues) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return -1;
    }
    // Every line is placed by the positioning of index record 0.
    const std::optional<CQDToolkitIndex> record = m_Indices.GetIndex(0);
    if (!record) {
        log("QD_GetXYZLaserLine : pas d'index 0\n");
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return -1;
    }
    std::memcpy(m_Output.positioning.m, record->positioning, sizeof m_Output.positioning.m);
    // Installed on first use and kept, giving the output a way to clear the busy state without
    // knowing this class.
    if (!m_Output.releaseBusy)
        m_Output.releaseBusy = [this] { setPluginBusy(false); };
    return m_Output.getXYZLaserLine(*m_Queues, m_Calibration, buffers);
}

bool CQDToolkitApp::SetMachinePosition(const double* pose, const uint8_t* data)
{
    if (!m_Queues) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return false;
    }
    return m_Queues->setMachinePosition(pose, data);
}

bool CQDToolkitApp::SetNoMachinePositionAvailable()
{
    if (!m_Queues) {
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return false;
    }
    return m_Queues->setNoMachinePositionAvailable();
}

void CQDToolkitApp::SetSphereCenter(double x, double y, double z)
{
    m_SphereCentre = CQD_Point(x, y, z);
    // Updates the output at once. The member above keeps the value for ApplyAcquisitionSettings,
    // which copies it again at the next start.
    m_Output.sphereCentre = m_SphereCentre;
}

void CQDToolkitApp::OpenScanDump()
{
    // Any previous dump is closed and detached first, so a null pointer tells the output there is
    // no dump, whether it was not wanted or could not be opened.
    m_ScanDump.close();
    m_Output.dump = nullptr;
    if (!core::scanDumpWanted(QD_GetConfigSpy(), m_Method, QD_GetConfigPositioningRunning()))
        return;
    // A dump that cannot be written is logged by the dump; the scan runs without it.
    if (m_ScanDump.open(platform::joinPath(QD_GetHardwarePath(1), u"Production")))
        m_Output.dump = &m_ScanDump;
}

// Does nothing unless the sensor offers the counter entry point. The steps are passed as callbacks
// that capture f and this, and they are used only during the call below.
void CQDToolkitApp::PresetCountersAtBegin()
{
    const core::ScannerFunctions* f = m_Sensor ? &m_Sensor->functions : nullptr;
    if (!f || !f->COUNTER_DUMMY)
        return;
    CQD_GenericAxisCorrection* correction = CQD_AxisMachine::GetAxisCorrection();
    // A correction counts only with extended positioning and once loaded. Just its presence is
    // passed on.
    if (!(m_ExtendedPositioning && correction && correction->IsLoaded()))
        correction = nullptr;
    core::PresetCounters counters;
    counters.presetDone = [f](int32_t& done) { return f->COUNTER_DUMMY("PresetDone", nullptr, &done); };
    counters.read = [this](double values[6]) { return GetPresetAxis(values); };
    counters.write = [this](const double values[6]) { return SetPresetAxis(values); };
    // The start's own result is what the host reads afterwards, not a preset step's refusal.
    const uint32_t previousError = core::peekLastError();
    core::presetCountersIfNeeded(core::theAxisMachine().GetCounterConfig(), correction != nullptr, m_ClientWindow,
                                 counters);
    core::setLastError(previousError);
}

void CQDToolkitApp::OnToolkitEvent(uint8_t code, void* data, int32_t size)
{
    CQDToolkitApp& app = instance();
    uint32_t v = 0;
    // The value is read only from data of exactly 4 bytes; otherwise v stays 0, which the
    // scan-stopped case treats as nothing to report.
    if (data && size == 4)
        std::memcpy(&v, data, 4);
    // A value for the high-level scan goes to its callback, on any machine.
    if (code == QD_CB_SCAN_STOPPED) {
        if (v != 0 && app.m_HighLevelScanCallback)
            app.m_HighLevelScanCallback(static_cast<int>(v), data, size);
        return;
    }
    const arm_api::ArmFunctions* arm = app.HighLevelArm();
    if (!arm) {
        // The scan's chosen head index gives the matrix its stripes are read back with.
        if (code == QD_CB_DIGITIZATION_ENDS)
            app.useHeadIndexMatrix(v);
        return;
    }
    switch (code) {
    case QD_CB_COMMAND_STARTS: // synchronous or asynchronous by the request-mode bit
        // The arm's current acquisition is ended first because the mode is given when one begins.
        // The low byte of v is the scan method that selects it.
        arm->EndAcquisition();
        arm->BeginAcquisition(core::armModeForScan(static_cast<uint8_t>(v)));
        // The positioning window leaves starting the scanner to its client, here this handler (the scan
        // window starts its own).
        if (app.IsPositioningWindowOpened())
            app.StartScannerAcquisitionInPositioning();
        break;
    case QD_CB_ACQUISITION_ENDS: // back to the buttons
        arm->EndAcquisition();
        arm->BeginAcquisition(arm::BUTTONS);
        break;
    case QD_CB_DIGITIZATION_ENDS:
        arm->EndAcquisition();
        break;
    case QD_CB_POSITION_REQUEST: {
        // The frame identifier (first word) lets the arm pair its pose with the line's trigger.
        uint32_t frame = 0;
        // Longer data is accepted here, unlike for v above, since only the first word is needed.
        // Without it the frame stays 0.
        if (data && size >= 4)
            std::memcpy(&frame, data, 4);
        // Left uninitialised on purpose: it is read only for the Position answer, which means the
        // arm reported a valid pose.
        double pose[16];
        switch (core::armPositionForLine(*arm, frame, pose)) {
        case core::ArmLineAnswer::EndAcquisition:
            app.EndAcquisition();
            break;
        case core::ArmLineAnswer::Position:
            app.SetMachinePosition(pose, nullptr);
            break;
        case core::ArmLineAnswer::NoPosition:
            app.SetNoMachinePositionAvailable();
            break;
        }
        break;
    }
    case QD_CB_ARM_SCAN_STARTS:
        if (arm->SetParameter)
            arm->SetParameter("AcquisitionFrequency", &v);
        break;
    default:
        break;
    }
}
