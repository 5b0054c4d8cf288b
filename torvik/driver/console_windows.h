// The driver's windows on screen: the console frame and the limits, battery and probe-autodetect windows.
//
// Plain Qt windows over the console's state (driver_console.h): they live on the thread that runs
// the host's Qt application, are made the first time an export runs there, and show what the
// state says each time they are refreshed (after every export on that thread and on their own
// timer while the host's event loop runs). A host without a Qt application gets the state only.
// The console frame owns the tray icon and its menu (tray_icon.h).
#pragma once

#include <memory>

namespace torvik::driver {

class CTorvikDLLApp;

// Object names of the controls, for hosts and tests that look the windows up.
inline constexpr const char* kConsoleFrameName = "QuendaArmConsole";
inline constexpr const char* kLimitsWindowName = "QuendaArmLimits";
inline constexpr const char* kBatteryWindowName = "QuendaArmBattery";
inline constexpr const char* kAutodetectWindowName = "QuendaArmAutodetect";
inline constexpr int kLimitIconFirst = 1022; // "icon1022".."icon1029", one per axis
inline constexpr int kLimitsAudioBox = 1031;
inline constexpr int kBatteryVoltage = 1103;
inline constexpr int kBatteryProgress = 1038;
inline constexpr int kBatteryStatus = 1012;
inline constexpr int kBatteryAudioBox = 1040;
inline constexpr int kAutodetectDetecting = 1058;
inline constexpr int kAutodetectDetected = 1059;
inline constexpr int kAutodetectStatus = 1065;

class DriverWindows {
public:
    virtual ~DriverWindows() = default;
    // Shows and hides the windows and sets their texts as the console's state says. On the
    // windows' thread only; when the driver's lock is busy (the worker's step) it does nothing,
    // and the next refresh catches up.
    virtual void refresh() = 0;
    // The library is unloading: the frame is destroyed, not hidden.
    virtual void closeConsole() = 0;
    // Whether the calling thread is the windows' own.
    virtual bool onItsThread() const = 0;
};

// The windows, when the calling thread is the host's Qt application thread; null otherwise.
std::unique_ptr<DriverWindows> OpenDriverWindows(CTorvikDLLApp& app);

// The probe management (the wizard's dialog) as the driver's probe-management command runs it:
// modal on the application's thread, owned by the active window, no main window to refresh, in
// autodetect mode when the arm detects its probes. Runs under the driver's lock, so the core
// has one user while it is open (QuendaArm's worker waits meanwhile).
void InstallProbeManagementDialog(CTorvikDLLApp& app);

} // namespace torvik::driver
