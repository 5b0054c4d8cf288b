// CQDHarlenApp: start-up, the frame and tracker library, the sensor's connection and state, settings and questions.
#include "scanner/harlenp3/harlen_app.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/video_setting_slots.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "scanner/framework/windows/small_dialogs.h"
#include "scanner/harlenp3/hdr_dialog.h"
#include "scanner/harlenp3/harlen_windows.h"
#include "scanner/harlenp3/hdr_head.h"
#include "scanner/harlenp3/harlen_ecu.h"
#include "scanner/harlenp3/harlen_tables.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>

using harlen_p3::CQD_Ecu;

namespace {

// Carries the host's calls to the sensor and keeps the settings that must outlive a connection.
// Parameters are stored first and sent to m_Ecu when it exists, so a method called without a
// device often only remembers its value. ConnectSensor creates m_Ecu and sends the calibration's
// defaults, the last video set-up and the remembered values; CloseEcu and CheckConnection release
// it, so it has to be tested before use. m_SwitchedOffByUser carries the user's choice across
// reconnections. Lines are posted to the frame, so acquisition stops before the frame is
// destroyed.
const char* const kSupported[] = {
    "SynchronousAcquisition", "CSYNAcquisition", "HasDriver",       "GetSensorParameters",
    "SwitchOffSensor",        "Decimation",      "HardwareFilter",  "SetExternalTriggerDuration",
    "SetAcquisitionDelay",    "SetNewFrequencies", "HasCounter",    "LaserPermanent",
    "SensorState",            "ShowScanningDistance", "PropertiesWindow", "VideoSettingsAQC",
};

constexpr uintptr_t kTemperatureTimerId = 1;
constexpr uint32_t kTemperatureTimerMs = 4000;
constexpr int32_t kDeviceFailure = 10000;
// The laser index is sent at the first connection of the process only.
bool g_laserRestored = false;

} // namespace

CQDHarlenApp::CQDHarlenApp()
{
    m_Capabilities = kSupported;
    m_InstanceSelectsRegistry = true;
    m_AcquisitionRules.plugin = u"HarlenP3";
    m_AcquisitionRules.csynByPositionMode = true;
    m_AcquisitionRules.modeFlags = true;
    OpenPluginLog(u"HarlenP3.log", u"Harlen/PellixIII");
    // What the class library's initialisation did once the object existed.
    TraceLog(u"<HarlenP3 INFO> build virtual sensor QDHarlenP3...\n");
    OnLanguageChange();
    AddVideoSetupCommand(MakeVideoSetupDialogFactory(*this, CameraViewStyle{}));
    // The highest usable index, one below the number of integration times.
    m_MaxIntegrationIndex = harlen_p3::kIntegrationCount - 1;
}

CQDHarlenApp::~CQDHarlenApp()
{
    // Deleting a null pointer does nothing, so the dialog needs no test.
    delete m_HdrDialog.data();
    // The image thread posts to the frame: the device goes before the frame.
    CloseEcu();
    // The argument is ignored by Uninstall. The device is already gone here, so only the timer,
    // the frame and the tracker library are left to release.
    Uninstall(true);
}

// Uninstalls first, so it can be called again with another host window. False means that the frame
// could not be created or that the tracker library is invalid.
bool CQDHarlenApp::Install(void* hostWindow)
{
    Uninstall(false);
    if (!CreateFrame(hostWindow))
        return false;
    // Every record of a running device is wanted while the frame exists; the device layer decides
    // what it posts.
    m_Running = true;
    // This window exists to carry the temperature timer; StartTemperatureTimer does nothing
    // without it.
    m_TimerWindow = std::make_unique<platform::MessageWindow>([](const platform::WindowMessage&) { return 0; });
    const auto loaded = m_Tracker.LoadForPlugin();
    // Only an invalid library stops the installation; with any other load result the plug-in goes
    // on.
    if (loaded == TrackerSharedState::LoadResult::Invalid) {
        DoMessageBox(tr("QDNDIShared.dll is not valid!").toStdU16String(), platform::MB_OK | platform::MB_ICONERROR);
        Uninstall(false);
        return false;
    }
    return true;
}

// The order matters: the timer is killed while its window still exists, and the acquisition stops
// before the frame is destroyed. m_Ecu itself is kept, so the device object outlives a new
// Install.
bool CQDHarlenApp::Uninstall(bool)
{
    KillTemperatureTimer();
    // No line may be posted to a frame that is gone.
    if (m_Ecu)
        m_Ecu->StopAcquisition(true);
    m_Running = false;
    m_TimerWindow.reset();
    DestroyFrame();
    m_Tracker.Unload();
    return true;
}

void CQDHarlenApp::OnLanguageChange()
{
    // The language the plug-in's texts are chosen by; its texts are the English ones for now.
    m_Language = InterfaceLanguageForCode(QD_GetConfigLanguage());
    m_Title = CQD_String(tr("Message").toStdU16String());
}

// The text is logged even when boxes are not allowed. The answer is then 0, which CheckConnection
// takes as a refusal to retry.
int32_t CQDHarlenApp::DoMessageBox(const std::u16string& text, uint32_t type)
{
    TraceLog(u"HarlenP3::DoMessageBox(%s)\n", text.c_str());
    if (!MessageBoxesAllowed())
        return 0;
    const void* owner = m_ClientWindow ? m_ClientWindow : static_cast<const void*>(MainWindow());
    return platform::messageBox(owner, text, m_Title, type);
}

bool CQDHarlenApp::MessageBoxesAllowed() const { return HostIsScanningApplication() && !QD_GetConfigTolvane(); }

bool CQDHarlenApp::PostLine(LaserLineProfile* record)
{
    // A null record stands for a failed frame: it is posted as such and counts as handled.
    if (record)
        return CQD_ScannerBase::PostLine(record);
    PostFailedFrame();
    return true;
}

void CQDHarlenApp::StoreVideoFilters(int32_t hardwareFilter, double softwareFilter)
{
    // Works on a copy of the current record, so the fields other than the two filters keep their
    // values.
    VideoParameters p = CurrentVideoParameters();
    p.HardwareFilter = uint8_t(hardwareFilter);
    p.SoftwareFilter = softwareFilter;
    StoreVideoParameters(p);
}

void CQDHarlenApp::StoreVideoParameters(const VideoParameters& parameters)
{
    // The base version is named on purpose: the override in this class would also send the tuning
    // to the device.
    CQD_ScannerBase::SetVideoSettingsParameters(kVideoParameterWholeRecord, &parameters);
}

int32_t CQDHarlenApp::BeginSensor()
{
    TraceLog(u"HarlenP3::BeginSensor()\n");
    if (!m_RecalibrationWarned) {
        // Set before the sensor name is tested, so the date is looked at on the first call only,
        // even when no sensor is configured.
        m_RecalibrationWarned = true;
        const CalibrationDate date = SecondCalibrationDate(Calibration());
        if (!QD_GetConfigCurrentSensor().empty())
            LogIfRecalibrationDue(date);
    }
    return ConnectSensor() ? 1 : 0;
}

bool CQDHarlenApp::ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name)
{
    return ReadCalibrationFile(calibration, name, MessageBoxesAllowed());
}

// Returns at once when the present device answers. Otherwise it loads the calibration, replaces
// the device object and restores the settings. When the new device does not answer, m_Ecu is left
// null and the result is false.
bool CQDHarlenApp::ConnectSensor()
{
    if (m_Ecu && m_Ecu->GetStatus(true))
        return true;
    if (!LoadCurrentCalibration())
        return false;
    ForgetDeviceWindows();
    if (m_Ecu) {
        m_Ecu->Disconnect(true);
        m_Ecu.reset();
    }
    m_Ecu = std::make_unique<CQD_Ecu>(*this, harlen_p3::NetworkSettings::FromSettings());
    m_Ecu->Connect(3);
    if (!m_Ecu->GetStatus(true)) {
        m_Ecu.reset();
        return false;
    }
    uint16_t v1 = 0, v2 = 0, v3 = 0, library = 0;
    // Only the second version word is kept; PropertiesWindow reads all four again.
    if (m_Ecu->GetVersions(&v1, &v2, &v3, &library))
        m_FirmwareVersion = v2;
    // SetSensorState calls ConnectSensor in turn when the device stops answering, which can
    // replace m_Ecu or leave it null; the lines below therefore test it again.
    if (m_Ecu->GetSensorState() == 0)
        SetSensorState(!m_SwitchedOffByUser);
    const bool on = m_Ecu && m_Ecu->GetSensorState() == 1 && !m_SwitchedOffByUser;
    // A device without a board gets its settings whatever its power state; one with a board must
    // be on and not switched off by the user.
    if (m_Ecu && (!m_Ecu->HasBoard() || on)) {
        if (!g_laserRestored) {
            g_laserRestored = true;
            m_Ecu->SetLaserPower(Calibration().m_VideoDefaults.DefaultLaserPower);
        }
        // The calibration's threshold goes first, because the video set-up sent next carries a
        // LUTThreshold of its own.
        m_Ecu->SetThresholds(Calibration().m_VideoDefaults.DefaultLUTThreshold);
        ApplyLastVideoSetup();
        // Called for its effect on m_SensorName and m_SensorParameters; with a null argument
        // nothing is copied out.
        GetSensorParameters(nullptr);
        if (!m_SwitchedOffByUser && m_Ecu->GetSensorState() == 1) {
            const int32_t idle = QD_GetConfigIdleLaserPower();
            // The setting is both an index and a switch: 0 turns the permanent laser off, 4
            // selects index 4, and 9 is limited to 6.
            m_Ecu->SetLaserPermanentIndex(uint8_t(std::clamp(idle, 0, 6)));
            m_Ecu->SetLaserPermanent(idle != 0);
            m_Ecu->SetLed(QD_GetSensorConfigBlueLed());
            // Sends the value that SetExternalTriggerDuration remembered, perhaps while no device
            // was connected; the acquisition delay below works the same way.
            m_Ecu->SetExternalTriggerDuration(m_TriggerDuration);
        }
        m_Ecu->SetAcquisitionDelay(m_AcquisitionDelay);
        SendDeadPixels();
    }
    return true;
}

// Loads the preset used last, stores it as the current parameters and sends it. It needs an
// existing m_Ecu, which ConnectSensor has made sure of.
void CQDHarlenApp::ApplyLastVideoSetup()
{
    CQD_String preset = QD_GetSensorConfigLastVideoSetup();
    // Custom settings are not looked up by name, so a new connection replaces them with the
    // default and records that choice.
    if (preset == u"<Custom>") {
        preset = CQD_String(u"<Default>");
        QD_SetSensorConfigLastVideoSetup(preset);
    }
    VideoParameters parameters{};
    if (preset != u"<Default>" && HasVideoSetting(VideoSettingsPath(), preset)) {
        GetIniVideoParameterSettings(VideoSettingsPath().c_str(), preset.c_str(), &parameters);
    } else {
        // The named preset is no longer found: the configuration is set back so that it agrees
        // with the defaults loaded here.
        if (preset != u"<Default>")
            QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Default>"));
        SetDefaultVideoParameterSettings(&parameters);
    }
    StoreVideoParameters(parameters);
    m_Ecu->SetTuning(parameters, kVideoParameterWholeRecord);
}

void CQDHarlenApp::SendDeadPixels()
{
    if (!m_Ecu)
        return;
    const Imageur& im = Calibration().m_Imageur1;
    // The count is passed on only when both arrays exist. In the other cases the device is sent
    // zero and two null pointers, which replace a list sent earlier.
    const bool any = Calibration().m_HasImageur1 && im.NbDeadPixels > 0 && im.DeadPixelFirst && im.DeadPixelSecond;
    m_Ecu->SetDeadPixels(any ? im.NbDeadPixels : 0, any ? im.DeadPixelFirst : nullptr,
                         any ? im.DeadPixelSecond : nullptr);
}

// False means there was nothing to close. The device is disconnected only if it still answers, but
// it is released either way.
bool CQDHarlenApp::CloseEcu()
{
    if (!m_Ecu)
        return false;
    TraceLog(u"HarlenP3::CloseEcu\n");
    ForgetDeviceWindows();
    if (m_Ecu->GetStatus(true))
        m_Ecu->Disconnect(true);
    m_Ecu.reset();
    return true;
}

// Returns true at once while the device answers. Otherwise it ends the running acquisitions,
// releases the device and, in the scanning application only, lets the user try again until a
// sensor is found or the retry is declined.
bool CQDHarlenApp::CheckConnection()
{
    if (m_Ecu && m_Ecu->GetStatus(true))
        return true;
    TraceLog(u"Pb au check_status ECU : ");
    if (m_Ecu)
        TraceLog(u"Connected : %u   \n", unsigned(m_Ecu->GetStatus(true)));
    else
        TraceLog(u"m_pEcu = NULL !\n");
    // Cleared before the device is closed, so that the Is...Active methods report nothing running
    // from here on.
    m_ContinuousRunning = m_VideoRunning = m_OneShotRunning = false;
    TraceLog(u"fermeture ECU\n");
    if (!CloseEcu()) {
        ForgetDeviceWindows();
        m_Ecu.reset();
    }
    // The log keeps the English text; the box shows the interface language's.
    const char* const lost = QT_TR_NOOP("No response from the Scanner\nThe current process has been closed.\n\n"
                                        "Verify the state of the scanner then press OK to continue");
    TraceLog(u"Message %s\n", QString::fromUtf8(lost).toStdU16String().c_str());
    if (!HostIsScanningApplication())
        return false;
    DoMessageBox(tr(lost).toStdU16String(), platform::MB_SYSTEMMODAL | platform::MB_ICONWARNING);
    // Each failed attempt releases its device, which keeps the loop going. When message boxes are
    // not allowed the answer is 0, so the loop ends after one attempt.
    while (!m_Ecu) {
        m_Ecu = std::make_unique<CQD_Ecu>(*this, harlen_p3::NetworkSettings::FromSettings());
        m_Ecu->Connect(3);
        if (m_Ecu->HasSensor())
            return true;
        m_Ecu.reset();
        if (DoMessageBox(tr("Can not connect the scanner.\nCheck the connection and click on Retry.").toStdU16String(),
                         platform::MB_RETRYCANCEL | platform::MB_ICONWARNING) != platform::IDRETRY)
            return false;
    }
    return true;
}

// More than a query: a device that exists but does not answer is reported to the host's error
// callback. With no device the result is false and nothing is reported.
bool CQDHarlenApp::IsConnected()
{
    if (!m_Ecu)
        return false;
    if (m_Ecu->GetStatus(true))
        return true;
    ReportDeviceFailure();
    return false;
}

void CQDHarlenApp::ReportDeviceFailure()
{
    if (m_ErrorCallback)
        m_ErrorCallback(kDeviceFailure);
}

int32_t CQDHarlenApp::MaximumAuthorizedFrequency()
{
    // Both branches give an index into the integration times, not a time: the device's own, or the
    // stored one when there is no device.
    return harlen_p3::MaximumAuthorizedFrequency(m_Ecu ? m_Ecu->GetIntegrationTimeIndex()
                                                       : CurrentVideoParameters().IntegrationTime);
}

bool CQDHarlenApp::VideoSetup(int32_t show, uint8_t layout, void** dialogWindow, scanner_api::VideoSetupCallback1 callback1,
                              scanner_api::VideoSetupCallback2 callback2, scanner_api::VideoSetupCallback3 callback3)
{
    RunVideoSetup(show, layout, dialogWindow, callback1, callback2, callback3);
    // True whatever the dialog's outcome, since RunVideoSetup's result is not passed on.
    return true;
}

bool CQDHarlenApp::CloseVideoSetup()
{
    if (!IsVideoSetupVisible())
        return false;
    m_VideoSetupCommand->DialogWindow()->close();
    // Lets the events caused by the close run before the caller goes on.
    platform::pumpMessages();
    return true;
}

bool CQDHarlenApp::EnableVideoSetup(bool enable)
{
    if (!IsVideoSetupVisible())
        return false;
    m_VideoSetupCommand->DialogWindow()->setEnabled(enable);
    return true;
}

bool CQDHarlenApp::LockVideoSetup()
{
    // Messages already waiting are handled while the set-up is still unlocked.
    platform::pumpMessages();
    m_VideoSetupLocked = true;
    return true;
}

int32_t CQDHarlenApp::SetVideoSetting(const char* name)
{
    // While the dialog is open it decides: `name` is ignored and the dialog applies its own stored
    // preset again.
    if (IsVideoSetupVisible()) {
        if (auto* dialog = dynamic_cast<CQD_DialogVideoSetup*>(m_VideoSetupCommand->Dialog()))
            dialog->ReapplyStoredPreset();
        return 0;
    }
    if (!name)
        return 1;
    const CQD_String preset(platform::fromEightBit(name));
    // There is no stored preset to read under this name, so the current parameters stay as they
    // are.
    if (preset == u"<Custom>")
        return 0;
    VideoParameters parameters{};
    GetIniVideoParameterSettings(VideoSettingsPath().c_str(), preset.c_str(), &parameters);
    StoreVideoParameters(parameters);
    if (!m_Ecu)
        return 0; // applied when the sensor connects
    const int32_t result = m_Ecu->SetTuning(parameters, kVideoParameterWholeRecord);
    Calibration().ComputeFieldLimits();
    if (result != 0)
        ReportDeviceFailure();
    return result;
}

// The last argument is ignored. The values are stored before the device is tested, so they are
// kept without one, and the result is 0 in every case.
int32_t CQDHarlenApp::SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t)
{
    const VideoParameters p = WithVideoSettings(CurrentVideoParameters(), threshold, laserPower, integration);
    StoreVideoParameters(p);
    if (m_Ecu)
        m_Ecu->SetTuning(p, kVideoParameterWholeRecord);
    return 0;
}

int32_t CQDHarlenApp::GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    const VideoParameters& p = CurrentVideoParameters();
    if (threshold)
        *threshold = p.LUTThreshold;
    if (laserPower)
        *laserPower = p.LaserPower;
    if (integration)
        *integration = p.IntegrationTime / 2;
    return 1;
}

// The third and fourth arguments are ignored: there is one integration and one threshold, and
// GetVideoSettings2 returns each of them twice.
void CQDHarlenApp::SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t, uint8_t, uint8_t laserPower)
{
    const VideoParameters p = WithVideoSettings2(CurrentVideoParameters(), integration, threshold, laserPower);
    StoreVideoParameters(p);
    if (m_Ecu)
        m_Ecu->SetTuning(p, kVideoParameterWholeRecord);
}

void CQDHarlenApp::GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                                     uint8_t* threshold2, uint8_t* laserPower)
{
    const VideoParameters& p = CurrentVideoParameters();
    if (integration)
        *integration = p.IntegrationTime;
    if (threshold)
        *threshold = p.LUTThreshold;
    if (integration2)
        *integration2 = p.IntegrationTime;
    if (threshold2)
        *threshold2 = p.LUTThreshold;
    if (laserPower)
        *laserPower = p.LaserPower;
}

// Answers a single query, "PresetDone"; any other name, or null, gives false and leaves `out`
// alone. Without a device the answer is 0.
bool CQDHarlenApp::COUNTER_DUMMY(const char* query, void*, int32_t* out)
{
    if (!query || std::strcmp(query, "PresetDone") != 0)
        return false;
    if (out)
        *out = m_Ecu && m_Ecu->IsPresetDone() ? 1 : 0;
    return true;
}

bool CQDHarlenApp::GetSensorParameters(void* out)
{
    const CQD_String current = QD_GetConfigCurrentSensor();
    // The file is read again only when the configured sensor has changed, and never over a
    // calibration marked as coming from memory.
    if (current != m_SensorName && !Calibration().m_FromMemory) {
        if (!ReadSensorCalibration(Calibration(), current))
            return false;
        ApplyVideoParametersToCalibration();
    }
    m_SensorName = current;
    const int32_t type = Calibration().m_ModelNumber;
    // Models 15 to 20 are accepted. On refusal m_SensorName has changed already, but the parameter
    // record keeps its former content.
    if (type < 15 || type > 20) {
        TraceLog(u"HarlenP3::GetSensorParameters : mauvais type de capteur lu (%s)\n", Calibration().m_TypeCapteur.c_str());
        return false;
    }
    harlen_p3::SensorParametersRecord& p = m_SensorParameters;
    std::memset(p.modelName, 0, sizeof p.modelName);
    // The serial number must begin with a digit and hold something other than zeros: "0012"
    // passes, while "0000", "A12" and an empty one do not and get the display name instead.
    const bool numbered = std::u16string_view(Calibration().m_SerialNumber).find_first_not_of(u"0") != std::u16string_view::npos &&
                          !Calibration().m_SerialNumber.empty() && Calibration().m_SerialNumber[0] >= u'0' &&
                          Calibration().m_SerialNumber[0] <= u'9';
    const std::string name = platform::toUtf8(numbered ? Calibration().m_TypeCapteur : Calibration().m_DisplayName);
    // The field was cleared and at most its size minus one is copied, so the name stays terminated
    // even when it is cut.
    std::memcpy(p.modelName, name.data(), std::min<size_t>(name.size(), sizeof p.modelName - 1));
    p.present = 1;
    p.second = 0;
    p.geometry[0] = Calibration().GetUsedColumnMin(1);
    p.geometry[1] = Calibration().GetUsedColumnMax(1);
    p.geometry[2] = Calibration().GetUsedLineMin(1);
    p.geometry[3] = Calibration().GetUsedLineMax(1);
    if (out)
        std::memcpy(out, &p, sizeof p);
    return true;
}

void CQDHarlenApp::SetHardwareFilter(int32_t filter)
{
    if (m_Ecu)
        WhileVideoSetupLocked([&] { m_Ecu->SetHardwareFilter(filter); });
}

void CQDHarlenApp::SetVideoSettingsAQC(const VideoParameters* parameters)
{
    if (!parameters)
        return;
    StoreVideoParameters(*parameters);
    if (m_Ecu)
        m_Ecu->SetTuning(*parameters, kVideoParameterWholeRecord);
    // Marked as custom, these parameters last until the next connection, when ApplyLastVideoSetup
    // goes back to the default.
    QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>"));
}

bool CQDHarlenApp::RequestAcquisition() { return m_Ecu && m_Ecu->RequestAcquisition(); }

bool CQDHarlenApp::SetExternalTriggerDuration(uint16_t duration)
{
    m_TriggerDuration = duration;
    // Without an answering device this still succeeds, because ConnectSensor sends the remembered
    // duration later.
    return m_Ecu && m_Ecu->GetStatus(false) ? m_Ecu->SetExternalTriggerDuration(duration) : true;
}

bool CQDHarlenApp::SetAcquisitionDelay(uint16_t delay)
{
    m_AcquisitionDelay = delay;
    return m_Ecu && m_Ecu->GetStatus(false) ? m_Ecu->SetAcquisitionDelay(delay) : true;
}

void CQDHarlenApp::SetSensorStateWhenClose(bool state)
{
    if (m_Ecu)
        m_Ecu->SetSwitchOffOnClose(!state);
}

void CQDHarlenApp::StartTemperatureTimer()
{
    // A running timer is not started twice, so SetSensorState can call this at every power-on.
    if (m_TemperatureTimer || !m_TimerWindow)
        return;
    m_TemperatureTimer = m_TimerWindow->setTimer(kTemperatureTimerId, kTemperatureTimerMs, [this] {
        // The device may be released while the timer runs, so it is tested at each tick.
        if (m_Ecu)
            m_Ecu->GetTemperatures(false);
    });
}

void CQDHarlenApp::KillTemperatureTimer()
{
    if (m_TemperatureTimer && m_TimerWindow)
        m_TimerWindow->killTimer(kTemperatureTimerId);
    // Cleared even when the window is gone; otherwise no timer could be started after the next
    // Install.
    m_TemperatureTimer = false;
}

// Switching off records the user's choice, then turns off laser, LED and power. Switching on uses
// the connected device or goes through ConnectSensor, and puts the choice back if that fails. An
// open video set-up has its acquisition stopped and its controls disabled on the way down, and
// both are restored on the way up.
bool CQDHarlenApp::SetSensorState(bool on)
{
    const bool videoOpen = IsVideoSetupVisible();
    if (!on) {
        if (videoOpen) {
            StopContinuousAcquisition(true, true);
            m_VideoSetupCommand->EnableDialogControls(false);
        }
        // Set before ConnectSensor, which reads it and would otherwise power the sensor on.
        m_SwitchedOffByUser = true;
        if (!(m_Ecu && m_Ecu->GetStatus(true)) && !ConnectSensor())
            return false;
        KillTemperatureTimer();
        m_Ecu->SetLaserPermanent(false);
        m_Ecu->SetLed(false);
        return m_Ecu->SetPowerState(false);
    }
    const bool wasOff = m_SwitchedOffByUser;
    // The old link is dropped and the flag cleared first; with the flag still set, ConnectSensor
    // would keep the sensor off.
    if (wasOff) {
        if (m_Ecu && m_Ecu->GetStatus(true)) {
            ForgetDeviceWindows();
            m_Ecu->Disconnect(false);
        }
        m_SwitchedOffByUser = false;
    }
    bool powered = false;
    if (m_Ecu && m_Ecu->GetStatus(true)) {
        powered = m_Ecu->SetPowerState(true);
        // The device object's own values are sent again after power-on, then copied into the
        // stored parameters, so that both sides agree.
        m_Ecu->SetLaserPermanentIndex(m_Ecu->GetPermanentLaserIndex());
        m_Ecu->SetLaserPermanent(false);
        m_Ecu->SetThresholds(m_Ecu->GetThreshold());
        VideoParameters p = CurrentVideoParameters();
        p.LUTThreshold = m_Ecu->GetThreshold();
        p.LaserPower = m_Ecu->GetLaserPowerIndex();
        p.IntegrationTime = m_Ecu->GetIntegrationTimeIndex();
        p.HardwareFilter = uint8_t(m_Ecu->GetHardwareFilter());
        p.SoftwareFilter = m_Ecu->GetSoftwareFilter();
        StoreVideoParameters(p);
        m_Ecu->SetTuning(p, kVideoParameterWholeRecord);
    } else {
        if (!ConnectSensor()) {
            if (wasOff)
                m_SwitchedOffByUser = true;
            return false;
        }
        powered = m_Ecu->SetPowerState(true);
        if (!powered && wasOff)
            m_SwitchedOffByUser = true;
    }
    if (powered) {
        // Read at once, since the timer's first tick only comes after four seconds.
        m_Ecu->GetTemperatures(false);
        StartTemperatureTimer();
    }
    if (videoOpen) {
        // The acquisition runs again before the controls accept input. This also happens when the
        // power-on was refused.
        RestartVideoAcquisition();
        m_VideoSetupCommand->EnableDialogControls(true);
    }
    SendDeadPixels();
    return powered;
}

bool CQDHarlenApp::SetOutput(uint8_t output) { return m_Ecu && m_Ecu->SetOutput(output); }

bool CQDHarlenApp::GetInput(uint8_t* input)
{
    // Read into a local first, so the caller's value is untouched on failure and a null `input` is
    // accepted.
    uint8_t value = 0;
    if (!m_Ecu || !m_Ecu->GetInput(value))
        return false;
    if (input)
        *input = value;
    return true;
}

uint16_t CQDHarlenApp::GetSensorState() { return m_Ecu ? uint16_t(m_Ecu->GetSensorState()) : 0; }

void CQDHarlenApp::SetBlueLED(uint8_t on)
{
    if (m_Ecu)
        m_Ecu->SetLed(on != 0);
}

void CQDHarlenApp::SetLaserPermanent(uint8_t on)
{
    if (m_Ecu)
        m_Ecu->SetLaserPermanent(on != 0);
}

void CQDHarlenApp::PropertiesWindow(void* parent)
{
    // Past this test m_Ecu exists: either it answered, or BeginSensor has just connected one.
    if (!IsConnected() && BeginSensor() != 1)
        return;
    const QString notAvailable = QString::fromStdU16String(ScannerString(kStringNotAvailable));
    const QString date = QString::fromStdU16String(FormatCalibrationDate(SecondCalibrationDate(Calibration())));
    uint16_t v[4] = {};
    const bool versions = m_Ecu->GetVersions(&v[0], &v[1], &v[2], &v[3]);
    const auto version = [&](uint16_t word) {
        // The high byte is the major number and the low byte the minor: 0x0203 shows as "2.3".
        return versions ? QString::asprintf("%u.%u", unsigned(word >> 8), unsigned(word & 0xFF)) : notAvailable;
    };
    double imager = 0;
    const double core = m_Ecu->GetTemperatures(true, &imager);
    const QString temperature =
        core == -1000 ? notAvailable : QString::asprintf("%.1f\u00b0C / %.1f\u00b0C", core, imager);
    CQD_DialogScannerProperties dialog(*this, static_cast<QWidget*>(parent));
    dialog.SetProperties(QString::fromStdU16String(Calibration().m_TypeCapteur),
                         QString::fromStdU16String(Calibration().m_SerialNumber), date, version(v[1]), version(v[0]),
                         version(v[3]), version(v[2]), QD_GetSensorConfigContinuousModeAvailable(),
                         QD_GetSensorConfigBlueLed(), temperature);
    // The two options are saved only when the dialog ends with 1; the LED is set from the
    // configuration in both cases.
    if (dialog.DoModal() == 1) {
        QD_SetSensorConfigContinuousModeAvailable(dialog.AllowContinuous());
        QD_SetSensorConfigBlueLed(dialog.Led());
    }
    SetBlueLED(QD_GetSensorConfigBlueLed() ? 1 : 0);
}

bool CQDHarlenApp::SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    if (!parameters)
        return false;
    // When the base class returns false the device is left alone, and the call still counts as
    // successful.
    if (!CQD_ScannerBase::SetVideoSettingsParameters(index, parameters))
        return true;
    if (!m_Ecu)
        return false;
    // Sends the stored record rather than the caller's, with `index` telling which parameter is
    // concerned.
    const int32_t result = m_Ecu->SetTuning(CurrentVideoParameters(), index);
    // The field limits are worked out again for these indices and for a whole record only, after
    // the tuning has been sent.
    if (index == 17 || index == 18 || index == 25 || index == 26 || index == kVideoParameterWholeRecord)
        Calibration().ComputeFieldLimits();
    return result == 0;
}

// The running flag alone is not enough: a device that no longer answers counts as inactive here
// and in the two methods below.
bool CQDHarlenApp::IsOneShotActive() const { return m_Ecu && m_Ecu->GetStatus(false) && m_OneShotRunning; }
bool CQDHarlenApp::IsContinuousActive() const { return m_Ecu && m_Ecu->GetStatus(false) && m_ContinuousRunning; }
bool CQDHarlenApp::IsVideoActive() const { return m_Ecu && m_Ecu->GetStatus(false) && m_VideoRunning; }
