// Arm model names to the short names that select an arm plug-in, and where that plug-in lives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Names the toolkit compares without regard to case (arm model names, plug-in file names for
// the keep-loaded rules) keep that rule on Linux although its file names are case-sensitive:
// "faro quantum" is "Faro Quantum", and "qddravelms.so" is the DravelMS plug-in.

// The machine description's 22-row table, searched in order without regard to case; a name found
// in no row is its own short name.
std::u16string armShortName(std::u16string_view displayName);

// The axis machine's own mapping (it spells one Cimcore model differently and lacks "Romer
// Ethernet"); names it does not know stay unchanged.
std::u16string axisMachineArmShortName(std::u16string_view name);

// True only for a short name the 22-row table gives (compared exactly).
bool isKnownArmShortName(std::u16string_view shortName);

// The arm plug-in file of a short name: folder S under the host executable's folder, file "QD" + S.
// None for a short name outside the table: a name read from a file never becomes a library path.
std::optional<std::u16string> armPluginPath(std::u16string_view shortName);

} // namespace core
