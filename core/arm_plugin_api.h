// Function types of the arm plug-in exports and the table of slots the arm binders fill.
#pragma once

#include <cstdint>

namespace core {

// Poses are 16 doubles (column-major 4x4), buttons three bytes; texts are 8-bit.
namespace arm_api {
using IsConnected = int32_t (*)();
using BeginArm = int32_t (*)();
using BeginArmWithCalibration = int32_t (*)(const char* calibrationPath);
using EndArm = int32_t (*)();
using BeginAcquisition = int32_t (*)(int32_t mode);
using GetAcquisitionMode = int32_t (*)();
using EndAcquisition = int32_t (*)();
using GetCurrentPosition = int32_t (*)(double* pose, uint8_t* buttons);
using GetCurrentPositionAndJointAngles = int32_t (*)(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                     double** angles, uint8_t flag);
using GetTriggeredPosition = int32_t (*)(double* pose, uint8_t* buttons);
using GetTriggeredPositionAndJointAngles = int32_t (*)(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                       double** angles, uint8_t flag);
using GetButtonState = int32_t (*)(uint8_t* buttons);
using GetParameter = bool (*)(const char* name, void* value);
using SetParameter = bool (*)(const char* name, void* value);
using HasPropertiesWindow = bool (*)();
using PropertiesWindow = void (*)(void* parentWindow);
using ProbeCalibration = int32_t (*)(int32_t poseCount, const double* poses, int32_t type, void* probe,
                                     double sphereDiameter);
using OpenQuendaArmProbesManagement = int32_t (*)();
using GenerateQuendaArmReport = int32_t (*)(void* output, int32_t, intptr_t, intptr_t);
using DeleteQuendaArmProbeProfile = int32_t (*)(int32_t index);
using UpdateQuendaArmProbeProfile = int32_t (*)(int32_t index, intptr_t, double diameter, int32_t type, intptr_t,
                                                uint8_t flag1, uint8_t flag2);
using AddQuendaArmProbeProfile = int32_t (*)(const char* name, double diameter, int32_t type, uint8_t flag1,
                                             uint8_t flag2);
} // namespace arm_api

// One slot per export; an optional slot stays empty when the library lacks it.
struct ArmFunctions {
// Uses one name for both the type and the member: QD_ARM_SLOT(EndArm) becomes arm_api::EndArm
// EndArm = nullptr. The arm_api qualifier is what lets the member share the type's name, and a
// slot without a matching type does not compile. The null default makes ArmFunctions{} an empty
// table, which CArmManager assigns to drop the pointers before it unloads an incomplete plug-in.
#define QD_ARM_SLOT(name) arm_api::name name = nullptr;
    // The slots are plain function pointers into the loaded library. They are valid only while
    // that library stays loaded, so a copy of this table must not outlive the binder that filled
    // it. A symbol looked up by name carries no type, so a signature in arm_api that differs from
    // the export is not detected when it is bound. Callers test an optional slot before using it,
    // as armPositionForLine does with SetParameter and GetParameter.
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

} // namespace core
