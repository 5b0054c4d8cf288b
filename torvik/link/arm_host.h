// The host hooks the Torvik core calls back, and the modal windows of the link that the host supplies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik {

// What the three-point dialog gives back: the poses of its points (row-major, position in
// elements 3, 7, 11) and, for the rotary table, the angle of the arm's last axis at each (radians).
struct FramePointsResult {
    bool confirmed = false;
    bool readError = false; // cancelled because the arm could not be read
    double poses[3][16] = {};
    double angles[3] = {};
};

// What the reset's reference-mark dialog is given, and what it answers.
struct ReferenceMarkRequest {
    int languageOffset = 0;
    std::u16string tabPath;
    int temperatureCompensation = 0;
    int useArmTemperatures = 0;
    int ambientTemperature = 0;
    int probeChoice = 0; // the dialog offers the probe profiles
    int currentProbe = 0;
};
struct ReferenceMarkResult {
    bool confirmed = false;
    int code = 0; // cancelled: 0, or the negative code of a failed arm read
    int temperature = 0;
    int probe = 0;
};

// The host application object (the wizard's, or a driver library's). Every hook runs on the
// thread that called into the core; the defaults do nothing (a headless host).
class ArmHost {
public:
    virtual ~ArmHost() = default;
    virtual void addLogLine(std::u16string_view text) { (void)text; }
    virtual void closeWirelessWindow() { }
    virtual void showAutodetectState(int show, int secondsLeft) { (void)show, (void)secondsLeft; }
    virtual void showAutodetectWindow() { }
    virtual void showProbesManagement() { }
    virtual void refreshProbeDisplay() { }
    // The system's default beep (the autodetection's "no probe"); the default is silent.
    virtual void beep() { }
    // A probe profile was applied: "Probe %i (%s)" or "(Factory calibration)". The default logs
    // it as "SELECTED " and the text.
    virtual void probeSelected(std::u16string_view text);

    // What the host drivers add to the position read (see arm_driver.h, setDriverBuild).
    // Dispatches the window messages waiting for the calling thread.
    virtual void pumpMessages() { }
    virtual void showTrayBalloon(std::u16string_view title, std::u16string_view text, int iconKind, int timeoutMs)
    {
        (void)title, (void)text, (void)iconKind, (void)timeoutMs;
    }
    virtual void updateBatteryWindow() { }
    virtual void updateLimitsWindow(int limitBits) { (void)limitBits; }
    // The alarm sound, without waiting.
    virtual void playAlarmSound() { }

    // The arm chooser over the USB and wireless lists. Modal (`modal` true): answers the index of
    // the chosen USB entry, or -1 when cancelled; the default takes the first USB arm. Not modal:
    // shows the lists and answers -1.
    virtual int chooseArm(const std::vector<std::u16string>& usbArms, const std::vector<std::u16string>& wireless,
                          bool modal);
    // The Wi-Fi progress window: calls `connectAttempt` (0 = connected) once a second, at most
    // ten times, and answers whether one succeeded. The default waits without a window.
    virtual bool runWifiProgress(const std::function<int()>& connectAttempt);

    // The three-point dialog (reference frame, mode 0; rotary table, mode 1). The default is a
    // cancelled dialog.
    virtual FramePointsResult takeFramePoints(int mode, int languageOffset);

    // The reset's temperature dialog: the ambient temperature entered, or nothing when
    // cancelled. The default confirms `value`.
    virtual std::optional<int> askTemperature(int value, int languageOffset);
    // The reset's reference-mark dialog. The default confirms the request's temperature and probe.
    virtual ReferenceMarkResult runReferenceMarks(const ReferenceMarkRequest& request);
    // The file-open dialog of the TAB exchange (".tab" files), starting in `initialFolder`: the
    // chosen path, or nothing when cancelled (the default).
    virtual std::optional<std::u16string> chooseTabFile(std::u16string_view initialFolder);
};

// The host the core calls; null restores the headless default. The host is observed, not owned:
// it must outlive its installation.
void setArmHost(ArmHost* host);
ArmHost& armHost();

// Hands a status line to the host's log hook.
void PostArmStatusText(std::u16string_view text);

} // namespace torvik
