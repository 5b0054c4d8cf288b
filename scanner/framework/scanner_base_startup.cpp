// CQD_ScannerBase start-up: the line's capabilities and instance, the plug-in's trace log, its video set-up command, its calibration read and handed to scan files, its presets.
#include "scanner/framework/scanner_base.h"

#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/scan_calibration_adapter.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "framework/scandata/rwq_file.h"
#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/capabilities.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/sensor_parameters_cache.h"
#include "scanner/framework/windows/scanner_device.h"

// Gives a scanner line its start-up services: capability lookup, instance number, trace log, video
// set-up command, calibration and presets. Calibration reads go through ReadSensorCalibration,
// whether they fill the line's own m_Calibration or a temporary one for the parameter cache. That
// same m_Calibration is what presets recompute and what scan files receive through an adapter.
bool CQD_ScannerBase::IsSupported(const char* capability)
{
    return IsSensorCapability(capability, m_Capabilities.data(), m_Capabilities.size());
}

// The number is always kept, but it selects a registry instance just for lines that set
// m_InstanceSelectsRegistry.
void CQD_ScannerBase::SetInstance(uint8_t instance)
{
    m_Instance = instance;
    if (m_InstanceSelectsRegistry)
        SetRegistryInstance(instance);
}

// Without a scanner name the log is still opened, but gets no start banner.
void CQD_ScannerBase::OpenPluginLog(const char16_t* logFile, const char16_t* scannerName)
{
    OpenTraceLog((QD_GetHardwarePath(2) + u"/" + logFile).c_str(), false, true, u"", 5000);
    if (!scannerName)
        return;
    const platform::LocalTime t = platform::localTime();
    TraceLog(u"\n\n\n--------------------------\n");
    TraceLog(u"Scanner %s running...\n", scannerName);
    TraceLog(u"%02d/%02d/%04d   %02d:%02d:%02d\n", t.day, t.month, t.year, t.hour, t.minute, t.second);
    TraceLog(u"--------------------------\n");
}

void CQD_ScannerBase::AddVideoSetupCommand(
    std::function<CQD_VideoSetupDialogBase*(CQD_CmdVideoSetup&, QWidget*)> factory)
{
    // The manager takes ownership; m_VideoSetupCommand is a plain pointer to the same command, so
    // it must not be used once the manager has dropped it.
    m_VideoSetupCommand = static_cast<CQD_CmdVideoSetup*>(
        m_CommandManager.AddCommand(std::make_unique<CQD_CmdVideoSetup>(*this, std::move(factory))));
}

bool CQD_ScannerBase::ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name)
{
    return ReadCalibrationFile(calibration, name, true);
}

bool CQD_ScannerBase::ReadCurrentCalibration()
{
    CQD_String name;
    // The file is read only if a current name was found; otherwise m_Calibration is left unread.
    return m_Calibration.GetCurrentCalibrationName(name) && ReadSensorCalibration(m_Calibration, name);
}

bool CQD_ScannerBase::LoadCurrentCalibration()
{
    if (!ReadCurrentCalibration())
        return false;
    // Comes after the read because the video parameters are applied to the calibration just
    // loaded.
    ApplyVideoParametersToCalibration();
    return true;
}

bool CQD_ScannerBase::GetCachedSensorParameters(SensorParametersCache& cache, void* out, const char16_t* plugin,
                                                bool (*isModel)(int32_t))
{
    // The cache calls back into ReadSensorCalibration with its own temporary calibration, so
    // m_Calibration is not touched by this read.
    return cache.Get(
        out, plugin,
        [this](CQD_Calibration& calibration, const CQD_String& name) { return ReadSensorCalibration(calibration, name); },
        isModel);
}

// Answers 1 for a null name and 0 otherwise, so an unknown preset also gives 0 and changes nothing
// here.
int32_t CQD_ScannerBase::ApplyVideoSetting(const char* name)
{
    if (!name)
        return 1;
    if (const std::optional<VideoParameters> parameters = ChooseVideoPreset(platform::fromEightBit(name))) {
        // Without a device the tuning is skipped, yet the field limits are still recomputed.
        if (ScannerDevice* device = Device())
            device->SetTuning(*parameters, kVideoParameterWholeRecord);
        m_Calibration.ComputeFieldLimits();
    }
    return 0;
}

void CQD_ScannerBase::LogIfRecalibrationDue(const CalibrationDate& date)
{
    // An unset date gives no warning.
    if (date.IsSet() && IsOlderThanOneYear(date, platform::currentTime()))
        TraceLog(u"Warning: The sensor has not been recalibrated for more than 1 year.\n");
}

// The holder is the host's RWQ scan file; it gets the sensor's calibration without owning it.
bool CQD_ScannerBase::StoreCalibration(void* holder)
{
    if (!holder)
        return false;
    // Built on first use and kept in a member, so the adapter outlives this call and later files
    // receive the same one.
    if (!m_ScanCalibration)
        m_ScanCalibration = std::make_unique<CQD_ScanCalibrationAdapter>(m_Calibration);
    // The cast is unchecked: the holder must really point to a CQD_RWQFile.
    static_cast<CQD_RWQFile*>(holder)->SetCalibration(m_ScanCalibration.get());
    return true;
}
