// CQDBXSApp: start-up, the sensor and its connection, video settings, counters and sensor state of the Brisel plug-in.
#include "scanner/bxs/bxs_app.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/bxs/brisel_aqc.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_production_test.h"
#include "scanner/bxs/bxs_video_setup.h"
#include "scanner/bxs/bxs_windows.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/counter_slots.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/video_setting_slots.h"
#include "scanner/framework/windows/dialog_video_setup.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* const kSupported[] = {
    "SynchronousAcquisition",
    "CSYNAcquisition",
    "HasDriver",
    "GetSensorParameters",
    "SwitchOffSensor",
    "Decimation",
    "HardwareFilter",
    "SetExternalTriggerDuration",
    "SetNewFrequencies",
    "HasOutput",
    "HasCounter",
    "LaserPermanent",
    "SensorState",
    "ShowScanningDistance",
    "PropertiesWindow",
    "VideoSettingsAQC",
};

// Boxes, shown in the interface language.
constexpr const char* kSensorMismatch = QT_TRANSLATE_NOOP(
    "CQDBXSApp", "The sensor does not match the calibration file! Please check the calibration file.");
constexpr const char* kNotConnected =
    QT_TRANSLATE_NOOP("CQDBXSApp",
                      "Error! The scanner is not properly connected to the controller. Please turn off "
                      "the controller and check the scanner connection before running the software again.");
// The context must match the one in the QT_TRANSLATE_NOOP marks above; otherwise Qt finds no
// translation and returns the source text.
std::u16string Translated(const char* text) { return QCoreApplication::translate("CQDBXSApp", text).toStdU16String(); }

// Plug-in-wide: the laser power index the first connection takes from the calibration (255: none yet),
// and the once-per-load recalibration check.
uint8_t g_LaserPowerToApply = 255;
bool g_CalibrationAgeChecked = false;

// Reads from the section of the configured sensor, whose name is put together from Config and that
// sensor. An unset value comes back as an empty string, so callers cannot tell it from one stored
// empty.
CQD_String sensorSetting(const char16_t* name)
{
    CQD_String value;
    const CQD_String section = CQD_String(u"Config") + QD_GetConfigSensor();
    if (!ReadRegistryString(GetRegistryVersionKey(), section, CQD_String(name), CQD_String(u""), value, true))
        return CQD_String(u"");
    return value;
}

} // namespace

// Sets rules and registers the video set-up command; no device is touched here. The CQD_Ecu object
// is made by the first ConnectSensor.
CQDBXSApp::CQDBXSApp() : sleepMs([](uint32_t ms) { platform::sleepMs(ms); })
{
    m_Capabilities = kSupported;
    m_InstanceSelectsRegistry = true;
    m_AcquisitionRules.plugin = u"CQDBXSApp";
    m_AcquisitionRules.rule = u"***************************************";
    m_AcquisitionRules.rateRefusal = u"BeginAcquisition: frequency %d refused (at least 1 Hz)\n";
    m_AcquisitionRules.otherModes = OtherModes::AnsweredAtOnce;
    m_AcquisitionRules.running = RunningAfterBegin::ClearedWhenNot;
    m_AcquisitionRules.idleStopAnswer = true;
    m_SensorSwitchRules.stopRestartsVideo = false;
    m_SensorSwitchRules.visibleAfterSwitch = false;
    OpenPluginLog(u"Brisel.log", nullptr);
    TraceLog(u"<CQDBXSApp INFO> build virtual sensor QDBXS ...\n");
    OnLanguageChange();
    AddVideoSetupCommand(MakeBriselVideoSetupDialogFactory(*this));
}

CQDBXSApp::~CQDBXSApp()
{
    // The threads post to the frame: they end before it goes.
    CloseEcu();
    DestroyFrame();
}

bool CQDBXSApp::Install(void* hostWindow) { return CreateFrame(hostWindow); }

// Ends the acquisition but keeps the CQD_Ecu object and does not disconnect it; CloseEcu does
// that.
bool CQDBXSApp::Uninstall(bool)
{
    // No record may be posted to a frame that is gone.
    if (m_pEcu)
        m_pEcu->StopAcquisition();
    ClearAcquisitionFlags();
    DestroyFrame();
    return true;
}

// The text is traced in any case, but the box appears only inside the scanning application and not
// with the tolvane setting. Otherwise the answer is 0, as if no button had been pressed.
int32_t CQDBXSApp::DoMessageBox(const std::u16string& text, uint32_t type)
{
    TraceLog(u"CQDBXSApp::DoMessageBox(%s)\n", text.c_str());
    if (!HostIsScanningApplication() || QD_GetConfigTolvane())
        return 0;
    const void* owner = m_ClientWindow ? m_ClientWindow : static_cast<const void*>(MainWindow());
    return platform::messageBox(owner, text, m_Caption, type);
}

bool CQDBXSApp::ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name)
{
    return ReadCalibrationFile(calibration, name, false);
}

// Passes this object as the BriselHost, so the processing thread calls LineSettings, CurrentVideo,
// AqcTarget and PostLine on it. The threads must therefore have ended before this object goes.
std::unique_ptr<bxs::CQD_Ecu> CQDBXSApp::MakeEcu() { return std::make_unique<bxs::CQD_Ecu>(this); }

int32_t CQDBXSApp::BeginSensor()
{
    TraceLog(u"CQDBXSApp::BeginSensor()\n");
    if (!g_CalibrationAgeChecked && !QD_GetConfigTolvane()) {
        // Set before the file is read, so a calibration that cannot be read is not tried again at
        // the next call.
        g_CalibrationAgeChecked = true;
        const CQD_String current = QD_GetConfigCurrentSensor();
        CQD_Calibration probe;
        if (!current.empty() && ReadSensorCalibration(probe, current)) {
            const CalibrationDate date{probe.m_CalibratedDay, probe.m_CalibratedMonth, probe.m_CalibratedYear};
            LogIfRecalibrationDue(date);
        }
    }
    return ConnectSensor() ? 1 : 0;
}

// Brings the sensor up in a fixed order: calibration, connection, power, laser and thresholds,
// video preset, then what needs a powered unit. Returns at once when already connected. A failed
// connection or refused dead pixels drop the CQD_Ecu object, so the next call builds a new one.
bool CQDBXSApp::ConnectSensor()
{
    if (IsConnected())
        return true;
    if (!LoadCurrentCalibration())
        return false;
    // Set up once per object; the callbacks capture this and serve later connections as well.
    if (!m_pEcu) {
        m_pEcu = MakeEcu();
        m_pEcu->m_MakerHost = HostIsScanningApplication();
        m_pEcu->messageBox = [this](const char* text) {
            DoMessageBox(platform::fromUtf8(text), platform::MB_OK | platform::MB_TOPMOST);
        };
        // Stores without applying. ApplyVideoParameters would call SetTuning, which sets the
        // filters and so calls this callback again, without end.
        m_pEcu->storeVideoFilters = [this](uint8_t hardware, double software) {
            VideoParameters p = CurrentVideoParameters();
            p.HardwareFilter = hardware;
            p.SoftwareFilter = software;
            StoreVideoParameters(p);
        };
    }
    // Read afresh at each connection, and before ApplyVideoPreset, whose SetTuning may have to
    // parse this text.
    m_pEcu->m_UserDefinedFilter = platform::toUtf8(sensorSetting(u"HardwareFilterUserDefined"));
    m_pEcu->m_LaserPermanentIndex = uint8_t(QD_GetConfigIdleLaserPower());
    m_pEcu->Connect(m_Instance);
    if (!m_pEcu->IsConnected()) {
        DropEcu();
        return false;
    }
    m_EcuSoftVersion = m_pEcu->GetEcuSoftVersion();
    // In the scanning application the connection goes on even if the sensor does not come on; in
    // other hosts a failed state change ends it here.
    if (!m_pEcu->GetSensorPowerState()) {
        if (HostIsScanningApplication())
            SetSensorState(true);
        else if (!SetSensorState(false))
            return false;
    }
    // 255 marks that no connection has taken the calibration's default yet. Later connections in
    // the same process skip this step.
    if (g_LaserPowerToApply == 255) {
        g_LaserPowerToApply = Calibration().m_VideoDefaults.DefaultLaserPower;
        m_pEcu->SetLaserPower(g_LaserPowerToApply, true);
    }
    // Loads the table into m_Lut when the unit is powered. It comes before ApplyVideoPreset
    // because SetTuning sends table entries but does not load the table itself.
    m_pEcu->SetThresholds(Calibration().m_VideoDefaults.DefaultLUTThreshold, 3);
    ApplyVideoPreset();
    BxsSensorParameters parameters;
    // Called to fill m_CachedParameters; the local copy and the result are not used.
    GetSensorParameters(&parameters);
    const bool powered = m_pEcu->GetSensorPowerState();
    m_SwitchedOffByUser = !powered;
    m_pEcu->SetAcquisitionDelay(m_AcquisitionDelay);
    if (powered) {
        m_pEcu->SetLED(QD_GetSensorConfigBlueLed());
        m_pEcu->SetExternalTriggerDuration(m_TriggerDuration);
        // Dead pixels that the unit does not accept are taken as a sign that the calibration
        // belongs to another sensor, so the connection is given up.
        if (!LoadDeadPixels()) {
            DoMessageBox(Translated(kSensorMismatch), platform::MB_OK | platform::MB_ICONERROR);
            m_pEcu->Disconnect();
            DropEcu();
            return false;
        }
        // An idle power index of 0 means no permanent laser.
        m_pEcu->SetLaserPermanent(m_pEcu->m_LaserPermanentIndex != 0);
    }
    return m_pEcu != nullptr;
}

// The second imager's list is sent only if the first was accepted.
bool CQDBXSApp::LoadDeadPixels()
{
    if (!m_pEcu)
        return false;
    const Imageur& a = Calibration().m_Imageur1;
    const Imageur& b = Calibration().m_Imageur2;
    return m_pEcu->SetDeadPixels(a.NbDeadPixels, a.DeadPixelFirst, a.DeadPixelSecond, 1) &&
        m_pEcu->SetDeadPixels(b.NbDeadPixels, b.DeadPixelFirst, b.DeadPixelSecond, 2);
}

void CQDBXSApp::ApplyVideoPreset() { ApplyVideoParameters(PresetVideoParameters(StartupVideoPreset())); }

// Stores first and then sends the stored copy, so the unit gets what CurrentVideoParameters
// reports. Without a CQD_Ecu object the parameters are only stored and the answer is 0.
int32_t CQDBXSApp::ApplyVideoParameters(const VideoParameters& parameters)
{
    StoreVideoParameters(parameters);
    return m_pEcu ? m_pEcu->SetTuning(CurrentVideoParameters(), kVideoParameterWholeRecord) : 0;
}

bool CQDBXSApp::CloseEcu()
{
    TraceLog(u"CQDBXSApp::CloseEcu\n");
    if (!m_pEcu)
        return false;
    if (m_pEcu->IsConnected())
        m_pEcu->Disconnect();
    DropEcu();
    ClearAcquisitionFlags();
    return true;
}

// The window device is built on a reference to *m_pEcu, so it has to go first.
void CQDBXSApp::DropEcu()
{
    m_WindowDevice.reset();
    m_pEcu.reset();
}

// Built on first use. The pointer is good only until DropEcu, so callers should ask again rather
// than keep it.
ScannerDevice* CQDBXSApp::Device()
{
    if (!m_pEcu)
        return nullptr;
    if (!m_WindowDevice)
        m_WindowDevice = std::make_unique<BriselWindowDevice>(*m_pEcu);
    return m_WindowDevice.get();
}

void CQDBXSApp::RunProductionDialog(QWidget* parent)
{
    CBriselProdDialog dialog(*this, parent);
    dialog.DoModal();
}

void CQDBXSApp::PropertiesWindow(void* parent)
{
    if (!IsConnected() && BeginSensor() != 1)
        return;
    RunBriselProperties(*this, OwnerWindow(parent));
}

// The period is the longer integration time plus 2.02 ms. With 2000 us this is 1000 / 4.02 =
// 248.7, cut to 248 Hz. Without a CQD_Ecu object index 8 is assumed for both imagers.
int32_t CQDBXSApp::MaximumAuthorizedFrequency()
{
    const uint8_t a = m_pEcu ? m_pEcu->m_IntegrationIndexA : 8;
    const uint8_t b = m_pEcu ? m_pEcu->m_IntegrationIndexB : 8;
    const double longerMs = std::max(usbhead::IntegrationTimeOf(a), usbhead::IntegrationTimeOf(b)) / 1000.0;
    return int32_t(1000.0 / (longerMs + 2.02));
}

// While the set-up dialog is open the preset is not applied: the dialog just refreshes its list.
// <Custom> names no stored preset and changes nothing, <Default> takes the built-in settings, and
// other names are read from the settings path. The answer is 0 in each case.
int32_t CQDBXSApp::SetVideoSetting(const char* name)
{
    if (!name)
        return 0;
    const CQD_String preset(platform::fromEightBit(name));
    if (IsVideoSetupVisible()) {
        if (auto* dialog = dynamic_cast<CQD_DialogVideoSetup*>(m_VideoSetupCommand->Dialog()))
            dialog->FillPresetList();
        return 0;
    }
    if (preset == u"<Custom>")
        return 0;
    VideoParameters parameters{};
    if (preset == u"<Default>")
        SetDefaultVideoParameterSettings(&parameters);
    else
        GetIniVideoParameterSettings(VideoSettingsPath().c_str(), preset.c_str(), &parameters);
    ApplyVideoParameters(parameters);
    return 0;
}

int32_t CQDBXSApp::SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t)
{
    ApplyVideoParameters(WithVideoSettingsOnBothImagers(CurrentVideoParameters(), threshold, laserPower, integration));
    return 0;
}

// Reads the unit back first, so the values are the device's where the reads succeed. The
// integration index is halved with the remainder dropped: 8 gives 4, and 7 gives 3. When the
// imagers differ, A's index is used.
int32_t CQDBXSApp::GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    if (!m_pEcu)
        return 0;
    m_pEcu->ReadBackVideoSettings();
    if (threshold)
        *threshold = m_pEcu->GetThreshold(1);
    if (laserPower)
        *laserPower = m_pEcu->GetLaserPowerIndex();
    if (integration)
        *integration = m_pEcu->GetIntegrationTime(3) / 2;
    return 0;
}

// Starts from the current parameters, so the filters and other fields not passed in keep their
// values.
void CQDBXSApp::SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                                  uint8_t laserPower)
{
    VideoParameters p = CurrentVideoParameters();
    p.IntegrationTime = integration;
    p.LUTThreshold = threshold;
    p.IntegrationTimeB = integration2;
    p.LUTThresholdB = threshold2;
    p.LaserPower = laserPower;
    ApplyVideoParameters(p);
}

// Any pointer may be null. Without a CQD_Ecu object the outputs are left untouched, so callers
// should initialise them.
void CQDBXSApp::GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                                  uint8_t* laserPower)
{
    if (!m_pEcu)
        return;
    m_pEcu->ReadBackVideoSettings();
    if (integration)
        *integration = m_pEcu->GetIntegrationTime(1);
    if (threshold)
        *threshold = m_pEcu->GetThreshold(1);
    if (integration2)
        *integration2 = m_pEcu->GetIntegrationTime(2);
    if (threshold2)
        *threshold2 = m_pEcu->GetThreshold(2);
    if (laserPower)
        *laserPower = m_pEcu->GetLaserPowerIndex();
}

bool CQDBXSApp::UpdateCalibration(void*) { return LoadCurrentCalibration(); }

// Reads the calibration only when the configured sensor name differs from the cached one. A null
// out is allowed and just fills the cache; otherwise out must have room for a whole
// BxsSensorParameters. False means no sensor name, no readable calibration or another model
// number, and out is then not written.
bool CQDBXSApp::GetSensorParameters(void* out)
{
    const CQD_String current = QD_GetConfigCurrentSensor();
    if (current.empty() || current != m_CachedSensor) {
        // The cache follows the name only once a calibration of it was read.
        m_CachedSensor.clear();
        CQD_Calibration calibration;
        if (current.empty() || !ReadSensorCalibration(calibration, current))
            return false;
        if (calibration.m_ModelNumber != kBriselSensorType) {
            TraceLog(u"CQDBXSApp::GetSensorParameters : mauvais type de capteur lu (%s)\n",
                     calibration.m_TypeCapteur.c_str());
            return false;
        }
        BxsSensorParameters p{};
        const std::string model = platform::toCodePage(calibration.m_TypeCapteur);
        // Copies at most one byte less than the field holds. p starts zeroed, so a longer name is
        // cut and still ends with a zero.
        std::memcpy(p.head.modelName, model.data(), std::min<size_t>(model.size(), sizeof p.head.modelName - 1));
        p.head.present = 1;
        p.head.second = calibration.m_BiCamera ? 1 : 0;
        p.head.usedColumnMin = calibration.GetUsedColumnMin(1);
        p.head.usedColumnMax = calibration.GetUsedColumnMax(1);
        p.head.usedLineMin = calibration.GetUsedLineMin(1);
        p.head.usedLineMax = calibration.GetUsedLineMax(1);
        p.usedColumnMin2 = calibration.GetUsedColumnMin(2);
        p.usedColumnMax2 = calibration.GetUsedColumnMax(2);
        p.usedLineMin2 = calibration.GetUsedLineMin(2);
        p.usedLineMax2 = calibration.GetUsedLineMax(2);
        m_CachedParameters = p;
        m_CachedSensor = current;
    }
    if (out)
        std::memcpy(out, &m_CachedParameters, sizeof m_CachedParameters);
    return true;
}

void CQDBXSApp::SetHardwareFilter(int32_t n)
{
    if (m_pEcu)
        WhileVideoSetupLocked([&] { m_pEcu->SetHardwareFilter(n); });
}

void CQDBXSApp::SetVideoSettingsAQC(const VideoParameters* parameters)
{
    if (!parameters)
        return;
    ApplyVideoParameters(*parameters);
    // SetVideoSetting does nothing for this name, so restoring the last set-up by name does not
    // overwrite these values.
    QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>"));
}

// The index of the changed parameter doubles as SetTuning's selector, so only the part it belongs
// to is sent. True also covers an unchanged value and an absent device; false means null
// parameters or a failed send.
bool CQDBXSApp::SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    if (!parameters)
        return false;
    if (!CQD_ScannerBase::SetVideoSettingsParameters(index, parameters))
        return true; // nothing changed
    return !m_pEcu || m_pEcu->SetTuning(CurrentVideoParameters(), index) == 0;
}

// Kept in m_TriggerDuration as well, so a value set before the connection is handed over by
// ConnectSensor once the unit is powered.
bool CQDBXSApp::SetExternalTriggerDuration(uint16_t width)
{
    m_TriggerDuration = width;
    if (IsConnected())
        m_pEcu->SetExternalTriggerDuration(width);
    return true;
}

// The stored value is passed on by ConnectSensor too, in this case whether or not the unit is
// powered.
bool CQDBXSApp::SetAcquisitionDelay(uint16_t value)
{
    m_AcquisitionDelay = value;
    if (IsConnected())
        m_pEcu->SetAcquisitionDelay(value);
    return true;
}

void CQDBXSApp::SetSensorStateWhenClose(bool switchOff)
{
    if (m_pEcu)
        m_pEcu->SetSensorStateWhenClose(switchOff);
}

// Copies the CQD_Ecu object's settings into the video parameters, then applies them, which sends
// the whole record to the unit again. Needs m_pEcu to be set.
void CQDBXSApp::TakeDeviceVideoSettings()
{
    VideoParameters p = CurrentVideoParameters();
    p.LaserPower = m_pEcu->GetLaserPowerIndex();
    p.IntegrationTime = m_pEcu->GetIntegrationTime(1);
    p.IntegrationTimeB = m_pEcu->GetIntegrationTime(2);
    p.LUTThreshold = m_pEcu->GetThreshold(1);
    p.LUTThresholdB = m_pEcu->GetThreshold(2);
    p.HardwareFilter = m_pEcu->m_HardwareFilter;
    p.SoftwareFilter = m_pEcu->m_SoftwareFilter;
    ApplyVideoParameters(p);
}

bool CQDBXSApp::OpenSensorForSwitch()
{
    if (!m_pEcu && BeginSensor() != 1)
        return false;
    return m_pEcu != nullptr;
}

// Uses m_pEcu without a test, so OpenSensorForSwitch must have succeeded first.
bool CQDBXSApp::SwitchSensorPower(bool on) { return m_pEcu->SetPowerState(on); }

void CQDBXSApp::SensorSwitchFailed()
{
    if (HostIsScanningApplication())
        DoMessageBox(Translated(kNotConnected), platform::MB_OK | platform::MB_ICONERROR);
}

// Gives the settings held in the CQD_Ecu object to the unit again. The thresholds go one imager at
// a time, since A and B may differ, and before TakeDeviceVideoSettings because its SetTuning needs
// the table SetThresholds loads.
void CQDBXSApp::SensorCameOn()
{
    m_pEcu->SetLaserPermanentIndex(m_pEcu->m_LaserPermanentIndex);
    m_pEcu->SetThresholds(m_pEcu->GetThreshold(1), 1);
    m_pEcu->SetThresholds(m_pEcu->GetThreshold(2), 2);
    TakeDeviceVideoSettings();
}


void CQDBXSApp::SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber callback)
{
    if (!SubscribeCsyn(callback) || IsVideoSetupVisible())
        return;
    // The first subscriber gets encoder records even when no host scan runs.
    EndDigitization();
    BeginDigitization(nullptr, nullptr, nullptr);
    BeginAcquisition(nullptr, 5, 0, 1);
}

void CQDBXSApp::UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback) { UnsubscribeCsyn(callback); }

// Without a device, value is set to 0, which looks like all inputs low; the return value tells the
// two apart.
bool CQDBXSApp::GetInput(uint8_t* value)
{
    uint8_t inputs = 0;
    const bool ok = m_pEcu && m_pEcu->GetInput(inputs);
    if (value)
        *value = inputs;
    return ok;
}

// Switching on uses power index 3. Switching off goes back to the configured idle power, so the
// laser stays permanently on at that level unless the idle index is 0.
void CQDBXSApp::SetLaserPermanent(uint8_t on)
{
    if (!m_pEcu)
        return;
    if (on) {
        m_pEcu->SetLaserPermanentIndex(3);
        m_pEcu->SetLaserPermanent(true);
    } else {
        const uint8_t idle = uint8_t(QD_GetConfigIdleLaserPower());
        m_pEcu->SetLaserPermanentIndex(idle);
        m_pEcu->SetLaserPermanent(idle != 0);
    }
}

// Called by the processing thread for each record. It fills what comes from the calibration and
// the video parameters; ThreadTraitementLigne then adds temperature, filter, trigger time and
// longest integration time.
bxs::DecodeSettings CQDBXSApp::LineSettings()
{
    const CQD_Calibration& c = Calibration();
    const VideoParameters v = CurrentVideoParameters();
    bxs::DecodeSettings s;
    s.production = QD_GetConfigProduction();
    const Imageur* imagers[2] = {&c.m_Imageur1, &c.m_Imageur2};
    for (int i = 0; i < 2; ++i) {
        const Imageur& im = *imagers[i];
        // The view is given the calibration's own table pointer, with size 0 when there is no
        // table, so the calibration must stay in place while a line is decoded.
        s.maps[i] = bxs::PixelMapView{im.mIndexTr, im.mIndexTr ? im.PixelMapSize() : 0, im.LMin, im.CMin, im.NbLines};
    }
    s.autoSettings = v.AutoSettings != 0;
    s.highContrast = v.HighContrast != 0;
    // The toggle starts from HCBlackOrWhite in StartAcquisition and is part of the state handed to
    // AutoExposure, so it is read again for each line.
    s.whiteFrame = m_pEcu && m_pEcu->m_Aqc.toggle;
    s.hcLaserAreaCeiling = v.HCLaserAreaCeiling;
    s.hcLaserAreaThreshold = v.HCLaserAreaThreshold;
    s.exposureTolerance = v.ExposureToleranceOn != 0;
    s.tolerance = v.ExposureTolerance;
    s.aqcTarget = AqcTarget();
    return s;
}
