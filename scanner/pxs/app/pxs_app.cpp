// CQDPXSApp: start-up, the control unit's service, its video settings, sensor state and parameters.
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/app/cmd_driver.h"
#include "scanner/pxs/app/pxs_video_setup.h"
#include "scanner/pxs/app/pxs_window_device.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "framework/config/setting_access.h"
#include "platform/log.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/pxs/ecu.h"
#include "scanner/pxs/ecu_winsock.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* const kSupported[] = {
    "SynchronousAcquisition", "CSYNAcquisition", "HasDriver",         "GetSensorParameters",
    "SwitchOffSensor",        "Decimation",      "HardwareFilter",    "SetExternalTriggerDuration",
    "SetAcquisitionDelay",    "SetNewFrequencies", "HasOutput",       "HasCounter",
    "LaserPermanent",         "SensorState",     "ShowScanningDistance", "PropertiesWindow",
    "VideoSettingsAQC",
};

// Exposure time in milliseconds of each integration value the unit reports.
constexpr double kExposureMs[15] = {1000.0 / 60,   1000.0 / 90,   8,    1000.0 / 180, 4,
                                    1000.0 / 350,  2,             1000.0 / 700, 1,
                                    1000.0 / 1400, 0.5,           1000.0 / 2800, 0.25,
                                    1000.0 / 5600, 0.125};

// Boxes, shown in the interface language.
const char* const kCannotConnect =
    QT_TRANSLATE_NOOP("CQDPXSApp", "Can not connect the ECU.\nCheck the connection and press Retry.");
// InitEcu fills the two numbers in this order, lowest accepted release first and the unit's own
// second, so a translation must keep both %04d in the same order.
const char* const kNewerFirmware = QT_TRANSLATE_NOOP(
    "CQDPXSApp",
    "Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.");

const char16_t* const kDefaultEcuAddress = u"192.168.0.100";

// The first release-0 answer of the process is retried once, silently.
bool g_retryOnce = true;
// The first "sensor on" of the process clears the switched-off mark.
bool g_firstSensorOn = true;

} // namespace

// The frame window as the control unit sees it: posts go to the plug-in's hidden frame.
class CQDPXSApp::Frame : public pxs::EcuFrame {
public:
    explicit Frame(CQDPXSApp& app) : app_(app) {}
    // The record in lParam belongs to the message. If the post fails nobody will receive it, so it
    // is disposed here; otherwise it would leak.
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        platform::WindowMessage m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        if (!platform::MessageWindow::post(Handle(), m, &pxs::DisposeEcuMessage))
            pxs::DisposeEcuMessage(m);
    }
    bool PumpUntil(const std::function<bool()>& done, uint32_t milliseconds) override
    {
        return platform::pumpMessagesUntil(done, milliseconds);
    }
    // Read from the application on each call, because this object is built in the constructor,
    // before Install creates the frame window.
    platform::WindowHandle Handle() const override { return platform::WindowHandle(app_.FrameHandle()); }

private:
    CQDPXSApp& app_;
};

// Frame only stores the reference to the unfinished object. m_EcuFrame is declared before m_Ecu,
// so the link, which is given a reference to the frame, is destroyed before it.
CQDPXSApp::CQDPXSApp() : m_EcuFrame(std::make_unique<Frame>(*this))
{
    m_Capabilities = kSupported;
    m_InstanceSelectsRegistry = true;
    m_AcquisitionRules.plugin = u"CQDPXSApp";
    m_AcquisitionRules.rule = u"***************************************";
    m_AcquisitionRules.running = RunningAfterBegin::SetWhenStarted;
    m_AcquisitionRules.modeFlags = true;
    m_AcquisitionRules.traceStopRestart = false;
    OpenPluginLog(u"QDPXS.log", u"Pellix");
    TraceLog(u"<CQDPXSApp INFO> build virtual sensor QDPXS ...\n");
    OnLanguageChange();
    // The command manager owns the command; m_VideoSetupCommand is a plain pointer to it and must
    // not be deleted here.
    m_VideoSetupCommand = static_cast<CQD_CmdVideoSetup*>(CommandManager().AddCommand(
        std::make_unique<CQD_CmdVideoSetup>(*this, MakePxsVideoSetupDialogFactory(*this))));
    CommandManager().AddCommand(std::make_unique<CQD_CmdDriver>(*this));
}

CQDPXSApp::~CQDPXSApp()
{
    // The window goes before the link, so it can no longer deliver a message to this object while
    // the link is being destroyed.
    DestroyFrame();
    m_Ecu.reset();
}

bool CQDPXSApp::Install(void* hostWindow) { return CreateFrame(hostWindow); }

bool CQDPXSApp::Uninstall(bool)
{
    DestroyFrame();
    return true;
}

pxs::SocketWindowFactory CQDPXSApp::SocketWindows()
{
    // The window handle is read when a socket window is made, not when the factory is, so the
    // frame must exist by then. The lambda holds `this` and must not outlive the object.
    return [this] { return std::make_unique<pxs::CWinsock>(platform::WindowHandle(FrameHandle())); };
}

int CQDPXSApp::ShowMessage(const CQD_String& text, unsigned style)
{
    return platform::messageBox(MainWindow(), platform::WideStringView(text.c_str()), u"Message", style);
}

// Built anew for each link by NewLink. The hardware folder serves for the logs, the LUT files and
// the video bitmaps alike.
pxs::EcuSettings CQDPXSApp::LinkSettings() const
{
    pxs::EcuSettings settings;
    // Where the unit is: its fixed address on the private link, in the sensor's section.
    const CQD_String section = qd_config::sectionSensor();
    settings.link.address = platform::toUtf8(qd_config::getText(section, u"EcuAddress", kDefaultEcuAddress));
    settings.link.port = platform::toUtf8(qd_config::getText(section, u"EcuPort", u"23"));
    settings.link.logging = qd_config::getBool(section, u"EcuLog", false);
    const std::string folder = platform::toUtf8(QD_GetHardwarePath(2));
    settings.link.logFolder = folder;
    settings.lutFolder = folder;
    settings.videoBitmapFolder = folder;
    settings.instance = m_Instance;
    return settings;
}

int32_t CQDPXSApp::BeginSensor()
{
    TraceLog(u"CQDPXSApp::BeginSensor()\n");
    if (!QD_GetConfigTolvane() && !m_CalibrationCheckDone) {
        CQD_String name;
        if (Calibration().GetCurrentCalibrationName(name) && !name.empty()) {
            // Marked done as soon as a calibration name is found, even if reading it then fails,
            // so the check is not repeated on later calls. Without a name the next call tries
            // again.
            m_CalibrationCheckDone = true;
            if (ReadSensorCalibration(Calibration(), name)) {
                const CalibrationDate date{Calibration().m_CalibratedDay, Calibration().m_CalibratedMonth,
                                           Calibration().m_CalibratedYear};
                LogIfRecalibrationDue(date);
            }
        }
    }
    return InitEcu() ? 1 : 0;
}

// Goes through connection, software update, release check and settings in that order. It calls
// itself again for a retry, and each failed attempt deletes m_Ecu first so that the next one
// builds a new link.
bool CQDPXSApp::InitEcu()
{
    if (IsConnected())
        return true;
    if (!LoadCurrentCalibration())
        return false;
    if (!m_Ecu)
        m_Ecu = NewLink();
    if (m_Ecu) {
        m_Ecu->GetSoftwareRelease();
        m_UnitRelease = m_Ecu->GetDriverSoftwareRelease();
        TraceLog(u"Original ECU version is %d\n", int(m_UnitRelease));
        if (m_UnitRelease == 0 && g_retryOnce) {
            TraceLog(u"Communication with the ECU is impossible. Retrying initialization once...\n");
            m_Ecu.reset();
            // Cleared before the recursive call, which limits the silent retry to one. A second
            // release of 0 goes on to the message box below.
            g_retryOnce = false;
            return InitEcu();
        }
        std::string program;
        // A result other than 0 means that the unit wants the program found; with 0 the
        // installation is skipped.
        if (FindPecutProgram(&program) && m_Ecu->UpdateUnitSoftware(program) != 0) {
            // The unit asks for the program offered.
            RestoreUnitAutoexec();
            if (InstallUnitSoftware()) {
                m_Ecu->GetSoftwareRelease();
                TraceLog(u"RELEASE ECU %d\n", int(m_Ecu->GetDriverSoftwareRelease()));
            }
        }
    }
    // Tested again because the installation may have changed the link. The release is read again
    // as well, since new software changes it.
    if (m_Ecu) {
        m_Ecu->GetSoftwareRelease();
        platform::pumpMessages();
        m_UnitRelease = m_Ecu->GetDriverSoftwareRelease();
        TraceLog(u"RELEASE ECU %d\n", int(m_UnitRelease));
        // Neither 0 nor 65535, the largest 16-bit value, counts as a real release, so both are
        // treated as no connection. The link is deleted before the box opens, and Retry then
        // starts afresh.
        if (m_UnitRelease == 0 || m_UnitRelease == 65535) {
            m_Ecu.reset();
            if (ShowMessage(CQD_String(tr(kCannotConnect).toStdU16String()),
                            platform::MB_RETRYCANCEL | platform::MB_ICONWARNING) == platform::IDRETRY)
                return InitEcu();
            return false;
        }
        // With kLowestRelease at 47, release 46 is refused and 47 accepted. There is no retry
        // here, as connecting again would not change the release.
        if (m_UnitRelease < kLowestRelease) {
            const CQD_String text(platform::formatWide(tr(kNewerFirmware).toStdU16String().c_str(), int(kLowestRelease),
                                                       int(m_UnitRelease)));
            ShowMessage(text, platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
            m_Ecu.reset();
            return false;
        }
    }
    if (m_Ecu && !SettleSensorAndSettings())
        return false;
    return m_Ecu != nullptr;
}

// Brings sensor and link to a known state after connecting. GetSensorState asks the unit on each
// call, so every step that needs the sensor on tests its present state rather than an earlier
// answer.
bool CQDPXSApp::SettleSensorAndSettings()
{
    if (GetSensorState() != 0) {
        if (g_firstSensorOn) {
            g_firstSensorOn = false;
            m_SwitchedOffByUser = false;
        }
    } else if (!SetSensorState(false)) {
        return false;
    }
    if (!m_Ecu)
        return false;
    if (GetSensorState() != 0)
        m_Ecu->ReadBackVideoSettings();
    ApplyLastVideoSetup();
    // Without an output buffer this only fills the cache, so a later call for the same sensor need
    // not read the calibration again.
    GetSensorParameters(nullptr);
    if (GetSensorState() != 0)
        SendIdleSettings();
    // InitEcu has already refused releases below 47, so on that path the sensor's state alone
    // decides.
    if (m_UnitRelease > 7 && GetSensorState() != 0)
        m_Ecu->SetExternalTriggerDuration(m_TriggerDuration);
    // Sent whether the sensor is on or off, unlike the trigger duration and the dead pixels.
    m_Ecu->SetAcquisitionDelay(m_AcquisitionDelay);
    if (GetSensorState() != 0)
        SendCalibrationDeadPixels();
    return true;
}

// Needs a link, which is not tested here. The laser is made permanent when the idle power is not
// 0: a power of 20 sends 1, a power of 0 sends 0.
void CQDPXSApp::SendIdleSettings()
{
    const int32_t idle = QD_GetConfigIdleLaserPower();
    m_Ecu->SetIdleLaserPower(uint8_t(idle));
    m_Ecu->SetLaserPermanent(idle != 0 ? 1 : 0);
    m_Ecu->SetBlueLed(QD_GetSensorConfigBlueLed() ? 1 : 0);
}

// Sends the stored record, not an argument, so StoreVideoParameters has to come first. Without a
// link nothing is sent and the values stay stored.
void CQDPXSApp::SendAllVideoParameters()
{
    if (m_Ecu)
        m_Ecu->SetTuning(reinterpret_cast<const uint8_t*>(&CurrentVideoParameters()), kVideoParameterWholeRecord);
}

void CQDPXSApp::ApplyLastVideoSetup()
{
    StoreVideoParameters(PresetVideoParameters(StartupVideoPreset()));
    SendAllVideoParameters();
}

void CQDPXSApp::StoreVideoParameters(const VideoParameters& parameters)
{
    // The base class is named explicitly so that the values are only stored. The override in this
    // class would also send them to the unit.
    CQD_ScannerBase::SetVideoSettingsParameters(kVideoParameterWholeRecord, &parameters);
}

// Stops the unit before deleting the link. On false an unconnected link object may still exist,
// which is why check_status then resets m_Ecu itself.
bool CQDPXSApp::CloseEcu()
{
    if (!IsConnected())
        return false;
    TraceLog(u"CQDPXSApp::CloseEcu\n");
    m_Ecu->Stop();
    m_Ecu.reset();
    return true;
}

bool CQDPXSApp::IsConnected() { return m_Ecu && m_Ecu->IsConnected(); }

// True means that m_Ecu exists, either because it was healthy or because a new link replaced it,
// so callers may use it untested and go on with their request. The dead link is removed before the
// box is shown.
bool CQDPXSApp::check_status()
{
    if (m_Ecu && m_Ecu->IsConnected() && !m_Ecu->NoAnswer())
        return true;
    if (m_Ecu)
        TraceLog(u"Pb au check_status ECU : Connected : %u   Broken : %u\n", unsigned(m_Ecu->IsConnected()),
                 unsigned(m_Ecu->NoAnswer()));
    else
        TraceLog(u"Pb au check_status ECU : m_pEcu = NULL !\n");
    // Cleared before reconnecting, since no mode runs on a new link.
    ClearModeFlags();
    TraceLog(u"fermeture ECU\n");
    if (!CloseEcu())
        m_Ecu.reset();
    // The log keeps the English text; the box shows the interface language's.
    const char* const lost = QT_TR_NOOP("No response from the E.C.U\nThe current process has been closed.\n\n"
                                        "Verify the state of the E.C.U then press OK to continue");
    TraceLog(u"Message %s\n", QString::fromUtf8(lost).toStdU16String().c_str());
    ShowMessage(CQD_String(tr(lost).toStdU16String()),
                platform::MB_OK | platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
    ReconnectAfter(0, true);
    return m_Ecu != nullptr;
}

// Returns null when the connection fails, so a link obtained here was connected at that moment.
std::unique_ptr<pxs::CQD_Ecu> CQDPXSApp::NewLink()
{
    auto link = std::make_unique<pxs::CQD_Ecu>(*m_EcuFrame, SocketWindows(), LinkSettings());
    link->ConnectToUnit();
    if (!link->IsConnected())
        link.reset(); // the link showed its own connection error
    return link;
}

int32_t CQDPXSApp::MaximumAuthorizedFrequency()
{
    if (!m_Ecu)
        return 0;
    // Values beyond the table are longer exposures than any listed: the slowest listed one bounds them.
    const unsigned index = std::min<unsigned>(m_Ecu->GetIntegrationIndex(), 14);
    // Exposure plus a fixed 17 ms, turned into a rate and rounded down: index 4 is 4 ms, and 1000
    // / 21 gives 47.
    return int32_t(1000.0 / (kExposureMs[index] + 17.0));
}

bool CQDPXSApp::CloseVideoSetup()
{
    if (!m_VideoSetupCommand || !m_VideoSetupCommand->DialogWindow())
        return false;
    m_VideoSetupCommand->DialogWindow()->close();
    // Lets the messages that closing the dialog queued be handled before the caller goes on.
    platform::pumpMessages();
    return true;
}

// A null name only asks for the current integration time. Otherwise the name is stored even when
// the preset is not applied here, and the result is then the unchanged time.
int32_t CQDPXSApp::SetVideoSetting(const char* name)
{
    const int32_t current = CurrentVideoParameters().IntegrationTime;
    if (!name)
        return current;
    const CQD_String preset(platform::fromEightBit(name));
    QD_SetSensorConfigLastVideoSetup(preset);
    if (IsVideoSetupVisible() || preset == u"<Custom>")
        return current; // the open dialog applies the preset itself
    StoreVideoParameters(PresetVideoParameters(preset));
    SendAllVideoParameters();
    return CurrentVideoParameters().IntegrationTime;
}

// Starts from the current record, so fields not given here keep their values. The last argument is
// ignored.
int32_t CQDPXSApp::SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t)
{
    VideoParameters p = CurrentVideoParameters();
    p.LUTThreshold = uint8_t(threshold);
    p.LaserPower = uint8_t(laserPower);
    // The unit's integration index is twice the host's value: 5 is stored as 10, and
    // GetVideoSettings halves it again. The result must fit a byte, so 127 is the highest usable
    // input. The return value is the doubled one.
    p.IntegrationTime = uint8_t(2 * integration);
    StoreVideoParameters(p);
    SendAllVideoParameters();
    return p.IntegrationTime;
}

int32_t CQDPXSApp::GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    if (!m_Ecu)
        return 0;
    // Asks the unit first, so the values below are its own and not the stored record. Without a
    // link the function has already returned 0 with the outputs untouched.
    m_Ecu->ReadBackVideoSettings();
    if (threshold)
        *threshold = m_Ecu->GetLutThreshold();
    if (laserPower)
        *laserPower = m_Ecu->GetLaserPower();
    if (integration)
        *integration = m_Ecu->GetIntegrationIndex() / 2;
    return 1;
}

void CQDPXSApp::SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t, uint8_t, uint8_t laserPower)
{
    // The argument order differs: integration comes first here but third there. The second
    // integration and threshold are not used.
    SetVideoSettings(threshold, laserPower, integration, 0);
}

// Each second output repeats the first, as there is one value of each. The locals start at 0, so
// without a link the outputs receive 0.
void CQDPXSApp::GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                                  uint8_t* threshold2, uint8_t* laserPower)
{
    int32_t t = 0, l = 0, i = 0;
    GetVideoSettings(&t, &l, &i);
    for (uint8_t* out : {integration, integration2})
        if (out)
            *out = uint8_t(i);
    for (uint8_t* out : {threshold, threshold2})
        if (out)
            *out = uint8_t(t);
    if (laserPower)
        *laserPower = uint8_t(l);
}

// `out` may be null, else it must hold the 120 bytes of PxsSensorParameters. The answer is cached
// under the sensor's name and reused until the current name changes.
bool CQDPXSApp::GetSensorParameters(void* out)
{
    const CQD_String current = QD_GetConfigCurrentSensor();
    if (!current.empty() && current == m_CachedSensorName) {
        if (out)
            std::memcpy(out, &m_CachedSensorParameters, sizeof m_CachedSensorParameters);
        return true;
    }
    // Read into a local object, so the calibration in use is not disturbed.
    CQD_Calibration calibration;
    if (current.empty() || !ReadSensorCalibration(calibration, current))
        return false;
    m_CachedSensorName = current;
    if (calibration.m_ModelNumber < 1 || calibration.m_ModelNumber > 3) {
        TraceLog(u"CQDPXSApp::GetSensorParameters : unknown sensor type of the calibration (%s)\n",
                 calibration.m_TypeCapteur.c_str());
        // The cache keeps what it held; the name no longer matches it.
        m_CachedSensorName.clear();
        return false;
    }
    PxsSensorParameters p{};
    const std::string model = platform::toUtf8(calibration.m_TypeCapteur);
    // Copies at most 99 bytes into a record filled with zeros, so the name always ends in a zero
    // byte, even when it is longer.
    std::memcpy(p.modelName, model.data(), std::min<size_t>(model.size(), sizeof p.modelName - 1));
    p.present = 1;
    p.second = 0;
    p.usedColumnMin = calibration.GetUsedColumnMin(1);
    p.usedColumnMax = calibration.GetUsedColumnMax(1);
    p.usedLineMin = calibration.GetUsedLineMin(1);
    p.usedLineMax = calibration.GetUsedLineMax(1);
    m_CachedSensorParameters = p;
    if (out)
        std::memcpy(out, &p, sizeof p);
    return true;
}

void CQDPXSApp::SetHardwareFilter(int32_t n)
{
    if (m_Ecu)
        m_Ecu->SetHardwareFilter(uint8_t(n));
}

void CQDPXSApp::SetVideoSettingsAQC(const VideoParameters* parameters)
{
    if (!parameters)
        return;
    StoreVideoParameters(*parameters);
    SendAllVideoParameters();
    // SetVideoSetting applies no preset for this name, so values set by hand are not replaced
    // through it.
    QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>"));
}

bool CQDPXSApp::RequestAcquisition() { return m_Ecu && m_Ecu->RequestAcquisition(false); }

// Kept even without a connection, and true is returned then; SettleSensorAndSettings sends the
// value after the next connection. SetAcquisitionDelay follows the same rule.
bool CQDPXSApp::SetExternalTriggerDuration(uint16_t duration)
{
    m_TriggerDuration = duration;
    return IsConnected() ? m_Ecu->SetExternalTriggerDuration(duration) : true;
}

bool CQDPXSApp::SetAcquisitionDelay(uint16_t delay)
{
    m_AcquisitionDelay = delay;
    return IsConnected() ? m_Ecu->SetAcquisitionDelay(delay) : true;
}

void CQDPXSApp::SetSensorStateWhenClose(bool switchOff)
{
    if (m_Ecu)
        m_Ecu->SetSensorStateWhenClose(switchOff ? 0 : 1);
}

bool CQDPXSApp::OpenSensorForSwitch() { return IsConnected() || BeginSensor() == 1; }

// m_Ecu is not tested, so OpenSensorForSwitch must have succeeded before.
bool CQDPXSApp::SwitchSensorPower(bool on) { return m_Ecu->SetSensorState(on ? 1 : 0); }

// Updates the link's own copy of the state without asking the unit.
void CQDPXSApp::SensorSwitched(bool on) { m_Ecu->Sensor().sensorState = on ? 1 : 0; }

void CQDPXSApp::SensorCameOn()
{
    SendCalibrationDeadPixels();
    // At a laser power of 255 neither the idle settings nor the video record is sent; the dead
    // pixels have gone out by then.
    if (m_Ecu->GetLaserPower() != 255) {
        SendIdleSettings();
        SendAllVideoParameters();
    }
}


uint16_t CQDPXSApp::GetSensorState()
{
    if (!m_Ecu)
        return 0;
    m_Ecu->GetSoftwareRelease();
    const uint16_t release = m_Ecu->GetDriverSoftwareRelease();
    TraceLog(u"RELEASE ECU %d\n", int(release));
    // Older releases are not queried and count as on. A missing link, tested above, counts as off.
    if (release < 7)
        return 1;
    m_Ecu->QuerySensorState();
    return m_Ecu->GetSensorState();
}

bool CQDPXSApp::SetOutput(uint8_t value) { return m_Ecu && m_Ecu->SetOutput(value); }

bool CQDPXSApp::GetInput(uint8_t* value)
{
    if (!m_Ecu)
        return false;
    const bool read = m_Ecu->ReadInput();
    // The link's last input is handed out even when the read failed, so the return value must be
    // checked before `value` is used.
    if (value)
        *value = m_Ecu->GetInput();
    return read;
}

void CQDPXSApp::SetBlueLED(uint8_t on)
{
    if (m_Ecu)
        m_Ecu->SetBlueLed(on);
}

void CQDPXSApp::SetLaserPermanent(uint8_t on)
{
    if (m_Ecu)
        m_Ecu->SetLaserPermanent(on);
}

ScannerDevice* CQDPXSApp::Device()
{
    if (!m_Ecu)
        return nullptr;
    // Built on first use and kept. It refers to this object and not to a link, so it can stay in
    // place when the link is replaced.
    if (!m_WindowDevice)
        m_WindowDevice = std::make_unique<PxsWindowDevice>(*this);
    return m_WindowDevice.get();
}

bool CQDPXSApp::SendDeadPixels(int count, const int32_t* columns, const int32_t* rows)
{
    if (!m_Ecu)
        return false;
    // A count of 0 passes even with null arrays and goes on to send an empty list, which replaces
    // the one in the unit.
    if (count < 0 || (count > 0 && (!columns || !rows)))
        return false;
    if (size_t(count) > pxs::CQD_Ecu::kMaxDeadPixels) {
        // Each command replaces the unit's whole list: a list cut in parts would leave only its
        // last part, and a list cut short would leave dead pixels uncorrected.
        TraceLog(u"SetDeadPixels : %d dead pixels, the unit takes at most %d: list not sent\n", count,
                 int(pxs::CQD_Ecu::kMaxDeadPixels));
        return false;
    }
    std::vector<uint32_t> first(static_cast<size_t>(count)), second(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        first[size_t(i)] = uint32_t(columns[i]), second[size_t(i)] = uint32_t(rows[i]);
    return m_Ecu->SetDeadPixels(first, second);
}

bool CQDPXSApp::SendCalibrationDeadPixels()
{
    const Imageur& imager = Calibration().m_Imageur1;
    // If either array is missing the count becomes 0, so the unit gets an empty list instead of
    // keeping that of an earlier calibration.
    const int count = imager.DeadPixelFirst && imager.DeadPixelSecond ? imager.NbDeadPixels : 0;
    return SendDeadPixels(count, imager.DeadPixelFirst, imager.DeadPixelSecond);
}

bool CQDPXSApp::SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    if (!parameters)
        return false;
    // When the base returns false nothing is sent, yet the call still counts as successful.
    if (!CQD_ScannerBase::SetVideoSettingsParameters(index, parameters))
        return true;
    if (!m_Ecu)
        return false;
    // The pointer leads to the whole stored record, which the base has just updated, and `index`
    // goes along with it. Only an answer of 1 is success.
    return m_Ecu->SetTuning(reinterpret_cast<const uint8_t*>(&CurrentVideoParameters()), index) == 1;
}
