// Binding the server's export table by name from the loaded toolkit library.
#include "server/core_exports.h"

#include "platform/dynamic_library.h"

namespace server {

// Fills the export table by looking up each toolkit function by its symbol name and collects the
// names that fail. A missing symbol does not stop the run: the remaining slots are still tried, so
// one pass reports the complete list. The handlers depend on this having run first, because they
// call the toolkit through these slots and test them for null. Whether a missing name is fatal is
// left to the caller.
std::vector<std::string> bindCoreExports(platform::DynamicLibrary& library, CoreExports& exports)
{
    // Stays empty when everything is bound, so an empty result means a complete table.
    std::vector<std::string> missing;
    // The slot is taken by reference with its own pointer type, so one lambda serves every
    // signature and writes straight into the table.
    auto bind = [&](auto& slot, const char* name) {
        if (!library.bind(slot, name))
            missing.emplace_back(name);
    };
    // The slot's type comes from the toolkit's header, but the symbol is a plain string the
    // compiler cannot check. A wrong name that exists in the library would bind a function of
    // another signature, so slot and string must be changed together.
    bind(exports.InitQUENDA, "QD_InitQUENDA");
    bind(exports.EndQUENDA, "QD_EndQUENDA");
    bind(exports.GetLastErrorCode, "QD_GetLastErrorCode");
    bind(exports.GetLastErrorString, "QD_GetLastErrorString");
    bind(exports.GetLastErrorStringU, "QD_GetLastErrorStringU");
    // The high-level functions carry the prefix QDHL_, unlike the QD_ of the others, so the symbol
    // cannot be derived from the slot name alone.
    bind(exports.InitializeQuendaToolkit, "QDHL_InitializeQuendaToolkit");
    bind(exports.VideoSetup, "QDHL_VideoSetup");
    bind(exports.Positioning, "QDHL_Positioning");
    bind(exports.Scan, "QDHL_Scan");
    bind(exports.Options, "QDHL_Options");
    bind(exports.SetApplicationHwnd, "QD_SetApplicationHwnd");
    bind(exports.InitMachine, "QD_InitMachine");
    bind(exports.SetPresetAxis, "QD_SetPresetAxis");
    bind(exports.GetPresetAxis, "QD_GetPresetAxis");
    bind(exports.SetMachinePosition, "QD_SetMachinePosition");
    bind(exports.SetNoMachinePositionAvailable, "QD_SetNoMachinePositionAvailable");
    bind(exports.SetSphereCenter, "QD_SetSphereCenter");
    bind(exports.GetCalibrationMatrix, "QD_GetCalibrationMatrix");
    bind(exports.GetPositioningToolpath, "QD_GetPositioningToolpath");
    bind(exports.SetVideoSettings, "QD_SetVideoSettings");
    bind(exports.GetVideoSettings, "QD_GetVideoSettings");
    bind(exports.OpenVideoSettingWindow, "QD_OpenVideoSettingWindow");
    bind(exports.IsVideoSettingWindowOpened, "QD_IsVideoSettingWindowOpened");
    bind(exports.LockVideoSetting, "QD_LockVideoSetting");
    bind(exports.UnlockVideoSetting, "QD_UnlockVideoSetting");
    bind(exports.CloseVideoSettingWindow, "QD_CloseVideoSettingWindow");
    // One export serves two opcodes, the list of fixed fields and the packed list, so its absence
    // disables both.
    bind(exports.GetVideoSettingRecorded, "QD_GetVideoSettingRecorded");
    bind(exports.SetVideoSettingByName, "QD_SetVideoSettingByName");
    bind(exports.SetLaserPermanent, "QD_SetLaserPermanent");
    bind(exports.SetBlueLED, "QD_SetBlueLED");
    bind(exports.SetHardwareFilter, "QD_SetHardwareFilter");
    bind(exports.GetHardwareFilter, "QD_GetHardwareFilter");
    bind(exports.SetExternalTriggerDuration, "QD_SetExternalTriggerDuration");
    bind(exports.SetAcquisitionDelay, "QD_SetAcquisitionDelay");
    bind(exports.GetSensorType, "QD_GetSensorType");
    bind(exports.SetSensorState, "QD_SetSensorState");
    bind(exports.GetSensorState, "QD_GetSensorState");
    bind(exports.SetOutput, "QD_SetOutput");
    bind(exports.GetInput, "QD_GetInput");
    bind(exports.OpenScannerPropertiesWindow, "QD_OpenScannerPropertiesWindow");
    bind(exports.OpenDrawingParametersWindow, "QD_OpenDrawingParametersWindow");
    bind(exports.GetLaserPlaneCorners, "QD_GetLaserPlaneCorners");
    bind(exports.OpenPositioningWindow, "QD_OpenPositioningWindow");
    bind(exports.OpenPositioningWindowExt, "QD_OpenPositioningWindowExt");
    bind(exports.IsPositioningWindowOpened, "QD_IsPositioningWindowOpened");
    bind(exports.ClosePositioningWindow, "QD_ClosePositioningWindow");
    bind(exports.StartScannerAcquisitionInPositioning, "QD_StartScannerAcquisitionInPositioning");
    bind(exports.StopScan, "QD_StopScan");
    bind(exports.InitAcquisitionExt, "QD_InitAcquisitionExt");
    bind(exports.BeginAcquisition, "QD_BeginAcquisition");
    bind(exports.EndAcquisition, "QD_EndAcquisition");
    bind(exports.GetXYZLaserLine, "QD_GetXYZLaserLine");
    // An older library may lack this one; its name is then reported like the rest, although the
    // plain GetXYZLaserLine can take its place.
    bind(exports.GetXYZLaserLineStreamed, "QD_GetXYZLaserLineStreamed");
    bind(exports.OpenScanWindow, "QD_OpenScanWindow");
    bind(exports.OpenScanWindowExt, "QD_OpenScanWindowExt");
    bind(exports.GetLaserLine, "QD_GetLaserLine");
    bind(exports.ProbeOpenCalibrationWindow, "QD_ProbeOpenCalibrationWindow");
    bind(exports.ProbeCalibrationBegin, "QD_ProbeCalibrationBegin");
    bind(exports.ProbeAddPosition, "QD_ProbeAddPosition");
    bind(exports.ProbeDelLastPosition, "QD_ProbeDelLastPosition");
    bind(exports.ProbeCalibrationEnd, "QD_ProbeCalibrationEnd");
    bind(exports.ProbeGetCalibration, "QD_ProbeGetCalibration");
    bind(exports.GetCalibrationFileList, "QD_GetCalibrationFileList");
    // The sphere calibration tests this slot and the next directly and goes on without them, so a
    // missing lock does not refuse its requests.
    bind(exports.LockScan, "QD_LockScan");
    bind(exports.UnlockScan, "QD_UnlockScan");
    bind(exports.FitPlane, "QD_FitPlane");
    bind(exports.FitPoint, "QD_FitPoint");
    bind(exports.FitSphere, "QD_FitSphere");
    bind(exports.FitCircle, "QD_FitCircle");
    bind(exports.FitCylinder, "QD_FitCylinder");
    bind(exports.FitLine, "QD_FitLine");
    bind(exports.FitMiniball, "QD_FitMiniball");
    bind(exports.Smoother, "QD_Smoother");
    bind(exports.SphereCalibration, "QD_SphereCalibration");
    // The names come back in the order of the calls above, spelled as the library's symbols and
    // not as the slot names.
    return missing;
}

} // namespace server
