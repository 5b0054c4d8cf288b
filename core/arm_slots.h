// The arm plug-in's exports in binding order, split into required and optional slots per binder.
#pragma once

#include <span>

#include "arm/include/arm_functions.h"
#include "core/plugin_binding.h"

namespace core {

using arm_api::ArmFunctions;

using ArmSlot = SlotEntry<ArmFunctions>;

// CArmManager: 14 required, then 8 optional (bound in the interface's order).
std::span<const ArmSlot> armManagerRequiredSlots();
std::span<const ArmSlot> armManagerOptionalSlots();
// CQD_GenericArm: 13 required and `ProbeCalibration`, bound but not required.
std::span<const ArmSlot> genericArmRequiredSlots();
std::span<const ArmSlot> genericArmOptionalSlots();

} // namespace core
