// CoreExports: the toolkit functions the server calls, bound by name from libQuendaCore.so (or a stand-in).
#pragma once

#include "core/include/quenda_core.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DynamicLibrary;
}

namespace server {

// One laser line of a sphere calibration, as the toolkit walks it from the list head.
struct SphereLaserLine {
    uint32_t total = 0;   // points of both cameras
    uint32_t first = 0;   // points of the first camera, first in `points`
    uint32_t second = 0;  // points of the second camera
    double* points = nullptr;  // total x, y, z triples; owned by the server's sphere data
    uint64_t reserved = 0;
    double pose[16] = {};
    uint8_t flag = 0;
    SphereLaserLine* next = nullptr;  // the next older line, null at the end
};

// The client callback and the high-level scan-finished function the toolkit calls back.
using ClientCallback = void (*)(unsigned char code, void* data, int32_t size);
using ScanFinishedFunction = void (*)(int32_t value);

// Every export the opcodes reach. A slot left null (an export the library lacks) makes its opcode
// answer "Function not implemented" instead of calling it. Booleans come back as bool, 8-bit
// values as unsigned char; window handles are the server's own window or null.
struct CoreExports {
    // Toolkit start, end and errors.
    bool (*InitQUENDA)(void* window, int machineType, const char* calibration, char* version, ClientCallback callback,
                       int clientCode, const char* language, unsigned instance) = nullptr;
    void (*EndQUENDA)(int switchOff) = nullptr;
    uint32_t (*GetLastErrorCode)() = nullptr;
    const char* (*GetLastErrorString)(unsigned char code) = nullptr;
    const uint16_t* (*GetLastErrorStringU)(unsigned char code) = nullptr;
    bool (*InitializeQuendaToolkit)(void* window, int clientCode, void* clientWindow) = nullptr;
    void (*VideoSetup)() = nullptr;
    void (*Positioning)() = nullptr;
    void (*Scan)(ScanFinishedFunction finished) = nullptr;
    void (*Options)(int flag) = nullptr;
    bool (*SetApplicationHwnd)(void* window) = nullptr;

    // Machine and positions.
    bool (*InitMachine)(const QD_MachineData* machineData) = nullptr;
    bool (*SetPresetAxis)(const double* axes) = nullptr;
    bool (*GetPresetAxis)(double* axes) = nullptr;
    bool (*SetMachinePosition)(const double* pose, const void* positionData) = nullptr;
    bool (*SetNoMachinePositionAvailable)() = nullptr;
    void (*SetSphereCenter)(double x, double y, double z) = nullptr;
    int (*GetCalibrationMatrix)(unsigned char index, double* pose, double* a, double* b, double* c) = nullptr;
    bool (*GetPositioningToolpath)(double sphereDiameter, int* count, QD_ToolpathPose* elements) = nullptr;

    // Video settings and sensor.
    bool (*SetVideoSettings)(unsigned char threshold, unsigned char integration, unsigned char laser) = nullptr;
    bool (*GetVideoSettings)(unsigned char* threshold, unsigned char* integration, unsigned char* laser,
                             char* name) = nullptr;
    bool (*OpenVideoSettingWindow)(bool visible, bool minimised, void** window) = nullptr;
    bool (*IsVideoSettingWindowOpened)() = nullptr;
    bool (*LockVideoSetting)() = nullptr;
    bool (*UnlockVideoSetting)() = nullptr;
    bool (*CloseVideoSettingWindow)() = nullptr;
    bool (*GetVideoSettingRecorded)(unsigned char* count, char** names, char* current) = nullptr;
    bool (*SetVideoSettingByName)(const char* name) = nullptr;
    bool (*SetLaserPermanent)(bool on) = nullptr;
    bool (*SetBlueLED)(bool on) = nullptr;
    bool (*SetHardwareFilter)(unsigned char filter) = nullptr;
    unsigned char (*GetHardwareFilter)() = nullptr;
    bool (*SetExternalTriggerDuration)(uint16_t microseconds) = nullptr;
    bool (*SetAcquisitionDelay)(uint16_t microseconds) = nullptr;
    bool (*GetSensorType)(unsigned char* type, int32_t* value) = nullptr;
    bool (*SetSensorState)(bool on) = nullptr;
    bool (*GetSensorState)(unsigned char* state) = nullptr;
    bool (*SetOutput)(unsigned char bits) = nullptr;
    bool (*GetInput)(unsigned char* bits) = nullptr;
    bool (*OpenScannerPropertiesWindow)(void* parent) = nullptr;
    bool (*OpenDrawingParametersWindow)() = nullptr;
    bool (*GetLaserPlaneCorners)(void* corners, bool flag) = nullptr;

    // Positioning window, acquisition and laser lines.
    bool (*OpenPositioningWindow)(void* window, unsigned char method, const void* records, unsigned char count,
                                  bool visible, void** windowOut, unsigned char* status, uint32_t frequency,
                                  double sphereDiameter, bool allowAddDelIndex, bool displayOnOffButtons, bool automatic,
                                  unsigned char supportDirection) = nullptr;
    bool (*OpenPositioningWindowExt)(void* window, unsigned char method, const void* records, unsigned char count,
                                     bool visible, void** windowOut, unsigned char* status, uint32_t frequency,
                                     double sphereDiameter, bool allowAddDelIndex, bool displayOnOffButtons,
                                     bool automatic, unsigned char supportDirection) = nullptr;
    bool (*IsPositioningWindowOpened)() = nullptr;
    bool (*ClosePositioningWindow)() = nullptr;
    bool (*StartScannerAcquisitionInPositioning)() = nullptr;
    bool (*StopScan)() = nullptr;
    bool (*InitAcquisitionExt)(unsigned char method, unsigned frequency, float step, const void* record,
                               int decimation) = nullptr;
    bool (*BeginAcquisition)(unsigned char mode) = nullptr;
    bool (*EndAcquisition)() = nullptr;
    int (*GetXYZLaserLine)(int* first, int* second, double* xyz, double* pose, unsigned char* positionData,
                           int* lineNumber, int* frameId, unsigned char* colours) = nullptr;
    bool (*OpenScanWindow)(const void* records, unsigned char count, bool flag, void** window) = nullptr;
    bool (*OpenScanWindowExt)(const void* records, unsigned char count, bool flag, void** window) = nullptr;
    bool (*GetLaserLine)(int stripe, int* count, double* xyz, double* pose) = nullptr;

    // Touch probe and calibration files.
    bool (*ProbeOpenCalibrationWindow)(const void* probes, unsigned char count, bool flag, double value, bool flag2,
                                       void** window) = nullptr;
    bool (*ProbeCalibrationBegin)(unsigned char probe) = nullptr;
    bool (*ProbeAddPosition)(const double* pose, bool flag) = nullptr;
    bool (*ProbeDelLastPosition)(bool flag) = nullptr;
    bool (*ProbeCalibrationEnd)() = nullptr;
    bool (*ProbeGetCalibration)(unsigned char probe, void* record) = nullptr;
    bool (*GetCalibrationFileList)(void* list) = nullptr;

    // Fits, smoother and sphere calibration.
    bool (*LockScan)() = nullptr;
    bool (*UnlockScan)() = nullptr;
    bool (*FitPlane)(double* points, int* count, double* point, double* normal, double* spread, bool cleaning,
                     bool writeBack) = nullptr;
    bool (*FitPoint)(const double* points, int count, double* point, double* spread) = nullptr;
    bool (*FitSphere)(double* points, int* count, double* centre, double* radius, double* spread, bool cleaning,
                      bool writeBack) = nullptr;
    bool (*FitCircle)(double* points, int* count, double* centre, double* normal, double* radius, double* spread,
                      bool cleaning, bool writeBack) = nullptr;
    bool (*FitCylinder)(const double* points, int count, double* point, double* direction, double* values) = nullptr;
    bool (*FitLine)(double* points, int* count, double* point, double* direction, double* value, double* spread,
                    bool cleaning, bool writeBack) = nullptr;
    bool (*FitMiniball)(const double* points, int count, double* centre, double* radius) = nullptr;
    bool (*Smoother)(const double* points, int count, float a, float b, bool c, bool d, double** processed,
                     int* processedCount, int zero) = nullptr;
    bool (*SphereCalibration)(SphereLaserLine* lines, double* centre, double* value, double* pose,
                              unsigned char fiveAxisType, uint32_t supportDirection, double diameter, double* second,
                              int zero) = nullptr;
};

// Binds every slot it finds in `library`; the names of those it did not find are returned.
std::vector<std::string> bindCoreExports(platform::DynamicLibrary& library, CoreExports& exports);

} // namespace server
