// The application object: its construction, start-up (low and high level), sensor connection and shut-down.
#include "core/toolkit_app.h"

#include "core/arm_manager.h"
#include "core/arm_names.h"
#include "core/axis_machine.h"
#include "core/calibration_probe.h"
#include "core/debug_console.h"
#include "core/error_texts.h"
#include "core/generic_sensor.h"
#include "core/machine_description.h"
#include "core/splash_window.h"
#include "core/cmd_scan.h"
#include "core/host_window.h"
#include "core/toolkit_error.h"
#include "core/touch_probes.h"
#include "framework/ui/cmd_setup.h"
#include "framework/ui/command_manager.h"
// After the plug-in binders: Qt names a macro "slots".
#include "core/cmd_arm_touch_probe.h"
#include "core/ui_language.h"
#include "core/cmd_positioning.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/display_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "framework/geometry/qd_console.h"
#include "framework/scandata/qd_fusion.h"
#include "platform/qt/ui_translation.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/qt/gl_format.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

using platform::log;

namespace core {

// Leaves an application object made by the host alone and otherwise creates one. ConnectSensor
// calls this just before the plug-in's Install, which is handed a window.
void ensureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    // A host without a display still gets frame windows and timers; nothing is shown then.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The toolkit's views draw with fixed-function GL: their format must be the default first.
    platform::useCompatibilityGlFormat();
    // QApplication keeps references to argc and argv for its whole life, so they must be static;
    // locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "QuendaCore";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: the host's thread runs its loop from now on.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

// Built on the first call and shared from then on: InitializeQuendaToolkit fills it with
// ReadMachineFile, then passes its counter configuration to the plug-in.
CQD_AxisMachine& theAxisMachine()
{
    static CQD_AxisMachine machine;
    return machine;
}

std::u16string errorTextForApp(uint32_t code)
{
    // Only the connection texts name the scanner; asking for its name may install the plug-in.
    if (code == 13 || code == 29)
        return errorText(code, CQDToolkitApp::instance().ScannerModelName());
    return errorText(code, u"");
}

} // namespace core

namespace {

// InitQUENDA refuses a type that is not listed here. The values 1 and 10, which
// InitializeQuendaToolkit passes, and 63, which LoadVS may substitute, must therefore stay in the
// table.
constexpr uint8_t kAcceptedTypes[] = {0,  1,  2,  9,  10, 11, 12, 13, 14, 15, 20, 21, 30, 40, 50, 51,
                                      52, 53, 60, 61, 62, 63, 64, 65, 66, 70, 74, 75, 90, 99, 100};


std::string eightBit(const std::u16string& text) { return platform::toUtf8(text); }

void errorBox(const std::u16string& text)
{
    platform::messageBox(nullptr, text, u"", platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST);
}

std::u16string lastErrorText() { return core::errorTextForApp(core::peekLastError()); }

} // namespace

CQDToolkitApp& CQDToolkitApp::instance()
{
    static CQDToolkitApp app;
    return app;
}

bool CQDToolkitApp::IsAcceptedMachineType(int type)
{
    for (uint8_t accepted : kAcceptedTypes)
        if (type == accepted)
            return true;
    return false;
}

CQDToolkitApp::CQDToolkitApp()
    : m_CmdManager(std::make_unique<CQD_CmdManager>()), m_CmdSetup(std::make_unique<CQD_CmdSetup>())
{
    m_SphereCentre = CQD_Point(0, 0, 0);
    // The kernel's fits and the line fusion reach the configuration through these hooks,
    // since the framework libraries below the store cannot link it.
    setGeometryConsoleHook(&QD_GetConfigConsole);
    CQD_Fusion::SetDataFolderSource(&QD_GetHardwarePath);
    m_HostFolder = platform::executableFolder();
    m_Sounds.load(m_HostFolder);
    // The handler captures this object, which instance() keeps as a single static. Points reach
    // the overload taking a vector, which reduces them to one mean depth.
    m_Output.onSensorPoints = [this](const std::vector<CQD_CameraPoint>& points) { PlayScanningDistanceSound(points); };
}

// Averages the y of the points and hands the result on: depths 100, 110 and 120 give 110. The
// empty test also protects the division, and the calibration test protects the overload taking a
// depth, which dereferences m_Calibration unchecked.
void CQDToolkitApp::PlayScanningDistanceSound(const std::vector<CQD_CameraPoint>& points)
{
    if (!m_ScanSound.Due(m_ScanningSoundOn, platform::tickCount64()) || points.empty() || !m_Calibration)
        return;
    double depth = 0;
    for (const CQD_CameraPoint& p : points)
        depth += p.y;
    PlayScanningDistanceSound(depth / double(points.size()));
}

// Lets a caller that already has a mean depth ask first. A true result implies a calibration is
// present, which the overload taking a depth requires.
bool CQDToolkitApp::ScanSoundDue(uint64_t now)
{
    return m_Calibration && m_ScanSound.Due(m_ScanningSoundOn, now);
}

// Precondition: m_Calibration is not null. Check through ScanSoundDue or an equivalent test before
// calling.
void CQDToolkitApp::PlayScanningDistanceSound(double meanDepth)
{
    // The intercepts of the near-depth and far-depth field-limit lines.
    m_ScanSound.Play(m_Sounds, meanDepth, m_Calibration->m_FieldLimits[1], m_Calibration->m_FieldLimits[3]);
}

CQDToolkitApp::~CQDToolkitApp()
{
    core::closeSplashAndWait();
    if (m_Arm) {
        // EndArm is reached through the function table held by m_Arm, so it has to run before the
        // manager is destroyed.
        if (m_Arm->IsReady() && m_Arm->functions.EndArm)
            m_Arm->functions.EndArm();
        m_Arm.reset();
    }
}

// Returns the object to its state before any start-up. With m_Initialised false, ConnectSensor
// refuses to work until InitQUENDA has succeeded again.
void CQDToolkitApp::InitInstance()
{
    m_CmdSetup->DisplayConfiguration(1);
    core::setLastError(QD_ERR_NO_ERROR);
    m_Installed = false;
    m_Initialised = false;
    m_SphereCentre = CQD_Point(0, 0, 0);
    m_Sensor.reset();
    m_CountersInitialised = false;
    m_ParentWindow = nullptr;
}

// Does nothing without a callback, which is the state after EndQUENDA. The cast is needed because
// the callback type takes a non-const pointer.
void CQDToolkitApp::SendClientCallback(uint8_t code, const void* data, int32_t size) const
{
    if (m_ClientCallback)
        m_ClientCallback(code, const_cast<void*>(data), size);
}

// Answers false when there is no sensor or the plug-in has no IsSupported entry. Callers rely on
// this: after a true result they use m_Sensor without testing it again.
bool CQDToolkitApp::SupportsCapability(const char* name) const
{
    return m_Sensor && m_Sensor->functions.IsSupported && m_Sensor->functions.IsSupported(name);
}

// Checks the arguments, selects the language, loads the scanner plug-in for the calibration, then
// creates the commands, mutexes and queues. The sensor itself is not connected here; ConnectSensor
// does that later. An empty calibration name skips the plug-in and still succeeds, leaving
// m_Sensor null.
bool CQDToolkitApp::InitQUENDA(void* window, int machineType, const char* calibrationName, char* version,
                               QD_ClientCallback callback, int32_t clientCode, const char* language,
                               unsigned instance)
{
    // A second start first ends the running session. This precedes SetRegistryInstance, so the
    // teardown still runs under the previous instance, and it clears m_NotificationWindow so that
    // the new window is taken below.
    if (m_Initialised)
        EndQUENDA(1);
    SetRegistryInstance(static_cast<uint8_t>(instance));
    core::openDebugConsoleOnce(core::kToolkitVersion);

    // No name at all takes the settings' current calibration; an empty name starts without a scanner.
    const bool currentCalibration = calibrationName == nullptr;
    std::u16string name = currentCalibration ? std::u16string(QD_GetConfigCurrentSensor())
                                             : platform::fromEightBit(calibrationName);
    if (name.size() > 260)
        name.resize(260);
    // The name becomes `CurrentSensor` only once the file it names was found and loaded (below).
    const std::u16string calibrationPath =
        platform::joinPath(platform::joinPath(QD_GetHardwarePath(1), u"Calibration"), name);

    // Filled before the checks, so a refused call still reports the version. The buffer must hold
    // 20 bytes: clearing all of them and copying at most 19 guarantees the terminating zero.
    if (version) {
        std::memset(version, 0, 20);
        std::strncpy(version, core::kToolkitVersion, 19);
    }
    if (!IsAcceptedMachineType(machineType)) {
        log("Erreur : QD_ERR_UNKNOW_MACHINE_TYPE (QD_InitQUENDA)\n");
        core::setLastError(QD_ERR_UNKNOW_MACHINE_TYPE);
        return false;
    }
    if (!callback) {
        log("Erreur : QD_ERR_NULL_CALLBACK_FUNCTION (QD_InitQUENDA)\n");
        core::setLastError(QD_ERR_NULL_CALLBACK_FUNCTION);
        return false;
    }
    if (!window) {
        log("Erreur : QD_ERR_INTERNAL_ERROR (hwnd=NULL) (QD_InitQUENDA)\n");
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    // The plug-ins take the window for a widget: anything else would be followed as one later.
    if (!core::isUsableHostWindow(window)) {
        log("Erreur : QD_ERR_INTERNAL_ERROR (hwnd is neither a widget of this application nor made by "
            "QDHost_CreateWindow) (QD_InitQUENDA)\n");
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    m_ClientCallback = callback;
    m_ParentWindow = window;
    if (!m_NotificationWindow)
        m_NotificationWindow = window;

    CQD_String code = language ? CQD_String(platform::fromEightBit(language)) : CQD_String();
    // A null language keeps the stored one. A given code is written only when it differs from the
    // stored code, which avoids a needless write.
    if (language && QD_GetConfigLanguage() != code)
        QD_SetConfigLanguage(code);
    else
        code = QD_GetConfigLanguage();
    if (const uint16_t primary = core::languageForCode(platform::toUtf8(code))) {
        core::SelectUILanguage(primary, 1);
        // The windows follow the same code; without an application object they are made later
        // and take the catalogue then.
        platform::selectUiLanguage(platform::toUtf8(code));
    }

    m_MachineType = static_cast<uint8_t>(machineType);
    // m_Calibration is a pointer obtained from the plug-in, so it is cleared together with
    // m_Sensor. m_Installed goes with them, because ConnectSensor takes it as proof that a sensor
    // exists.
    m_Sensor.reset();
    m_Calibration = nullptr;
    m_Installed = false;

    // Only a null argument with nothing stored fails here. An explicit empty string passes this
    // test and the next one, and starts without a scanner.
    if (currentCalibration && name.empty()) {
        log("Erreur : QD_ERR_NO_SENSOR_CALIBRATION (no current calibration) (QD_InitQUENDA)\n");
        core::setLastError(QD_ERR_NO_SENSOR_CALIBRATION);
        return false;
    }
    if (!name.empty()) {
        // The calibration is named inside the data folder's calibration folder, never outside it.
        if (!platform::staysBelowFolder(name)) {
            log(u"QD_InitQUENDA: '%s' is not a file name inside the calibration folder\n", name.c_str());
            core::setLastError(QD_ERR_BAD_PARAMETER);
            return false;
        }
        if (!platform::fileExists(calibrationPath)) {
            log(u"Fichier '%s' introuvable\n", calibrationPath.c_str());
            core::setLastError(QD_ERR_CALIBRATION_FILE_NOT_FOUND);
            return false;
        }
        // Each store is a durable write: values already stored are left alone.
        const CQD_String previous = QD_GetConfigCurrentSensor();
        // LoadVS is given no calibration name, so the setting has to be stored before the call.
        // The previous name is kept to be put back if the load fails.
        if (previous != name)
            QD_SetConfigCurrentSensor(CQD_String(name));
        if (!LoadVS(static_cast<uint8_t>(instance))) {
            // A calibration that loads no plug-in must not become the current one.
            if (previous != name)
                QD_SetConfigCurrentSensor(previous);
            return false;
        }
    }

    m_CmdPositioning = std::make_unique<CQD_CmdPositioning>();
    m_CmdScan = std::make_unique<CQD_CmdScan>();
    m_CmdArmTouchProbe = std::make_unique<CQD_CmdArmTouchProbe>(m_HostFolder + u"/");
    core::showSplash();

    m_ClientCode = clientCode;
    QD_SerializeDisplaySettings(nullptr, 1);
    if (m_Sensor && m_Sensor->functions.Setup)
        m_Sensor->functions.Setup(CurrentDisplaySettings);

    m_InitTime = platform::tickCount();
    m_PositionMutex = platform::Mutex::create(u"PositionMutex", false);
    m_VideoMutex = platform::Mutex::create(u"VideoMutex", false);
    // Both mutexes or neither: if one cannot be created the other is released too, and
    // m_Initialised is still false at this point.
    if (!m_PositionMutex || !m_VideoMutex) {
        m_PositionMutex.reset();
        m_VideoMutex.reset();
        core::setLastError(QD_ERR_SCANNER_MUTEX_TIMEOUT);
        return false;
    }
    // The queues are handed the mutexes themselves, not ownership of them, which is why EndQUENDA
    // destroys the queues first.
    m_Queues = std::make_unique<core::LaserQueues>(static_cast<core::ScanHost&>(*this), *m_VideoMutex,
                                                   *m_PositionMutex);
    // Copied from the member and not from the argument, because LoadVS may have changed the type,
    // for example from 10 to 63.
    m_Queues->machineType = m_MachineType;
    m_Output.machineType = m_MachineType;
    // Has to be set before the ConnectSensor call below, which fails on an uninitialised toolkit;
    // the failing branch takes it back.
    m_Initialised = true;
    m_AcquisitionRunning = false;
    m_ScanInitialised = false;

    // Type 63 has its plug-in installed at once, without connecting the sensor. A failure replaces
    // the error set by ConnectSensor with QD_ERR_BAD_INSTALLATION.
    if (m_MachineType == 63 && !name.empty() && !ConnectSensor(false)) {
        m_Initialised = false;
        core::setLastError(QD_ERR_BAD_INSTALLATION);
        return false;
    }
    return true;
}

// Probes the current calibration for its scanner family, derives the plug-in name from family and
// machine type, and binds that plug-in. m_Sensor is assigned only after a successful load; each
// failure sets the last error.
bool CQDToolkitApp::LoadVS(uint8_t instance)
{
    CQD_String model, family;
    if (!core::probeCurrentCalibration(model, family)) {
        bool recovered = false;
        // An instance above 1 without a current sensor falls back on instance 1: instance 2
        // borrows the probe result and then stores the same name as its own. The name is read
        // before switching back, and the switch back happens whether or not the probe succeeded.
        if (instance > 1 && QD_GetConfigCurrentSensor().empty()) {
            SetRegistryInstance(1);
            const CQD_String first = QD_GetConfigCurrentSensor();
            recovered = core::probeCurrentCalibration(model, family);
            SetRegistryInstance(instance);
            QD_SetConfigCurrentSensor(first);
        }
        if (!recovered) {
            log("LoadVS error: QD_ERR_UNABLE_TO_LOAD_THE_SENSOR\n");
            core::setLastError(QD_ERR_UNABLE_TO_LOAD_THE_SENSOR);
            return false;
        }
    }
    if (QD_GetConfigSensor() != family)
        QD_SetConfigSensor(family);

    // The original changed the process's current directory to the host's folder while loading; the
    // plug-in is loaded by its full path, so the process's directory is left alone and only the
    // log lines stay.
    const std::u16string previousDir = platform::currentDirectory();
    log(u"# Current Dir is: %s\n", previousDir.c_str());
    log(u"# Change Dir to : %s\n", (m_HostFolder + u"/").c_str());

    // A copy, so that the suffix added below goes into the plug-in name only and the family stored
    // in the settings stays as probed.
    std::u16string pluginFamily = family;
    // For this family, types 10 to 99 become 63 and load the plug-in with the suffix, while types
    // 1 and 100 keep their value and load the plain one. Type 63 with another family is refused.
    if (pluginFamily == u"Dravel" && m_MachineType >= 10 && m_MachineType <= 99)
        m_MachineType = 63;
    if (m_MachineType == 63) {
        if (pluginFamily != u"Dravel") {
            core::setLastError(QD_ERR_BAD_INSTALLATION);
            return false;
        }
        pluginFamily += u"MS";
    }
    auto binder = std::make_unique<CQD_GenericSensor>(false, pluginFamily, m_HostFolder);
    log(u"\n# Back to Dir  : %s\n", previousDir.c_str());

    const std::string familyText = eightBit(pluginFamily);
    if (binder->IsLoaded()) {
        m_Sensor = std::move(binder);
        if (m_Sensor->functions.SetInstance)
            m_Sensor->functions.SetInstance(instance);
        log("<CQDToolkit INFO> (%s)... OK\n", familyText.c_str());
        return true;
    }
    log("<CQDToolkit INFO> (%s)... Echec !\n", familyText.c_str());
    core::setLastError(QD_ERR_UNABLE_TO_LOAD_THE_SENSOR);
    return false;
}

// Once ConnectSensor(true) has succeeded m_Sensor is set, so its functions are called without
// another test.
bool CQDToolkitApp::BeginCommandDigitization(const char* command, scanner_api::ErrorCallback onError)
{
    if (!ConnectSensor(true))
        return false;
    const bool begun = m_Sensor->functions.BeginDigitization(onError, nullptr, nullptr);
    if (!begun)
        log("<%s> échec initialisation capteur.\n", command);
    return begun;
}

// Works in up to three stages: install the plug-in once, connect if it is not connected, then
// switch the sensor on where the plug-in can report and set its state. With connect false it stops
// after the first. Repeated calls are cheap, since finished stages are skipped.
bool CQDToolkitApp::ConnectSensor(bool connect)
{
    if (!m_Initialised) {
        log("Erreur : toolkit non initialise\n");
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return false;
    }
    const core::ScannerFunctions* f = m_Sensor ? &m_Sensor->functions : nullptr;
    // The null test on f is needed only here. m_Installed is set only after f has been used
    // successfully, and the code that drops m_Sensor also clears the flag, so later uses of f are
    // valid.
    if (!m_Installed) {
        core::ensureQtApplication();
        if (!f || !f->Install(m_ParentWindow)) {
            log("Problème à l'installation du VS (HWND)\n");
            core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
            return false;
        }
        f->SetClientHwnd(m_NotificationWindow);
        m_Installed = true;
    }
    if (!connect)
        return true;
    if (!f->IsConnected()) {
        if (f->BeginSensor() != 1) {
            log("Error: failed to connect to the sensor\n");
            core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
            return false;
        }
        m_Calibration = f->GetCalibration();
        if (SupportsCapability("SwitchOffSensor") && f->SetSensorStateWhenClose)
            f->SetSensorStateWhenClose(true);
    }
    // Covers a sensor that was already connected while the pointer is empty, in which case the
    // branch above did not fetch it.
    if (!m_Calibration)
        m_Calibration = f->GetCalibration();
    if (SupportsCapability("SensorState") && f->GetSensorState && f->SetSensorState) {
        // A sensor that reports a nonzero state is left alone unless the plug-in says the user
        // switched it off. State 1 with that answer true goes on to SetSensorState(true), as state
        // 0 does; without the optional entry the state alone decides.
        if (f->GetSensorState() != 0 && !(f->SensorSwitchOffByUser && f->SensorSwitchOffByUser()))
            return true;
        if (!f->SetSensorState(true)) {
            // A sensor that stays off is no connected sensor.
            log("Erreur : capteur non present\n");
            core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
            return false;
        }
    }
    return true;
}

// The start for hosts that leave the choices to the settings: it reads the current machine, runs
// InitQUENDA with type 10 for an arm or 1 otherwise, then brings up either the arm or the sensor
// with its counters. m_HighLevelInitialised becomes true only at the two successful ends.
bool CQDToolkitApp::InitializeQuendaToolkit(void* parentWindow, int32_t clientCode, void* clientWindow)
{
    m_ParentWindow = parentWindow;
    if (!m_ParentWindow) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    m_ClientCode = clientCode;
    m_ClientWindow = clientWindow;
    m_HighLevelInitialised = false;

    const CQD_String machineName = QD_GetConfigCurrentMachine();
    if (machineName.empty()) {
        core::setLastError(QD_ERR_BAD_INSTALLATION);
        errorBox(lastErrorText());
        return false;
    }
    CQDVM machine;
    if (!machine.Check(machineName)) {
        core::setLastError(QD_ERR_MACHINE_FILE_UNREADABLE);
        errorBox(lastErrorText());
        return false;
    }
    m_ArmMode = machine.IsArm();
    const int machineType = m_ArmMode ? 10 : 1;
    const std::u16string shortName = machine.GetArmShortName();

    const std::string calibration = eightBit(QD_GetConfigCurrentSensor()).substr(0, 259);
    // Twenty bytes because InitQUENDA clears that many. The null language in the call keeps the
    // stored one.
    char version[20];
    if (!InitQUENDA(m_ParentWindow, machineType, calibration.c_str(), version, &CQDToolkitApp::OnToolkitEvent,
                    clientCode, nullptr, 0)) {
        errorBox(lastErrorText());
        return false;
    }
    if (m_ArmMode) {
        const std::optional<std::u16string> path = core::armPluginPath(shortName);
        m_Arm = std::make_unique<CArmManager>(path.value_or(u""));
        if (!m_Arm->IsReady()) {
            errorBox(QCoreApplication::translate("CQDToolkitApp", "Error : unable to load the library. QD%1.dll not found.")
                         .arg(QString::fromStdU16String(shortName))
                         .toStdU16String());
            return false;
        }
        uint16_t duration = 0;
        // The trigger duration is mandatory and its absence ends the start. The acquisition delay
        // further down is optional and falls back to 0. Both are passed to the scanner before
        // BeginArm starts the arm.
        if (!m_Arm->functions.GetParameter("TriggerDuration", &duration)) {
            errorBox(
                QCoreApplication::translate("CQDToolkitApp", "Error: unable to get the trigger duration from the arm DLL.")
                    .toStdU16String());
            return false;
        }
        if (m_Sensor && m_Sensor->functions.SetExternalTriggerDuration)
            m_Sensor->functions.SetExternalTriggerDuration(duration);
        uint16_t delay = 0;
        if (!m_Arm->functions.GetParameter("AcquisitionDelay", &delay))
            delay = 0;
        if (m_Sensor && m_Sensor->functions.SetAcquisitionDelay)
            m_Sensor->functions.SetAcquisitionDelay(delay);
        m_Arm->functions.BeginArm();
        if (m_Arm->functions.IsConnected() <= 0) {
            errorBox(QCoreApplication::translate("CQDToolkitApp", "Error: unable to initialize the arm. Check the connection")
                         .toStdU16String());
            return false;
        }
        m_HighLevelInitialised = m_Initialised = true;
        return true;
    }
    if (!ConnectSensor(true))
        return false;
    if (SupportsCapability("SetAcquisitionDelay") && m_Sensor->functions.SetAcquisitionDelay)
        m_Sensor->functions.SetAcquisitionDelay(0);
    if (!SupportsCapability("HasCounter")) {
        log("Scanner does not support '%s' functionality\n", "HasCounter");
        core::setLastError(QD_ERR_NOT_IMPLEMENTED);
        return false;
    }
    // The machine file must be read before its counter configuration is handed over. A missing or
    // failing COUNTER_INITIALISE does not stop the start: it only leaves m_CountersInitialised
    // false.
    core::theAxisMachine().ReadMachineFile(u"");
    m_CountersInitialised = m_Sensor->functions.COUNTER_INITIALISE &&
                            m_Sensor->functions.COUNTER_INITIALISE(&core::theAxisMachine().GetCounterConfig());
    m_HighLevelInitialised = m_Initialised = true;
    return true;
}

// Undoes InitQUENDA in dependency order: sensor, arm, commands, queues, mutexes. A second call
// returns at the m_Initialised test.
void CQDToolkitApp::EndQUENDA(int switchOff)
{
    core::closeSplashAndWait();
    // Cleared first, so SendClientCallback no longer reaches the host during the teardown.
    m_ClientCallback = nullptr;
    if (!m_Initialised)
        return;
    m_NotificationWindow = nullptr;
    m_ScanDump.close(); // a scan the host never ended still leaves a closed dump
    m_Output.dump = nullptr;
    if (m_Sensor) {
        const core::ScannerFunctions& f = m_Sensor->functions;
        if (m_Installed && f.IsConnected()) {
            // Only the low byte of switchOff counts: 1 asks for the sensor to be switched off, 256
            // does not.
            if (SupportsCapability("SwitchOffSensor") && f.SetSensorStateWhenClose)
                f.SetSensorStateWhenClose((switchOff & 0xff) != 0);
            f.EndSensor();
        }
        // Must come before Uninstall and the reset of m_Sensor, because m_Calibration was obtained
        // from the plug-in and is still read here.
        writeCalibrationIfDue();
        if (m_Installed)
            f.Uninstall(true);
        m_Sensor.reset();
        m_Calibration = nullptr;
        m_Installed = false;
        // The counters were set up in the plug-in just unloaded; the next one starts without.
        m_CountersInitialised = false;
    }
    if (m_Arm) {
        if (m_Arm->IsReady() && m_Arm->functions.EndArm)
            m_Arm->functions.EndArm();
        m_Arm.reset();
    }
    m_ArmScan.reset();
    m_CmdPositioning.reset();
    m_CmdScan.reset();
    m_CmdArmTouchProbe.reset(); // destroys its window first
    m_ProbeCalibrationType = 0;
    m_Queues.reset();
    m_PositionMutex.reset();
    m_VideoMutex.reset();
    m_ExtendedPositioning = false;
    m_Initialised = false;
}

// Null unless the high-level start chose an arm and its library is ready. The pointer leads into
// m_Arm, so it must not be kept beyond EndQUENDA.
const arm_api::ArmFunctions* CQDToolkitApp::HighLevelArm() const
{
    return m_ArmMode && m_Arm && m_Arm->IsReady() ? &m_Arm->functions : nullptr;
}

void CQDToolkitApp::writeCalibrationIfDue()
{
    // Only through the safe write: a failed write keeps the old file.
    if (m_Calibration && m_Calibration->m_BiCamera && platform::tickCount() - m_InitTime > 60000) {
        if (core::writeCalibrationBack(*m_Calibration))
            m_InitTime = platform::tickCount();
    }
}

std::u16string CQDToolkitApp::ScannerModelName()
{
    // ConnectSensor stands last because it may install the plug-in; a sensor that cannot give its
    // parameters is turned away before that.
    if (!m_Initialised || !m_Sensor || !SupportsCapability("GetSensorParameters") ||
        !m_Sensor->functions.GetSensorParameters || !ConnectSensor(false))
        return u"Unknown";
    std::vector<char> record(4096, 0);
    if (!m_Sensor->functions.GetSensorParameters(record.data()))
        return u"Unknown";
    // Forces a terminating zero, so the conversion stops within the 4096 bytes even if the plug-in
    // filled them all.
    record.back() = 0;
    return platform::fromEightBit(record.data());
}
