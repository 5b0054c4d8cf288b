// QDQuendaArm's arm driver library: where "QDQuendaArm.ini" says it is, and its 43 functions bound by name.
//
// Section "QUENDAARM.DLL": FILENAME (default "QuendaArmADK.dll"), SPAREFILENAME ("QuendaArm.dll"),
// BASEDIR (or "PROGRAMFILES", which stands for /opt here) and SUBDIR (with both empty:
// "PROGRAMFILES" and "Quenda Technologies\QuendaArm\QuendaArmDLL"). A relative folder is taken
// from the settings file's own folder (never the host's current directory); the library is loaded
// by a bare file name from that folder only: a name with a folder in it is refused, so a settings
// file cannot send the plug-in to the search path.
#pragma once

#include "platform/dynamic_library.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quendaarm {

// The driver's functions, null when the library lacks them.
struct ArmDriverFunctions {
    int32_t (*OpenArmConnection)(const char* port) = nullptr;
    int32_t (*CloseArmConnection)() = nullptr;
    int32_t (*ReadArmParameters)(const char* path) = nullptr;
    int32_t (*ReadArmParameters2)(const char16_t* path) = nullptr;
    int32_t (*ResetArm)() = nullptr;
    int32_t (*InitArm)() = nullptr;
    int32_t (*ReadArmData)(double* pose, int32_t* flags) = nullptr;
    int32_t (*ReadArmData2)(double* pose, int32_t* flags, double* diameter) = nullptr;
    int32_t (*ReadArmData3)(double* pose, int32_t* flags, double* diameter, void* extra1, void* extra2) = nullptr;
    int32_t (*ReadArmMaxAxis)() = nullptr;
    int32_t (*ReadArmKinematics2)(int32_t flag, int32_t* count, double* angles, double* lengths,
                                  int32_t* scratch) = nullptr;
    int32_t (*ReadArmInfo)(char* serial, char* firmware) = nullptr;
    int32_t (*OpenProbeManagement)() = nullptr;
    int32_t (*GetArmNbAxes)() = nullptr;
    int32_t (*LeggeTacche)(int32_t* mask) = nullptr;
    int32_t (*ReadDllVersion)() = nullptr;
    int32_t (*GetNbProbeProfiles)() = nullptr;
    int32_t (*GetProbeInfo)(int32_t index, int32_t* type, double* diameter) = nullptr;
    int32_t (*GetProbeInfo2)(int32_t index, int32_t* type, double* diameter, uint8_t* flag1, uint8_t* flag2) = nullptr;
    int32_t (*GetCurrentProbeIndex)() = nullptr;
    int32_t (*GetProbeName)(int32_t index, char16_t* name) = nullptr;
    int32_t (*SetProbeProfile)(int32_t index) = nullptr;
    int32_t (*OpenRepAcquisition)(int32_t value) = nullptr;
    void (*EnableNotifications)(uint8_t on) = nullptr;
    void (*EnableTrayIcon)(uint8_t on) = nullptr;
    void (*EnableTracker)(uint8_t on) = nullptr;
    int32_t (*IsAutoDetect)() = nullptr;
    int32_t (*GetTemperatures)(void* value) = nullptr;
    int32_t (*GetVoltages)(void* value) = nullptr;
    int32_t (*ReadArmEncoders)(void* value) = nullptr;
    int32_t (*IsBatteryDetected)() = nullptr;
    int32_t (*IsBatteryUsed)() = nullptr;
    int32_t (*IsWiFiSupported)() = nullptr;
    int32_t (*IsWiFiUsed)() = nullptr;
    int32_t (*GetBatteryInfo)(void* first, void* second) = nullptr;
    void (*GetPowerSupplyVoltage)(void* value) = nullptr;
    void (*GetWiFiId)(char16_t* id) = nullptr;
    int32_t (*GenerateReport)(void* output, int32_t value, intptr_t a, intptr_t b) = nullptr;
    int32_t (*DeleteProfile)(int32_t index) = nullptr;
    int32_t (*UpdateProfile)(int32_t index, intptr_t a, double diameter, int32_t type, intptr_t b, uint8_t flag1,
                             uint8_t flag2) = nullptr;
    int32_t (*AddProfile)(const char* name, double diameter, int32_t type, uint8_t flag1, uint8_t flag2) = nullptr;
    int32_t (*CalibrateProbe)(int32_t count, const double* poses, double probeDiameter, double sphereDiameter,
                              double* xyz, double* quality) = nullptr;
    void (*ForceMemorizeReset)(uint8_t on) = nullptr;

    // The functions the plug-in cannot work without (ReadArmData or ReadArmData2 counting as one).
    bool hasMandatory() const;
};

struct BoundArmDriver {
    std::unique_ptr<platform::DynamicLibrary> library;
    ArmDriverFunctions functions;
    std::u16string path; // the library loaded, or the last one tried
    std::u16string iniPath; // the settings file read
};

// The folder and file names from the settings file `iniPath` (absolute) of `pluginFolder`: the
// folder to load from, with its trailing '/' (a relative one below the settings file's folder).
std::u16string driverFolderFromIni(const std::u16string& iniPath, const std::u16string& pluginFolder,
                                   std::u16string& fileName, std::u16string& spareFileName);

// Loads and binds; on failure shows the "Unable to load library" box and answers false.
bool BindArmDriver(const std::u16string& pluginFolder, BoundArmDriver& out);

} // namespace quendaarm
