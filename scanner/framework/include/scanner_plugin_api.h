// The scanner plug-in's exports: the callbacks it is given, the 80 function types and their names.
#pragma once

#include <cstdint>

#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/framework/include/csyn_position.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/video_parameters_record.h"

class CQD_Calibration;

// The exports as the core calls them and every plug-in defines them (the plug-in's export file
// checks each definition against its type here, so a signature cannot drift on one side).
// Window handles and host records pass as pointers. Texts are 8-bit except the two INI paths,
// which are zero-terminated UTF-16. Pointer arguments are borrowed for the call.
namespace scanner_api {

// Callbacks the host hands to the plug-in, called on the host's thread.
using ErrorCallback = void (*)(int32_t code);
using LineCallback = void (*)(LaserLineProfile* line);
using VideoSetupCallback1 = void (*)(int32_t);
using VideoSetupCallback2 = void (*)();
using VideoSetupCallback3 = void (*)(const void* block16);
using CSYNSubscriber = void (*)(CSYNPosition* position);
using NewFrequenciesCallback = void (*)();

using SetMeshara = void (*)(bool hostIsScanningApplication);
using SetInstance = void (*)(uint8_t instance);
using DispatchMessageToDLL = intptr_t (*)(uint32_t message, uintptr_t wordParam, intptr_t longParam);
using FilterDllMsg = int32_t (*)(void* message);
using ProcessDllIdle = void (*)();
using Install = bool (*)(void* hostWindow);
using SetClientHwnd = void (*)(void* window);
using Uninstall = bool (*)(bool);
using Setup = void* (*)(void* displaySettings);
using IsSupported = bool (*)(const char* capability);
using OnLanguageChange = void (*)();
using BeginSensor = int32_t (*)();
using EndSensor = bool (*)();
using IsConnected = bool (*)();
using GetWidthStripe = double (*)();
using BeginDigitization = bool (*)(ErrorCallback callback, void* context1, void* context2);
using EndDigitization = bool (*)();
using BeginAcquisition = bool (*)(LineCallback callback, int32_t mode, int32_t filter, int32_t decimation);
using EndAcquisition = bool (*)(void*);
using MaximumAuthorizedFrequency = int32_t (*)();
using GetFrequencyMax = double (*)();
using VideoSetup = bool (*)(int32_t show, uint8_t layout, void** dialogWindow, VideoSetupCallback1 callback1,
                            VideoSetupCallback2 callback2, VideoSetupCallback3 callback3);
using CloseVideoSetup = bool (*)();
using EnableVideoSetup = bool (*)(bool enable);
using IsVideoSetupVisible = bool (*)();
using LockVideoSetup = bool (*)();
using UnlockVideoSetup = bool (*)();
using SetVideoSetting = int32_t (*)(const char* name);
using SetVideoSettings = int32_t (*)(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused);
using GetVideoSettings = int32_t (*)(int32_t* threshold, int32_t* laserPower, int32_t* integration);
using SetVideoSettings2 = void (*)(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                                   uint8_t laserPower);
using GetVideoSettings2 = void (*)(uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                                   uint8_t* threshold2, uint8_t* laserPower);
using NumberOfVideoSetting = int32_t (*)();
using FillTitleOfVideoSetting = bool (*)(char** titles);
// `scanFileHolder` is the host's RWQ scan file (a `CQD_RWQFile` of the same build); the plug-in's
// calibration is attached to it, observed: it stays the plug-in's and lives until the plug-in is
// unloaded. False for a null holder, else true. The host's thread.
using StoreCalibration = bool (*)(void* scanFileHolder);
using UpdateCalibration = bool (*)(void*);
using GetCalibration = CQD_Calibration* (*)();
using SetVideoSettingsParameters = bool (*)(int32_t index, const VideoParameters* parameters);
using GetVideoSettingsParameters = bool (*)(VideoParameters* parameters);
using GetIniVideoParameterSettings = bool (*)(const char16_t* path, const char16_t* section,
                                              VideoParameters* parameters);
using SetIniVideoParameterSettings = bool (*)(const char16_t* path, const char16_t* section,
                                              const VideoParameters* parameters);
using SetDefaultVideoParameterSettings = void (*)(VideoParameters* parameters);
using CN_INITIALISE = bool (*)(void*, void*);
using CN_MODE = bool (*)(int32_t mode);
using CN_VITESSE = bool (*)(int32_t axis, double speed);
using CN_DEPLACEMENT = bool (*)(void*, int32_t);
using CN_POSITION = bool (*)();
using CN_POSITION_COURANTE = void* (*)();
using CN_REFERENCE = bool (*)(uint8_t);
using COUNTER_INITIALISE = bool (*)(CounterAxisConfig* config);
using COUNTER_PRESET = bool (*)(CounterAxisConfig* config, double* axisValues);
using COUNTER_READ = bool (*)(void*);
using COUNTER_CURRENT_READ = bool (*)(double* axisValues);
using COUNTER_RESET = bool (*)();
using COUNTER_DUMMY = bool (*)(const char* query, void*, int32_t* answer);
using BeginTouchProbe = bool (*)(void*);
using EndTouchProbe = bool (*)();
using GetSensorParameters = bool (*)(void* sensorParameters);
using SetHardwareFilter = void (*)(int32_t filter);
using GetVideoSettingsAQC = void (*)(VideoParameters* parameters);
using SetVideoSettingsAQC = void (*)(const VideoParameters* parameters);
using RequestAcquisition = bool (*)();
using SetExternalTriggerDuration = bool (*)(uint16_t microseconds);
using SetAcquisitionDelay = bool (*)(uint16_t delay);
using SetSensorStateWhenClose = void (*)(bool);
using SetSensorState = bool (*)(bool on);
using SensorScanning = bool (*)();
using SensorSwitchOffByUser = bool (*)();
using SubscribeToAcquisitionCSYN = void (*)(CSYNSubscriber subscriber);
using UnSubscribeFromAcquisitionCSYN = void (*)(CSYNSubscriber subscriber);
using SetNewFrequenciesCallback = void (*)(NewFrequenciesCallback callback);
using SetOutput = bool (*)(uint8_t value);
using GetInput = bool (*)(uint8_t* value);
using GetSensorState = uint16_t (*)();
using SetBlueLED = void (*)(uint8_t state);
using SetLaserPermanent = void (*)(uint8_t on);
using PropertiesWindow = void (*)(void* host);
using GetTimeStamp = int32_t (*)();
using SetBusy = void (*)(bool busy);
using IsBusy = bool (*)();

} // namespace scanner_api

// The 80 export names, for checks over all of them: X(name) once each, in the interface's order.
#define QD_SCANNER_PLUGIN_EXPORTS(X)                                                                                   \
    X(SetMeshara) X(SetInstance) X(DispatchMessageToDLL) X(FilterDllMsg) X(ProcessDllIdle) X(Install)                  \
    X(SetClientHwnd) X(Uninstall) X(Setup) X(IsSupported) X(OnLanguageChange) X(BeginSensor) X(EndSensor)              \
    X(IsConnected) X(GetWidthStripe) X(BeginDigitization) X(EndDigitization) X(BeginAcquisition) X(EndAcquisition)     \
    X(MaximumAuthorizedFrequency) X(GetFrequencyMax) X(VideoSetup) X(CloseVideoSetup) X(EnableVideoSetup)              \
    X(IsVideoSetupVisible) X(LockVideoSetup) X(UnlockVideoSetup) X(SetVideoSetting) X(SetVideoSettings)                \
    X(GetVideoSettings) X(SetVideoSettings2) X(GetVideoSettings2) X(NumberOfVideoSetting) X(FillTitleOfVideoSetting)   \
    X(StoreCalibration) X(UpdateCalibration) X(GetCalibration) X(SetVideoSettingsParameters)                           \
    X(GetVideoSettingsParameters) X(GetIniVideoParameterSettings) X(SetIniVideoParameterSettings)                      \
    X(SetDefaultVideoParameterSettings) X(CN_INITIALISE) X(CN_MODE) X(CN_VITESSE) X(CN_DEPLACEMENT) X(CN_POSITION)     \
    X(CN_POSITION_COURANTE) X(CN_REFERENCE) X(COUNTER_INITIALISE) X(COUNTER_PRESET) X(COUNTER_READ)                    \
    X(COUNTER_CURRENT_READ) X(COUNTER_RESET) X(COUNTER_DUMMY) X(BeginTouchProbe) X(EndTouchProbe)                      \
    X(GetSensorParameters) X(SetHardwareFilter) X(GetVideoSettingsAQC) X(SetVideoSettingsAQC) X(RequestAcquisition)    \
    X(SetExternalTriggerDuration) X(SetAcquisitionDelay) X(SetSensorStateWhenClose) X(SetSensorState)                  \
    X(SensorScanning) X(SensorSwitchOffByUser) X(SubscribeToAcquisitionCSYN) X(UnSubscribeFromAcquisitionCSYN)         \
    X(SetNewFrequenciesCallback) X(SetOutput) X(GetInput) X(GetSensorState) X(SetBlueLED) X(SetLaserPermanent)         \
    X(PropertiesWindow) X(GetTimeStamp) X(SetBusy) X(IsBusy)

// In a file that defines the exports (after them): each one has exactly its interface type.
#define QD_CHECK_SCANNER_EXPORT(name)                                                                                 \
    static_assert(std::is_same_v<decltype(&::name), scanner_api::name>, "export " #name " differs from its type");
