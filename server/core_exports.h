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

// Every export the opcodes reach, each slot of the type the toolkit's header declares. A slot left null
// (an export the library lacks) makes its opcode answer "Function not implemented" instead of calling it.
struct CoreExports {
    // Toolkit start, end and errors.
    decltype(&QD_InitQUENDA) InitQUENDA = nullptr;
    decltype(&QD_EndQUENDA) EndQUENDA = nullptr;
    decltype(&QD_GetLastErrorCode) GetLastErrorCode = nullptr;
    decltype(&QD_GetLastErrorString) GetLastErrorString = nullptr;
    decltype(&QD_GetLastErrorStringU) GetLastErrorStringU = nullptr;
    decltype(&QDHL_InitializeQuendaToolkit) InitializeQuendaToolkit = nullptr;
    decltype(&QDHL_VideoSetup) VideoSetup = nullptr;
    decltype(&QDHL_Positioning) Positioning = nullptr;
    decltype(&QDHL_Scan) Scan = nullptr;
    decltype(&QDHL_Options) Options = nullptr;
    decltype(&QD_SetApplicationHwnd) SetApplicationHwnd = nullptr;
    // Machine and positions.
    decltype(&QD_InitMachine) InitMachine = nullptr;
    decltype(&QD_SetPresetAxis) SetPresetAxis = nullptr;
    decltype(&QD_GetPresetAxis) GetPresetAxis = nullptr;
    decltype(&QD_SetMachinePosition) SetMachinePosition = nullptr;
    decltype(&QD_SetNoMachinePositionAvailable) SetNoMachinePositionAvailable = nullptr;
    decltype(&QD_SetSphereCenter) SetSphereCenter = nullptr;
    decltype(&QD_GetCalibrationMatrix) GetCalibrationMatrix = nullptr;
    decltype(&QD_GetPositioningToolpath) GetPositioningToolpath = nullptr;
    // Video settings and sensor.
    decltype(&QD_SetVideoSettings) SetVideoSettings = nullptr;
    decltype(&QD_GetVideoSettings) GetVideoSettings = nullptr;
    decltype(&QD_OpenVideoSettingWindow) OpenVideoSettingWindow = nullptr;
    decltype(&QD_IsVideoSettingWindowOpened) IsVideoSettingWindowOpened = nullptr;
    decltype(&QD_LockVideoSetting) LockVideoSetting = nullptr;
    decltype(&QD_UnlockVideoSetting) UnlockVideoSetting = nullptr;
    decltype(&QD_CloseVideoSettingWindow) CloseVideoSettingWindow = nullptr;
    decltype(&QD_GetVideoSettingRecorded) GetVideoSettingRecorded = nullptr;
    decltype(&QD_SetVideoSettingByName) SetVideoSettingByName = nullptr;
    decltype(&QD_SetLaserPermanent) SetLaserPermanent = nullptr;
    decltype(&QD_SetBlueLED) SetBlueLED = nullptr;
    decltype(&QD_SetHardwareFilter) SetHardwareFilter = nullptr;
    decltype(&QD_GetHardwareFilter) GetHardwareFilter = nullptr;
    decltype(&QD_SetExternalTriggerDuration) SetExternalTriggerDuration = nullptr;
    decltype(&QD_SetAcquisitionDelay) SetAcquisitionDelay = nullptr;
    decltype(&QD_GetSensorType) GetSensorType = nullptr;
    decltype(&QD_SetSensorState) SetSensorState = nullptr;
    decltype(&QD_GetSensorState) GetSensorState = nullptr;
    decltype(&QD_SetOutput) SetOutput = nullptr;
    decltype(&QD_GetInput) GetInput = nullptr;
    decltype(&QD_OpenScannerPropertiesWindow) OpenScannerPropertiesWindow = nullptr;
    decltype(&QD_OpenDrawingParametersWindow) OpenDrawingParametersWindow = nullptr;
    decltype(&QD_GetLaserPlaneCorners) GetLaserPlaneCorners = nullptr;
    // Positioning window, acquisition and laser lines.
    decltype(&QD_OpenPositioningWindow) OpenPositioningWindow = nullptr;
    decltype(&QD_OpenPositioningWindowExt) OpenPositioningWindowExt = nullptr;
    decltype(&QD_IsPositioningWindowOpened) IsPositioningWindowOpened = nullptr;
    decltype(&QD_ClosePositioningWindow) ClosePositioningWindow = nullptr;
    decltype(&QD_StartScannerAcquisitionInPositioning) StartScannerAcquisitionInPositioning = nullptr;
    decltype(&QD_StopScan) StopScan = nullptr;
    decltype(&QD_InitAcquisitionExt) InitAcquisitionExt = nullptr;
    decltype(&QD_BeginAcquisition) BeginAcquisition = nullptr;
    decltype(&QD_EndAcquisition) EndAcquisition = nullptr;
    decltype(&QD_GetXYZLaserLine) GetXYZLaserLine = nullptr;
    // Taken for pushed lines and opcode 33 where the library has it (the points go straight into the
    // outgoing message); GetXYZLaserLine otherwise.
    decltype(&QD_GetXYZLaserLineStreamed) GetXYZLaserLineStreamed = nullptr;
    decltype(&QD_OpenScanWindow) OpenScanWindow = nullptr;
    decltype(&QD_OpenScanWindowExt) OpenScanWindowExt = nullptr;
    decltype(&QD_GetLaserLine) GetLaserLine = nullptr;
    // Touch probe and calibration files.
    decltype(&QD_ProbeOpenCalibrationWindow) ProbeOpenCalibrationWindow = nullptr;
    decltype(&QD_ProbeCalibrationBegin) ProbeCalibrationBegin = nullptr;
    decltype(&QD_ProbeAddPosition) ProbeAddPosition = nullptr;
    decltype(&QD_ProbeDelLastPosition) ProbeDelLastPosition = nullptr;
    decltype(&QD_ProbeCalibrationEnd) ProbeCalibrationEnd = nullptr;
    decltype(&QD_ProbeGetCalibration) ProbeGetCalibration = nullptr;
    decltype(&QD_GetCalibrationFileList) GetCalibrationFileList = nullptr;
    // Fits, smoother and sphere calibration.
    decltype(&QD_LockScan) LockScan = nullptr;
    decltype(&QD_UnlockScan) UnlockScan = nullptr;
    decltype(&QD_FitPlane) FitPlane = nullptr;
    decltype(&QD_FitPoint) FitPoint = nullptr;
    decltype(&QD_FitSphere) FitSphere = nullptr;
    decltype(&QD_FitCircle) FitCircle = nullptr;
    decltype(&QD_FitCylinder) FitCylinder = nullptr;
    decltype(&QD_FitLine) FitLine = nullptr;
    decltype(&QD_FitMiniball) FitMiniball = nullptr;
    decltype(&QD_Smoother) Smoother = nullptr;
    decltype(&QD_SphereCalibration) SphereCalibration = nullptr;
};

// Binds every slot it finds in `library`; the names of those it did not find are returned.
std::vector<std::string> bindCoreExports(platform::DynamicLibrary& library, CoreExports& exports);

} // namespace server
