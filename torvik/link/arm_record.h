// The Torvik arm record: one TAB record in memory (the factory calibration or a probe profile).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torvik {

inline constexpr int kMaxAxes = 8;
inline constexpr int kMaxKinematicValues = 60;
inline constexpr int kMaxProbeProfiles = 10;
// Main axes a packet frame carries, and the extra channels and accessory values beside them.
inline constexpr int kMaxBusAxes = 6;
inline constexpr int kMaxBusExtraAxes = 3;
inline constexpr int kMaxBusChannels = 3;

// Layout versions by tag: "tab" 10, "ta2" 20, "ta3" 30, "t40" .. "t44" 40 .. 44.
inline constexpr int kTabVersion1 = 10;
inline constexpr int kTabVersion2 = 20;
inline constexpr int kTabVersion3 = 30;
inline constexpr int kTabVersion4 = 40;

// `connection`: packet arm (USB, else Wi-Fi/TCP); any other value is a serial arm.
inline constexpr int kConnectionPacket = 1;
// `wirelessType`.
inline constexpr int kWirelessNone = 0;
inline constexpr int kWirelessBluetooth = 1;
inline constexpr int kWirelessWifi = 2;

struct ArmRecord {
    std::u16string name;
    char tag[4] = {};
    int32_t axisCount = 0;
    std::array<float, kMaxKinematicValues> kinematics{};
    std::array<int32_t, kMaxAxes> zeroOffsets{};
    std::array<int32_t, kMaxAxes> encoderLines{};
    int32_t modelType = 0;   // 0 four-parameter, 1 six-parameter model
    int32_t serialSpeed = 0; // 0 9600, 1 19200, 2 38400 baud
    int32_t armModel = 0;
    int32_t axis2Coefficient = 0;
    std::array<int32_t, kMaxAxes> axisInverted{};
    std::array<int32_t, kMaxAxes> axisWideCount{};
    std::array<int32_t, kMaxAxes> axisWrap16{};
    std::array<int32_t, kMaxAxes> axisOption4{};
    // Option switches (bit numbers of the option word in brackets).
    int32_t markReset = 0;               // 0
    int32_t resetDialog = 0;             // 1
    int32_t triggeredProbe = 0;          // 2
    int32_t button3 = 0;                 // 4
    int32_t option5 = 0;                 // 5
    int32_t axis2Correction = 0;         // 3
    int32_t rotatingTable = 0;           // 6
    int32_t option8 = 0;                 // 8
    int32_t option7 = 0;                 // 7
    int32_t temperatureCompensation = 0; // 9
    int32_t useArmTemperatures = 1;
    int32_t referenceTemperatures = 210210210; // three groups of three decimal digits, tenths of a degree
    int32_t ambientTemperature = 0;            // never in the file
    std::array<double, 3> armTemperatures{};   // measured by the last frame; never in the file
    std::array<double, 3> referenceTemperature{}; // derived at load; never in the file
    int32_t virtualKinematic = 0;  // 10
    int32_t scannerTriggerEcu = 0; // 11
    int32_t connection = 0;
    int32_t busAxisCount = 6;
    int32_t busExtraAxisCount = 0;
    int32_t busChannelCount = 0;
    int32_t markResetMemory = 0;   // 12
    int32_t approachDirection = 0; // 13
    float probeRadius = 2.0f;
    int32_t profileCount = 0;
    std::u16string probeName;
    std::u16string probeCalibrationNote;
    std::array<std::array<double, 2>, kMaxAxes> jointLimits{}; // minimum, maximum; zeros: no limit
    int32_t twoButtonProbe = 0;      // 14
    int32_t scannerTriggerProbe = 0; // 15
    std::array<double, 3> expansionCoefficient{0.000024, 0.000024, 0.000024};
    std::array<double, 3> calibrationSpare{};
    std::array<double, 2> calibrationSpare2{};
    int32_t extraScannerAxis = 0; // 16
    int32_t powerSupplyTest = 0;
    int32_t batteryType = 0;
    std::array<int32_t, 6> batteryBytes{};
    int32_t batteryMinutes = 0;
    int32_t wirelessType = 0;
    int32_t wirelessVersion = 0;
    int32_t extraScannerAxisEnabled = 0; // 17
    int32_t option18 = 0;                // 18
    int32_t probeAutodetect = 0;         // 19

    void setTag(const char* text);
    bool tagIs(const char* text) const;
};

// Every field, strings included.
void CopyArmRecord(ArmRecord& destination, const ArmRecord& source);

// The process-wide TAB state: the active record, the factory copy and the ten probe profiles.
ArmRecord& GetActiveArmRecord();
ArmRecord& GetFactoryArmRecord();
// Null outside 0 .. 9.
ArmRecord* GetProbeProfileRecord(int index);
void GetActiveArmRecordCopy(ArmRecord& destination);

// What the last TAB load left: the TAB-loaded flag (cleared again when the link closes), the
// parameters-accepted flag and the file path (empty when none is loaded).
struct TabState {
    bool loaded = false;
    bool accepted = false;
    std::u16string path;
};
TabState& GetTabState();

} // namespace torvik
