// Loading a TAB file for the driver: LeggeParametri2 with its version and link checks, and the derived values.
#pragma once

#include <string>
#include <string_view>

namespace torvik {

// LeggeParametri2 results.
inline constexpr int kTabLoaded = 0;
inline constexpr int kTabCannotOpen = -1;   // also a path longer than kMaxTabPath (never cut)
inline constexpr int kTabNotValid = -2;
inline constexpr int kTabWirelessNewer = -3;
inline constexpr int kTabRadioNewer = -4;   // Bluetooth, or Wi-Fi parameters of a newer version

inline constexpr size_t kMaxTabPath = 260;

// Loads the file into the active record, the factory copy and the profiles, then checks the
// wireless parameters; only a result of 0 sets the parameters-accepted flag.
int LeggeParametri2(std::u16string_view path);
// The same for an 8-bit path (the system code page).
int LeggeParametri(std::string_view path);
// The stored path, empty when none is loaded.
const std::u16string& GetTabFilePath();

// The derived values of a load: factory copy, serial list, axis scales and signs, reference temperatures.
void ApplyTabParameters();

} // namespace torvik
