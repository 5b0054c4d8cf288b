// CQDCorvelApp: start-up, the sensor and its connection, settings, counters and sensor state of the Corvel plug-in.
#include "scanner/corvel/corvel_app.h"
#include "scanner/corvel/corvel_video_setup.h"
#include "scanner/corvel/corvel_windows.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/counter_slots.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/video_setting_slots.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

const char* const kSupported[] = {
    "SynchronousAcquisition", "CSYNAcquisition", "HasDriver", "GetSensorParameters", "SwitchOffSensor",
    "Decimation", "HardwareFilter", "SetExternalTriggerDuration", "SetAcquisitionDelay", "SetNewFrequencies",
    "LaserPermanent", "SensorState", "ShowScanningDistance", "PropertiesWindow", "VideoSettingsAQC",
};

// Model numbers accepted as Corvel, used both when the sensor is started and when its parameters
// are looked up.
bool isCorvelModel(int32_t type) { return type == 6 || type == 9 || type == 12 || type == 13; }

// The remembered laser index of the process (255: none yet).
uint8_t g_LaserIndex = 255;
// Process-wide like the laser index, so the recalibration check runs once even if BeginSensor is
// called again or the app object is recreated.
bool g_RecalibrationWarned = false;

// Only the host can be configured. The struct's built-in host is passed along with the setting
// name, and the other fields keep their defaults.
corvel_plugin::DeviceAddress deviceAddress()
{
    corvel_plugin::DeviceAddress a;
    a.host = platform::toUtf8(corvel_plugin::ReadFamilyText(u"DeviceAddress", platform::fromUtf8(a.host)));
    return a;
}

} // namespace

CQDCorvelApp::CQDCorvelApp()
{
    m_Capabilities = kSupported;
    m_AcquisitionRules.plugin = u"CQDCorvelApp";
    m_AcquisitionRules.traceOneShotModes = false;
    m_AcquisitionRules.running = RunningAfterBegin::ClearedWhenNot;
    OpenPluginLog(u"Corvel.log", u"Corvel");
    OnLanguageChange();
    AddVideoSetupCommand(MakeCorvelVideoSetupDialogFactory(*this));
}

CQDCorvelApp::~CQDCorvelApp()
{
    // The workers post to the frame: they end before it goes.
    CloseEcu();
    DestroyFrame();
}

bool CQDCorvelApp::Install(void* hostWindow)
{
    if (!CreateFrame(hostWindow))
        return false;
    // Only an Invalid result stops the installation; other load results carry on. The failure path
    // goes through Uninstall to take down the frame created just above.
    if (m_Tracker.LoadForPlugin() == TrackerSharedState::LoadResult::Invalid) {
        DoMessageBox(QCoreApplication::translate("CQDCorvelApp", "QDNDIShared.dll is not valid!").toStdU16String(),
                     platform::MB_OK | platform::MB_ICONERROR);
        Uninstall(false);
        return false;
    }
    return true;
}

// Stops acquisition before the frame goes, but keeps the device object; CloseEcu releases that. It
// must cope with a null device because Install also calls it on failure.
bool CQDCorvelApp::Uninstall(bool)
{
    if (m_pEcu)
        m_pEcu->StopAcquisition(true);
    DestroyFrame();
    m_Tracker.Unload();
    return true;
}

// The text is traced even when boxes are suppressed; the caller then gets 0 instead of a button
// code.
int32_t CQDCorvelApp::DoMessageBox(const std::u16string& text, uint32_t type)
{
    TraceLog(u"CQDCorvelApp::DoMessageBox(%s)\n", text.c_str());
    if (!MessageBoxesEnabled())
        return 0;
    const void* owner = m_ClientWindow ? m_ClientWindow : static_cast<const void*>(MainWindow());
    return platform::messageBox(owner, text, m_Caption, type);
}

void CQDCorvelApp::OnLanguageChange()
{
    m_Language = InterfaceLanguageForCode(QD_GetConfigLanguage());
    m_Caption = u"Corvel"; // the caption names the product in every language
}

bool CQDCorvelApp::MessageBoxesEnabled() { return HostIsScanningApplication() && !QD_GetConfigTolvane(); }

bool CQDCorvelApp::ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name)
{
    return ReadCalibrationFile(calibration, name, false);
}

// Reads the current calibration into a local probe first, so a missing, unreadable or non-Corvel
// sensor is refused with 0 before the app's own calibration or connection is touched.
int32_t CQDCorvelApp::BeginSensor()
{
    TraceLog(u"CQDCorvelApp::BeginSensor()\n");
    const CQD_String current = QD_GetConfigCurrentSensor();
    CQD_Calibration probe;
    if (current.empty() || !ReadSensorCalibration(probe, current) || !isCorvelModel(probe.m_ModelNumber))
        return 0;
    if (!g_RecalibrationWarned) {
        g_RecalibrationWarned = true;
        const CalibrationDate date{probe.m_CalibratedDay, probe.m_CalibratedMonth, probe.m_CalibratedYear};
        LogIfRecalibrationDue(date);
    }
    return ConnectSensor() ? 1 : 0;
}

// Returns true only with a connected device in m_pEcu; both failure exits leave it null.
// SetSensorState relies on this, since it uses the pointer directly after a successful call. A
// live connection is kept as it is, without reloading the calibration or sending the settings
// again.
bool CQDCorvelApp::ConnectSensor()
{
    if (m_pEcu && m_pEcu->IsConnected(true))
        return true;
    if (!LoadCurrentCalibration()) {
        m_pEcu.reset();
        return false;
    }
    // The old device must be destroyed first: make_unique finishes building the new one before the
    // assignment would release the old, so both would otherwise exist together.
    m_pEcu.reset();
    m_pEcu = std::make_unique<CQD_Ecu>(*this, Calibration(), CurrentVideoParameters(), deviceAddress());
    m_pEcu->Connect(3);
    if (!m_pEcu->IsConnected(true)) {
        m_pEcu.reset();
        return false;
    }
    m_pEcu->GetFirmwareVersion(m_FirmwareVersion);
    // Passing the negated flag keeps a sensor the user switched off in that state. SetSensorState
    // can itself call ConnectSensor, but not while the new device is connected, so the two do not
    // recurse endlessly.
    if (!m_pEcu->GetSensorPowerState())
        SetSensorState(!m_SwitchedOffByUser);
    // The first connection of the process sends the calibration's default laser power. Later ones
    // skip that write and remember the index the device object reports.
    if (g_LaserIndex == 255) {
        g_LaserIndex = Calibration().m_VideoDefaults.DefaultLaserPower;
        m_pEcu->SetLaserPower(g_LaserIndex);
    } else {
        g_LaserIndex = m_pEcu->GetLaserPowerIndex();
    }
    m_pEcu->SetThresholds(Calibration().m_VideoDefaults.DefaultLUTThreshold);
    ApplyVideoPreset();
    SensorParameters parameters;
    GetSensorParameters(&parameters);
    // These settings are held back while the sensor is off, whether by the user's choice or by its
    // reported power state. The acquisition delay below is sent in either case.
    const bool idleSettings = !m_SwitchedOffByUser && m_pEcu->GetSensorPowerState();
    if (idleSettings) {
        const int32_t idle = QD_GetConfigIdleLaserPower();
        m_pEcu->SetLaserPermanentIndex(uint8_t(idle));
        // The idle power serves as both index and switch: 0 turns the permanent laser off, while 3
        // selects index 3 and turns it on.
        m_pEcu->SetLaserPermanent(idle != 0);
        m_pEcu->SetLED(QD_GetSensorConfigBlueLed());
        m_pEcu->SetExternalTriggerDuration(m_TriggerDuration);
    }
    m_pEcu->SetAcquisitionDelay(m_AcquisitionDelay);
    if (idleSettings)
        WriteDeadPixels();
    return true;
}

void CQDCorvelApp::WriteDeadPixels()
{
    const Imageur& imager = Calibration().m_Imageur1;
    m_pEcu->WriteDeadPixels(imager.NbDeadPixels, imager.DeadPixelFirst, imager.DeadPixelSecond);
}

// For a named last setup the device's settings are read back first; the two placeholder names skip
// that. Either way the startup preset is then stored and tuned.
void CQDCorvelApp::ApplyVideoPreset()
{
    const CQD_String last = QD_GetSensorConfigLastVideoSetup();
    if (last != u"<Custom>" && last != u"<Default>")
        m_pEcu->ReadBackVideoSettings();
    StoreAndTuneVideoRecord(*this, *m_pEcu, PresetVideoParameters(StartupVideoPreset()));
}

void CQDCorvelApp::StoreVideoParameters(const VideoParameters& parameters)
{
    // The qualified call goes straight to the base class, so this only stores the record; tuning
    // the device is a separate step for the caller.
    CQD_ScannerBase::SetVideoSettingsParameters(kVideoParameterWholeRecord, &parameters);
}

// Returns false when there was nothing to close. A device without a handle is released without a
// disconnect.
bool CQDCorvelApp::CloseEcu()
{
    if (!m_pEcu)
        return false;
    TraceLog(u"CQDCorvelApp::CloseEcu\n");
    if (m_pEcu->Handle())
        m_pEcu->Disconnect();
    m_pEcu.reset();
    return true;
}

bool CQDCorvelApp::IsConnected() { return m_pEcu && m_pEcu->IsConnected(true); }

int32_t CQDCorvelApp::MaximumAuthorizedFrequency()
{
    // Gives 0 without a device, so callers must not divide by the result unchecked.
    return m_pEcu ? corvel_plugin::MaximumAuthorizedFrequencyOfIndex(m_pEcu->GetIntegrationTimeIndex()) : 0;
}

// The last argument is ignored, and the result is 0 whether or not a device was there to take the
// settings. The given values are merged into the current record, so its other fields survive.
int32_t CQDCorvelApp::SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t)
{
    if (m_pEcu)
        StoreAndTuneVideoRecord(*this, *m_pEcu,
                                WithVideoSettings(CurrentVideoParameters(), threshold, laserPower, integration));
    return 0;
}

void CQDCorvelApp::SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t, uint8_t, uint8_t laserPower)
{
    if (m_pEcu)
        StoreAndTuneVideoRecord(*this, *m_pEcu,
                                WithVideoSettings2(CurrentVideoParameters(), integration, threshold, laserPower));
}

// The Corvel has no encoder board: the counter slots refuse rather than pretend.
bool CQDCorvelApp::COUNTER_PRESET(CounterAxisConfig*, double*)
{
    return m_pEcu && m_pEcu->SetCoders(nullptr);
}

bool CQDCorvelApp::COUNTER_CURRENT_READ(double*) { return m_pEcu && m_pEcu->GetCoders(nullptr); }

bool CQDCorvelApp::COUNTER_DUMMY(const char* query, void*, int32_t* out)
{
    return AnswerPresetDone(m_pEcu.get(), query, out);
}

bool CQDCorvelApp::GetSensorParameters(void* out)
{
    return GetCachedSensorParameters(m_SensorParameters, out, u"CQDCorvelApp", isCorvelModel);
}

void CQDCorvelApp::SetHardwareFilter(int32_t n)
{
    if (m_pEcu)
        WhileVideoSetupLocked([&] { m_pEcu->SetHardwareFilter(n); });
}

bool CQDCorvelApp::RequestAcquisition() { return m_pEcu && m_pEcu->RequestAcquisition(); }

bool CQDCorvelApp::SetExternalTriggerDuration(uint16_t microseconds)
{
    // The value is remembered before the device is tried, and without an open device the call
    // still reports true. ConnectSensor sends it later, provided the sensor is on.
    // SetAcquisitionDelay works the same way, but its value is sent at each new connection.
    m_TriggerDuration = microseconds;
    return m_pEcu && m_pEcu->Handle() ? m_pEcu->SetExternalTriggerDuration(microseconds) : true;
}

bool CQDCorvelApp::SetAcquisitionDelay(uint16_t value)
{
    m_AcquisitionDelay = value;
    return m_pEcu && m_pEcu->Handle() ? m_pEcu->SetAcquisitionDelay(value) : true;
}

void CQDCorvelApp::SetSensorStateWhenClose(bool close)
{
    // The meaning is inverted on the way down: close = true passes false to the device.
    if (m_pEcu)
        m_pEcu->SetSensorStateWhenClose(!close);
}

// Switches the sensor on or off and records whether the user wants it off, which decides how
// ConnectSensor treats later connections. Switching off may first have to connect, because the
// command needs an open device. Switching on either wakes the connected device and sends its
// settings again, or connects afresh.
bool CQDCorvelApp::SetSensorState(bool on)
{
    // Taken once at the start, so that acquisition is restarted at the end only if the video setup
    // was open when the call came in.
    const bool visible = IsVideoSetupVisible();
    if (!on) {
        if (visible) {
            StopRunning();
            if (m_VideoSetupCommand)
                m_VideoSetupCommand->EnableDialogControls(false);
        }
        // Set before ConnectSensor, which reads it to hold back the laser and LED settings. If
        // connecting fails the flag stays set, so a later connection still treats the sensor as
        // switched off.
        m_SwitchedOffByUser = true;
        if (!(m_pEcu && m_pEcu->Handle()) && !ConnectSensor())
            return false;
        const bool result = m_pEcu->SetPowerState(false);
        m_pEcu->SetLaserPermanent(false);
        m_pEcu->SetLED(false);
        return result;
    }
    const bool wasOff = m_SwitchedOffByUser;
    // Coming back from a user switch-off drops the old connection. The flag is cleared before
    // ConnectSensor can run, because otherwise the new connection would power the sensor down
    // again.
    if (m_SwitchedOffByUser) {
        if (m_pEcu && m_pEcu->IsConnected(true))
            m_pEcu->Disconnect();
        m_SwitchedOffByUser = false;
    }
    bool result = false;
    if (m_pEcu && m_pEcu->IsConnected(true)) {
        result = m_pEcu->SetPowerState(true);
        // Writes back the index the device object already holds, as the threshold is below; the
        // permanent laser itself is left off.
        m_pEcu->SetLaserPermanentIndex(m_pEcu->GetLaserPermanentIndex());
        m_pEcu->SetLaserPermanent(false);
        m_pEcu->SetThresholds(m_pEcu->GetThreshold());
        // Takes the current record and overwrites laser power, integration time and threshold with
        // the device object's values. Storing and then tuning the same record keeps the app and
        // the device in agreement.
        VideoParameters p = CurrentVideoParameters();
        p.LaserPower = m_pEcu->GetLaserPowerIndex();
        p.IntegrationTime = m_pEcu->GetIntegrationTimeIndex();
        p.LUTThreshold = m_pEcu->GetThreshold();
        StoreVideoParameters(p);
        m_pEcu->SetTuning(p, kVideoParameterWholeRecord);
    } else {
        if (!ConnectSensor()) {
            // Restores the earlier choice, so that a failed attempt does not turn a
            // user-switched-off sensor into one that is expected to be on.
            m_SwitchedOffByUser = wasOff;
            return false;
        }
        result = m_pEcu->SetPowerState(true);
    }
    if (visible) {
        // Acquisition starts before the dialog controls are enabled, the reverse of switching off,
        // where it stops before they are disabled.
        StartAcquisition(0, 1, true);
        if (m_VideoSetupCommand)
            m_VideoSetupCommand->EnableDialogControls(true);
    }
    // Reached from both branches, each of which leaves m_pEcu non-null.
    WriteDeadPixels();
    return result;
}

uint16_t CQDCorvelApp::GetSensorState() { return m_pEcu && m_pEcu->GetSensorPowerState() ? 1 : 0; }

void CQDCorvelApp::SetBlueLED(uint8_t on)
{
    if (m_pEcu)
        m_pEcu->SetLED(on != 0);
}

void CQDCorvelApp::SetLaserPermanent(uint8_t on)
{
    if (m_pEcu)
        m_pEcu->SetLaserPermanent(on != 0);
}

void CQDCorvelApp::PropertiesWindow(void* parent)
{
    // Without a connection and a successful start the window does not open. Past this point m_pEcu
    // can be used without a check.
    if (!IsConnected() && BeginSensor() != 1)
        return;
    const QString notAvailable = QString::fromStdU16String(ScannerString(kStringNotAvailable));
    const QString date = QString::fromStdU16String(FormatCalibrationDate(SecondCalibrationDate(Calibration())));
    // The high byte is the major and the low byte the minor version, both decimal and unpadded:
    // 0x0305 shows as 3.5 and 0x0112 as 1.18. A firmware word of 0 makes all three versions show
    // as not available, even if the other reads succeeded.
    const auto version = [&](bool read, uint16_t word) {
        return read && m_FirmwareVersion != 0 ? QString::asprintf("%u.%u", unsigned(word >> 8), unsigned(word & 0xFF))
                                              : notAvailable;
    };
    uint16_t fpga = 0, api = 0;
    const bool fpgaRead = m_pEcu->GetFpgaVersion(fpga), apiRead = m_pEcu->GetApiVersion(api);
    const double t = m_pEcu->GetTemperature(true);
    // Exactly -1000.0 is the marker for a temperature that could not be read, so it is compared
    // without a tolerance.
    const QString temperature = t == -1000.0 ? notAvailable : QString::asprintf("%.1f\u00b0C", t);
    CCorvelPropertiesDialog dialog(*this, static_cast<QWidget*>(parent));
    dialog.SetProperties(QString::fromStdU16String(Calibration().m_TypeCapteur),
                         QString::fromStdU16String(Calibration().m_SerialNumber), date,
                         version(true, m_FirmwareVersion), version(fpgaRead, fpga), version(apiRead, api),
                         QD_GetSensorConfigContinuousModeAvailable(), QD_GetSensorConfigBlueLed(), temperature);
    if (dialog.DoModal() == 1) {
        QD_SetSensorConfigContinuousModeAvailable(dialog.AllowContinuous());
        QD_SetSensorConfigBlueLed(dialog.Led());
    }
    // Runs after Cancel too: the LED is then set from the stored, unchanged setting, and after OK
    // from the one just saved.
    SetBlueLED(QD_GetSensorConfigBlueLed() ? 1 : 0);
}

void CQDCorvelApp::RunProductionDialog(QWidget*)
{
    QD_ProdDialog dialog(*this, nullptr, CorvelProductionTest(Calibration()));
    dialog.DoModal();
}

// Returns an adapter that refers to the current device. It is kept between calls and rebuilt when
// m_pEcu points elsewhere, as after a reconnection, so callers should ask again rather than hold
// the pointer across one.
ScannerDevice* CQDCorvelApp::Device()
{
    if (!m_pEcu) {
        m_WindowDevice.reset();
        return nullptr;
    }
    if (!m_WindowDevice || m_WindowDeviceEcu != m_pEcu.get()) {
        m_WindowDevice = std::make_unique<CorvelWindowDevice>(*m_pEcu);
        m_WindowDeviceEcu = m_pEcu.get();
    }
    return m_WindowDevice.get();
}

// A null record means a failed frame. It is announced only while acquisition is running and the
// frame window exists; otherwise the result is false and nothing is posted. Real records go to
// PostLine without those checks here.
bool CQDCorvelApp::PostRecord(LaserLineProfile* record)
{
    if (!record) {
        if (!m_Running.load() || FrameHandle() == 0)
            return false;
        PostFailedFrame();
        return true;
    }
    return PostLine(record);
}

void CQDCorvelApp::PumpMessages() { platform::pumpMessages(); }
