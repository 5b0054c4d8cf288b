// The 64-bit driver's console: its tray icon, its timer's view of the host's reads, the battery and limits windows.
//
// The console keeps the state its windows show (icon, tip, balloons, which window is visible and
// what it says) and the timing that decides it; the Qt windows and the tray icon draw it
// (console_windows.h, tray_icon.h). Used under the driver's lock.
#pragma once

#include <string>
#include <vector>

namespace torvik::driver {

// Icon resources: not connected, connected; the Wi-Fi forms.
inline constexpr int kIconNotConnected = 102;
inline constexpr int kIconConnected = 103;
inline constexpr int kIconNotConnectedWifi = 164;
inline constexpr int kIconConnectedWifi = 165;
inline constexpr unsigned kConsoleTimerMs = 500;

struct TrayBalloon {
    std::u16string title, text;
    int iconKind = 0;
    int timeoutMs = 0;
};

struct BatteryWindow {
    bool visible = false;
    std::u16string voltage; // "%.2fV"
    int rangeLow = 0, rangeHigh = 0, position = 0;
    std::u16string status;
    bool audioAlarm = true;
};

// The battery window's rule: shown on battery below the middle threshold, or on request (the
// console's Battery command; the 32-bit driver has none).
void UpdateBatteryWindowState(BatteryWindow& battery, bool requested);

// The probe-autodetect window: detecting (no OK), or the probe found and the seconds left.
struct AutodetectWindow {
    bool visible = false;
    bool detecting = false;
    std::u16string status; // "_detecting..." or "Probe %i  (%s)"
    std::u16string okText; // "OK" or "OK (%i)"
};

class DriverConsole {
public:
    DriverConsole();

    // Every 500 ms: a host that read since the last tick is connected, one that stopped is not.
    void onTimer();
    // The icon for a connected arm, with `tip`.
    void showConnected(std::u16string_view tip);
    void showDisconnected();
    void showBalloon(std::u16string_view title, std::u16string_view text, int iconKind, int timeoutMs);
    void updateBatteryWindow();
    void updateLimitsWindow(int limitBits);
    // Commands of the tray menu. Battery: false (with the not-available box) when the arm has no battery.
    bool commandBattery();
    void commandLimits();

    int iconId() const { return iconId_; }
    const std::u16string& tip() const { return tip_; }
    const std::vector<TrayBalloon>& balloons() const { return balloons_; }
    bool hostActive() const { return hostActive_; }
    const BatteryWindow& batteryWindow() const { return battery_; }
    bool batteryRequested() const { return batteryRequested_; }
    bool limitsWindowVisible() const { return limitsVisible_; }
    // Bit i: the axis-i icon of the limits window is shown.
    int limitIcons() const { return limitIcons_; }
    bool autodetectWindowVisible() const { return autodetect_.visible; }
    const AutodetectWindow& autodetectWindow() const { return autodetect_; }
    void setAutodetectWindowVisible(bool visible) { autodetect_.visible = visible; }
    // The core's autodetect display: hidden when `show` is 0, else the detected probe's texts.
    void showAutodetectState(int show, int secondsLeft);
    void setLimitsAudio(bool on);
    void setBatteryAudioAlarm(bool on) { battery_.audioAlarm = on; }
    // The battery window closed by the user.
    void batteryWindowClosed() { batteryRequested_ = false; battery_.visible = false; }

private:
    void hideWindows();

    int iconId_ = 0;
    std::u16string tip_;
    std::vector<TrayBalloon> balloons_;
    bool hostActive_ = false;
    bool batteryRequested_ = false;
    BatteryWindow battery_;
    bool limitsVisible_ = false;
    int limitIcons_ = 0;
    AutodetectWindow autodetect_;
};

} // namespace torvik::driver
