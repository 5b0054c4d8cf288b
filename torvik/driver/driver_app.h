// CTorvikDLLApp: the driver library's application object, the host hooks of the arm core, and the driver's lock.
//
// One per driver library, made when the library is loaded (`InitInstance`) and ended when it is
// unloaded (`ExitInstance`). Its settings store is named after the library's folder, so every
// folder a host loads the driver from keeps its own settings.
#pragma once

#include "torvik/driver/console_windows.h"
#include "torvik/driver/driver_console.h"
#include "torvik/link/arm_host.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace torvik::driver {

// Language strings of the drivers.
inline constexpr int kTextProbesManagement = 2400;
inline constexpr int kTextProbeManagementNotAvailable = 2434;
inline constexpr int kTextOldTabLayout = 2000;

// Every export and the driver's own threads hold this lock around the core (one thread at a
// time in the core, as it requires).
std::recursive_mutex& driverLock();

// "QuendaArm\DLLprofiles\" and the folder with its separators as ">", trailing one included.
std::u16string driverStoreName(std::u16string_view folder);

class CTorvikDLLApp : public ArmHost {
public:
    CTorvikDLLApp() = default;
    ~CTorvikDLLApp() override;

    // The core's start-up with the folder's settings store; the console and its 500 ms timer
    // when `console` (the 64-bit driver) and `timerThread`.
    bool InitInstance(std::u16string_view libraryFolder, bool console, bool timerThread);
    void ExitInstance();

    bool consoleEnabled() const { return console_ != nullptr; }
    DriverConsole* console() { return console_.get(); }
    bool initDone() const { return initDone_; }

    // The battery window's state: the console's (64-bit driver) or the application object's own
    // (32-bit driver, shown only on a low battery). Under the driver's lock.
    const BatteryWindow* batteryWindow() const { return console_ ? &console_->batteryWindow() : &battery32_; }
    void setBatteryAudioAlarm(bool on);
    void batteryWindowClosed();
    // The autodetect window's OK (a beep while detecting, else the probe accepted) and Cancel
    // (the next read answers -123). Under the driver's lock.
    void acceptAutodetect();
    void cancelAutodetect();
    // Makes the windows on the host's Qt application thread and refreshes them; nothing on another
    // thread or without a Qt application. Called around every export, without the driver's lock.
    void serviceWindows();

    // The probe-management command (32772): its checks, then the dialog, which the driver's
    // window layer supplies (none by default). False when refused.
    bool commandProbesManagement();
    using DialogHandler = std::function<void()>;
    void setProbeManagementDialog(DialogHandler dialog) { probeManagementDialog_ = std::move(dialog); }

    // The hooks.
    void addLogLine(std::u16string_view) override { }
    void showAutodetectState(int show, int secondsLeft) override;
    void showAutodetectWindow() override;
    void showProbesManagement() override;
    void probeSelected(std::u16string_view text) override;
    void showTrayBalloon(std::u16string_view title, std::u16string_view text, int iconKind, int timeoutMs) override;
    void updateBatteryWindow() override;
    void updateLimitsWindow(int limitBits) override;
    void playAlarmSound() override;
    void beep() override { ++beeps_; }

    int alarmsPlayed() const { return alarms_; }
    int beeps() const { return beeps_; }

private:
    void updateTrayIcon();
    void timerLoop();

    std::unique_ptr<DriverConsole> console_;
    BatteryWindow battery32_;
    std::unique_ptr<DriverWindows> windows_; // on the host's Qt application thread
    bool initDone_ = false;
    bool probeManagementOpen_ = false;
    DialogHandler probeManagementDialog_;
    int alarms_ = 0, beeps_ = 0;
    std::thread timer_;
    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    bool stopTimer_ = false;
};

} // namespace torvik::driver
