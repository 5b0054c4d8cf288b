// The Torvik driver's status block: what the last reads found, read by the host's windows.
#pragma once

#include <array>
#include <string>

namespace torvik {

// `linkKind`.
inline constexpr int kLinkNone = -1;
inline constexpr int kLinkSerial = 0;
inline constexpr int kLinkUsb = 1;
inline constexpr int kLinkSocket = 3;

// `probeId` when no probe is mounted.
inline constexpr int kNoProbeMounted = 11;

struct ArmStatus {
    int buttons = 0; // bit 0 button 1, bit 1 button 2, bit 2 button 3
    int tabVersion = 0; // 10, 20, 30, 40 .. 44
    std::u16string settingsStore;
    int currentProbe = 0; // 0 the factory record, i probe profile i - 1
    double sphereDiameter = 0;
    int frozen = 0;
    char16_t trayText[100] = {};
    int limitsMask = 0;
    int limitsDefined = 0;
    std::array<int, 8> counts{};
    int firmware = 0; // version x 10
    int batteryInfo = 0;
    int batteryLow = 0, batteryHigh = 0;
    double batteryRaw = 0; // volts = batteryRaw / 51.2
    int onBattery = 0;
    std::array<double, 3> batteryThresholds{};
    int portChosen = 0;
    int tabAccepted = 0;
    int resetDone = 0;
    int wlanAvailable = 0;
    int vantorModel = 0;
    int osMajor = 6;
    int linkKind = kLinkNone;
    int maxReadTime = 0;
    int probeRaw = 0;
    int probeId = 0;
    int autodetectState = 0;
    int autodetectStart = 0;
    int probeCheckPending = 0;
    int segment1Id = 0, segment2Id = 0;
    double probeFactor = 0;
    int probeProfileCreated = 0;
    int autodetectOption = 1;
    int limitsOption = 1;
    int wifiCancelRequested = 0;
    int referenceFrameActive = 0;
    int trackerTransformEnabled = 0;
    // The host drivers' fields.
    int limitsActive = 0; // a position read reports a joint outside its limits
    int hostActivity = 0; // set by every position read, cleared by the console's timer
    int soundRequest = 0; // the limits or battery window asks for the alarm sound
    int limitsAudio = 0;
    int trayIconCreated = 0, balloonAllowed = 0;
    int button2Pressed = 0;
    int button2Since = 0;
    int button2LongReported = 0;
};

// The one status block of the process.
ArmStatus* GetArmStatus();

} // namespace torvik
