// Export names of the arm plug-in tied to their slots.
#include "core/arm_slots.h"

namespace core {
namespace {

// Ties the arm plug-in's export names to members of `ArmFunctions` in four constant tables, a
// required and an optional one for each of the two binders. The macro makes the member pointer and
// the name string from one token, so the two cannot drift apart. The accessors at the end return
// spans over these static tables, which stay valid for the whole run.
#define SLOT(name) makeSlot<ArmFunctions, &ArmFunctions::name>(#name)

constexpr ArmSlot kManagerRequired[] = {
    SLOT(IsConnected),    SLOT(BeginArm),     SLOT(EndArm),
    SLOT(BeginAcquisition), SLOT(GetAcquisitionMode), SLOT(EndAcquisition),
    SLOT(GetCurrentPosition), SLOT(GetTriggeredPosition), SLOT(GetButtonState),
    SLOT(GetParameter),   SLOT(SetParameter), SLOT(HasPropertiesWindow),
    SLOT(PropertiesWindow), SLOT(ProbeCalibration),
};
// Adding or dropping an entry stops the build here; a changed order does not.
static_assert(std::size(kManagerRequired) == 14);

constexpr ArmSlot kManagerOptional[] = {
    SLOT(BeginArmWithCalibration),       SLOT(GetCurrentPositionAndJointAngles),
    SLOT(GetTriggeredPositionAndJointAngles), SLOT(OpenQuendaArmProbesManagement),
    SLOT(GenerateQuendaArmReport),       SLOT(DeleteQuendaArmProbeProfile),
    SLOT(UpdateQuendaArmProbeProfile),   SLOT(AddQuendaArmProbeProfile),
};
static_assert(std::size(kManagerOptional) == 8);

// The manager's required list in the same order, less `ProbeCalibration`, which moves to the
// optional table.
constexpr ArmSlot kGenericRequired[] = {
    SLOT(IsConnected),    SLOT(BeginArm),     SLOT(EndArm),
    SLOT(BeginAcquisition), SLOT(GetAcquisitionMode), SLOT(EndAcquisition),
    SLOT(GetCurrentPosition), SLOT(GetTriggeredPosition), SLOT(GetButtonState),
    SLOT(GetParameter),   SLOT(SetParameter), SLOT(HasPropertiesWindow),
    SLOT(PropertiesWindow),
};
static_assert(std::size(kGenericRequired) == 13);

constexpr ArmSlot kGenericOptional[] = {SLOT(ProbeCalibration)};

#undef SLOT

} // namespace

std::span<const ArmSlot> armManagerRequiredSlots() { return kManagerRequired; }
std::span<const ArmSlot> armManagerOptionalSlots() { return kManagerOptional; }
std::span<const ArmSlot> genericArmRequiredSlots() { return kGenericRequired; }
std::span<const ArmSlot> genericArmOptionalSlots() { return kGenericOptional; }

} // namespace core
