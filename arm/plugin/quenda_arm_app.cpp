// CQDQuendaArmApp: the connection sequence, the acquisition modes, the reads and the parameters over the arm driver.
#include "arm/plugin/quenda_arm_app.h"
#include "platform/log.h"

#include "arm/plugin/dialog_arm_properties.h"

#include "arm/include/arm_contract.h"
#include "framework/config/arm_settings.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QThread>

using namespace arm;

namespace {

// Upper limit for the reads that drain old triggers, so a driver that reports a trigger on every
// read cannot hold BeginAcquisition up forever.
constexpr int kPurgeReads = 11;
constexpr size_t kDriverPoseDoubles = 16; // the driver writes at most a 4 x 4 matrix

void log(const char* text)
{
    // The text goes through "%s", so a percent sign in it is printed and not taken as a format.
    platform::log("%s", text);
}

template <typename... Args>
void logf(const char* format, Args... args)
{
    platform::log(format, args...);
}

// A box's text in the interface language the host chose.
std::u16string boxText(const char* text) { return QCoreApplication::translate("QDQuendaArm", text).toStdU16String(); }

void box(const std::u16string& text, unsigned flags = platform::MB_OK | platform::MB_ICONERROR)
{
    platform::messageBox(nullptr, text, u"QDQuendaArm", flags);
}

// The driver's row-major 3 x 4 rows into the contract's column-major pose.
void toPose(const double d[16], double pose[16])
{
    // Each driver row ends in a translation: d[3], d[7] and d[11] land in elements 12 to 14. The
    // zeros and the closing 1.0 form the fourth matrix row, which the driver's twelve values do
    // not include.
    const double p[16] = {d[0], d[4], d[8], 0, d[1], d[5], d[9], 0, d[2], d[6], d[10], 0, d[3], d[7], d[11], 1.0};
    std::memcpy(pose, p, sizeof p);
}

// False without an application object or with a plain QCoreApplication, since widgets need a
// QApplication. The cast is tested first, so thread() is not called on a null instance.
bool onGuiThread()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool startsWithNoCase(const std::u16string& text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() &&
        platform::equalNoCase(std::u16string_view(text).substr(0, prefix.size()), prefix);
}

} // namespace

// Binds the driver functions and reads the settings but opens no connection; whether the driver is
// usable is asked through ready() when the arm is begun.
CQDQuendaArmApp::CQDQuendaArmApp(std::u16string pluginFolder)
    : m_PluginFolder(std::move(pluginFolder)), m_Mouse(m_Input, [] {
          // A steady clock cut to 32 bits wraps after about 49.7 days; the mouse control only uses
          // unsigned differences, which survive that.
          return uint32_t(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count());
      })
{
    quendaarm::BindArmDriver(m_PluginFolder, m_Driver);
    m_CalibrationPath = QD_GetQuendaArmConfigCalibrationFile();
    m_ButtonCount = int32_t(QD_GetQuendaArmConfigNbButtons());
    const std::u16string tracker = platform::joinPath(m_PluginFolder, u"Tracker");
    m_TrackerAvailable = platform::fileExists(platform::joinPath(tracker, u"QuendaTrackmate.exe")) ||
        platform::fileExists(platform::joinPath(tracker, u"QuendaTrackmate"));
}

// Answers whether the caller may go on: false only when the user cancels the question. Yes is
// remembered, so later connections and acquisitions do not ask again. No is written to the tracker
// file, so the next read finds the transform off. A failed read is only logged.
bool CQDQuendaArmApp::loadTrackerData()
{
    if (!m_TrackerAvailable)
        return true;
    if (!ReadTrackerInfo(m_Tracker))
        log("Failed to read Quenda Arm Tracker data.");
    if (!m_Tracker.IsEnabled() || m_TrackerConfirmed)
        return true;
    const int answer = platform::messageBox(
        nullptr,
        boxText(QT_TRANSLATE_NOOP(
            "QDQuendaArm",
            "Measurements are currently set to be in the Tracker's coordinate system.\nWould you like to continue "
            "measuring in that coordinate system?\nIf you press \"No\", measurements will switch to the coordinate "
            "system of the arm.")),
        u"QDQuendaArm", platform::MB_YESNOCANCEL | platform::MB_ICONWARNING | platform::MB_TOPMOST);
    if (answer == platform::IDYES) {
        m_TrackerConfirmed = true;
        return true;
    }
    if (answer == platform::IDNO) {
        m_Tracker.SetEnabled(false);
        WriteTrackerInfo(m_Tracker);
        return true;
    }
    return false;
}

// The presence of EnableTracker decides which side applies the transform. Exactly one side may do
// so, or poses would be transformed twice.
bool CQDQuendaArmApp::trackerByPlugin() const { return m_Driver.functions.EnableTracker != nullptr; }

// The counterpart of loadTrackerData() for drivers without EnableTracker. False, from a cancelled
// question, makes BeginArmWithCalibration close the connection again; after the host switched the
// tracker off, it warns at most and goes on.
bool CQDQuendaArmApp::leaveTrackerToDriver()
{
    if (!m_TrackerLeftToDriverLogged) {
        m_TrackerLeftToDriverLogged = true;
        log("The arm driver applies the tracker transform itself and cannot switch it off (no EnableTracker): "
            "QDQuendaArm leaves the transform to the driver.\n");
    }
    if (m_TrackerSwitchedOff) {
        // Arm coordinates were asked for (`Tracker` 0), which this driver cannot give while the
        // file is enabled: said, never silently wrong.
        ArmToTrackerTransform file;
        if (ReadTrackerInfo(file) && file.IsEnabled()) {
            log("Warning: the arm driver applies the enabled tracker transform: poses are in tracker coordinates.\n");
            box(boxText(QT_TRANSLATE_NOOP(
                    "QDQuendaArm",
                    "The arm driver applies the tracker transform of \"TrackerInfo.txt\" itself: the measurements are "
                    "in the tracker's coordinate system, not the arm's.")),
                platform::MB_OK | platform::MB_ICONWARNING);
        }
        return true;
    }
    // Asked before the driver reads the calibration, and with it the tracker file: answered No,
    // the file is switched off before the driver takes its copy.
    return loadTrackerData();
}

// Changes the pose in place, and leaves it in arm coordinates unless the plug-in is the side in
// charge, the tracker is available and its transform is enabled.
void CQDQuendaArmApp::toTracker(double pose[16]) const
{
    if (trackerByPlugin() && m_TrackerAvailable && m_Tracker.IsEnabled())
        ApplyTrackerTransform(m_Tracker, pose);
}

CQDQuendaArmApp::~CQDQuendaArmApp()
{
    if (m_Connected)
        EndArm();
    // Also needed without a connection: a thread that has run to its end is still joinable, and
    // destroying a joinable std::thread terminates the process.
    stopBackground();
}

// Reads the path from the settings again and replaces the member with it. True only for a
// non-empty path that exists and is not a folder.
bool CQDQuendaArmApp::refreshCalibrationPath()
{
    m_CalibrationPath = QD_GetQuendaArmConfigCalibrationFile();
    return !m_CalibrationPath.empty() && platform::fileExists(m_CalibrationPath) &&
        !platform::folderExists(m_CalibrationPath);
}

int32_t CQDQuendaArmApp::BeginArm() { return BeginArmWithCalibration(nullptr); }

// The connection runs in a fixed order: calibration path, port, tracker question for a driver that
// transforms by itself, arm parameters, identity, reset, probe, background thread. A null or empty
// path keeps the stored one. From the opened port on, each refusal goes through `failed`.
int32_t CQDQuendaArmApp::BeginArmWithCalibration(const char* calibrationPath)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    if (!ready())
        return QD_ARM_FAILED;
    // With customisation bit 1, IsConnected() answers 0 from here until a "ResetState" query finds
    // all axes referenced.
    m_AllAxesReferenced = false;
    log("QuendaArm::BeginArm\n");
    if (calibrationPath && *calibrationPath) {
        m_CalibrationPath = platform::fromUtf8(calibrationPath);
        // Stored before it is used, because refreshCalibrationPath() below takes the path from the
        // settings and would bring the old one back.
        QD_SetQuendaArmConfigCalibrationFile(CQD_String(m_CalibrationPath));
    }
    if (m_Connected) {
        log("Arm already connected\n");
        return m_AlreadyConnectedIsError ? QD_ARM_FAILED : QD_ARM_OK;
    }
    // The overlays live on the application's thread; a host without one has none.
    if (onGuiThread())
        m_Overlay = std::make_unique<quendaarm::MouseOverlay>([this] { return m_Mouse.overlay(); });
    // An unusable path gives the user one chance in the properties dialog. The second refresh then
    // checks the path that the dialog has stored.
    if (!refreshCalibrationPath() && !(runProperties(nullptr, false) && refreshCalibrationPath())) {
        m_Overlay.reset();
        log("Properties window has been cancelled by user\n");
        return QD_ARM_FAILED;
    }
    if (f.ForceMemorizeReset)
        f.ForceMemorizeReset(1);
    const std::u16string port = std::u16string(QD_GetQuendaArmConfigPort()).substr(0, 4);
    // The driver answers 0 for success, whereas this class answers 1 (QD_ARM_OK), so the two kinds
    // of result must not be mixed.
    if (const int32_t r = f.OpenArmConnection(platform::toUtf8(port).c_str()); r != 0) {
        m_Overlay.reset();
        logf("OpenArmConnection failed, return value = %d\n", r);
        box(boxText(QT_TRANSLATE_NOOP("QDQuendaArm", "Unable to connect to the arm.")));
        return QD_ARM_NOT_CONNECTED;
    }
    // A failure after the arm was opened closes it again: nothing stays open behind a refusal.
    auto failed = [&](int32_t code) {
        f.CloseArmConnection();
        m_Overlay.reset();
        return code;
    };
    if (!trackerByPlugin() && !leaveTrackerToDriver())
        return failed(QD_ARM_FAILED);
    // The form of the path depends on the driver: UTF-16 for ReadArmParameters2, UTF-8 for
    // versions above 4462, otherwise the code page with at most 259 bytes. Version 4462 itself, or
    // a driver that reports no version, gets the code page.
    int32_t loaded = 0;
    if (f.ReadArmParameters2)
        loaded = f.ReadArmParameters2(m_CalibrationPath.c_str());
    else if (f.ReadDllVersion && f.ReadDllVersion() > 4462)
        loaded = f.ReadArmParameters(platform::toUtf8(m_CalibrationPath).c_str());
    else
        loaded = f.ReadArmParameters(platform::toCodePage(m_CalibrationPath).substr(0, 259).c_str());
    if (loaded != 0) {
        logf("ReadArmParameters failed, return value = %d\n", loaded);
        box(boxText(QT_TRANSLATE_NOOP("QDQuendaArm",
                                      "Unable to read arm parameters.\nPlease check the TAB calibration file.")));
        return failed(QD_ARM_PARAMETERS_UNREADABLE);
    }
    if (trackerByPlugin())
        f.EnableTracker(0); // the plug-in applies the transform: the driver's copy goes off
    // Bits 8 and 4 of the customisation work as off switches: set, they turn off the notifications
    // and the tray icon.
    if (f.EnableNotifications)
        f.EnableNotifications((m_Customisation & 8) ? 0 : 1);
    // Cleared first, so that nothing of an earlier arm's identity is left when the driver cannot
    // tell this one's.
    std::memset(m_SerialNumber, 0, sizeof m_SerialNumber);
    std::memset(m_Firmware, 0, sizeof m_Firmware);
    enum class Model {
        None,
        Vantor,
        Torvik
    } model = Model::None;
    if (const int32_t r = f.ReadArmInfo(m_SerialNumber, m_Firmware); r != 0) {
        // The calibration of another arm is refused on every port; other failures of a serial arm
        // (which cannot tell its identity) are accepted.
        const char* reset = (m_Customisation & 1) ? "InitArm" : "ResetArm";
        if (r == kDriverWrongModel) {
            logf("%s failed, return value = %d\n", reset, r);
            box(boxText(QT_TRANSLATE_NOOP("QDQuendaArm",
                                          "Error: The selected TAB file does not match the detected arm model!")));
            return failed(QD_ARM_FAILED);
        }
        // A wrong serial number is the user's decision: OK goes on with the file of the other arm,
        // anything else closes the connection.
        if (r == kDriverWrongSerial) {
            if (platform::messageBox(
                    nullptr,
                    boxText(QT_TRANSLATE_NOOP("QDQuendaArm",
                                              "Warning: wrong S/N! The selected TAB file is for another arm.")),
                    u"QDQuendaArm", platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK) {
                logf("%s failed, return value = %d\n", reset, r);
                return failed(QD_ARM_FAILED);
            }
        } else if (startsWithNoCase(port, u"COM")) {
            logf("Serial Torvik arm used on port %s.\n", platform::toUtf8(port).c_str());
            model = Model::Torvik;
        } else {
            logf("%s failed, return value = %d\n", reset, r);
            box(boxText(QT_TRANSLATE_NOOP("QDQuendaArm", "Unable to connect to the arm.")));
            return failed(QD_ARM_PARAMETERS_UNREADABLE);
        }
    }
    // Forces an end on the text in case the driver filled the whole buffer.
    m_SerialNumber[sizeof m_SerialNumber - 1] = 0;
    // Taken as unsigned because isdigit and isalpha are undefined for negative char values.
    const unsigned char first = uint8_t(m_SerialNumber[0]);
    // The first character tells the model: a digit means Vantor, a letter Torvik. With an empty
    // number neither test holds, and a serial arm keeps the Torvik set above.
    if (std::isdigit(first))
        model = Model::Vantor;
    else if (std::isalpha(first))
        model = Model::Torvik;
    // A Vantor counts as a two-button arm whatever the setting says; other arms take the
    // configured number.
    m_ButtonCount = model == Model::Vantor ? 2 : int32_t(QD_GetQuendaArmConfigNbButtons());
    m_ArmModel = model == Model::Vantor ? "Quenda Vantor"
        : model == Model::Torvik        ? "Quenda Torvik"
                                        : "Unknown Quenda Arm";
    logf("Detected arm: %s (S/N: %s)\n", m_ArmModel.c_str(), m_SerialNumber);
    // Bit 1 replaces ResetArm with InitArm, which a driver may lack; such a driver is refused as
    // too old. The tray icon is switched on for ResetArm and afterwards set as the host wants it.
    if (!(m_Customisation & 1)) {
        if (f.EnableTrayIcon)
            f.EnableTrayIcon(1);
        f.ResetArm();
    } else {
        if (!f.InitArm) {
            log("InitArm failed, return value = 0\n");
            box(boxText(QT_TRANSLATE_NOOP("QDQuendaArm", "Your QuendaArm driver is too old. Please update it.")));
            return failed(QD_ARM_DRIVER_TOO_OLD);
        }
        f.InitArm();
    }
    if (f.EnableTrayIcon)
        f.EnableTrayIcon((m_Customisation & 4) ? 0 : 1);
    if (trackerByPlugin() && !loadTrackerData())
        return failed(QD_ARM_FAILED);
    const int32_t axes = f.ReadArmMaxAxis ? f.ReadArmMaxAxis() : 0;
    // Two values per axis: 7 axes give 14 doubles. The buffer is resized only when the axis count
    // changes, so a pointer handed out earlier stays valid over a reconnection with the same
    // count.
    if (axes != m_AxisCount) {
        m_AxisCount = axes;
        m_JointAngles.assign(size_t(std::max(0, 2 * axes)), 0.0);
    }
    m_CurrentProfile = f.GetCurrentProbeIndex ? f.GetCurrentProbeIndex() : 0;
    probeBookkeeping();
    // Both flags must be set before the thread starts: its BeginAcquisition refuses an unconnected
    // arm, and an old stop request would end it at once.
    m_Connected = true;
    m_StopRequest = false;
    startBackground();
    return QD_ARM_OK;
}

// A thread that has finished is still joinable and has to be joined before a new one is assigned,
// since assigning over a joinable std::thread terminates the process.
void CQDQuendaArmApp::startBackground()
{
    if (m_BackgroundAlive)
        return;
    if (m_Background.joinable())
        m_Background.join();
    // Set here and not in the thread, so that a second call finds it before the thread has begun
    // to run.
    m_BackgroundAlive = true;
    m_Background = std::thread([this] { backgroundLoop(); });
}

// Asks the thread to leave and waits for it, except when called on that thread, which cannot join
// itself. Do not call it holding m_DriverLock: the thread takes that lock and would never finish.
// The stop request stays set; whoever goes on clears it.
void CQDQuendaArmApp::stopBackground()
{
    m_StopRequest = true;
    if (m_Background.joinable() && m_Background.get_id() != std::this_thread::get_id())
        m_Background.join();
}

// Polls the arm for mouse control while the host is not measuring. The setting is read once, so a
// change counts from the next thread on. With the setting on nothing and no forced level the
// thread ends at once.
void CQDQuendaArmApp::backgroundLoop()
{
    const int setting = int(QD_GetQuendaArmConfigMouseControl());
    auto sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (setting == quendaarm::kMouseControlNothing && m_Mouse.forcedLevel() <= 0) {
        m_BackgroundAlive = false;
        return;
    }
    // A second of quiet first: a host that starts measuring at once never sees the thread poll.
    for (int waited = 0; waited < 1000 && !m_StopRequest; waited += 10)
        sleepMs(10);
    if (m_StopRequest) {
        m_BackgroundAlive = false;
        return;
    }
    // Milliseconds between two reads, doubled below when the arm is used over WiFi.
    int period = 25;
    int mode = IDLE;
    {
        // The mode is tested and taken under one lock, so no other acquisition can begin in
        // between. BeginAcquisition locks again on the same thread, which requires a recursive
        // lock.
        std::lock_guard lock(m_DriverLock);
        m_Mouse.deactivate();
        m_Mouse.reset();
        mode = GetAcquisitionMode();
        const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
        if (f.IsWiFiSupported && f.IsWiFiUsed && f.IsWiFiSupported() && f.IsWiFiUsed())
            period = 50;
        if (mode == IDLE)
            BeginAcquisition(INTERNAL);
    }
    // `mode` still holds the state from before the internal acquisition; when the host was already
    // measuring, the thread leaves without touching its acquisition.
    if (mode == IDLE) {
        while (!m_StopRequest) {
            const auto start = std::chrono::steady_clock::now();
            {
                std::lock_guard lock(m_DriverLock);
                // A whole record: in full mode the driver writes past the pose.
                double pose[kPoseRecordDoubles];
                uint8_t buttons[3];
                // A read without a valid position is skipped, so the mouse control keeps its state
                // until the next good one.
                if (GetCurrentPosition(pose, buttons) == QD_ARM_OK)
                    m_Mouse.step(pose, buttons, setting);
            }
            // The rest of the period is slept in 1 ms steps with the lock released, so host calls
            // get through and a stop request is noticed quickly.
            while (!m_StopRequest && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(period))
                sleepMs(1);
        }
        EndAcquisition();
    }
    m_BackgroundAlive = false;
}

// Settles which profile counts as the user's probe when the arm is connected. With hardware
// detection the driver's choice stands; otherwise the profile named in the settings is looked up,
// and the driver's current one stays if none matches.
void CQDQuendaArmApp::probeBookkeeping()
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    if (f.IsAutoDetect && f.IsAutoDetect() > 0) {
        logf("BeginArm: Automatic hardware probe detection is enabled (#%d) => Disable software Auto-Switch\n",
             m_CurrentProfile);
        // This read serves only to obtain the probe diameter; its pose is dropped.
        if (f.ReadArmData2) {
            double d[kDriverPoseDoubles];
            int32_t flags = 0;
            f.ReadArmData2(d, &flags, &m_ProbeDiameter);
        }
        return;
    }
    if (!(f.GetNbProbeProfiles && f.GetProbeName && f.SetProbeProfile))
        return;
    const std::u16string wanted = QD_GetConfigCurrentProbe();
    const int32_t n = f.GetNbProbeProfiles();
    // Index 0 comes in addition to the counted profiles, so with a count of 3 the indices 0 to 3
    // are looked at.
    for (int32_t i = 0; i <= n; ++i) {
        char16_t name[100] = {};
        if (f.GetProbeName(i, name) != 0)
            break;
        if (!wanted.empty() && wanted == name) {
            m_CurrentProfile = i;
            break;
        }
    }
    // The driver's probe is changed only when the host asked for probe switching with bit 2.
    if (m_Customisation & 2)
        f.SetProbeProfile(m_CurrentProfile);
}

// With bit 1 an open connection is not enough: all axes must also have been referenced, which is
// worked out only when the host asks for "ResetState".
int32_t CQDQuendaArmApp::IsConnected()
{
    return m_Connected && (!(m_Customisation & 1) || m_AllAxesReferenced) ? 1 : 0;
}

int32_t CQDQuendaArmApp::EndArm()
{
    if (!m_Connected) {
        log("Pas d'appel precedent a BeginArm, on ne fait rien\n");
        return QD_ARM_NOT_CONNECTED;
    }
    // The thread must be gone before the connection closes under its reads. The stop request it
    // leaves behind also keeps the EndAcquisition below from starting a new thread.
    stopBackground();
    if (m_Mode != IDLE)
        EndAcquisition();
    m_Driver.functions.CloseArmConnection();
    m_Connected = false;
    if (QCoreApplication::instance())
        m_Overlay.reset();
    else
        (void)m_Overlay.release(); // the application is gone, and with it what its windows need
    log("QuendaArm::EndArm DONE\n");
    return QD_ARM_OK;
}

// Called for bit 2 only. False means that scanning needs a scanner profile that could be neither
// found nor made. Hardware detection and drivers without the needed functions count as success,
// with the probe left alone.
bool CQDQuendaArmApp::switchProbeForMode(int32_t mode)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    if (f.IsAutoDetect && f.IsAutoDetect() > 0) {
        logf("BeginAcq: Automatic hardware probe detection (#%d/#%d) is enabled => Software Auto-Switch is ignored\n",
             f.GetCurrentProbeIndex ? f.GetCurrentProbeIndex() : -1, m_CurrentProfile);
        return true;
    }
    if (!(f.SetProbeProfile && f.GetNbProbeProfiles && f.GetProbeInfo && f.GetCurrentProbeIndex))
        return true;
    if (mode != ASYNCHRONOUS && mode != SYNCHRONOUS) {
        f.SetProbeProfile(m_CurrentProfile); // the user's probe comes back
        return true;
    }
    // Scanning: a scanner profile, made when the arm has none.
    m_CurrentProfile = f.GetCurrentProbeIndex();
    const int32_t n = f.GetNbProbeProfiles();
    for (int32_t i = 0; i <= n; ++i) {
        int32_t type = 0;
        double diameter = 0;
        if (f.GetProbeInfo(i, &type, &diameter) != 0)
            break;
        if (type == 2) {
            f.SetProbeProfile(i);
            return true;
        }
    }
    int32_t type = 0;
    double diameter = 0;
    uint8_t flag1 = 1, flag2 = 1;
    // The two calls report failure differently here: GetProbeInfo2 by a negative value,
    // GetProbeInfo by any value but 0. Without the first, both flags stay 1 for the new profile.
    if (f.GetProbeInfo2 ? f.GetProbeInfo2(m_CurrentProfile, &type, &diameter, &flag1, &flag2) < 0
                        : f.GetProbeInfo(m_CurrentProfile, &type, &diameter) != 0)
        return false;
    if (f.GetProbeInfo(0, &type, &diameter) != 0 || !f.AddProfile || f.AddProfile("Scanner", 0.0, 2, flag1, flag2) != 0)
        return false;
    // The new profile is the last one, and its index equals the new count: with 2 profiles before,
    // the count becomes 3 and index 3 is selected.
    const int32_t added = f.GetNbProbeProfiles();
    if (added == 0)
        return false;
    f.SetProbeProfile(added);
    return true;
}

// After scanning, the user's probe comes back. After the other modes, the probe now in use becomes
// the user's, so a change made while measuring is kept.
void CQDQuendaArmApp::restoreProbeAfter(int32_t mode)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    if (!(f.SetProbeProfile && f.GetCurrentProbeIndex))
        return;
    if (f.IsAutoDetect && f.IsAutoDetect() > 0) {
        logf("EndAcq: Automatic hardware probe detection is enabled (#%d/#%d) => Software Auto-Switch is ignored\n",
             f.GetCurrentProbeIndex(), m_CurrentProfile);
        return;
    }
    if (mode == ASYNCHRONOUS || mode == SYNCHRONOUS) {
        if (f.GetCurrentProbeIndex() != m_CurrentProfile)
            f.SetProbeProfile(m_CurrentProfile);
    } else {
        m_CurrentProfile = f.GetCurrentProbeIndex();
    }
}

// Starts a host mode or, with INTERNAL, the plug-in's own polling. An acquisition still running is
// ended first, even if the new mode is then refused; IDLE is not accepted as a mode to begin.
int32_t CQDQuendaArmApp::BeginAcquisition(int32_t mode)
{
    logf("QuendaArm::BeginAcquisition %d\n", mode);
    if (!m_Connected) {
        log("Arm is not connected!\n");
        return QD_ARM_NOT_CONNECTED;
    }
    if (mode == INTERNAL) {
        m_StopRequest = false; // the background thread itself
    } else {
        // Done before the lock is taken, because the thread needs the lock to finish.
        stopBackground();
    }
    if (m_Mode != IDLE) {
        log("WARNING: BeginAcquisition without previous EndAcquisition!\n");
        EndAcquisition();
    }
    // Cleared again after stopBackground(), so that the EndAcquisition of this acquisition can
    // bring the polling back.
    m_StopRequest = false;
    if (mode < CURRENT_POS || mode > INTERNAL)
        return QD_ARM_FAILED;
    std::lock_guard lock(m_DriverLock);
    if ((m_Customisation & 2) && !switchProbeForMode(mode))
        return QD_ARM_FAILED;
    m_Mode = mode;
    // Presses from an earlier acquisition must not show up in this one.
    std::memset(m_Buttons, 0, sizeof m_Buttons);
    // Stale triggers are read away.
    log("Vidange du bras QuendaArm :\n");
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    // Reading stops at the first failure or the first read without a trigger: three queued
    // triggers take four reads.
    for (int i = 0; i < kPurgeReads; ++i) {
        double d[kDriverPoseDoubles];
        int32_t flags = 0;
        const int32_t r = f.ReadArmData ? f.ReadArmData(d, &flags) : f.ReadArmData2(d, &flags, &m_ProbeDiameter);
        logf("Purge %d: Res=%d; Trigger=%d\n", i, r, (flags & kFlagTrigger) ? 1 : 0);
        if (r != 0 || !(flags & kFlagTrigger))
            break;
    }
    // Behind a driver that applies the transform itself, its copy from the connection stays in force.
    if (trackerByPlugin() && !loadTrackerData())
        return QD_ARM_FAILED;
    return QD_ARM_OK;
}

int32_t CQDQuendaArmApp::GetAcquisitionMode() { return m_Mode == INTERNAL ? IDLE : m_Mode; }

// Ends the present mode. After a host acquisition the background polling starts again; after the
// plug-in's own polling, or while a stop is requested, it does not.
int32_t CQDQuendaArmApp::EndAcquisition()
{
    std::lock_guard lock(m_DriverLock);
    log("QuendaArm::EndAcquisition\n");
    if (m_StopRequest || m_Mode == INTERNAL) {
        m_StopRequest = true;
        if (m_Mode == INTERNAL)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } else if (m_Connected) {
        startBackground();
    }
    // Takes the mark off a forced level, 257 becoming 1, so that the level can activate mouse
    // control anew.
    m_Mouse.clearForcedMark();
    // Has to come before the mode is cleared, since the mode decides whether a probe is restored
    // or taken over.
    if (m_Customisation & 2)
        restoreProbeAfter(m_Mode);
    m_Mode = IDLE;
    return QD_ARM_OK;
}

// The one place where poses and buttons are read, using the richest read function the driver
// offers. It returns the driver's own code and fills `pose` only when that is 0; `used` names the
// function for the log.
int32_t CQDQuendaArmApp::readArm(double pose[16], int32_t& flags, const char*& used, void* record)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    double d[kDriverPoseDoubles] = {};
    flags = 0;
    int32_t r = 0;
    std::lock_guard lock(m_DriverLock);
    if (m_FullMode && f.ReadArmData3) {
        // The extras go into the caller's record past the pose; a caller without one (a button
        // read, a null pose) gets them in the plug-in's scratch record.
        auto* extras = static_cast<uint8_t*>(record ? record : m_FullModeScratch);
        used = "ReadArmData3";
        // The first extra block starts at byte 128, right behind the 16 doubles of 8 bytes each,
        // so copying the pose into the record later does not overwrite it.
        r = f.ReadArmData3(d, &flags, &m_ProbeDiameter, extras + kFullModeExtraOffset1, extras + kFullModeExtraOffset2);
    } else if (f.ReadArmData2) {
        used = "ReadArmData2";
        r = f.ReadArmData2(d, &flags, &m_ProbeDiameter);
    } else {
        used = "ReadArmData";
        r = f.ReadArmData(d, &flags);
    }
    if (r == 0)
        toPose(d, pose);
    return r;
}

// Turns the driver's flags into the three button bytes; a read without data keeps the last states.
// On a two-button arm, bits 1 and 4 both mean the second button: flags 1 gives 0,0,1 with three
// buttons but 0,1,0 with two.
void CQDQuendaArmApp::decodeButtons(int32_t flags)
{
    if (flags & kFlagNoData)
        return;
    m_Buttons[0] = (flags & 2) ? 1 : 0;
    if (m_ButtonCount > 2) {
        m_Buttons[1] = (flags & 4) ? 1 : 0;
        m_Buttons[2] = (flags & 1) ? 1 : 0;
    } else {
        m_Buttons[1] = (flags & 5) ? 1 : 0;
        m_Buttons[2] = 0;
    }
}

// Does nothing without a count pointer. The angles handed out lie in the plug-in's buffer: the
// caller must not free them, and the next call overwrites them. When they cannot be read, the
// caller gets a null pointer and a count of 0.
void CQDQuendaArmApp::jointAngles(int32_t* angleCount, double** angles, uint8_t flag)
{
    if (!angleCount)
        return;
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    if (angles && f.ReadArmKinematics2 && !m_JointAngles.empty()) {
        int32_t count = 0, scratch = 0;
        std::lock_guard lock(m_DriverLock);
        if (f.ReadArmKinematics2(flag, &count, m_JointAngles.data(), nullptr, &scratch) >= 0) {
            *angleCount = std::clamp(count, 0, int32_t(m_JointAngles.size()));
            *angles = m_JointAngles.data();
            return;
        }
    }
    if (angles)
        *angles = nullptr;
    *angleCount = 0;
}

// Common body of the two current-position exports. Without a running acquisition it begins
// CURRENT_POS itself; in a mode that gives no current position it answers so without reading the
// arm.
int32_t CQDQuendaArmApp::current(double* pose, uint8_t* buttons, int32_t* angleCount, double** angles, uint8_t flag)
{
    if (!m_Connected) {
        log("Arm not connected\n");
        return QD_ARM_NOT_CONNECTED;
    }
    if (m_Mode == IDLE) {
        log("QuendaArm::GetCurrentPosition without BeginAcq => BeginAcq(CURPOS)\n");
        if (const int32_t r = BeginAcquisition(CURRENT_POS); r != QD_ARM_OK)
            return r;
    } else if (!(m_Mode == CURRENT_POS || m_Mode == TOUCH_PROBE || m_Mode == INTERNAL ||
                 (m_Mode == BUTTONS && m_Metrolog))) {
        log("QuendaArm::GetCurrentPosition in another mode than CURPOS!\n");
        return QD_ARM_OK_BUT_POSITION_UNAVAILABLE;
    }
    double read[16];
    int32_t flags = 0;
    const char* used = "";
    const int32_t r = readArm(read, flags, used, pose);
    // A reset connection is not reported as a failure but as a missing position, so the host can
    // go on asking.
    if (r == kDriverConnectionReset) {
        log("GCP: Warning: arm connection has been reset.\n");
        return QD_ARM_OK_BUT_POSITION_UNAVAILABLE;
    }
    if (r != 0)
        return QD_ARM_FAILED;
    decodeButtons(flags);
    // Without data the caller's button bytes stay as they were.
    if (buttons && !(flags & kFlagNoData))
        std::memcpy(buttons, m_Buttons, sizeof m_Buttons);
    if (flags & kFlagNoData)
        return QD_ARM_OK_BUT_POSITION_UNAVAILABLE;
    if (pose) {
        std::memcpy(pose, read, sizeof read);
        toTracker(pose);
    }
    jointAngles(angleCount, angles, flag);
    // step() takes a null pose or null buttons as a reset, so both are required here. The pose it
    // gets is already transformed.
    if (m_HostMouseControl && pose && buttons)
        m_Mouse.step(pose, buttons, int(QD_GetQuendaArmConfigMouseControl()));
    return QD_ARM_OK;
}

// Common body of the two triggered-position exports. The buttons are handed over before the
// trigger is tested, so they are up to date even when the answer is QD_ARM_NO_TRIGGER.
int32_t CQDQuendaArmApp::triggered(double* pose, uint8_t* buttons, int32_t* angleCount, double** angles, uint8_t flag)
{
    double read[16];
    int32_t flags = 0;
    const char* used = "";
    const int32_t r = readArm(read, flags, used, pose);
    if (r == kDriverConnectionReset) {
        log("GTP: Warning: arm connection has been reset.\n");
        return QD_ARM_OK_BUT_POSITION_UNAVAILABLE;
    }
    if (r != 0) {
        logf("Error : %s returned %d\n", used, r);
        return QD_ARM_FAILED;
    }
    decodeButtons(flags);
    if (buttons && !(flags & kFlagNoData))
        std::memcpy(buttons, m_Buttons, sizeof m_Buttons);
    if (flags & kFlagNoData)
        return QD_ARM_OK_BUT_POSITION_UNAVAILABLE;
    // A touch probe's position counts without the trigger flag; in the other modes the flag is
    // required.
    if ((flags & kFlagTrigger) || m_Mode == TOUCH_PROBE) {
        if (pose) {
            std::memcpy(pose, read, sizeof read);
            toTracker(pose);
        }
        jointAngles(angleCount, angles, flag);
        return QD_ARM_OK;
    }
    log("No trigger received by the arm\n");
    return QD_ARM_NO_TRIGGER;
}

int32_t CQDQuendaArmApp::GetCurrentPosition(double* pose, uint8_t* buttons)
{
    return current(pose, buttons, nullptr, nullptr, 0);
}

int32_t CQDQuendaArmApp::GetCurrentPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                          double** angles, uint8_t flag)
{
    return current(pose, buttons, angleCount, angles, flag);
}

int32_t CQDQuendaArmApp::GetTriggeredPosition(double* pose, uint8_t* buttons)
{
    return triggered(pose, buttons, nullptr, nullptr, 0);
}

int32_t CQDQuendaArmApp::GetTriggeredPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                            double** angles, uint8_t flag)
{
    return triggered(pose, buttons, angleCount, angles, flag);
}

int32_t CQDQuendaArmApp::GetButtonState(uint8_t* buttons)
{
    if (m_Mode == IDLE) {
        log("GetButtonState without BeginAcq => BeginAcq(BUTTONS)\n");
        BeginAcquisition(BUTTONS);
    } else if (m_Mode != BUTTONS) {
        // For this host a button query does not change the mode: it gets the buttons decoded by
        // the latest read.
        if (m_Metrolog) {
            if (buttons)
                std::memcpy(buttons, m_Buttons, sizeof m_Buttons);
            return QD_ARM_OK;
        }
        log("GetButtonState in another mode than BUTTONS => EndAcq+BeginAcq(BUTTONS)\n");
        EndAcquisition();
        BeginAcquisition(BUTTONS);
    }
    double read[16];
    int32_t flags = 0;
    const char* used = "";
    const int32_t r = readArm(read, flags, used, nullptr);
    // After a connection reset the last known buttons are returned and the call still succeeds.
    if (r == kDriverConnectionReset) {
        log("GBS: Warning: arm connection has been reset.\n");
    } else if (r != 0) {
        return QD_ARM_FAILED;
    } else {
        decodeButtons(flags);
    }
    if (buttons)
        std::memcpy(buttons, m_Buttons, sizeof m_Buttons);
    return QD_ARM_OK;
}

// Names are case-sensitive, and the name fixes the type written to `value`, from one byte to a
// whole record, so the caller must provide enough room. Texts are returned as pointers into the
// plug-in's memory. False means an unknown name or a value that could not be had.
bool CQDQuendaArmApp::GetParameter(const char* name, void* value)
{
    if (!name || !value)
        return false;
    const std::string key = name;
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    auto put = [&](auto v) {
        // Copied bytewise, so the caller's memory need not be aligned for the type.
        std::memcpy(value, &v, sizeof v);
        return true;
    };
    if (key == "EdgeType")
        return put(int32_t(1));
    if (key == "NbButtons")
        return put(int32_t(3));
    if (key == "TriggerDuration")
        return put(int16_t(200));
    if (key == "AsynchronousModeSupported" || key == "ContinuousModeSupported" || key == "SynchronousModeSupported" ||
        key == "OneShotModeSupported" || key == "OneShootModeSupported")
        return put(uint8_t(1));
    if (key == "OnlyOneThread")
        return put(uint8_t(0));
    if (key == "ArmModel") {
        // Static, so that the returned pointer stays valid after the call; the next query rewrites
        // the text.
        static char model[32];
        std::snprintf(model, sizeof model, "%s", m_ArmModel.c_str());
        return put(static_cast<const char*>(model));
    }
    if (key == "SerialNumber")
        return put(static_cast<const char*>(m_SerialNumber));
    if (key == "Firmware")
        return put(static_cast<const char*>(m_Firmware));
    if (key == "Calibration") {
        // Kept in a member because the caller receives only its address, which holds until the
        // next "Calibration" query.
        m_CalibrationText = platform::toUtf8(m_CalibrationPath).substr(0, 259);
        return put(m_CalibrationText.c_str());
    }
    // The names above need no driver call; from here on the driver is used, so the lock is held.
    std::lock_guard lock(m_DriverLock);
    if (key == "ProbeDiameter") {
        if (!m_Connected)
            return false;
        // The driver's present profile is asked first; if that is not possible, the diameter of
        // the latest read is returned.
        if (f.GetProbeInfo && f.GetCurrentProbeIndex) {
            int32_t type = 0;
            double diameter = 0;
            if (f.GetProbeInfo(f.GetCurrentProbeIndex(), &type, &diameter) == 0)
                m_ProbeDiameter = diameter;
        }
        return put(m_ProbeDiameter);
    }
    if (key == "NbProbeProfiles")
        return f.GetNbProbeProfiles && put(int32_t(f.GetNbProbeProfiles()));
    if (key == "CurrentProbeIndex")
        return f.GetCurrentProbeIndex && put(int32_t(f.GetCurrentProbeIndex()));
    if (key == "ProbeInfo")
        return probeInfo(*static_cast<ArmProbeInfo*>(value));
    if (key == "NbAxes")
        return f.GetArmNbAxes && put(int32_t(f.GetArmNbAxes()));
    if (key == "ResetState") {
        int32_t mask = 0;
        if (f.LeggeTacche(&mask) < 0)
            return false;
        const int32_t n = f.GetArmNbAxes ? f.GetArmNbAxes() : 7;
        // One bit per axis: with 7 axes the mask must be 127, with 6 it must be 63. The limit on n
        // keeps the shift within a 32-bit integer. IsConnected() uses the result.
        m_AllAxesReferenced = n > 0 && n < 31 && mask == (1 << n) - 1;
        return put(mask);
    }
    if (key == "AutoDetect")
        return put(uint8_t(f.IsAutoDetect && f.IsAutoDetect() > 0 ? 1 : 0));
    if (key == "Encoders")
        return m_Connected && f.ReadArmEncoders && f.ReadArmEncoders(value) == 0;
    if (key == "Temperatures")
        return f.GetTemperatures && f.GetTemperatures(value) == 0;
    if (key == "Voltages")
        return f.GetVoltages && f.GetVoltages(value) == 0;
    if (key == "PowerSupply") {
        if (!(f.IsBatteryDetected && f.GetBatteryInfo && f.IsBatteryUsed && f.GetPowerSupplyVoltage))
            return false;
        // Battery detected, battery in use, two bytes of padding, the driver's two battery fields, the voltage.
        auto* info = static_cast<uint8_t*>(value);
        std::memset(info, 0, 16);
        info[0] = f.IsBatteryDetected() > 0 ? 1 : 0;
        info[1] = f.IsBatteryUsed() > 0 ? 1 : 0;
        // A failed battery read leaves both fields zero instead of half-written values.
        if (f.GetBatteryInfo(info + 4, info + 8) < 0)
            std::memset(info + 4, 0, 8);
        // The voltage lies behind the 16 bytes cleared above, so the caller's record must be
        // longer than those.
        f.GetPowerSupplyVoltage(info + 16);
        return true;
    }
    if (key == "Wifi") {
        if (!(f.IsWiFiSupported && f.IsWiFiUsed && f.GetWiFiId))
            return false;
        // Supported, in use, then (unaligned, at byte 2) the address of the plug-in's identifier text.
        auto* info = static_cast<uint8_t*>(value);
        info[0] = f.IsWiFiSupported() > 0 ? 1 : 0;
        info[1] = f.IsWiFiUsed() > 0 ? 1 : 0;
        std::fill(std::begin(m_WifiId), std::end(m_WifiId), u'\0');
        f.GetWiFiId(m_WifiId);
        const char16_t* id = m_WifiId;
        // With 8-byte pointers the record ends at byte 10. The text itself stays in the plug-in
        // and is overwritten by the next "Wifi" query.
        std::memcpy(info + 2, &id, sizeof id);
        return true;
    }
    return false;
}

// The name decides how `value` is read: as one byte for switches, as a 32-bit integer for numbers
// and bit masks.
bool CQDQuendaArmApp::SetParameter(const char* name, void* value)
{
    if (!name || !value)
        return false;
    const std::string key = name;
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    auto byte = [&] { return *static_cast<const uint8_t*>(value) != 0; };
    auto int32 = [&] {
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        return v;
    };
    if (key == "ConsiderAlreadyConnectedAsError") {
        m_AlreadyConnectedIsError = byte();
        return true;
    }
    if (key == "Tracker") {
        // The tracker can only be switched off this way; a request to switch it on is refused.
        if (byte())
            return false;
        m_TrackerAvailable = false; // for as long as the plug-in stays loaded
        m_TrackerSwitchedOff = true;
        log("Disable Tracker Transform\n");
        return true;
    }
    if (key == "Metrolog") {
        m_Metrolog = byte();
        return true;
    }
    if (key == "FullMode") {
        m_FullMode = byte();
        return false; // as the contract has it: stored, in effect, and answered false
    }
    if (key == "CustomizeQuenda") {
        // Bits 4 and 8 act at once on the driver. The others are looked up when needed, so bit 1
        // has to be set before BeginArm to choose InitArm.
        m_Customisation = int32();
        if (f.EnableNotifications)
            f.EnableNotifications((m_Customisation & 8) ? 0 : 1);
        if (f.EnableTrayIcon)
            f.EnableTrayIcon((m_Customisation & 4) ? 0 : 1);
        return true;
    }
    if (key == "RepAcquisition") {
        if (!f.OpenRepAcquisition)
            return false;
        if (m_Mode == INTERNAL) {
            // The driver's repeatability acquisition reads the arm itself: the plug-in's own
            // polling leaves first, through a host mode so that it is not restarted (not under
            // the driver lock, which the leaving thread takes).
            stopBackground();
            m_Mode = CURRENT_POS;
            EndAcquisition();
        }
        return f.OpenRepAcquisition(int32()) == 0;
    }
    // The mouse control is also stepped by the background thread under this lock, so its state may
    // only be changed while holding it.
    std::lock_guard lock(m_DriverLock);
    if (key == "MouseControl") {
        m_HostMouseControl = byte();
        if (m_HostMouseControl && m_Mode == CURRENT_POS)
            m_Mouse.reset();
        return true;
    }
    if (key == "ForceMouseControl") {
        const int32_t level = int32();
        m_Mouse.setForcedLevel(level);
        if (level > 2)
            return false;
        m_Mouse.reset();
        // The thread ends by itself when there was nothing to control, so a level forced later has
        // to start it again.
        if (m_Connected && m_Mode == IDLE && !m_BackgroundAlive) {
            m_StopRequest = false;
            startBackground();
        }
        return true;
    }
    if (key == "CurrentProbeProfile" || key == "CurrentProbeIndex") {
        if (!f.SetProbeProfile)
            return false;
        const int32_t index = int32();
        if (f.IsAutoDetect && f.IsAutoDetect() > 0) {
            logf("SetProbe(%d) failed because AutoDetect is enabled!\n", index);
            return false;
        }
        if (f.SetProbeProfile(index) < 0)
            return false;
        // Remembered as the user's probe, to which the driver returns after scanning.
        m_CurrentProfile = index;
        return true;
    }
    return false;
}

// The caller sets `index` beforehand. A false answer does not mean an untouched record: type,
// diameter and flags are already filled when only the name fails.
bool CQDQuendaArmApp::probeInfo(ArmProbeInfo& info)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    std::lock_guard lock(m_DriverLock);
    int32_t type = 0;
    double diameter = 0;
    uint8_t first = 1, second = 1; // what a driver without the flags stands for
    if (f.GetProbeInfo2) {
        if (f.GetProbeInfo2(info.index, &type, &diameter, &first, &second) < 0)
            return false;
    } else if (!f.GetProbeInfo || f.GetProbeInfo(info.index, &type, &diameter) < 0) {
        return false;
    }
    info.type = type;
    info.diameter = diameter;
    info.firstFlag = first;
    info.secondFlag = second ? 0 : 1;
    if (!f.GetProbeName)
        return false;
    // The driver's name buffer is shorter than the record's; the record's end stays a terminator.
    char16_t name[std::size(ArmProbeInfo{}.name)] = {};
    const int32_t r = f.GetProbeName(info.index, name);
    name[std::size(name) - 1] = 0;
    std::copy(std::begin(name), std::end(name), info.name);
    return r == 0;
}

// Shows the dialog and waits for it. Only OK changes the members and the settings; true means that
// they were stored, not that the calibration file is usable, which BeginArmWithCalibration checks
// again.
bool CQDQuendaArmApp::runProperties(void* parent, bool showTracker)
{
    if (!onGuiThread()) {
        log("QuendaArm: no properties window without the application's thread\n");
        return false;
    }
    refreshCalibrationPath();
    CQD_DialogArmProperties dialog(static_cast<QWidget*>(parent), showTracker && m_TrackerAvailable,
                                   [this](const QString& path) { startTrackerProgram(path.toStdU16String()); });
    dialog.m_CalibrationPath = QString::fromStdU16String(m_CalibrationPath);
    dialog.m_ThreeButtons = m_ButtonCount == 3;
    dialog.m_LongPress = int(QD_GetQuendaArmConfigMouseControl());
    dialog.m_Port = QString::fromStdU16String(QD_GetQuendaArmConfigPort());
    dialog.initialise();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_CalibrationPath = dialog.m_CalibrationPath.toStdU16String();
    m_ButtonCount = dialog.m_ThreeButtons ? 3 : 2;
    QD_SetQuendaArmConfigNbButtons(uint32_t(m_ButtonCount));
    QD_SetQuendaArmConfigMouseControl(uint32_t(dialog.m_LongPress));
    QD_SetQuendaArmConfigPort(CQD_String(dialog.m_Port.toStdU16String()));
    QD_SetQuendaArmConfigCalibrationFile(CQD_String(m_CalibrationPath));
    return true;
}

void CQDQuendaArmApp::PropertiesWindow(void* parentWindow)
{
    if (runProperties(parentWindow, true) && IsConnected()) {
        EndArm(); // the new settings take effect
        BeginArm();
    }
}

// Gives up the arm connection while the tracker program runs and takes it up again afterwards,
// also when the program could not be started.
void CQDQuendaArmApp::startTrackerProgram(const std::u16string& calibrationPath)
{
    // Noted before EndArm(), after which IsConnected() answers 0.
    const bool wasConnected = IsConnected() != 0;
    if (wasConnected)
        EndArm();
    const QString folder = QString::fromStdU16String(platform::joinPath(m_PluginFolder, u"Tracker")) + "/";
    QProcess program;
    program.setWorkingDirectory(folder);
    QStringList arguments;
    if (!calibrationPath.empty())
        arguments << QString::fromStdU16String(calibrationPath);
    program.start(folder + "QuendaTrackmate", arguments);
    if (!program.waitForStarted())
        box((folder + "QuendaTrackmate.exe not found!").toStdU16String());
    else
        program.waitForFinished(-1); // the dialog waits for the tracker program
    if (wasConnected)
        BeginArm();
}

// Bit 16 chooses the driver's calibration over the base class's. The probe record receives its
// results only on success.
int32_t CQDQuendaArmApp::ProbeCalibration(int32_t poseCount, const double* poses, int32_t type, void* probe,
                                          double sphereDiameter)
{
    if (!(m_Customisation & 16))
        return CQD_ArmBase::ProbeCalibration(poseCount, poses, type, probe, sphereDiameter);
    // The driver's own calibration was asked for: without it there is none, not the base's.
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    // Written as a negated comparison so that a diameter that is not a number is refused too.
    if (poseCount <= 0 || !poses || !probe || !(sphereDiameter >= 0) || !f.CalibrateProbe)
        return QD_ARM_FAILED;
    auto* record = static_cast<uint8_t*>(probe);
    double nominal = 0, xyz[3] = {}, quality = 0;
    std::memcpy(&nominal, record + kProbeDiameterOffset, sizeof nominal);
    std::lock_guard lock(m_DriverLock);
    // For type 2 the driver is given a sphere diameter of 0 in place of the caller's.
    if (f.CalibrateProbe(poseCount, poses, nominal, type == 2 ? 0.0 : sphereDiameter, xyz, &quality) != 0)
        return QD_ARM_FAILED;
    std::memcpy(record + kProbeTipOffset, xyz, sizeof xyz);
    // The quality goes right behind the three tip coordinates, 24 bytes after the tip's offset.
    std::memcpy(record + kProbeTipOffset + sizeof xyz, &quality, sizeof quality);
    return QD_ARM_OK;
}

// Blocks until the driver's probe dialog is closed. The window is recognised by its title in one
// of three languages, so a title that matches none of them ends the wait at once.
void CQDQuendaArmApp::waitForDriverProbesWindow()
{
    if (!onGuiThread())
        return; // the driver's windows are widgets of the application's thread
    auto open = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const QString title = w->windowTitle();
            if (w->isVisible() && qobject_cast<QDialog*>(w) &&
                (title == "Quenda Arm: Probes management" || title == "Quenda Arm: Gestion des palpeurs" ||
                 title == "Quenda Arm: Gestione Tastatore"))
                return true;
        }
        return false;
    };
    while (open()) {
        // The dialog runs on this same thread, so its events must be processed here or it could
        // never be closed.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int32_t CQDQuendaArmApp::OpenQuendaArmProbesManagement()
{
    if (!m_Connected)
        return QD_ARM_NOT_CONNECTED;
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    stopBackground(); // not restarted here: the host's next EndAcquisition does
    if (f.EnableTrayIcon)
        f.EnableTrayIcon(1);
    // Starts as a failure, so a driver without OpenProbeManagement is reported as failed after the
    // tray icon is set back.
    int32_t r = -1;
    if (f.OpenProbeManagement) {
        std::lock_guard lock(m_DriverLock);
        r = f.OpenProbeManagement();
    }
    if (f.EnableTrayIcon)
        f.EnableTrayIcon((m_Customisation & 4) ? 0 : 1);
    if (r != 0)
        return QD_ARM_FAILED;
    // Only a driver below version 4457, or one that reports no version, is waited for here.
    if (!f.ReadDllVersion || f.ReadDllVersion() < 4457)
        waitForDriverProbesWindow();
    if (f.GetCurrentProbeIndex && (m_Customisation & 2)) {
        std::lock_guard lock(m_DriverLock);
        m_CurrentProfile = f.GetCurrentProbeIndex();
        char16_t name[std::size(ArmProbeInfo{}.name)] = {};
        if (f.GetProbeName && f.GetProbeName(m_CurrentProfile, name) == 0) {
            name[std::size(name) - 1] = 0;
            // The probe is stored by name, which is how probeBookkeeping() finds it at the next
            // connection.
            QD_SetConfigCurrentProbe(CQD_String(std::u16string(name)));
        }
    }
    return QD_ARM_OK;
}

int32_t CQDQuendaArmApp::GenerateQuendaArmReport(void* output, int32_t value, intptr_t a, intptr_t b)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    return f.GenerateReport && output && f.GenerateReport(output, value, a, b) == 0 ? QD_ARM_OK : QD_ARM_FAILED;
}

int32_t CQDQuendaArmApp::DeleteQuendaArmProbeProfile(int32_t index)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    return f.DeleteProfile && f.DeleteProfile(index) == 0 ? QD_ARM_OK : QD_ARM_FAILED;
}

int32_t CQDQuendaArmApp::UpdateQuendaArmProbeProfile(int32_t index, intptr_t a, double diameter, int32_t type,
                                                     intptr_t b, uint8_t flag1, uint8_t flag2)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    // The second flag is inverted as in probeInfo(), so a record's flags can be passed back
    // unchanged.
    return f.UpdateProfile && f.UpdateProfile(index, a, diameter, type, b, flag1, flag2 ? 0 : 1) == 0 ? QD_ARM_OK
                                                                                                      : QD_ARM_FAILED;
}

int32_t CQDQuendaArmApp::AddQuendaArmProbeProfile(const char* name, double diameter, int32_t type, uint8_t flag1,
                                                  uint8_t flag2)
{
    const quendaarm::ArmDriverFunctions& f = m_Driver.functions;
    // A null name is refused before the driver is called; the second flag is inverted here as
    // well.
    return f.AddProfile && name && f.AddProfile(name, diameter, type, flag1, flag2 ? 0 : 1) == 0 ? QD_ARM_OK
                                                                                                 : QD_ARM_FAILED;
}
