// The arm plug-in's exports: the 22 function types and their names.
#pragma once

#include <cstdint>

#include "arm/include/arm_contract.h"

// The exports as the core's arm binders call them and every arm plug-in defines them (the
// plug-in's export file checks each definition against its type here). Poses are 16 doubles
// and buttons three bytes (arm/include/arm_contract.h); texts are 8-bit. Pointer arguments
// are borrowed for the call.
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

// The 22 export names, for checks over all of them: X(name) once each, in the interface's order.
#define QD_ARM_PLUGIN_EXPORTS(X)                                                                                       \
    X(IsConnected) X(BeginArm) X(BeginArmWithCalibration) X(EndArm) X(BeginAcquisition) X(GetAcquisitionMode)          \
    X(EndAcquisition) X(GetCurrentPosition) X(GetCurrentPositionAndJointAngles) X(GetTriggeredPosition)                \
    X(GetTriggeredPositionAndJointAngles) X(GetButtonState) X(GetParameter) X(SetParameter) X(HasPropertiesWindow)     \
    X(PropertiesWindow) X(ProbeCalibration) X(OpenQuendaArmProbesManagement) X(GenerateQuendaArmReport)                \
    X(DeleteQuendaArmProbeProfile) X(UpdateQuendaArmProbeProfile) X(AddQuendaArmProbeProfile)

// In a file that defines the exports (after them): each one it defines has exactly its interface type.
#define QD_CHECK_ARM_EXPORT(name)                                                                                      \
    static_assert(std::is_same_v<decltype(&::name), arm_api::name>, "export " #name " differs from its type");
