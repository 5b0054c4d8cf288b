// CQDPXIIApp: start-up, the sensor and its connection, video settings, counters and sensor state of the PellixII plug-in.
#include "scanner/pxii/pxii_app.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/ui_text.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/counter_slots.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/video_setting_slots.h"
#include "scanner/pxii/pxii_windows.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Capability names that the constructor hands to the framework.
const char* const kSupported[] = {
    "SynchronousAcquisition",
    "CSYNAcquisition",
    "HasDriver",
    "GetSensorParameters",
    "SwitchOffSensor",
    "Decimation",
    "HardwareFilter",
    "SetExternalTriggerDuration",
    "SetAcquisitionDelay",
    "SetNewFrequencies",
    "HasOutput",
    "HasCounter",
    "LaserPermanent",
    "SensorState",
    "ShowScanningDistance",
    "PropertiesWindow",
    "VideoSettingsAQC",
};

// Model numbers as they stand in the calibration file; OpenEcu refuses a sensor with another one.
constexpr int32_t kModelP2_120 = 8, kModelP2_80 = 11;
bool isPellixIIModel(int32_t model) { return model == kModelP2_120 || model == kModelP2_80; }

// The remembered laser index of the process (255: none yet) and the once-per-process age check.
uint8_t g_LaserIndex = 255;
// Both variables belong to the process and not to the application object, so they survive closing
// and reopening the sensor.
bool g_RecalibrationChecked = false;

} // namespace

// Sets rules, the log and the video set-up command. The frame, the timer window and the tracker
// library wait for Install, the sensor for BeginSensor.
CQDPXIIApp::CQDPXIIApp()
{
    m_Capabilities = kSupported;
    m_AcquisitionRules.plugin = u"CQDPXIIApp";
    m_AcquisitionRules.rule = u"***************************************";
    m_AcquisitionRules.otherModes = OtherModes::AnsweredAtOnce;
    m_AcquisitionRules.negativeModesPaced = true;
    m_AcquisitionRules.csynByPositionMode = true;
    m_AcquisitionRules.modeFlags = true;
    m_SensorSwitchRules.disableHiddenControls = false;
    OpenPluginLog(u"QDPXII.log", u"PellixII");
    AddVideoSetupCommand(MakePellixVideoSetupDialogFactory(*this));
}

CQDPXIIApp::~CQDPXIIApp()
{
    // The threads post to the frame: they end before it goes.
    CloseEcu();
    m_TimerWindow.reset();
    DestroyFrame();
}

// Builds the frame, then the timer window, then loads the tracker library. Only an invalid library
// makes the installation fail, and Uninstall then takes back the first two; with other load
// results Tracker() returns null while nothing is loaded.
bool CQDPXIIApp::Install(void* hostWindow)
{
    if (!CreateFrame(hostWindow))
        return false;
    // This window's handler does nothing with messages; the window is there to carry the counter
    // timer on the host's thread.
    m_TimerWindow = std::make_unique<platform::MessageWindow>([](const platform::WindowMessage&) { return 0; });
    if (m_Tracker.LoadForPlugin() == TrackerSharedState::LoadResult::Invalid) {
        ShowMessage(QD_UI_TEXT_NOOP("CQDPXIIApp", "QDNDIShared.dll is not valid!"));
        Uninstall(false);
        return false;
    }
    return true;
}

// Stops the acquisition first, because its records are posted to the frame destroyed below. The
// device layer itself stays until CloseEcu, which EndSensor and the destructor call.
bool CQDPXIIApp::Uninstall(bool)
{
    if (m_pEcu)
        m_pEcu->StopAcquisition();
    m_TimerWindow.reset();
    DestroyFrame();
    m_Tracker.Unload();
    return true;
}

bool CQDPXIIApp::MessageBoxesEnabled() { return HostIsScanningApplication() && !QD_GetConfigTolvane(); }

// Logs before asking whether boxes are allowed, so the text is kept in either case. `text` is the
// untranslated key, looked up under "CQDPXIIApp", which is why callers mark it with
// QD_UI_TEXT_NOOP.
void CQDPXIIApp::ShowMessage(const char* text)
{
    TraceLog(u"Message %s\n", platform::fromUtf8(text).c_str());
    if (!MessageBoxesEnabled())
        return;
    const void* owner = m_ClientWindow ? m_ClientWindow : static_cast<const void*>(MainWindow());
    platform::messageBox(owner, platform::trText("CQDPXIIApp", text), u"PellixII",
                         platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
}

bool CQDPXIIApp::ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name)
{
    return ReadCalibrationFile(calibration, name, false);
}

pxii::Model CQDPXIIApp::SensorModel() const
{
    // The cast is needed because Calibration() is not const; the model number is only read.
    // Numbers other than 11 give P2_120, and OpenEcu has let through just 8 and 11 before it makes
    // the device layer.
    return const_cast<CQDPXIIApp*>(this)->Calibration().m_ModelNumber == kModelP2_80 ? pxii::Model::P2_80
                                                                                     : pxii::Model::P2_120;
}

std::unique_ptr<pxii::CQD_Ecu> CQDPXIIApp::MakeEcu()
{
    int32_t idle = QD_GetConfigIdleLaserPower();
    return std::make_unique<pxii::CQD_Ecu>(*this, SensorModel(), m_Instance, QD_GetConfigProduction(), idle);
}

// Returns 1 when the sensor is open and 0 when it is not. The age check comes before the opening
// and does not affect the result.
int32_t CQDPXIIApp::BeginSensor()
{
    TraceLog(u"CQDPXIIApp::BeginSensor()\n");
    if (!g_RecalibrationChecked && !QD_GetConfigTolvane()) {
        // Set before the file is read, so a missing sensor name or an unreadable file is not tried
        // again in this process.
        g_RecalibrationChecked = true;
        // A separate object, so the check does not disturb the calibration in use.
        CQD_Calibration probe;
        const CQD_String current = QD_GetConfigCurrentSensor();
        if (!current.empty() && ReadSensorCalibration(probe, current)) {
            const CalibrationDate date{probe.m_CalibratedDay, probe.m_CalibratedMonth, probe.m_CalibratedYear};
            LogIfRecalibrationDue(date);
        }
    }
    return OpenEcu() ? 1 : 0;
}

// Reads the calibration, connects, brings the head's power, laser, thresholds and video record
// into line, then checks the head against the calibration. An open connection returns at once and
// sends nothing again. True does not mean that the head is lit: one left switched off still counts
// as open.
bool CQDPXIIApp::OpenEcu()
{
    if (m_pEcu && m_pEcu->IsConnected())
        return true;
    // Comes first because the model number decides which device layer is made, and the video
    // defaults used below come from this file.
    if (!ReadCurrentCalibration() || !isPellixIIModel(Calibration().m_ModelNumber))
        return false;
    ApplyVideoParametersToCalibration();
    // A device layer that exists but is not connected is used again; the window device is built
    // over it, so the two are made together.
    if (!m_pEcu) {
        m_pEcu = MakeEcu();
        m_WindowDevice = std::make_unique<PellixWindowDevice>(*m_pEcu);
    }
    m_pEcu->Connect();
    if (!m_pEcu->IsConnected()) {
        CloseEcu();
        return false;
    }
    m_pEcu->GetEcuSoftVersion(m_EcuSoftVersion);
    if (!m_pEcu->GetSensorPowerState()) {
        // The result is not looked at when boxes are allowed: the power state is read again below,
        // and a head still off is then treated as the user's choice.
        if (MessageBoxesEnabled())
            SetSensorState(true);
        else if (!SetSensorState(false))
            return false;
    }
    // On the first opening in the process the index is still 255, so the calibration's default is
    // sent to the head. Later openings read back the index the device layer reports.
    if (g_LaserIndex == 255) {
        g_LaserIndex = Calibration().m_VideoDefaults.DefaultLaserPower;
        m_pEcu->SetLaserPower(g_LaserIndex, true);
    } else {
        g_LaserIndex = m_pEcu->GetLaserPowerIndex();
    }
    m_pEcu->SetThresholds(Calibration().m_VideoDefaults.DefaultLUTThreshold);
    ApplyVideoPreset();
    SensorParameters parameters{};
    GetSensorParameters(&parameters);
    m_SwitchedOffByUser = !m_pEcu->GetSensorPowerState();
    // Sends the value kept by SetAcquisitionDelay, which may have been called before a device
    // existed. Unlike the trigger duration, it goes out even when the head is off.
    m_pEcu->SetAcquisitionDelay(m_AcquisitionDelay);
    if (!m_SwitchedOffByUser) {
        m_pEcu->SetLED(QD_GetSensorConfigBlueLed());
        m_pEcu->SetExternalTriggerDuration(m_TriggerDuration);
        if (!CheckSensorMatchesCalibration()) {
            m_pEcu->Disconnect();
            // The window device refers to the device layer, so it goes first, as in CloseEcu.
            m_WindowDevice.reset();
            m_pEcu.reset();
            return false;
        }
        m_pEcu->SetLaserPermanent(m_pEcu->GetIdleLaserPower() != 0);
    }
    return m_pEcu != nullptr;
}

void CQDPXIIApp::ApplyVideoPreset()
{
    StoreAndTuneVideoRecord(*this, *m_pEcu, PresetVideoParameters(StartupVideoPreset()));
}

void CQDPXIIApp::StoreVideoParameters(const VideoParameters& parameters)
{
    // Names the base version on purpose: this class's override would also tune the device, while
    // callers here want to store first and decide themselves what is sent.
    CQD_ScannerBase::SetVideoSettingsParameters(kVideoParameterWholeRecord, &parameters);
}

// Lets the device layer compare the calibration's dead pixels with the head's. The caller decides
// what a mismatch means: OpenEcu closes the device, AfterSensorOn leaves it on after the message.
bool CQDPXIIApp::CheckSensorMatchesCalibration()
{
    const Imageur& imager = Calibration().m_Imageur1;
    if (m_pEcu->CheckDeadPixels(imager.NbDeadPixels, imager.DeadPixelFirst, imager.DeadPixelSecond))
        return true;
    ShowMessage(QD_UI_TEXT_NOOP("CQDPXIIApp",
                                "The sensor does not match the calibration file! Please check the calibration file."));
    return false;
}

// False means that nothing was open. Disconnecting comes before the deletions, and the null
// pointer left behind is what the other methods test for.
bool CQDPXIIApp::CloseEcu()
{
    if (!m_pEcu)
        return false;
    TraceLog(u"CQDPXIIApp::CloseEcu\n");
    m_pEcu->Disconnect();
    m_WindowDevice.reset();
    m_pEcu.reset();
    return true;
}

// The last argument is ignored. The record is stored even without a device, and the result is 0 in
// both cases.
int32_t CQDPXIIApp::SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t)
{
    const VideoParameters p =
        WithVideoSettingsOnBothImagers(CurrentVideoParameters(), threshold, laserPower, integration);
    StoreVideoParameters(p);
    if (m_pEcu)
        m_pEcu->SetTuning(p, kVideoParameterWholeRecord);
    return 0;
}

int32_t CQDPXIIApp::GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    return ReadBackVideoSettings(m_pEcu.get(), threshold, laserPower, integration);
}

void CQDPXIIApp::SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t thresholdB, uint8_t integrationB,
                                   uint8_t laserPower)
{
    VideoParameters p = CurrentVideoParameters();
    p.IntegrationTime = integration;
    p.LUTThreshold = threshold;
    p.LUTThresholdB = thresholdB;
    p.IntegrationTimeB = integrationB;
    p.LaserPower = laserPower;
    StoreVideoParameters(p);
    if (m_pEcu)
        m_pEcu->SetTuning(p, kVideoParameterWholeRecord);
}

void CQDPXIIApp::GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                                   uint8_t* laserPower)
{
    ReadBackVideoSettings2(m_pEcu.get(), integration, threshold, integration2, threshold2, laserPower);
}

bool CQDPXIIApp::GetSensorParameters(void* out)
{
    return GetCachedSensorParameters(m_SensorParameters, out, u"CQDPXIIApp", isPellixIIModel);
}

void CQDPXIIApp::SetHardwareFilter(int32_t n)
{
    if (m_pEcu)
        m_pEcu->SetHardwareFilter(n);
}

// Without a connection the value is kept and true returned; OpenEcu sends it once the head is on.
// With one, the result is the device's.
bool CQDPXIIApp::SetExternalTriggerDuration(uint16_t duration)
{
    m_TriggerDuration = duration;
    return m_pEcu && m_pEcu->IsConnected() ? m_pEcu->SetExternalTriggerDuration(duration) : true;
}

bool CQDPXIIApp::SetAcquisitionDelay(uint16_t delay)
{
    m_AcquisitionDelay = delay;
    return m_pEcu && m_pEcu->IsConnected() ? m_pEcu->SetAcquisitionDelay(delay) : true;
}

void CQDPXIIApp::SetSensorStateWhenClose(bool switchOff)
{
    // The toolkit asks "switch it off at the end"; the device layer keeps exactly that.
    if (m_pEcu)
        m_pEcu->SetSensorStateWhenClose(switchOff);
}

bool CQDPXIIApp::OpenSensorForSwitch()
{
    // OpenEcu sets m_pEcu before it switches the head's power, so a switch made from there does
    // not begin the sensor a second time.
    if (!m_pEcu && BeginSensor() != 1)
        return false;
    return m_pEcu != nullptr;
}

// Needs an open device layer: OpenSensorForSwitch has to succeed first, as there is no null test
// here.
bool CQDPXIIApp::SwitchSensorPower(bool on) { return m_pEcu->SetPowerState(on); }

void CQDPXIIApp::SensorSwitchFailed()
{
    ShowMessage(QD_UI_TEXT_NOOP("CQDPXIIApp",
                                "Error! The scanner is not properly connected to the controller. "
                                "Please turn off the controller and check the scanner "
                                "connection before running the software again."));
}

// Sends the stored threshold, reads five settings back, then stores and sends the whole record.
// The record thus holds what the device layer reports; the fields not read back keep their stored
// values.
void CQDPXIIApp::SensorCameOn()
{
    m_pEcu->SetThresholds(CurrentVideoParameters().LUTThreshold);
    VideoParameters p = CurrentVideoParameters();
    p.LaserPower = m_pEcu->GetLaserPowerIndex();
    p.IntegrationTime = m_pEcu->GetIntegrationTimeIndex();
    p.LUTThreshold = m_pEcu->GetThreshold();
    p.HardwareFilter = m_pEcu->HardwareFilter();
    p.SoftwareFilter = m_pEcu->SoftwareFilter();
    StoreVideoParameters(p);
    m_pEcu->SetTuning(p, kVideoParameterWholeRecord);
}

bool CQDPXIIApp::AfterSensorOn()
{
    // The result is dropped: a mismatch shows the message, but the switch still counts as done.
    CheckSensorMatchesCalibration();
    return true;
}

// On failure `*inputs` is left alone. A null pointer is allowed and turns the call into a test of
// whether the inputs can be read.
bool CQDPXIIApp::GetInput(uint8_t* inputs)
{
    uint8_t value = 0;
    if (!m_pEcu || !m_pEcu->GetInput(value))
        return false;
    if (inputs)
        *inputs = value;
    return true;
}

void CQDPXIIApp::SetLaserPermanent(uint8_t on)
{
    if (!m_pEcu)
        return;
    const int32_t configured = QD_GetConfigIdleLaserPower();
    // The clamp keeps the configured value within the byte: 300 becomes 255 and -1 becomes 0,
    // where a bare cast would give 44 and 255.
    const uint8_t index = on ? pxii::kHighestIdleIndex : uint8_t(std::clamp<int32_t>(configured, 0, 255));
    m_pEcu->SetLaserPermanentIndex(index);
    // Set after the index, since the idle power is asked for here. Switching off therefore leaves
    // the laser permanent while the idle power is not zero.
    m_pEcu->SetLaserPermanent(on || m_pEcu->GetIdleLaserPower() != 0);
}

bool CQDPXIIApp::SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    if (!parameters)
        return false;
    // When the base returns false nothing is sent to the device, yet the caller still gets true;
    // false is kept for a null record.
    if (!CQD_ScannerBase::SetVideoSettingsParameters(index, parameters))
        return true;
    // Sends the stored record and not `*parameters`, so the device sees the outcome of the base's
    // update; `index` tells it which part is meant.
    if (m_pEcu)
        m_pEcu->SetTuning(CurrentVideoParameters(), index);
    return true;
}

pxii::DecodeSettings CQDPXIIApp::LineSettings()
{
    // Read by the decode thread while the host's thread may store a new record: a copy of each
    // field is taken at once, and the calibration does not change while an acquisition runs.
    const VideoParameters v = CurrentVideoParameters();
    pxii::DecodeSettings s;
    s.production = QD_GetConfigProduction();
    const Imageur& imager = Calibration().m_Imageur1;
    // Holds a pointer into the calibration and not a copy of the map, so the calibration must stay
    // in place while these settings are in use.
    s.map = {imager.mIndexTr, imager.PixelMapSize(), imager.LMin, imager.CMin, imager.NbLines};
    s.autoSettings = v.AutoSettings;
    s.highContrast = v.HighContrast;
    s.hcBlackOrWhite = v.HCBlackOrWhite;
    s.hcLaserAreaCeiling = v.HCLaserAreaCeiling;
    s.hcLaserAreaThreshold = v.HCLaserAreaThreshold;
    s.exposureTolerance = v.ExposureToleranceOn;
    s.tolerance = v.ExposureTolerance;
    // The reference comes from the calibration's defaults, while the tolerance around it comes
    // from the current video record.
    s.referenceArea = Calibration().m_VideoDefaults.AutomaticVideoSetupExposure;
    return s;
}

// Called by the device layer with its own filter values, so they are stored without being sent
// back to it.
void CQDPXIIApp::StoreVideoFilters(uint8_t hardwareFilter, double softwareFilter)
{
    VideoParameters p = CurrentVideoParameters();
    p.HardwareFilter = hardwareFilter;
    p.SoftwareFilter = softwareFilter;
    StoreVideoParameters(p);
}

std::string CQDPXIIApp::UserDefinedFilter()
{
    CQD_String value;
    const CQD_String section = CQD_String(u"Config") + QD_GetConfigSensor();
    // The section is "Config" followed by the sensor's name. A value that cannot be read gives an
    // empty string, which the caller cannot tell from one stored empty.
    if (!ReadRegistryString(GetRegistryVersionKey(), section, CQD_String(u"HardwareFilterUserDefined"), CQD_String(u""),
                            value, true))
        return {};
    return platform::toUtf8(value);
}

bool CQDPXIIApp::StartCounterTimer()
{
    // False before Install and after Uninstall, when there is no timer window. The callback tests
    // m_pEcu at each tick, because CloseEcu can delete the device layer while the timer window
    // lives on.
    return m_TimerWindow && m_TimerWindow->setTimer(pxii::kCounterTimer, pxii::kCounterTimerPeriodMs, [this] {
        if (m_pEcu)
            m_pEcu->OnCounterTimer();
    });
}

void CQDPXIIApp::StopCounterTimer()
{
    if (m_TimerWindow)
        m_TimerWindow->killTimer(pxii::kCounterTimer);
}

void CQDPXIIApp::PumpMessages() { platform::pumpMessages(); }

// Null while no sensor is open; the pointer becomes invalid once CloseEcu runs.
ScannerDevice* CQDPXIIApp::Device() { return m_WindowDevice.get(); }

void CQDPXIIApp::PropertiesWindow(void* parent)
{
    // Opens the sensor when needed; if that fails, the window is not shown.
    if (!IsConnected() && BeginSensor() != 1)
        return;
    RunPellixProperties(*this, static_cast<QWidget*>(parent));
}

void CQDPXIIApp::RunProductionDialog(QWidget* parent)
{
    QD_ProdDialog dialog(*this, parent, PellixProductionTest(Calibration()));
    dialog.DoModal();
}
