// The console's state: the tray icon and its balloons, the timer's activity rule, the battery and limits windows.
#include "platform/ui_text.h"
#include "torvik/driver/driver_console.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/torvik_settings.h"

#include <cstdio>
#include <string>

namespace torvik::driver {
namespace {

constexpr int kTextBatteryNotAvailableTail = 2313;
constexpr int kTextPowerSupplyConnected = 2460;

// Turns a raw battery reading into text at 51.2 counts per volt, so 512 gives "10.00V".
std::u16string volts(double raw)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fV", raw / 51.2);
    return platform::fromUtf8(text);
}

} // namespace

// Needs the arm status in place, which is why InitInstance runs InitArmDriver first. With
// trayIconCreated set, updateTrayIcon passes new tips on to the console.
DriverConsole::DriverConsole()
{
    ArmStatus& s = *GetArmStatus();
    s.trayIconCreated = 1;
    s.balloonAllowed = 1;
    showDisconnected();
    s.limitsAudio = ProfileReadInt(u"Options", u"LimitsAudio", 0, kArmStore);
}

// Acts only when hostActivity and hostActive_ differ, so a steady state leaves icon and windows
// alone. A host that stops is noticed at the first tick with no read before it, about 500 to 1000
// ms after its last read.
void DriverConsole::onTimer()
{
    ArmStatus& s = *GetArmStatus();
    if (s.hostActivity && !hostActive_) {
        hostActive_ = true;
        BuildTrayTipText();
        showConnected(s.trayText);
    } else if (!s.hostActivity && hostActive_) {
        hostActive_ = false;
        showDisconnected();
        // What the last read left behind is cleared here, as no further read comes to update it.
        s.onBattery = 0;
        s.limitsActive = 0;
        s.soundRequest = 0;
        s.probeCheckPending = 1; // the next autodetection applies the probe again
        hideWindows();
    }
    // Cleared only after both tests, so the next tick sees just the reads made after this one.
    s.hostActivity = 0;
}

void DriverConsole::showConnected(std::u16string_view tip)
{
    const ArmStatus& s = *GetArmStatus();
    // The Wi-Fi icon needs both wlanAvailable and a link other than USB; an arm with Wi-Fi that is
    // connected by cable gets the plain one.
    iconId_ = !s.wlanAvailable || s.linkKind == kLinkUsb ? kIconConnected : kIconConnectedWifi;
    tip_.assign(tip);
}

void DriverConsole::showDisconnected()
{
    const bool wifi = GetArmStatus()->wlanAvailable != 0;
    iconId_ = wifi ? kIconNotConnectedWifi : kIconNotConnected;
    tip_ = wifi ? platform::trText("TorvikDriver", "Quenda Arm not connected (Wi-Fi)") : platform::trText("TorvikDriver", "Quenda Arm not connected");
}

void DriverConsole::showBalloon(std::u16string_view title, std::u16string_view text, int iconKind, int timeoutMs)
{
    if (GetArmStatus()->balloonAllowed)
        balloons_.push_back({std::u16string(title), std::u16string(text), iconKind, timeoutMs});
}

// batteryRequested_ is kept, so a battery window the user asked for can return at the next
// updateBatteryWindow.
void DriverConsole::hideWindows()
{
    limitsVisible_ = false;
    battery_.visible = false;
    autodetect_.visible = false;
}

// The checks run from strongest to weakest: old firmware or missing battery data hides the window
// even when requested, then running on battery shows it if low or requested, and external power
// only if requested.
void UpdateBatteryWindowState(BatteryWindow& battery, bool requested)
{
    ArmStatus& s = *GetArmStatus();
    const auto& t = s.batteryThresholds;
    if (s.firmware < 15 || !s.batteryInfo) {
        battery.visible = false;
        return;
    }
    if (s.onBattery) {
        // A reading equal to the middle threshold does not count as low.
        const bool low = t[1] > s.batteryRaw;
        if (!low && !requested) {
            battery.visible = false;
            return;
        }
        if (!battery.visible) {
            battery.visible = true;
            // The range reaches one count past the outer thresholds: 500 and 700 give 499 to 701.
            battery.rangeLow = int(t[0]) - 1;
            battery.rangeHigh = int(t[2]) + 1;
            battery.position = 0;
        }
        battery.voltage = volts(s.batteryRaw);
        battery.position = int(s.batteryRaw);
        battery.status = FormatBatteryStatus();
        // Asked for again at each update while the battery stays low and the alarm is on.
        if (low && battery.audioAlarm)
            s.soundRequest = 1;
        return;
    }
    if (!requested) {
        battery.visible = false;
        return;
    }
    battery.visible = true;
    battery.voltage = volts(s.batteryRaw);
    battery.position = 0;
    battery.status = LoadLangString(kTextPowerSupplyConnected);
}

void DriverConsole::updateBatteryWindow() { UpdateBatteryWindowState(battery_, batteryRequested_); }

void DriverConsole::showAutodetectState(int show, int secondsLeft)
{
    if (!show) {
        autodetect_.visible = false;
        return;
    }
    const ArmStatus& s = *GetArmStatus();
    autodetect_.visible = true;
    // An id above kMaxProbeProfiles means no probe is found yet; acceptAutodetect uses the same
    // test to refuse the OK.
    autodetect_.detecting = s.probeId > kMaxProbeProfiles;
    if (autodetect_.detecting) {
        autodetect_.status = platform::trText("TorvikDriver", "_detecting...");
        autodetect_.okText = u"OK";
        return;
    }
    // Ids count from 1 and records from 0, so probe 3 reads record 2; id 0 has no record and gets
    // an empty name.
    const std::u16string name = s.probeId >= 1 ? GetProbeProfileRecord(s.probeId - 1)->probeName : std::u16string();
    autodetect_.status = platform::withArguments(platform::trText("TorvikDriver", "Probe %1  (%2)"), {platform::fromUtf8(std::to_string(s.probeId)), name});
    autodetect_.okText = u"OK (" + platform::fromUtf8(std::to_string(secondsLeft)) + u")";
}

void DriverConsole::updateLimitsWindow(int limitBits)
{
    ArmStatus& s = *GetArmStatus();
    // The mask in the status, not limitBits, decides whether the window is shown at all.
    if (s.limitsMask == 0) {
        limitsVisible_ = false;
        return;
    }
    if (s.limitsAudio)
        s.soundRequest = 1;
    limitsVisible_ = true;
    const int axes = GetActiveArmRecord().axisCount;
    limitIcons_ = 0;
    // Bits beyond the arm's axes are dropped: with axisCount 6, limitBits 0x45 keeps bits 0 and 2
    // but loses bit 6.
    for (int i = 0; i < axes && i < kMaxAxes; ++i)
        if (limitBits & (1 << i))
            limitIcons_ |= 1 << i;
}

// Only flips the request; the window itself follows at the next updateBatteryWindow.
bool DriverConsole::commandBattery()
{
    if (GetFactoryArmRecord().batteryType > 0) {
        batteryRequested_ = !batteryRequested_;
        return true;
    }
    platform::messageBox(nullptr, LoadLangString(kTextBattery) + u" " + LoadLangString(kTextBatteryNotAvailableTail),
                         u"QuendaArm DLL", platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

void DriverConsole::commandLimits()
{
    ArmStatus& s = *GetArmStatus();
    s.limitsOption = s.limitsOption ? 0 : 1;
    // Saved in this folder's own store, unlike LimitsAudio, which goes to kArmStore.
    ProfileWriteInt(u"Options", u"Limits", s.limitsOption, s.settingsStore);
}

void DriverConsole::setLimitsAudio(bool on)
{
    ArmStatus& s = *GetArmStatus();
    s.limitsAudio = on ? 1 : 0;
    // Switching off also withdraws a sound already requested; switching on waits for the next
    // updateLimitsWindow to ask for one.
    if (!on)
        s.soundRequest = 0;
    ProfileWriteInt(u"Options", u"LimitsAudio", s.limitsAudio, kArmStore);
}

} // namespace torvik::driver
