// The framework's own texts, by the plug-in string numbers.
#pragma once

#include <string>

inline constexpr int kStringSensorTypeUnknown = 4;
inline constexpr int kStringSwitchOnSensor = 6;
inline constexpr int kStringNotAvailable = 12;

// The English text of a framework string; empty for an unknown number.
std::u16string ScannerString(int id);
