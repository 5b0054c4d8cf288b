// The Torvik driver core: start-up, the reset sequence over either family, and the position read.
#include "torvik/link/arm_driver.h"
#include "platform/ui_text.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_host.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/reference_frame.h"
#include "torvik/link/serial_port.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/torvik_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace torvik {
namespace {

// Prepares the driver, resets an arm on a packet or serial connection and turns its frames into a
// 4 by 4 pose with an event value. InitArmDriver comes first, then a reset, then the reads. The
// entry points ResetEncoder, LeggeQuota and ReadArmPose claim the busy flag and pass on to
// functions that do not, which lets ResetArmCore run a second time inside a full reset. Status,
// driver state, reading and active record are single shared objects, so a step often acts through
// what an earlier one left in them. Time comes from armClock(), which can be replaced.
constexpr uint32_t kWaitingSleepMs = 10;
constexpr uint32_t kAutodetectShowMs = 5000;
constexpr int kSlowReadMs = 5;
constexpr int kDefaultWrapThreshold = 5000;

ArmClock g_systemClock;
ArmClock* g_clock = &g_systemClock;
bool g_driverBuild = false;
bool g_autodetectAvailable = true;

// Marks the core busy for the scope of a read or reset.
class BusyScope {
public:
    // Takes the flag only when it is free. It is no lock: a caller that finds it taken gets
    // kDriverBusy at once instead of waiting.
    BusyScope() : entered_(GetDriverState().busy == 0) { GetDriverState().busy += entered_ ? 1 : 0; }
    ~BusyScope()
    {
        // Only the scope that took the flag clears it, so a refused nested call does not release
        // the outer one.
        if (entered_)
            GetDriverState().busy = 0;
    }
    bool entered() const { return entered_; }

private:
    bool entered_;
};

// The inputs are active low: a byte of 0xFE has bit 0 clear, so button 1 is down and the others
// are up.
bool pressed(uint8_t byte, int bit) { return (byte & (1 << bit)) == 0; }

bool socketLink() { return GetArmStatus()->linkKind == kLinkSocket; }

void box(const std::u16string& text, const char16_t* caption, unsigned icon)
{
    platform::messageBox(nullptr, text, caption, platform::MB_OK | icon);
}

const std::u16string& store() { return GetArmStatus()->settingsStore; }

// The three temperatures the chain uses: the arm's, or the ambient temperature three times.
std::array<double, 3> chainTemperatures()
{
    const ArmRecord& r = GetActiveArmRecord();
    if (r.useArmTemperatures)
        return r.armTemperatures;
    const double t = r.ambientTemperature;
    return {t, t, t};
}

void poseFromJoints(double pose[16])
{
    const ArmRecord& r = GetActiveArmRecord();
    // The chain works on a copy of the kinematic values, so the active record keeps its own.
    std::array<float, kMaxKinematicValues> k = r.kinematics;
    ArmForwardKinematics(r, k.data(), GetArmReading().joints.data(), chainTemperatures(), pose);
}

void copyPose(const double from[16], double to[16]) { std::memcpy(to, from, sizeof(double) * 16); }

// The joints outside their limits, as a mask (only joints of the factory record's axis count
// whose limits are not (0, 0)).
int limitsMaskOf()
{
    const ArmRecord& factory = GetFactoryArmRecord();
    double angles[kMaxAxes] = {};
    // Without joint angles no joint is reported as outside its limits.
    if (GetJointAnglesRad(angles) != 0)
        return 0;
    int mask = 0;
    const int n = std::clamp(factory.axisCount, 0, kMaxAxes);
    for (int j = 0; j < n; ++j) {
        const auto& limits = factory.jointLimits[size_t(j)];
        // Limits of (0, 0) mean that the joint is not checked.
        if (limits[0] == 0 && limits[1] == 0)
            continue;
        // The angles are in radians and the limits in degrees. With limits of -90 and 90, joint 2
        // at 95 degrees sets bit 2 and adds 4 to the mask; exactly 90 is still inside.
        const double degrees = angles[j] * kDegreesPerRadian;
        if (degrees < limits[0] || degrees > limits[1])
            mask |= 1 << j;
    }
    return mask;
}

// The packet family's part of the reset up to the axis configuration; `referenced` tells the
// arm's encoders are already referenced, `t0` the time of the configuration.
int resetPacketArm(int type, bool& referenced, uint32_t& t0)
{
    ArmStatus& s = *GetArmStatus();
    ArmIdentity identity;
    if (const int r = ReadArmFirmwareInfo(identity); r != kArmOk)
        return r;
    // The first four characters of the factory record's name are the serial number the TAB was
    // made for.
    const std::u16string serial = GetFactoryArmRecord().name.substr(0, 4);
    if (serial != platform::fromUtf8(identity.serial)) {
        // A TAB of another arm would read wrong positions: the reset stops here.
        box(u"TAB file (" + serial + u") " + LoadLangString(kTextTabOfAnotherArm) + u" " +
                platform::fromUtf8(identity.serial),
            u"QuendaArm", platform::MB_ICONERROR);
        ChiudePorta();
        return kResetOtherArm;
    }
    s.firmware = firmwareNumberOf(identity.firmware);
    // The character / comes just before 0 in ASCII, so this accepts a serial that starts in the
    // range from / to 9.
    s.vantorModel =
        !identity.serial.empty() && (std::isdigit(uint8_t(identity.serial[0])) || identity.serial[0] == '/');
    ArmRecord& active = GetActiveArmRecord();
    // The levels are written only when one of the four differs from the active record, which
    // spares the arm a write at each reset. A failed read leaves them alone.
    if (s.firmware >= 15) {
        uint8_t levels[4];
        if (ReadArmBatteryLevels(levels) == kArmOk) {
            bool differ = false;
            for (size_t i = 0; i < 4; ++i)
                differ |= levels[i] != active.batteryBytes[i];
            if (differ)
                WriteArmBatteryLevels();
        }
    }
    s.limitsOption = ProfileReadInt(u"Options", u"Limits", 1, store());
    s.autodetectOption = ProfileReadInt(u"Options", u"Autodetect", 1, store());
    if (GetFactoryArmRecord().probeAutodetect) {
        uint8_t capabilities = 0;
        ReadArmCapabilities(capabilities);
        // Autodetection needs three consents: the factory record, the arm's capability bit and the
        // stored option. capabilities starts at 0, so a read that fails and leaves it untouched
        // counts as not available.
        if (!(capabilities & kCapabilityProbeAutodetect)) {
            box(platform::trText("TorvikLink", "_Autodetect not available on the arm"), u"QuendaArm", platform::MB_ICONINFORMATION);
            s.autodetectOption = 0;
        } else if (type == kResetRest) {
            box(platform::trText("TorvikLink", "_Autodetect disabled for rest reset"), u"QuendaArm", platform::MB_ICONINFORMATION);
            s.currentProbe = 0;
            s.autodetectOption = 0;
        }
    } else {
        s.autodetectOption = 0;
    }
    // The program-wide switch comes last and overrides whatever the record, the arm and the
    // settings allowed.
    if (!g_autodetectAvailable)
        s.autodetectOption = 0;
    RefreshArmAdcReferences();
    if (s.autodetectOption) {
        s.currentProbe = 1;
        ArmRecord& first = *GetProbeProfileRecord(0);
        // An empty first profile is filled from the factory record and marked; otherwise the
        // active record is taken from the profile. Either way both hold the same data afterwards.
        if (first.probeName.empty()) {
            CopyArmRecord(active, GetFactoryArmRecord());
            active.markResetMemory = 1;
            CopyArmRecord(first, active);
        } else {
            CopyArmRecord(active, first);
        }
        s.sphereDiameter =
            std::atof(platform::toUtf8(ProfileReadString(u"Data", u"SphereDiameter", u"0", store())).c_str());
    } else {
        LoadProbeSettings();
    }
    s.autodetectState = 0;
    s.buttons = 0;
    s.frozen = 0;
    s.probeCheckPending = 1;
    if (ConfigureArmAxes(referenced) != kArmOk) {
        ChiudePorta();
        return kResetFailed;
    }
    uint16_t references[3];
    if (ReadArmAdcReferences(references) == kArmOk) {
        ArmReading& reading = GetArmReading();
        // Example: a reference of 1000 gives 9.615 - 6.7 = 2.915, divided by 1024 about 0.00285
        // per step. The probe factor for the same reference would be 5 / 2.915, about 1.72. If the
        // references cannot be read, the earlier scales stay.
        for (size_t i = 0; i < 3; ++i)
            reading.temperatureScales[i] = (9.615 - references[i] * 0.0067) / 1024;
        if (s.autodetectOption)
            s.probeFactor = 5 / (9.615 - references[2] * 0.0067);
    }
    // Taken right after the axes were configured; reopenAfterFullReset counts the settling time
    // from here.
    t0 = armClock().milliseconds();
    return kDriverOk;
}

// The full reset's dialogs: the ambient temperature and the reference marks.
int resetDialogs()
{
    ArmRecord& active = GetActiveArmRecord();
    ArmStatus& s = *GetArmStatus();
    if (active.temperatureCompensation && active.useArmTemperatures == 0) {
        active.ambientTemperature = ProfileReadInt(u"Temperature", u"Value", 21, kArmStore);
        // With the reference-mark dialog to come, the separate question is left out, since that
        // dialog asks for the temperature too. An unanswered question keeps the stored value, 21
        // when none is stored.
        if (!active.resetDialog) {
            if (const std::optional<int> t = armHost().askTemperature(active.ambientTemperature, languageOffset())) {
                active.ambientTemperature = *t;
                ProfileWriteInt(u"Temperature", u"Value", *t, kArmStore);
            }
        }
    }
    if (!active.resetDialog)
        return kDriverOk;
    ReferenceMarkRequest request;
    request.languageOffset = languageOffset();
    request.tabPath = GetTabState().path;
    request.temperatureCompensation = active.temperatureCompensation;
    request.useArmTemperatures = active.useArmTemperatures;
    request.ambientTemperature = active.ambientTemperature;
    // LoadProbeSettings runs here only without autodetection; its result tells the dialog about
    // the probe choice.
    request.probeChoice = s.autodetectOption ? 1 : LoadProbeSettings();
    request.currentProbe = s.currentProbe;
    const ReferenceMarkResult marks = armHost().runReferenceMarks(request);
    if (!marks.confirmed) {
        ChiudePorta();
        // The dialog's own code is passed on when it has one, so the caller can tell a failure
        // from a plain cancel.
        return marks.code != 0 ? marks.code : kResetMarksCancelled;
    }
    active.ambientTemperature = marks.temperature;
    ProfileWriteInt(u"Temperature", u"Value", marks.temperature, kArmStore);
    // With autodetection the probe is not the user's choice, so the stored tool stays as it was.
    if (!s.autodetectOption) {
        s.currentProbe = marks.probe;
        ProfileWriteInt(u"Tools", u"toolInUse", marks.probe, store());
    }
    return kDriverOk;
}

// Closes and re-opens the link once the arm has settled, then resets again.
int reopenAfterFullReset(uint32_t t0)
{
    TabState& tab = GetTabState();
    // The loaded flag and port name are kept before closing and used again afterwards, so the
    // result does not depend on what closing does to them.
    const bool loaded = tab.loaded;
    const std::string port = GetArmLink().portName;
    ChiudePorta();
    // Unsigned subtraction stays right when the millisecond counter wraps. Only the rest of the
    // time is slept: after 3000 ms, kResetSettleMs less 3000. On the serial path t0 is 0, so the
    // whole clock value counts as elapsed.
    const uint32_t elapsed = armClock().milliseconds() - t0;
    if (elapsed < kResetSettleMs) {
        PostArmStatusText(LoadLangString(kTextWaiting) + u" " + LoadLangString(kTextTemperatureCompensation) + u".");
        armClock().sleep(kResetSettleMs - elapsed);
    }
    AprePorta(port.c_str());
    // The repeat type skips the dialogs and the re-opening, so the nesting ends after one level.
    if (const int r = ResetArmCore(kResetRepeat); r != kDriverOk)
        return r;
    GetArmStatus()->resetDone = 1;
    GetDriverState().socketFailures = 0;
    tab.loaded = loaded;
    return kDriverOk;
}

// The replacement TAB of the exchange by button 2: only its kinematics are taken, and only when
// its zero offsets are the active record's.
void exchangeTab(const std::u16string& path)
{
    // A status of 0 ends the exchange without a message; a file that is there but cannot be opened
    // is reported.
    if (QueryFileStatus(path) == 0)
        return;
    platform::FileStream file(platform::nativePath(path), false);
    if (!file.isOpen()) {
        box(platform::trText("TorvikLink", "Non posso aprire il file"), u"QuendaArm", platform::MB_ICONERROR);
        return;
    }
    // The reader also fills the profile table and the TAB state: those of the loaded TAB stay.
    std::array<ArmRecord, kMaxProbeProfiles> profiles;
    // The table, the TAB state and two status fields are saved before the reader runs and put back
    // whether it succeeds or not, so a refused file leaves the loaded TAB in force.
    for (int i = 0; i < kMaxProbeProfiles; ++i)
        profiles[size_t(i)] = *GetProbeProfileRecord(i);
    const TabState tab = GetTabState();
    const ArmStatus status = *GetArmStatus();
    ArmRecord scratch;
    int read = kTabRefused;
    {
        platform::Archive archive(platform::Archive::Mode::Load, file);
        read = ReadTabFile(archive, scratch);
    }
    for (int i = 0; i < kMaxProbeProfiles; ++i)
        *GetProbeProfileRecord(i) = profiles[size_t(i)];
    GetTabState() = tab;
    GetArmStatus()->batteryThresholds = status.batteryThresholds;
    GetArmStatus()->tabVersion = status.tabVersion;
    if (read != kTabOk) {
        box(platform::trText("TorvikLink", "Il file TAB non è corretto"), u"QuendaArm", platform::MB_ICONERROR);
        return;
    }
    ArmRecord& active = GetActiveArmRecord();
    // axisCount + 1 offsets, as many as the record holds.
    const int offsets = std::clamp(active.axisCount + 1, 0, kMaxAxes);
    const bool compatible =
        std::equal(scratch.zeroOffsets.begin(), scratch.zeroOffsets.begin() + offsets, active.zeroOffsets.begin());
    if (!compatible) {
        box(platform::trText("TorvikLink", "_The TAB file isn't compatible"), u"torvik.dll", platform::MB_ICONERROR);
        return;
    }
    // Model type 1 has 6 values per joint and the others 4. With 6 axes that makes 6 * 7 = 42 or 4
    // * 7 = 28, cut to what the record can hold. The model type is the new file's, the axis count
    // the active record's.
    const int values = std::min((scratch.modelType == 1 ? 6 : 4) * (std::clamp(active.axisCount, 0, kMaxAxes) + 1),
                                kMaxKinematicValues);
    std::copy(scratch.kinematics.begin(), scratch.kinematics.begin() + values, active.kinematics.begin());
    // The path is stored only after a successful exchange, so the next chooser starts from a file
    // that was accepted.
    ProfileWriteString(u"DIR", u"path", path, store());
}

void openTabChooser()
{
    DriverState& d = GetDriverState();
    // The flag makes reads that arrive while the chooser is open end early in tabExchange. It is
    // cleared together with the hold time, so the next press is timed from its own start.
    d.chooserOpen = 1;
    const std::optional<std::u16string> chosen =
        armHost().chooseTabFile(ProfileReadString(u"DIR", u"path", u"", store()));
    if (chosen)
        exchangeTab(*chosen);
    d.holdStart = 0;
    d.chooserOpen = 0;
}

// The double press of button 1 with the fourth input on a triggered probe enables its channel.
void doublePress(uint8_t first, uint8_t second)
{
    DriverState& d = GetDriverState();
    // Works by consecutive reads: the first with both inputs down counts, the next one enables the
    // channel, and a read with either input up starts over.
    if (pressed(second, 1) && pressed(first, 0)) {
        if (d.doublePressCount > 0)
            EnableArmChannel(0);
        else
            ++d.doublePressCount;
    } else {
        d.doublePressCount = 0;
    }
}

void storeRead(const double pose[16], int event)
{
    DriverState& d = GetDriverState();
    d.lastEvent = event;
    // The stored pose and event are what later reads return while the driver is frozen, waits for
    // a probe or misses a wireless frame.
    copyPose(pose, d.lastPose);
    ArmStatus& s = *GetArmStatus();
    const int duration = int(armClock().milliseconds() - d.readStart);
    // Only a new longest read gets here, so the message is not repeated for equally slow reads. It
    // needs 5 ms or more and is left out in the driver build.
    if (duration > s.maxReadTime) {
        s.maxReadTime = duration;
        if (duration >= kSlowReadMs && !g_driverBuild)
            PostArmStatusText(u"! timeout " + platform::fromUtf8(std::to_string(duration)) + u"ms");
    }
}

// The lighter read of the autodetect wait: pose and buttons, nothing stored as the last pose.
int readArmPose(double pose[16], int* event)
{
    DriverState& d = GetDriverState();
    ArmStatus& s = *GetArmStatus();
    if (g_driverBuild)
        s.hostActivity = 1;
    if (const int r = ReadArmFrame(); r < 0) {
        // A missed frame ends the read on a cable. On a socket the last pose and event are
        // returned instead, until the failures exceed kMaxSocketFailures.
        if (!socketLink()) {
            s.resetDone = 0;
            return r;
        }
        if (++d.socketFailures > kMaxSocketFailures)
            return kPoseSocketTimeouts;
        *event = d.lastEvent;
        copyPose(d.lastPose, pose);
        return kDriverOk;
    }
    poseFromJoints(pose);
    const ArmReading& reading = GetArmReading();
    const int buttons = (pressed(reading.firstButtons, 0) ? kEventButton1 : 0) +
        (pressed(reading.firstButtons, 1) ? kEventButton2 : 0) +
        (pressed(reading.secondButtons, 0) ? kEventButton3 : 0);
    s.buttons = buttons;
    *event = buttons;
    if (GetActiveArmRecord().triggeredProbe)
        doublePress(reading.firstButtons, reading.secondButtons);
    return kDriverOk;
}

// The autodetect waiting state (no probe mounted): the lighter read, the window's countdown.
int autodetectWaiting(double pose[16], int* event)
{
    ArmStatus& s = *GetArmStatus();
    DriverState& d = GetDriverState();
    int ignored = 0;
    double read[16];
    if (const int r = readArmPose(read, &ignored); r < 0)
        return r;
    *event = 0;
    // The fresh pose is dropped and the last stored one returned with no event, so a host sees the
    // arm stand still while no probe is mounted.
    copyPose(d.lastPose, pose);
    armClock().sleep(kWaitingSleepMs);
    // The window counts whole seconds down from 5: 2300 ms after the start it shows 5 - 2 = 3.
    armHost().showAutodetectState(1, 5 - int(d.readStart - uint32_t(s.autodetectStart)) / 1000);
    // While no probe is mounted the start time moves along, so the countdown runs only from the
    // moment one is seen. After more than 5000 ms state 2 ends the waiting.
    if (s.probeId >= kNoProbeMounted) {
        s.autodetectStart = int(d.readStart);
    } else if (d.readStart - uint32_t(s.autodetectStart) > kAutodetectShowMs) {
        s.buttons = 0;
        s.autodetectState = 2;
        armHost().showAutodetectState(0, 0);
    }
    return kDriverOk;
}

// The TAB exchange's handling of button 2; true when the read ends here (`stored` tells whether
// the pose and event are stored first).
bool tabExchange(bool down, int& event, bool& stored)
{
    DriverState& d = GetDriverState();
    stored = false;
    if (d.chooserOpen)
        return true;
    const uint32_t now = armClock().milliseconds();
    if (down && d.holdStart == 0) {
        // 0 means that no press is being timed, so a press that starts at clock value 0 is noted
        // as 1.
        d.holdStart = now == 0 ? 1 : now;
        return true;
    }
    const bool held = d.holdStart != 0;
    // The chooser opens once the hold is longer than kTabExchangeHoldMs. The read then goes on as
    // a normal one, now with the exchanged kinematics in the active record.
    if (held && now - d.holdStart > kTabExchangeHoldMs) {
        openTabChooser();
        return false;
    }
    // Still held but not long enough: the pose is stored and no event reported, because it is not
    // yet known whether this is a click or a hold.
    if (down) {
        event = 0;
        stored = true;
        return true;
    }
    // Let go before the limit, so it was an ordinary click of button 2, reported on release.
    if (held) {
        event = kEventButton2;
        d.holdStart = 0;
        return true;
    }
    return false;
}

// The host drivers' step after the joint limits: true when the read ends here with `event`.
bool driverLimitsStep(int& event)
{
    ArmStatus& s = *GetArmStatus();
    DriverState& d = GetDriverState();
    // At most one sound per alarm period. A request made in between stays set and is played once
    // the period is over.
    if (d.readStart - d.lastSoundTime > kAlarmPeriodMs) {
        d.lastSoundTime = d.readStart;
        if (s.soundRequest) {
            s.soundRequest = 0;
            armHost().playAlarmSound();
        }
    }
    armHost().updateBatteryWindow();
    if (!(s.limitsDefined && GetArmReading().limitsArmed))
        return false;
    armHost().updateLimitsWindow(s.limitsMask);
    // While a joint is out of its limits the read ends with the limits event alone, so button
    // presses do not reach the host.
    if (s.limitsMask != 0) {
        s.limitsActive = 1;
        event += kEventLimits;
        return true;
    }
    // Runs once, on the first read after all joints are back inside. A trigger still held at that
    // moment gets its own event.
    if (s.limitsActive) {
        s.limitsActive = 0;
        const ArmRecord& active = GetActiveArmRecord();
        if (active.triggeredProbe)
            EnableArmChannel(0);
        if ((active.scannerTriggerEcu || active.scannerTriggerProbe) && pressed(GetArmReading().firstButtons, 0)) {
            event += kEventLimitsCleared;
            if (active.connection != kConnectionPacket)
                EnableArmChannel(0);
        }
    }
    return false;
}

// Button 2 in the host drivers: once a press, or for two-button probes by the press's length.
void driverButton2(bool down, int& event)
{
    ArmStatus& s = *GetArmStatus();
    const uint32_t now = GetDriverState().readStart;
    if (!GetActiveArmRecord().twoButtonProbe) {
        // The event is given on the change from up to down; holding the button gives nothing more.
        if (down && !s.button2Pressed)
            event += kEventButton2;
        s.button2Pressed = down ? 1 : 0;
        return;
    }
    if (down) {
        if (!s.button2Pressed) {
            s.button2Since = int(now);
            s.button2Pressed = 1;
            // A long press is reported once while the button is still down, with a beep so the
            // user knows to let go. The flag then keeps the release from reporting it a second
            // time.
            s.button2LongReported = 0;
        } else if (now - uint32_t(s.button2Since) > kLongPressReportMs && !s.button2LongReported) {
            event += kEventButton3;
            armHost().beep();
            s.button2LongReported = 1;
        }
        return;
    }
    if (s.button2Pressed) {
        // A release within kShortPressMs is button 2. A longer press that was not yet reported
        // counts as button 3, so no press is lost between the two limits.
        if (!s.button2LongReported)
            event += now - uint32_t(s.button2Since) <= kShortPressMs ? kEventButton2 : kEventButton3;
        s.button2LongReported = 0;
        s.button2Pressed = 0;
    }
}

int leggeQuota(double pose[16], int* event)
{
    ArmStatus& s = *GetArmStatus();
    DriverState& d = GetDriverState();
    // This time serves the whole read: the autodetect countdown, the alarm period, the length of
    // button 2 and the read's duration are all measured from it.
    d.readStart = armClock().milliseconds();
    if (g_driverBuild) {
        s.hostActivity = 1;
        // The pump may run host code that calls the driver again; the busy flag is set here, so
        // such a call gets kDriverBusy.
        armHost().pumpMessages();
    }
    if (s.frozen) {
        *event = 0;
        copyPose(d.lastPose, pose);
        armClock().sleep(kWaitingSleepMs);
        return kDriverOk;
    }
    if (s.autodetectOption) {
        // -1 is a cancelled wait: it is reported to the host once and the state goes back to 0.
        if (s.autodetectState == -1) {
            s.autodetectState = 0;
            return kReadAutodetectCancelled;
        }
        if (s.autodetectState == 1)
            return autodetectWaiting(pose, event);
    }
    if (const int r = ReadArmFrame(); r < 0) {
        // On a cable one failed frame closes the port, and a new reset is needed. A socket is
        // given up only after more than kMaxSocketFailures failures.
        if (!socketLink()) {
            ChiudePorta();
            s.resetDone = 0;
            return r;
        }
        if (++d.socketFailures > kMaxSocketFailures) {
            ChiudePorta();
            return kReadSocketClosed;
        }
        *event = d.lastEvent;
        copyPose(d.lastPose, pose);
        PostArmStatusText(u"_wireless timeout error");
        if (g_driverBuild)
            armHost().showTrayBalloon(u"QuendaArm dll", platform::trText("TorvikLink", "_wireless timeout error"), kBalloonWarning, 10000);
        return kDriverOk;
    }
    // A good frame ends the run of failures, so scattered losses do not add up to a closed link.
    d.socketFailures = 0;
    // Done before the pose is computed, so that a probe recognised in this frame can already count
    // for it.
    if (s.autodetectOption)
        AutodetectProbe(d.readStart);
    poseFromJoints(pose);
    int e = 0;
    // With the option off the mask is 0 rather than left as it was, so a limit alarm that is still
    // active gets cleared.
    if (s.limitsDefined && GetArmReading().limitsArmed)
        s.limitsMask = s.limitsOption ? limitsMaskOf() : 0;
    if (g_driverBuild && driverLimitsStep(e)) {
        *event = e;
        return kDriverOk;
    }

    const ArmRecord& active = GetActiveArmRecord();
    const ArmReading& reading = GetArmReading();
    if (active.option7) {
        bool stored = false;
        if (tabExchange(pressed(reading.firstButtons, 1), e, stored)) {
            if (stored)
                storeRead(pose, e);
            *event = e;
            return kDriverOk;
        }
    }
    if (pressed(reading.firstButtons, 0)) {
        e += kEventButton1;
        // On a triggered probe the first read of a press fetches a second frame and uses its pose.
        // reReadDone keeps this to once per press and is cleared on release.
        if (active.triggeredProbe && !d.reReadDone) {
            d.reReadDone = 1;
            if (const int r = ReadArmFrame(); r < 0)
                return r;
            poseFromJoints(pose);
        }
        // Needs the final pose, so it comes after the second frame.
        if (active.approachDirection && GetArmLink().portChosen)
            CompensateProbeRadius(pose, active.probeRadius);
        if (active.scannerTriggerEcu || active.scannerTriggerProbe) {
            e += kEventScannerTrigger;
            if (active.connection != kConnectionPacket)
                EnableArmChannel(0);
        }
    } else {
        d.reReadDone = 0;
    }
    if (g_driverBuild)
        driverButton2(pressed(reading.firstButtons, 1), e);
    else if (pressed(reading.firstButtons, 1))
        e += kEventButton2;
    if (active.option5 && pressed(reading.firstButtons, 7))
        e += kEventButton3;
    if (reading.extraButtonByte) {
        if (active.button3 && pressed(reading.secondButtons, 0))
            e += kEventButton3;
        if (active.triggeredProbe)
            doublePress(reading.firstButtons, reading.secondButtons);
    }
    storeRead(pose, e);
    *event = e;
    return kDriverOk;
}

} // namespace

uint32_t ArmClock::milliseconds() { return platform::tickCount(); }

void ArmClock::sleep(uint32_t ms) { platform::sleepMs(ms); }

// The clock is not owned: it must outlive its use here. Null brings the system clock back.
void setArmClock(ArmClock* clock) { g_clock = clock ? clock : &g_systemClock; }

ArmClock& armClock() { return *g_clock; }

void setDriverBuild(bool on) { g_driverBuild = on; }

bool isDriverBuild() { return g_driverBuild; }

void setProbeAutodetectAvailable(bool available) { g_autodetectAvailable = available; }

void ComputeReadPose(double pose[16]) { poseFromJoints(pose); }

int JointLimitsMask() { return limitsMaskOf(); }

void EvaluateDoublePress()
{
    const ArmReading& reading = GetArmReading();
    doublePress(reading.firstButtons, reading.secondButtons);
}

DriverState& GetDriverState()
{
    // Created at the first call and shared by the whole process.
    static DriverState d;
    return d;
}

void InitArmDriver()
{
    ArmStatus& s = *GetArmStatus();
    // The settings store is set first; it stays in force until something else, such as a loaded
    // TAB, names another.
    s.settingsStore = std::u16string(kWizardSettingsStore);
    SetLanguageOffset(ProfileReadInt(u"Language", u"Code", 0, kArmStore));
    // A USB library that cannot be loaded is reported, but start-up goes on, as serial and socket
    // links do not need it.
    if (const int r = LoadUsbApi(); r != kUsbLoaded)
        box(platform::withArgument(platform::trText("TorvikLink", "_error loading mpusbapi.dll (%1)"), platform::fromUtf8(std::to_string(r))), u"QuendaArm",
            platform::MB_ICONERROR);
    ArmLink& link = GetArmLink();
    // -1 stands for no device and no socket, so that nothing looks open before a port has been
    // chosen.
    link.usbDeviceIndex = -1;
    link.socketState = -1;
    link.com.reset();
    link.socket = -1;
    GetTabState().loaded = false;
    s.portChosen = link.portChosen = 0;
    s.tabAccepted = 0;
    s.resetDone = 0;
    s.frozen = 0;
    s.autodetectState = 0;
    GetArmReading().limitsArmed = 0;
    s.limitsDefined = 0;
    s.onBattery = 0;
    s.trackerTransformEnabled = 0;
    ReadRotaryTableSettings();
    s.osMajor = 6;
    link.wlanAvailable = DetectWlanAvailable();
    s.wlanAvailable = link.wlanAvailable;
}

int ResetEncoder()
{
    BusyScope busy;
    if (!busy.entered())
        return kDriverBusy;
    GetDriverState().socketFailures = 0;
    const int r = ResetArmCore(kResetFull);
    // The flag is set here, after the core has returned, so a failed reset does not mark the arm
    // as ready.
    if (r == kDriverOk)
        GetArmStatus()->resetDone = 1;
    return r;
}

int ResetArmCore(int type)
{
    ArmRecord& active = GetActiveArmRecord();
    ArmStatus& s = *GetArmStatus();
    const bool packet = active.connection == kConnectionPacket;
    if (!IsArmLinkOpen()) {
        // Packet arms pass on the link's own code, while serial ones give the general failure.
        if (const int r = OpenArmLink(); r != kLinkOk)
            return packet ? r : kResetFailed;
    }
    uint32_t t0 = 0;
    if (packet) {
        bool referenced = false;
        if (const int r = resetPacketArm(type, referenced, t0); r != kDriverOk)
            return r;
        // The encoders already know their position, so the dialogs, the re-opening and the rest of
        // the preparation are skipped even for a full reset.
        if (referenced) {
            if (!s.autodetectOption) {
                LoadProbeSettings();
                ApplySelectedProbe();
            }
            return kDriverOk;
        }
    } else if (SerialResetArm() != kArmOk) {
        // The port is closed so that the next attempt opens it afresh.
        ChiudePorta();
        return kResetSerialShort;
    }
    DriverState& d = GetDriverState();
    d.holdStart = 0;
    d.chooserOpen = 0;
    ArmTransforms& transforms = GetArmTransforms();
    transforms.tableEnabled = 0;
    s.referenceFrameActive = 0;
    // A reference frame or table set up before the reset belongs to the old encoder zero, so both
    // are switched off here.
    ResetReferenceFrame(transforms.frameMatrix, transforms.referencePoint);
    BuildSerialRequest(0);
    GetArmReading().zeroOffsets = active.zeroOffsets;
    if (type == kResetFull)
        if (const int r = resetDialogs(); r != kDriverOk)
            return r;
    // Comes after the dialogs, which may have changed the probe in use.
    if (!s.autodetectOption)
        ApplySelectedProbe();
    int wrap = ProfileReadInt(u"Encoder_offset", u"Value", 0, kArmStore);
    // 0 counts as not set: 5000 is used and written back, so the store shows the value in force.
    if (wrap == 0) {
        wrap = kDefaultWrapThreshold;
        ProfileWriteInt(u"Encoder_offset", u"Value", wrap, kArmStore);
    }
    GetArmReading().wrapThreshold = wrap;
    if (GetActiveArmRecord().rotatingTable == 1)
        CalibrateRotaryTable(0);
    // Last of all, because it closes the port and runs this function again with the repeat type.
    if (type == kResetFull)
        return reopenAfterFullReset(t0);
    return kDriverOk;
}

int LeggeQuota(double pose[16], int* event)
{
    BusyScope busy;
    if (!busy.entered())
        return kDriverBusy;
    int ignored = 0;
    // Hosts may pass null for the event; the inner function writes it without checking, so it gets
    // a local instead.
    return leggeQuota(pose, event ? event : &ignored);
}

int LeggeQuota2(double pose[16], int* event, double* probeDiameter)
{
    // The diameter is filled in before the busy check, so the caller has it even when the read is
    // refused.
    if (probeDiameter)
        *probeDiameter = CurrentProbeDiameter();
    return LeggeQuota(pose, event);
}

int ReadArmPose(double pose[16], int* event)
{
    BusyScope busy;
    if (!busy.entered())
        return kDriverBusy;
    int ignored = 0;
    return readArmPose(pose, event ? event : &ignored);
}

} // namespace torvik
