// Torvik probe profiles: which record is active, the profile queries, and the autodetection of the mounted probe.
//
// Index 0 is the factory record, index i probe profile i - 1 (i = 1 .. 10). The selection is kept
// as "Tools" / "toolInUse" of the settings store (`ArmStatus::settingsStore`). Process-wide, used
// from the thread that reads the arm.
#pragma once

#include <cstdint>
#include <string>

namespace torvik {

// Results of the profile queries.
inline constexpr int kProbeOk = 0;
inline constexpr int kProbeNoTab = -1; // the TAB's parameters were not accepted
inline constexpr int kProbeBadIndex = -2; // outside 0 .. profileCount
// GetProbeInfo types.
inline constexpr int kProbePlain = 0;
inline constexpr int kProbeTriggered = 1;
inline constexpr int kProbeScannerTriggered = 2;
// GetProbeName's buffer, terminator included.
inline constexpr int kProbeNameChars = 100;

// 0 when profiles do not apply to the arm (serial, TAB before "t41", four-parameter model), else 1.
int LoadProbeSettings();
void ApplySelectedProbe();
int SetProbeProfile(int index);
int GetCurrentProbeIndex();
int GetNbProbeProfiles();
// Stylus diameter 2 x probeRadius; a profile whose radius is unknown (negative) reports 0.
int GetProbeInfo(int index, int* type, double* diameter);
int GetProbeInfo2(int index, int* type, double* diameter, uint8_t* extraAxis, uint8_t* twoButtons);
// Copies at most kProbeNameChars - 1 characters and a terminator into `name`.
int GetProbeName(int index, char16_t* name);
// The stylus diameter the position read reports for the current probe (0 for an unknown radius).
double CurrentProbeDiameter();

// After every frame, with autodetect on; `readStartMs` is the start of the current position read.
void AutodetectProbe(uint32_t readStartMs);
// Creates the built-in profile of a probe identifier (1 .. 10) in profile identifier - 1.
void CreateBuiltInProfile(int probeId);
void RefreshArmAdcReferences();

} // namespace torvik
