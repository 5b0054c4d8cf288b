// CQDFictorApp: start-up, the sensor, settings and counters of the scanner simulator.
#include "scanner/fictor/fictor_app.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/fictor/ecu.h"
#include "scanner/fictor/fictor_windows.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/video_setting_slots.h"
#include "scanner/framework/windows/dialog_video_setup.h"


#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Brings the simulated sensor up and down and carries the host's settings and counter calls to it.
// StartSensor loads the calibration, creates and connects the ECU, then applies the stored
// settings; most other calls test m_Ecu first, since it is null before that and after CloseEcu.
// Video settings live twice, in the application's record and in the ECU, and the setters here
// update both. Trigger duration and acquisition delay are remembered without a sensor and applied
// at the next start.
const char* const kSupported[] = {
    "SynchronousAcquisition", "CSYNAcquisition", "HasDriver",       "GetSensorParameters",
    "SwitchOffSensor",        "Decimation",      "HardwareFilter",  "SetExternalTriggerDuration",
    "SetNewFrequencies",      "HasOutput",       "HasCounter",      "LaserPermanent",
    "SensorState",            "ShowScanningDistance", "PropertiesWindow", "VideoSettingsAQC",
    "TimeStamp",
};

constexpr int32_t kSimulatorModel = 10;

} // namespace

CQDFictorApp::CQDFictorApp()
{
    m_Capabilities = kSupported;
    m_InstanceSelectsRegistry = true;
    m_AcquisitionRules.plugin = u"CQDFictorApp";
    m_AcquisitionRules.running = RunningAfterBegin::SetWhenStarted;
    m_AcquisitionRules.csynByPositionMode = true;
    m_AcquisitionRules.modeFlags = true;
    m_AcquisitionRules.csynRateChecked = true;
    OpenPluginLog(u"Fictor.log", u"Fictor");
    TraceLog(u"<CQDFictorApp INFO> build virtual sensor QDFictor ...\n");
    OnLanguageChange();
    AddVideoSetupCommand(MakeFictorVideoSetupDialogFactory(*this));
}

CQDFictorApp::~CQDFictorApp()
{
    // The device thread posts to the frame: it ends before the frame goes.
    CloseEcu();
    DestroyFrame();
}

bool CQDFictorApp::Install(void* hostWindow)
{
    return CreateFrame(hostWindow);
}

bool CQDFictorApp::Uninstall(bool)
{
    // No line may be posted to a frame that is gone.
    if (m_Ecu)
        m_Ecu->StopAcquisition(true);
    DestroyFrame();
    // The ECU itself is kept. It asks for the frame handle at each line, so a later Install can
    // carry on with it.
    return true;
}

void CQDFictorApp::OnLanguageChange()
{
    // The simulator's texts are its English ones; the title is what message boxes show.
    m_ApplicationTitle = u"Message";
}

int32_t CQDFictorApp::BeginSensor()
{
    TraceLog(u"CQDFictorApp::BeginSensor()\n");
    // The flag is set before the sensor starts, so repeated or failed starts do not log the
    // calibration age again.
    if (!m_CalibrationAgeWarned) {
        m_CalibrationAgeWarned = true;
        LogIfRecalibrationDue(CalibrationDate{Calibration().m_CalibratedDay, Calibration().m_CalibratedMonth,
                                              Calibration().m_CalibratedYear});
    }
    return StartSensor() ? 1 : 0;
}

// Can be called repeatedly: a connected sensor returns at once and keeps its settings. Otherwise
// the order matters, as the ECU holds a reference to the calibration and the settings below need a
// connected ECU.
bool CQDFictorApp::StartSensor()
{
    if (m_Ecu && m_Ecu->IsConnected())
        return true;
    if (!LoadCurrentCalibration())
        return false;
    if (!m_Ecu)
        m_Ecu = std::make_unique<CQD_Ecu>([this] { return FrameHandle(); }, CurrentVideoParameters(), Calibration());
    m_Ecu->Connect();
    if (!m_Ecu->IsConnected()) {
        // The window device was built on a reference to the ECU, so it is released first. CloseEcu
        // keeps the same order.
        m_WindowDevice.reset();
        m_Ecu.reset();
        return false;
    }
    // A new ECU has its sensor off. The scanning application gets it switched on; other hosts have
    // it put explicitly off, which also sets m_SwitchedOffByUser and so blocks video and CSYN
    // until SetSensorState(true). The call back into SetSensorState does not recurse further,
    // because the ECU is already connected here.
    if (m_Ecu->GetSensorState() == 0) {
        if (HostIsScanningApplication())
            SetSensorState(true);
        else if (!SetSensorState(false))
            return false;
    }
    // The calibration's default power is given at the first start only, so a reconnect does not
    // put it back over a later choice.
    if (!m_LaserPowerGiven) {
        m_LaserPowerGiven = true;
        m_Ecu->SetLaserPower(Calibration().m_VideoDefaults.DefaultLaserPower);
    }
    m_Ecu->SetThresholds(Calibration().m_VideoDefaults.DefaultLUTThreshold);
    ApplyVideoPreset();
    SensorParameters parameters;
    GetSensorParameters(&parameters);
    if (m_Ecu->GetSensorState()) {
        const int32_t idle = QD_GetConfigIdleLaserPower();
        m_Ecu->SetIdleLaserPower(uint8_t(idle));
        // Any idle power other than 0 keeps the laser permanently on. This comes after
        // SetSensorState, which clears the permanent laser when it switches the sensor on.
        m_Ecu->SetLaserPermanent(idle != 0 ? 1 : 0);
        m_Ecu->SetBlueLED(QD_GetSensorConfigBlueLed());
        m_Ecu->SetTriggerDuration(m_TriggerDuration);
    }
    m_Ecu->SetAcquisitionDelay(m_AcquisitionDelay);
    return true;
}

void CQDFictorApp::ApplyVideoPreset()
{
    m_Ecu->ReadBackVideoSettings();
    StoreAndTuneVideoRecord(*this, *m_Ecu, PresetVideoParameters(StartupVideoPreset()));
}

void CQDFictorApp::StoreVideoParameters(const VideoParameters& parameters)
{
    // The base version is named on purpose: the override in this class also tunes the ECU, whereas
    // this method must change the record alone.
    CQD_ScannerBase::SetVideoSettingsParameters(kVideoParameterWholeRecord, &parameters);
}

bool CQDFictorApp::CloseEcu()
{
    if (!m_Ecu)
        return false;
    TraceLog(u"CQDFictorApp::CloseEcu\n");
    if (m_Ecu->IsConnected())
        m_Ecu->Disconnect();
    m_WindowDevice.reset();
    m_Ecu.reset();
    return true;
}

bool CQDFictorApp::IsConnected() { return m_Ecu && m_Ecu->IsConnected(); }

int32_t CQDFictorApp::MaximumAuthorizedFrequency()
{
    if (!m_Ecu)
        return 0;
    // The shortest line period is the exposure plus 2.02 ms, and the rate is cut to a whole
    // number. Index 8 (1.0 ms) gives 1000 / 3.02 = 331 lines per second; index 0 (16.67 ms) gives
    // 53. The limit therefore changes with the integration time.
    return int32_t(1000.0 / (fictor::ExposureOfIndex(m_Ecu->GetIntegrationTimeIndex()) + 2.02));
}

// Returns 0 on success or when the choice is left for later, 1 for a null or unknown name, and
// otherwise the ECU's own error code, which also raises the host's error callback.
int32_t CQDFictorApp::SetVideoSetting(const char* name)
{
    if (!name)
        return 1;
    const CQD_String preset(platform::fromEightBit(name));
    const bool named = preset != u"<Custom>" && preset != u"<Default>";
    // A name the file does not hold changes nothing (applying the defaults in its place would not
    // be what was asked for).
    if (named && !HasVideoSetting(VideoSettingsPath(), preset))
        return 1;
    // The choice is made before the ECU is tested, so that a preset named without a sensor is not
    // lost.
    const std::optional<VideoParameters> parameters = ChooseVideoPreset(preset);
    if (!parameters || !m_Ecu)
        return 0; // "<Custom>" keeps the record; without a sensor it is applied when the sensor starts
    const int32_t result = m_Ecu->SetTuning(*parameters, kVideoParameterWholeRecord);
    if (result != 0 && m_ErrorCallback)
        m_ErrorCallback(10000);
    return result;
}

// The last argument is ignored. Without an ECU the values are dropped, not remembered, and the
// result is still 0.
int32_t CQDFictorApp::SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t)
{
    if (m_Ecu)
        StoreAndTuneVideoRecord(*this, *m_Ecu, WithVideoSettings(CurrentVideoParameters(), threshold, laserPower, integration));
    return 0;
}

int32_t CQDFictorApp::GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    return ReadBackVideoSettings(m_Ecu.get(), threshold, laserPower, integration);
}

// The second integration and threshold pair and the laser power arrive in one call, but the two
// middle values are ignored: one exposure setting is applied.
void CQDFictorApp::SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t, uint8_t, uint8_t laserPower)
{
    if (m_Ecu)
        StoreAndTuneVideoRecord(*this, *m_Ecu, WithVideoSettings2(CurrentVideoParameters(), integration, threshold, laserPower));
}

void CQDFictorApp::GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                                     uint8_t* threshold2, uint8_t* laserPower)
{
    ReadBackVideoSettings2(m_Ecu.get(), integration, threshold, integration2, threshold2, laserPower);
}

ScannerDevice* CQDFictorApp::Device()
{
    if (!m_Ecu)
        return nullptr;
    // Made on first use and kept until the ECU goes, so callers must not hold the pointer across
    // CloseEcu.
    if (!m_WindowDevice)
        m_WindowDevice = std::make_unique<FictorWindowDevice>(*m_Ecu);
    return m_WindowDevice.get();
}

bool CQDFictorApp::COUNTER_PRESET(CounterAxisConfig* config, double* values)
{
    int64_t counts[6] = {};
    if (config && values)
        for (int k = 0; k < 6; ++k) {
            // Plug numbers count from 1, and 0 or anything above 6 means no counter. With plug 3,
            // resolution 200 and value 1.5, counts[2] becomes 300. Counters no axis maps to stay
            // 0; if two axes share a plug, the later one wins.
            const int map = config->m_PlugNumber[k];
            if (config->m_Enabled[k] && map >= 1 && map <= 6)
                counts[map - 1] = std::llround(values[k] * config->m_CSYNResolution[k]);
        }
    if (m_Ecu)
        m_Ecu->SetCoders(counts);
    return true;
}

bool CQDFictorApp::COUNTER_CURRENT_READ(double* values)
{
    if (!values)
        return true;
    int64_t counts[6] = {};
    if (m_Ecu)
        m_Ecu->GetCoders(counts);
    const CounterAxisConfig& config = CounterConfig();
    for (int k = 0; k < 6; ++k) {
        const int map = config.m_PlugNumber[k];
        values[k] = 0.0;
        // The inverse of COUNTER_PRESET: 300 counts at resolution 200 read as 1.5. A disabled or
        // unmapped axis, or one with resolution 0, reads 0.0, which also avoids a division by
        // zero.
        if (config.m_Enabled[k] && map >= 1 && map <= 6 && config.m_CSYNResolution[k] != 0.0) {
            values[k] = double(counts[map - 1]) / config.m_CSYNResolution[k];
            TraceLog(u"valeur de l'axe %d retournée par l'ecu : %lf\n", k, values[k]);
        }
    }
    return true;
}

bool CQDFictorApp::COUNTER_DUMMY(const char* query, void*, int32_t* out)
{
    // The return value says whether the query is known; the answer goes to `out`. A preset is
    // reported done at once, because the simulated coders need no initialization.
    if (query && std::strcmp(query, "PresetDone") == 0) {
        if (out)
            *out = 1;
        return true;
    }
    return false;
}

bool CQDFictorApp::GetSensorParameters(void* out)
{
    return GetCachedSensorParameters(m_SensorParameters, out, u"CQDFictorApp",
                                     [](int32_t model) { return model == kSimulatorModel; });
}

void CQDFictorApp::SetHardwareFilter(int32_t n)
{
    if (!m_Ecu)
        return;
    // The filter changes in the ECU and in the record under one lock, during which
    // OnProfileMessage slows down by 50 ms a line.
    WhileVideoSetupLocked([&] {
        m_Ecu->SetHardwareFilter(n);
        VideoParameters p = CurrentVideoParameters();
        p.HardwareFilter = uint8_t(n);
        StoreVideoParameters(p);
    });
}

void CQDFictorApp::SetVideoSettingsAQC(const VideoParameters* parameters)
{
    if (!parameters || !m_Ecu)
        return;
    StoreVideoParameters(*parameters);
    m_Ecu->SetTuning(*parameters, kVideoParameterWholeRecord);
    // The values now come from the host and match no named preset, so the last setup is marked as
    // custom.
    QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>"));
}

bool CQDFictorApp::RequestAcquisition() { return m_Ecu && m_Ecu->RequestAcquisition(); }

bool CQDFictorApp::SetExternalTriggerDuration(uint16_t microseconds)
{
    // Kept even when not connected; StartSensor applies it once the sensor is on.
    // SetAcquisitionDelay works alike, except that its value is applied at start whether the
    // sensor is on or off.
    m_TriggerDuration = microseconds;
    if (m_Ecu && m_Ecu->IsConnected())
        m_Ecu->SetTriggerDuration(microseconds);
    return true;
}

bool CQDFictorApp::SetAcquisitionDelay(uint16_t value)
{
    m_AcquisitionDelay = value;
    if (m_Ecu && m_Ecu->IsConnected())
        m_Ecu->SetAcquisitionDelay(value);
    return true;
}

// Switching off stops the video, disables the dialog controls and sets the flag that RestartVideo
// and CSYN check. Switching on clears the flag and undoes this in reverse. Either direction may
// start the sensor first, so both can fail with false.
bool CQDFictorApp::SetSensorState(bool on)
{
    const bool wasVisible = IsVideoSetupVisible();
    if (!on) {
        if (wasVisible)
            StopContinuousAcquisition(true, true);
        if (m_VideoSetupCommand)
            m_VideoSetupCommand->EnableDialogControls(false);
        m_SwitchedOffByUser = true;
        if ((m_Ecu && m_Ecu->IsConnected()) || StartSensor())
            return m_Ecu->SetSensorOn(false);
        return false;
    }
    m_SwitchedOffByUser = false;
    if (m_Ecu && m_Ecu->IsConnected()) {
        m_Ecu->SetSensorOn(true);
        m_Ecu->SetIdleLaserPower(m_Ecu->GetIdleLaserPower());
        m_Ecu->SetLaserPermanent(0);
        m_Ecu->SetThresholds(m_Ecu->GetThreshold());
        // Power, integration and threshold are read from the ECU into the record before tuning, so
        // switching on keeps what the device had and brings the record into line with it.
        VideoParameters p = CurrentVideoParameters();
        p.LaserPower = m_Ecu->GetLaserPowerIndex();
        p.IntegrationTime = m_Ecu->GetIntegrationTimeIndex();
        p.LUTThreshold = m_Ecu->GetThreshold();
        StoreVideoParameters(p);
        m_Ecu->SetTuning(p, kVideoParameterWholeRecord);
    } else {
        if (!StartSensor())
            return false;
        m_Ecu->SetSensorOn(true);
    }
    if (wasVisible) {
        // RestartVideo itself declines when the host has an acquisition under way, so switching on
        // does not take the device from it.
        RestartVideo();
        if (m_VideoSetupCommand)
            m_VideoSetupCommand->EnableDialogControls(true);
    }
    return true;
}

uint16_t CQDFictorApp::GetSensorState() { return m_Ecu ? m_Ecu->GetSensorState() : 0; }

void CQDFictorApp::SetLaserPermanent(uint8_t value)
{
    if (m_Ecu)
        m_Ecu->SetLaserPermanent(value);
}

void CQDFictorApp::PropertiesWindow(void* parent)
{
    // The sensor is started if needed because that loads the calibration whose type and serial
    // number are shown; if it cannot start, no window opens.
    if (!IsConnected() && BeginSensor() != 1)
        return;
    CFictorPropertiesDialog dialog(OwnerWindow(parent));
    dialog.SetTexts(QString::fromStdU16String(Calibration().m_TypeCapteur),
                    QString::fromStdU16String(Calibration().m_SerialNumber));
    dialog.DoModal();
}

bool CQDFictorApp::SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    return StoreAndTuneVideoParameter(*this, m_Ecu.get(), index, parameters);
}
