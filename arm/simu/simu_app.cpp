// The arm simulator's operations: connection, modes, synthetic poses, buttons, parameters and settings.
#include "arm/simu/simu_app.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include "arm/include/arm_contract.h"
#include "arm/simu/dialog_properties.h"
#include "arm/simu/dialog_simul_arm.h"
#include "arm/simu/simu_settings.h"
#include "platform/clock.h"
#include "platform/log.h"

using namespace arm;

namespace {

// The debug-output channel of the original platform is standard error here.
void debugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugOut(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    // Flushed after each message, so the trace is complete up to the last call even if the host
    // then stops abruptly.
    std::fflush(stderr);
}

// True on the thread of a widget application, where the button window lives.
bool onGuiThread()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Position and button requests let the calling thread's window events in (the button clicks).
void pumpMessages()
{
    // On other threads nothing is pumped: the application's own event loop handles the clicks
    // there, and the caller just reads the shared button flags.
    if (onGuiThread())
        QCoreApplication::processEvents();
}

// Used for tracing only. Any code without its own case is shown as QD_ARM_FAILED.
const char* resultName(int32_t code)
{
    switch (code) {
    case QD_ARM_OK: return "QD_ARM_OK";
    case QD_ARM_OK_BUT_POSITION_UNAVAILABLE: return "QD_ARM_OK_BUT_POSITION_UNAVAILABLE";
    case QD_ARM_NOT_CONNECTED: return "QD_ARM_NOT_CONNECTED";
    case QD_ARM_MODE_NOT_SUPPORTED: return "QD_ARM_MODE_NOT_SUPPORTED";
    default: return "QD_ARM_FAILED";
    }
}

} // namespace

// Returns a string with static lifetime, so the caller may keep the pointer. Modes outside 0 to 5
// give an empty text.
const char* simuModeName(int32_t mode)
{
    static const char* const names[] = {"Mode: IDLE",         "Mode: CURRENT_POS",  "Mode: TOUCH_PROBE",
                                        "Mode: ASYNCHRONOUS", "Mode: SYNCHRONOUS", "Mode: BUTTONS"};
    return mode >= 0 && mode <= 5 ? names[mode] : "";
}

// Neither connects nor reads the settings: both happen in BeginArm. The clock source is passed in,
// so a caller can decide how the simulated time runs.
CQDSimuApp::CQDSimuApp(std::u16string iniFolder, simu::PerformanceCounterSource clock)
    : m_IniFolder(std::move(iniFolder)), m_Time(std::move(clock))
{
    platform::log("[QDSimu::Constructor]\n");
}

CQDSimuApp::~CQDSimuApp()
{
    // The window's code goes with the library: it must not outlive this object.
    m_RunFlag = false;
    if (m_Window.load() && onGuiThread())
        DestroyButtonWindow();
    platform::log("[QDSimu::Destructor]\n");
}

// Wrapped around return values, so that the verbose trace ends with the result; the code itself
// passes through unchanged.
int32_t CQDSimuApp::Result(int32_t code)
{
    if (m_Verbose)
        debugOut("=> %s\n", resultName(code));
    return code;
}

int32_t CQDSimuApp::IsConnected() { return m_Connected ? 1 : 0; }

int32_t CQDSimuApp::BeginArm()
{
    platform::log("QDSimu::BeginArm\n");
    if (m_Verbose)
        debugOut("QDSimu::BeginArm\n");
    // A second BeginArm changes nothing: the settings are not read again and the window is left as
    // it is. Only the answer depends on the ConsiderAlreadyConnectedAsError parameter.
    if (m_Connected) {
        platform::log("Arm already connected\n");
        return Result(m_ConsiderAlreadyConnectedAsError ? QD_ARM_FAILED : QD_ARM_OK);
    }
    ReadSimulatorIni();
    m_Connected = true;
    // Must be set before StartButtonWindow, whose creation step gives up when it finds the flag
    // cleared.
    m_RunFlag = true;
    StartButtonWindow();
    return Result(QD_ARM_OK);
}

int32_t CQDSimuApp::EndArm()
{
    platform::log("QDSimu::EndArm\n");
    if (m_Verbose)
        debugOut("QDSimu::EndArm\n");
    // The acquisition mode is not reset here. After a new BeginArm, the next BeginAcquisition
    // therefore finds the old mode, warns and ends it first. Ending an arm that was never begun
    // also answers QD_ARM_OK.
    m_Connected = false;
    StopButtonWindow();
    return Result(QD_ARM_OK);
}

int32_t CQDSimuApp::BeginAcquisition(int32_t mode)
{
    platform::log("QDSimu::BeginAcquisition(Mode=%d)\n", mode);
    if (m_Verbose) {
        if (mode >= 0 && mode <= 5)
            debugOut("QDSimu::BeginAcquisition(%s)\n", simuModeName(mode));
        else
            debugOut("QDSimu::BeginAcquisition(WRONG MODE\?\?\?!!!)\n");
    }
    if (!m_Connected) {
        platform::log("Arm not connected!\n");
        return Result(QD_ARM_NOT_CONNECTED);
    }
    if (m_Mode != IDLE) {
        platform::log("WARNING: BeginAcquisition without previous EndAcquisition!\n");
        debugOut("WARNING: BeginAcquisition without previous EndAcquisition!\n");
        EndAcquisition();
    }
    // Happens before the mode is checked, so a refused mode also loses the count of triggers.
    m_TriggerCount = 0;
    // IDLE is refused too, as it lies below CURRENT_POS. The running acquisition has already ended
    // by then, so a refused call leaves the arm in IDLE and not in its former mode.
    if (mode < CURRENT_POS || mode > BUTTONS) {
        m_Mode = IDLE;
        return Result(QD_ARM_MODE_NOT_SUPPORTED);
    }
    m_Mode = mode;
    ShowMode(mode);
    return Result(QD_ARM_OK);
}

// INTERNAL is kept from callers, who see IDLE in its place.
int32_t CQDSimuApp::GetAcquisitionMode() { return m_Mode == INTERNAL ? IDLE : m_Mode; }

int32_t CQDSimuApp::EndAcquisition()
{
    platform::log("QDSimu::EndAcquisition\n");
    if (m_Verbose)
        debugOut("QDSimu::EndAcquisition\n");
    m_Mode = IDLE;
    ShowMode(IDLE);
    return Result(QD_ARM_OK);
}

int32_t CQDSimuApp::GetCurrentPosition(double* pose, uint8_t* buttons)
{
    platform::log("QDSimu::GetCurrentPosition\n");
    if (m_Verbose)
        debugOut("QDSimu::GetCurrentPosition\n");
    if (!m_Connected) {
        platform::log("Arm not connected!\n");
        return Result(QD_ARM_NOT_CONNECTED);
    }
    // The mode begun here stays on after the call, so later reads skip this step. BeginAcquisition
    // also sets the trigger count back to 0.
    if (m_Mode == IDLE) {
        platform::log("QDSimu::GetCurrentPosition without BeginAcq => BeginAcq(CURPOS)\n");
        if (m_Verbose)
            debugOut("Warning! GetCurrentPosition without BeginAcq => Forcing BeginAcq(CURPOS)\n[\n");
        const int32_t begun = BeginAcquisition(CURRENT_POS);
        if (m_Verbose)
            debugOut("]\n");
        // Returned without Result(), because BeginAcquisition has already traced this code.
        if (begun != QD_ARM_OK)
            return begun;
    }
    // TOUCH_PROBE is not in this list, so in that mode a caller can read the current position here
    // as well as triggered ones through GetTriggeredPosition.
    if (m_Mode == ASYNCHRONOUS || m_Mode == SYNCHRONOUS || m_Mode == BUTTONS) {
        platform::log("QDSimu::GetCurrentPosition in another mode than CURPOS!\n");
        return Result(QD_ARM_OK_BUT_POSITION_UNAVAILABLE);
    }
    return Result(DeliverPosition(false, pose, buttons));
}

int32_t CQDSimuApp::GetTriggeredPosition(double* pose, uint8_t* buttons)
{
    platform::log("QDSimu::GetTriggeredPosition\n");
    // An ended arm gives no more poses, whatever mode was left running.
    if (!m_Connected) {
        platform::log("Arm not connected!\n");
        return Result(QD_ARM_NOT_CONNECTED);
    }
    if (m_Mode != TOUCH_PROBE && m_Mode != ASYNCHRONOUS && m_Mode != SYNCHRONOUS) {
        if (m_Verbose)
            debugOut("QDSimu::GetTriggeredPosition in wrong mode!\n");
        return Result(QD_ARM_FAILED);
    }
    return Result(DeliverPosition(true, pose, buttons));
}

// Shared by both position calls, which check connection and mode first. The pose and the buttons
// are each optional: a null pointer skips that output, but the delay and the step in time still
// take place.
int32_t CQDSimuApp::DeliverPosition(bool triggered, double* pose, uint8_t* buttons)
{
    // A negative delay would be an endless sleep on the original platform: it counts as none.
    if (m_DelayBetweenLines > 0)
        platform::sleepMs(static_cast<uint32_t>(m_DelayBetweenLines));
    // Each call moves the simulated time on, and the pose depends on that time alone. `triggered`
    // selects which of the two paths is evaluated.
    const double t = m_Time.advance();
    m_Pose = triggered ? simu::triggeredPoseAt(t) : simu::currentPoseAt(t);
    if (buttons) {
        // Clicks made during the delay above are still queued on the application's thread.
        // Handling them before the copy lets the caller see the state they lead to.
        pumpMessages();
        CopyButtons(buttons);
    }
    if (pose)
        simu::writePose(m_Pose, pose);
    return QD_ARM_OK;
}

// The caller's array must hold three bytes, one for each button; there is no length to check
// against.
void CQDSimuApp::CopyButtons(uint8_t* buttons)
{
    m_Buttons.copyTo(buttons);
    if (!m_Verbose)
        return;
    bool any = false;
    for (int i = 0; i < kButtonCount; ++i)
        if (buttons[i] == 1) {
            debugOut("Button[%d] is pressed.\n", i);
            any = true;
        }
    if (!any)
        debugOut("No button pressed.\n");
}

// Needs no connection and no mode. With a null pointer it still lets the window's events in, and
// it answers QD_ARM_OK in each case.
int32_t CQDSimuApp::GetButtonState(uint8_t* buttons)
{
    platform::log("QDSimu::GetButtonState\n");
    pumpMessages();
    if (buttons)
        CopyButtons(buttons);
    return QD_ARM_OK;
}

bool CQDSimuApp::GetParameter(const char* name, void* value)
{
    if (!name)
        return false;
    platform::log("QDSimu::GetParameter(%s)\n", name);
    if (m_Verbose)
        debugOut("QDSimu::GetParameter(%s)\n", name);
    const auto is = [name](const char* key) { return std::strcmp(name, key) == 0; };
    const auto refuse = [this] {
        if (m_Verbose)
            debugOut("=> false\n");
        return false;
    };
    // Every known key writes through the pointer: without one it is refused.
    if (!value)
        return refuse();
    // The name decides the type written through the pointer: int32_t for EdgeType, NbButtons and
    // NbTriggers, uint16_t for TriggerDuration, one byte for the mode flags and a const char* for
    // ArmModel. The caller must supply a variable of that size, as nothing here can check it.
    if (is("EdgeType")) {
        *static_cast<int32_t*>(value) = 1;
        if (m_Verbose)
            debugOut("=> true (type 1)\n");
    } else if (is("NbButtons")) {
        *static_cast<int32_t*>(value) = 3;
        if (m_Verbose)
            debugOut("=> true (3 buttons)\n");
    } else if (is("TriggerDuration")) {
        *static_cast<uint16_t*>(value) = m_TriggerDuration;
        if (m_Verbose)
            debugOut("=> true (%u \u00b5s)\n", unsigned{m_TriggerDuration});
    } else if (is("AsynchronousModeSupported") || is("ContinuousModeSupported") || is("SynchronousModeSupported") ||
               is("OneShotModeSupported") || is("OneShootModeSupported")) {
        *static_cast<uint8_t*>(value) = 1;
        if (m_Verbose)
            debugOut("=> true (true)\n");
    } else if (is("NbTriggers")) {
        *static_cast<int32_t*>(value) = m_TriggerCount;
        if (m_Verbose)
            debugOut("=> true (%d)\n", m_TriggerCount);
    } else if (is("ArmModel")) {
        // Static, because the caller receives the pointer itself and uses it after this call has
        // returned.
        static const char model[] = "Arm Simulator";
        *static_cast<const char**>(value) = model;
    } else {
        // "ProbeDiameter" among them: the simulator has no probe.
        return refuse();
    }
    return true;
}

bool CQDSimuApp::SetParameter(const char* name, void* value)
{
    if (!name)
        return false;
    platform::log("QDSimu::SetParameter(%s)\n", name);
    if (m_Verbose)
        debugOut("QDSimu::SetParameter(%s)\n", name);
    const auto is = [name](const char* key) { return std::strcmp(name, key) == 0; };
    // Only these two read through the pointer, so only they are refused without one. AddTrigger
    // and ClearTriggers ignore the value.
    const bool needsValue = is("Verbose") || is("ConsiderAlreadyConnectedAsError");
    if (is("AddTrigger")) {
        ++m_TriggerCount;
    } else if (is("ClearTriggers")) {
        m_TriggerCount = 0;
    } else if (needsValue && value) {
        // Looks at a single byte, so callers pass a one-byte flag; any non-zero value counts as
        // true.
        const bool flag = *static_cast<const uint8_t*>(value) != 0;
        if (is("Verbose"))
            m_Verbose = flag;
        else
            m_ConsiderAlreadyConnectedAsError = flag;
    } else {
        if (m_Verbose)
            debugOut("=> false\n");
        return false;
    }
    // Tests the flag after the change: switching Verbose on already prints this line, and
    // switching it off no longer does.
    if (m_Verbose)
        debugOut("=> true\n");
    return true;
}

bool CQDSimuApp::HasPropertiesWindow() { return true; }

void CQDSimuApp::PropertiesWindow(void* parentWindow)
{
    debugOut("QDSimu::PropertiesWindow\n");
    // The dialog starts from the file, so values held in memory are replaced by the stored ones,
    // even if no dialog can be shown afterwards.
    ReadSimulatorIni();
    if (!onGuiThread()) {
        platform::log("QDSimu::PropertiesWindow: no window without the application's thread\n");
        return;
    }
    CQD_DialogProperties dialog(m_TriggerDuration, m_DelayBetweenLines, static_cast<QWidget*>(parentWindow));
    if (dialog.exec() == QDialog::Accepted) {
        // The duration is kept in 16 bits, so only 0 to 65535 pass unchanged: 70000 becomes 70000
        // - 65536 = 4464, and that is also the value written to the file.
        m_TriggerDuration = static_cast<uint16_t>(dialog.m_TriggerDuration);
        m_DelayBetweenLines = dialog.m_DelayBetweenLines;
        WriteSimulatorIni();
    }
    debugOut("=> Closed\n");
}

void CQDSimuApp::ReadSimulatorIni()
{
    const simu::SimuSettings settings = simu::readSimulatorIni(simu::simuIniPath(m_IniFolder));
    m_TriggerDuration = settings.triggerDuration;
    m_DelayBetweenLines = settings.delayBetweenLines;
}

void CQDSimuApp::WriteSimulatorIni()
{
    // A failed write is only logged. The new values stay in use until the settings are next read,
    // by BeginArm or by opening the properties.
    if (!simu::writeSimulatorIni(simu::simuIniPath(m_IniFolder), {m_TriggerDuration, m_DelayBetweenLines}))
        platform::log("QDSimu: the settings could not be written\n");
}

void CQDSimuApp::ShowMode(int32_t mode)
{
    CQD_DialogSimulArm* window = m_Window.load();
    // Widgets may only be touched on the application's thread. A mode change from another thread
    // leaves the window's text as it was.
    if (window && onGuiThread())
        window->SetModeText(QString::fromUtf8(simuModeName(mode)));
}

// The window lives on the application's thread; a host without a widget application gets no
// window (and no pressed buttons).
void CQDSimuApp::StartButtonWindow()
{
    // A window that already exists is kept, so a repeated start does not open a second one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || m_Window.load())
        return;
    auto create = [this] {
        // Checked again because this may run later from the event queue: the arm may have ended by
        // then, or another queued call may have made the window first.
        if (!m_RunFlag || m_Window.load())
            return;
        auto* window = new CQD_DialogSimulArm(&m_Buttons);
        // Takes the mode as it is now, which may have been begun while the creation was still
        // queued.
        window->SetModeText(QString::fromUtf8(simuModeName(m_Mode)));
        window->show();
        // Stored last, so that other threads see the pointer only once the window is set up and
        // shown.
        m_Window = window;
    };
    // On another thread the creation is only queued, so BeginArm can return QD_ARM_OK before the
    // window exists.
    if (onGuiThread())
        create();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), create, Qt::QueuedConnection);
}

void CQDSimuApp::DestroyButtonWindow()
{
    // Taking the pointer and clearing it in one step means that a second call gets null, and
    // deleting null does nothing.
    CQD_DialogSimulArm* window = m_Window.exchange(nullptr);
    delete window;
    // With the window gone no release event can follow, so a button held at that moment would
    // otherwise read as pressed in the next session.
    m_Buttons.releaseAll();
}

// Run flag cleared here, window pointer cleared by the window's thread: the arm ends only
// once its window is gone.
void CQDSimuApp::StopButtonWindow()
{
    // Cleared before the pointer is tested: a creation that is still queued then finds the flag
    // down and makes no window after the arm has ended.
    m_RunFlag = false;
    if (!m_Window.load())
        return;
    if (onGuiThread()) {
        DestroyButtonWindow();
        return;
    }
    // The window has to be deleted on its own thread, so the deletion is queued there and the loop
    // below watches the pointer. Its limit is 5000 pauses of 1 ms, about 5 seconds.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { DestroyButtonWindow(); },
                              Qt::QueuedConnection);
    // Bounded, so that a blocked application thread cannot hang the host.
    for (int waited = 0; m_Window.load() && waited < 5000; ++waited)
        platform::sleepMs(1);
}
