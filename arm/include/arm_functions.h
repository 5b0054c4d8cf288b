// ArmFunctions: the table of the arm plug-in's exports that the arm binders fill, one slot each.
#pragma once

#include "arm/include/arm_plugin_api.h"

namespace arm_api {

// One slot per export; an optional slot stays empty when the library lacks it.
struct ArmFunctions {
#define QD_ARM_SLOT(name) arm_api::name name = nullptr;
    QD_ARM_SLOT(IsConnected)
    QD_ARM_SLOT(BeginArm)
    QD_ARM_SLOT(BeginArmWithCalibration)
    QD_ARM_SLOT(EndArm)
    QD_ARM_SLOT(BeginAcquisition)
    QD_ARM_SLOT(GetAcquisitionMode)
    QD_ARM_SLOT(EndAcquisition)
    QD_ARM_SLOT(GetCurrentPosition)
    QD_ARM_SLOT(GetCurrentPositionAndJointAngles)
    QD_ARM_SLOT(GetTriggeredPosition)
    QD_ARM_SLOT(GetTriggeredPositionAndJointAngles)
    QD_ARM_SLOT(GetButtonState)
    QD_ARM_SLOT(GetParameter)
    QD_ARM_SLOT(SetParameter)
    QD_ARM_SLOT(HasPropertiesWindow)
    QD_ARM_SLOT(PropertiesWindow)
    QD_ARM_SLOT(ProbeCalibration)
    QD_ARM_SLOT(OpenQuendaArmProbesManagement)
    QD_ARM_SLOT(GenerateQuendaArmReport)
    QD_ARM_SLOT(DeleteQuendaArmProbeProfile)
    QD_ARM_SLOT(UpdateQuendaArmProbeProfile)
    QD_ARM_SLOT(AddQuendaArmProbeProfile)
#undef QD_ARM_SLOT
};

} // namespace arm_api
