// The order in which the scanner plug-in's exports are bound: the always-required set, then the capability groups.
#pragma once

#include <span>

#include "core/plugin_binding.h"
#include "core/scanner_functions.h"

namespace core {

using ScannerSlot = SlotEntry<ScannerFunctions>;

// A group is bound only when the plug-in's `IsSupported` answers true for its capability.
struct ScannerCapabilityGroup {
    const char* capability;
    std::span<const ScannerSlot> slots;
};

std::span<const ScannerSlot> scannerRequiredSlots();
std::span<const ScannerCapabilityGroup> scannerCapabilityGroups();

} // namespace core
