// The Torvik measurement frame: counts, buttons, temperatures, battery and probe byte decoded; reference marks.
//
// Packet frame (reply to command '4'; 48 bytes, 50 from firmware 15, 51 from firmware 20):
//   1..18 main axes 1..6 (low, middle, high), 19 buttons, 20-21 temperature 1, 22 segment 1,
//   23..31 extra channels A, B, C, 33-34 temperature 2, 35 segment 2, 36..44 accessory values,
//   45 accessory buttons, 46-47 temperature 3, 48-49 battery, 50 probe identification.
// A count's high byte carries the axis's reference-mark flag in bit 7; bits 0..6 are the top
// of a 23-bit two's-complement count. Button bits are 0 when pressed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torvik {

struct ArmRecord;
struct ArmStatus;
struct ArmReading;

inline constexpr int kFrameLengthBefore15 = 48;
inline constexpr int kFrameLengthFrom15 = 50;
inline constexpr int kFrameLengthFrom20 = 51;
int frameLengthForFirmware(int firmware);

// The 23-bit count of three frame bytes (the mark flag left out).
int32_t decodeCount(uint8_t low, uint8_t middle, uint8_t high);

// The first and second button bytes from frame bytes 19 (e) and 45 (f) under the record's switches.
struct ButtonBytes {
    uint8_t first = 0xFF;
    uint8_t second = 0xFF;
};
ButtonBytes decodePacketButtons(uint8_t e, uint8_t f, const ArmRecord& record);

// The probe identifier for a probe reading; readings of 120 or less keep `previous`.
int probeIdForReading(int probeRaw, int previous);

// Decoders of a whole reply into the status block and the reading; they never write past the
// eight counts, whatever the record's bus counts say.
void decodePacketFrame(const uint8_t* frame, int firmware, const ArmRecord& record, ArmStatus& status,
                       ArmReading& reading);
void decodeSerialFrame(const uint8_t* reply, size_t requestSize, const ArmRecord& record, ArmStatus& status,
                       ArmReading& reading);
// After either: the virtual-kinematic shift and the joint values.
void finishCounts(const ArmRecord& record, ArmStatus& status, ArmReading& reading);

// The temperature scales and the probe factor from the three reference readings of command 0x41.
void ApplyAdcReferences(const uint16_t references[3]);

// One frame read from the arm and decoded; kArmOk, or the protocol's codes (fields unchanged on failure).
int ReadArmFrame();
int ComputeArmTemperatures();
// The reference-mark check: 1 when every required mark has been passed, 0 when not, or a
// negative code; `mask` receives the axes whose mark has been passed.
int LeggeTacche(int& mask);

// The battery in the status window's terms.
struct BatteryReading {
    int shown = 0;   // percentage shown (0 .. 5 in the warning range)
    int minutes = 0; // remaining running time
    bool warning = false;
};
// V, the three thresholds and the running time at full charge. Thresholds that do not rise
// (a TAB without battery calibration) read as no battery information: shown 0.
BatteryReading computeBattery(double v, const std::array<double, 3>& thresholds, int fullMinutes);
std::u16string FormatBatteryStatus();
int GetBatteryMinutes();
void BuildTrayTipText();

int GetEncoderCounts(int counts[8]);
int GetJointValues(double joints[8]);
int GetRawTemperatures(int raw[6]);
inline int VedePulsante()
{
    return -1;
}
inline int VedeMaxAssi()
{
    return 8;
}
inline int ReadArmMaxAxis()
{
    return VedeMaxAssi();
}

} // namespace torvik
