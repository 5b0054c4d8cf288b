// Function types of the scanner plug-in exports and the table of slots the core binds.
#pragma once

#include <cstdint>

// Gives the scanner plug-in's exports their signatures as function-pointer aliases, then gathers
// one typed pointer per bound export in `ScannerFunctions`, each member named like its alias.
// Binding code fills those members by export name, and calls into the plug-in then go through
// them. Results come back as return values, through out pointers, or through callbacks handed over
// earlier. Members start as null, so a caller must know that a slot was bound before using it.
// `ErrorCallback`, `LineCallback` and `CSYNSubscriber` describe functions passed to exports, so
// they have no slot. The records are only declared, since pointers to them need no definition.
class CQD_Calibration;
// `COUNTER_INITIALISE` and `COUNTER_PRESET` take this record by non-const pointer, so the
// signatures let the plug-in write into it and a caller cannot pass a const one. The preset also
// takes a `double*` of axis values, as `COUNTER_CURRENT_READ` does. No length travels with that
// array, so both sides must agree beforehand on how many values it holds.
struct CounterAxisConfig;
// Passed to a `CSYNSubscriber`, which gets no context argument: a subscriber has to reach its own
// state some other way, such as through a static. Subscribing and unsubscribing both take just the
// function pointer and return nothing, so that pointer is all that can tell one subscription from
// another. Pass the same function to both calls.
struct CSYNPosition;
// Passed to the `LineCallback` given to `BeginAcquisition`. The callback has no context argument,
// unlike `BeginDigitization`, which takes two context pointers beside its callback, so a lambda
// that captures cannot be used here. The signature does not say who owns the line or how long it
// lives; settle that before keeping the pointer after the callback returns.
struct LaserLineProfile;
// Constness shows which way this record travels: the `Get` exports take it writable and fill it
// for the caller, while the `Set` exports that apply or store it take it const.
// `SetDefaultVideoParameterSettings` goes against its prefix and takes a writable record. The AQC
// pair returns void, so unlike the bool exports it has no return value with which to report a
// failure.
struct VideoParameters;

namespace core {

// The exports as the core calls them; window handles and host records pass as pointers.
// Texts are 8-bit except the two INI paths, which are zero-terminated UTF-16.
namespace scanner_api {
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
using ErrorCallback = void (*)(int32_t code);
using BeginDigitization = bool (*)(ErrorCallback callback, void* context1, void* context2);
using EndDigitization = bool (*)();
using LineCallback = void (*)(LaserLineProfile* line);
using BeginAcquisition = bool (*)(LineCallback callback, int32_t mode, int32_t filter, int32_t decimation);
using EndAcquisition = bool (*)(void*);
using MaximumAuthorizedFrequency = int32_t (*)();
using GetFrequencyMax = double (*)();
using VideoSetup = bool (*)(int32_t show, uint8_t layout, void** dialogWindow, void (*callback1)(int32_t),
                            void (*callback2)(), void (*callback3)(const void* block16));
using CloseVideoSetup = bool (*)();
using EnableVideoSetup = bool (*)(bool enable);
using IsVideoSetupVisible = bool (*)();
using LockVideoSetup = bool (*)();
using UnlockVideoSetup = bool (*)();
using SetVideoSetting = int32_t (*)(const char* name);
using SetVideoSettings = int32_t (*)(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused);
using GetVideoSettings = int32_t (*)(int32_t* threshold, int32_t* laserPower, int32_t* integration);
using GetVideoSettings2 = void (*)(uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                                   uint8_t* threshold2, uint8_t* laserPower);
using NumberOfVideoSetting = int32_t (*)();
using FillTitleOfVideoSetting = bool (*)(char** titles);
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
using CSYNSubscriber = void (*)(CSYNPosition* position);
using SubscribeToAcquisitionCSYN = void (*)(CSYNSubscriber subscriber);
using UnSubscribeFromAcquisitionCSYN = void (*)(CSYNSubscriber subscriber);
using SetNewFrequenciesCallback = void (*)(void (*callback)());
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

// One slot per bound export, empty until bound. `SetVideoSettings2` has none: it is never bound.
struct ScannerFunctions {
// One argument serves as both the alias and the member name: `QD_SCANNER_SLOT(IsBusy)` becomes
// `scanner_api::IsBusy IsBusy = nullptr;`. The alias must stay qualified, because a member may not
// change the meaning of a name already used unqualified in the same class. The binding tables turn
// the member name into the export's text, so renaming a member changes the symbol that is looked
// up. A new export needs its alias above, a slot here and an entry in one of the binding tables; a
// slot left out of those tables stays null.
#define QD_SCANNER_SLOT(name) scanner_api::name name = nullptr;
    // Always required.
    QD_SCANNER_SLOT(SetMeshara)
    QD_SCANNER_SLOT(SetInstance)
    QD_SCANNER_SLOT(DispatchMessageToDLL)
    QD_SCANNER_SLOT(FilterDllMsg)
    QD_SCANNER_SLOT(ProcessDllIdle)
    QD_SCANNER_SLOT(Install)
    QD_SCANNER_SLOT(SetClientHwnd)
    QD_SCANNER_SLOT(Uninstall)
    QD_SCANNER_SLOT(Setup)
    QD_SCANNER_SLOT(IsSupported)
    QD_SCANNER_SLOT(OnLanguageChange)
    QD_SCANNER_SLOT(BeginSensor)
    QD_SCANNER_SLOT(EndSensor)
    QD_SCANNER_SLOT(IsConnected)
    QD_SCANNER_SLOT(GetWidthStripe)
    QD_SCANNER_SLOT(BeginDigitization)
    QD_SCANNER_SLOT(EndDigitization)
    QD_SCANNER_SLOT(BeginAcquisition)
    QD_SCANNER_SLOT(EndAcquisition)
    QD_SCANNER_SLOT(MaximumAuthorizedFrequency)
    QD_SCANNER_SLOT(GetFrequencyMax)
    QD_SCANNER_SLOT(VideoSetup)
    QD_SCANNER_SLOT(CloseVideoSetup)
    QD_SCANNER_SLOT(EnableVideoSetup)
    QD_SCANNER_SLOT(IsVideoSetupVisible)
    QD_SCANNER_SLOT(LockVideoSetup)
    QD_SCANNER_SLOT(UnlockVideoSetup)
    QD_SCANNER_SLOT(SetVideoSetting)
    QD_SCANNER_SLOT(SetVideoSettings)
    QD_SCANNER_SLOT(GetVideoSettings)
    QD_SCANNER_SLOT(GetVideoSettings2)
    QD_SCANNER_SLOT(NumberOfVideoSetting)
    QD_SCANNER_SLOT(FillTitleOfVideoSetting)
    QD_SCANNER_SLOT(StoreCalibration)
    QD_SCANNER_SLOT(UpdateCalibration)
    QD_SCANNER_SLOT(GetCalibration)
    QD_SCANNER_SLOT(SetVideoSettingsParameters)
    QD_SCANNER_SLOT(GetVideoSettingsParameters)
    QD_SCANNER_SLOT(SetIniVideoParameterSettings)
    QD_SCANNER_SLOT(GetIniVideoParameterSettings)
    QD_SCANNER_SLOT(SetDefaultVideoParameterSettings)
    // Capability groups.
    QD_SCANNER_SLOT(CN_MODE)
    QD_SCANNER_SLOT(CN_VITESSE)
    QD_SCANNER_SLOT(CN_DEPLACEMENT)
    QD_SCANNER_SLOT(CN_POSITION)
    QD_SCANNER_SLOT(CN_POSITION_COURANTE)
    QD_SCANNER_SLOT(CN_REFERENCE)
    QD_SCANNER_SLOT(CN_INITIALISE)
    QD_SCANNER_SLOT(COUNTER_INITIALISE)
    QD_SCANNER_SLOT(COUNTER_PRESET)
    QD_SCANNER_SLOT(COUNTER_READ)
    QD_SCANNER_SLOT(COUNTER_CURRENT_READ)
    QD_SCANNER_SLOT(COUNTER_RESET)
    QD_SCANNER_SLOT(COUNTER_DUMMY)
    QD_SCANNER_SLOT(BeginTouchProbe)
    QD_SCANNER_SLOT(EndTouchProbe)
    QD_SCANNER_SLOT(GetSensorParameters)
    QD_SCANNER_SLOT(SetHardwareFilter)
    QD_SCANNER_SLOT(GetVideoSettingsAQC)
    QD_SCANNER_SLOT(SetVideoSettingsAQC)
    QD_SCANNER_SLOT(RequestAcquisition)
    QD_SCANNER_SLOT(SetExternalTriggerDuration)
    QD_SCANNER_SLOT(SetAcquisitionDelay)
    QD_SCANNER_SLOT(SetSensorStateWhenClose)
    QD_SCANNER_SLOT(SetSensorState)
    QD_SCANNER_SLOT(SensorScanning)
    QD_SCANNER_SLOT(SensorSwitchOffByUser)
    QD_SCANNER_SLOT(SubscribeToAcquisitionCSYN)
    QD_SCANNER_SLOT(UnSubscribeFromAcquisitionCSYN)
    QD_SCANNER_SLOT(SetNewFrequenciesCallback)
    QD_SCANNER_SLOT(SetOutput)
    QD_SCANNER_SLOT(GetInput)
    QD_SCANNER_SLOT(GetSensorState)
    QD_SCANNER_SLOT(SetBlueLED)
    QD_SCANNER_SLOT(SetLaserPermanent)
    QD_SCANNER_SLOT(PropertiesWindow)
    QD_SCANNER_SLOT(GetTimeStamp)
    QD_SCANNER_SLOT(SetBusy)
    QD_SCANNER_SLOT(IsBusy)
#undef QD_SCANNER_SLOT
};

} // namespace core
