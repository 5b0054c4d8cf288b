// The Torvik arm driver core: start-up, the reset sequence, and the position read with its events and tolerances.
//
// Single-instance and process-wide, run on the host's thread: `InitArmDriver`, `AprePorta`,
// `LeggeParametri2`, `ResetEncoder`, then `LeggeQuota` at the host's pace, `ChiudePorta` at the
// end. Poses are 16 doubles in row order (translation in elements 3, 7 and 11). Nothing here
// takes a lock: a host calling from several threads holds one lock around every call. The
// reads and the reset open host windows (`ArmHost`) whose message loops may call back into the
// host: a read or reset entered while another one runs answers kDriverBusy.
#pragma once

#include <cstdint>

namespace torvik {

// Results beside those of the link and the protocol (arm_link.h, arm_protocol.h).
inline constexpr int kDriverOk = 0;
inline constexpr int kResetFailed = -1; // the serial link did not open, or the axis configuration failed
inline constexpr int kResetSerialShort = -2; // the serial reset's answer came short (link closed)
inline constexpr int kResetMarksCancelled = -4; // the reference-mark dialog was cancelled
inline constexpr int kResetOtherArm = -5; // the TAB is the calibration of another arm (link closed)
inline constexpr int kPoseSocketTimeouts = -20; // ReadArmPose: more than five socket failures in a row
inline constexpr int kReadSocketClosed = -28; // LeggeQuota: more than five socket failures, link closed
inline constexpr int kDriverBusy = -50; // entered again while a read or reset runs
inline constexpr int kReadAutodetectCancelled = -123;

// ResetArmCore types.
inline constexpr int kResetFull = 1;
inline constexpr int kResetRest = 0;
inline constexpr int kResetRepeat = -1;

// LeggeQuota's event codes (summed).
inline constexpr int kEventButton1 = 1;
inline constexpr int kEventButton2 = 2;
inline constexpr int kEventButton3 = 4;
inline constexpr int kEventScannerTrigger = 255;
// The host drivers' events: a joint beyond its limits, and a scanner trigger when it comes back.
inline constexpr int kEventLimits = 512;
inline constexpr int kEventLimitsCleared = 256;
// Two-button probes: a press held longer than this reports the third-button event while held.
inline constexpr uint32_t kLongPressReportMs = 1100;
inline constexpr uint32_t kShortPressMs = 1000;
inline constexpr uint32_t kAlarmPeriodMs = 1000;
// Tray balloon icon kinds.
inline constexpr int kBalloonInfo = 1;
inline constexpr int kBalloonWarning = 2;

inline constexpr int kDriverVersion = 4471;
// A full reset re-opens the link no sooner than this after the arm's axis configuration.
inline constexpr uint32_t kResetSettleMs = 6000;
// Holding button 2 longer than this (TAB-exchange arms) opens the TAB chooser.
inline constexpr uint32_t kTabExchangeHoldMs = 2000;
inline constexpr int kMaxSocketFailures = 5;

// The driver's milliseconds and sleeps (the original's multimedia timer); tests install a fake.
class ArmClock {
public:
    virtual ~ArmClock() = default;
    virtual uint32_t milliseconds();
    virtual void sleep(uint32_t ms);
};
// The clock is observed, not owned: it must outlive its installation; null restores the system's.
void setArmClock(ArmClock* clock);
ArmClock& armClock();

// The core's own state beside the records, the status block and the link.
struct DriverState {
    double lastPose[16] = {};
    int lastEvent = 0;
    uint32_t readStart = 0;
    int socketFailures = 0;
    uint32_t holdStart = 0; // 0: button 2 not held (TAB exchange)
    int chooserOpen = 0;
    int reReadDone = 0;
    int doublePressCount = 0;
    int busy = 0;
    uint32_t lastSoundTime = 0;
};

// The host drivers' position read (QuendaArm2, QuendaArm): the activity flag and the host's
// message pump at every read, the tray balloon of a socket retry, the alarm sound at most once a
// second, the battery and limits windows, event 512 while a joint is beyond its limits (the read
// then ends there), button 2 reported once a press (two-button probes: 2 for a short press, 4
// for a long one), and no slow-read texts. Off by default (the wizard's read).
void setDriverBuild(bool on);
bool isDriverBuild();
// The 32-bit driver never identifies probes: the reset keeps autodetection off.
void setProbeAutodetectAvailable(bool available);

// Pieces of the read for the 32-bit driver's polling step: the pose of the last frame (chain
// and transforms), the joints beyond their limits, the double press of a triggered probe.
void ComputeReadPose(double pose[16]);
int JointLimitsMask();
void EvaluateDoublePress();
DriverState& GetDriverState();

void InitArmDriver();
int ResetEncoder();
inline int ResetArm() { return ResetEncoder(); }
int ResetArmCore(int type);
int LeggeQuota(double pose[16], int* event);
inline int ReadArmData(double pose[16], int* event) { return LeggeQuota(pose, event); }
int LeggeQuota2(double pose[16], int* event, double* probeDiameter);
inline int ReadArmData2(double pose[16], int* event, double* probeDiameter)
{
    return LeggeQuota2(pose, event, probeDiameter);
}
int ReadArmPose(double pose[16], int* event);
inline int LeggeVersione() { return kDriverVersion; }
inline int ReadDllVersion() { return LeggeVersione(); }
inline int GetDllBuildNumber() { return 0; }

} // namespace torvik
