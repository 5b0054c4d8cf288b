// The framework's own texts, by the plug-in string numbers.
#pragma once

#include <string>

inline constexpr int kStringSensorTypeUnknown = 4;
inline constexpr int kStringSwitchOnSensor = 6;
inline constexpr int kStringNotAvailable = 12;
inline constexpr int kStringCalibrationValidUntil = 8;
inline constexpr int kStringCalibrationExpired = 9;
inline constexpr int kStringDeletePresetQuestion = 505;
inline constexpr int kStringDeletePresetCaption = 506;
inline constexpr int kStringNoLaserTrace = 507;
inline constexpr int kStringDetailsCollapsed = 508;
inline constexpr int kStringDetailsExpanded = 509;
inline constexpr int kStringSave = 519;
inline constexpr int kStringLaserWidth = 1001;

// The text of a framework string in the interface language (English without a catalogue); empty for
// an unknown number.
std::u16string ScannerString(int id);
