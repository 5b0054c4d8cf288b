// The exported video-setting and sensor-control functions: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_app.h"

namespace {
// Passes video settings, sensor state, inputs and outputs between C callers and the application
// object. Each export calls this accessor inside its guarded body, so an exception from fetching
// the object is caught like one from the call itself. Values that are read come back through the
// caller's pointers while the return value reports success; the hardware filter is instead
// returned directly. No setting is kept here.
CQDToolkitApp& app() { return CQDToolkitApp::instance(); }
} // namespace

// Each setting is one byte, so a wider value is cut to its low 8 bits: 300 arrives as 44.
QD_EXPORT bool QD_SetVideoSettings(unsigned char threshold, unsigned char integration, unsigned char laserPower)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetVideoSettings(threshold, integration, laserPower);
    });
}
// No length is passed for name, so the caller must provide room for the whole text.
QD_EXPORT bool QD_GetVideoSettings(unsigned char* threshold, unsigned char* integration, unsigned char* laserPower,
                                   char* name)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetVideoSettings(threshold, integration, laserPower, name);
    });
}
QD_EXPORT bool QD_GetCurrentIntegrationTime(unsigned char* first, unsigned char* second)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetCurrentIntegrationTime(first, second);
    });
}
QD_EXPORT bool QD_GetVideoSettingRecorded(unsigned char* count, char** titles, char* name)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetVideoSettingRecorded(count, titles, name);
    });
}
QD_EXPORT bool QD_SetVideoSettingByName(const char* name)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetVideoSettingByName(name);
    });
}
QD_EXPORT bool QD_GetVideoSettingsProfiles(uint16_t* sections)
{
    return core::guardExport(false, [&]() -> bool {
        // The C interface uses uint16_t for text units and the application object char16_t; both
        // are 16 bits wide here, so the cast changes the type and not the data.
        return app().GetVideoSettingsProfiles(reinterpret_cast<char16_t*>(sections));
    });
}
QD_EXPORT bool QD_GetVideoSettingsParameters(QD_VideoParameters* parameters)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetVideoSettingsParameters(parameters);
    });
}
// Picks the parameter set by index, where QD_SetIniVideoSettingsParameters takes a name.
QD_EXPORT bool QD_SetVideoSettingsParameters(int index, const QD_VideoParameters* parameters)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetVideoSettingsParameters(index, parameters);
    });
}
QD_EXPORT bool QD_GetIniVideoSettingsParameters(const char* name, QD_VideoParameters* parameters)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetIniVideoSettingsParameters(name, parameters);
    });
}
QD_EXPORT bool QD_SetIniVideoSettingsParameters(const char* name, const QD_VideoParameters* parameters)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetIniVideoSettingsParameters(name, parameters);
    });
}
QD_EXPORT bool QD_LoadAndApplyDefaultVideoParameterSettings(QD_VideoParameters* parameters)
{
    return core::guardExport(false, [&]() -> bool {
        return app().LoadAndApplyDefaultVideoParameterSettings(parameters);
    });
}
QD_EXPORT bool QD_GetDefaultSensorParameters(QD_ModelVideoDefaults* defaults)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetDefaultSensorParameters(defaults);
    });
}
QD_EXPORT unsigned char QD_GetHardwareFilter(void)
{
    // The cast makes the barrier's result unsigned char, where a bare 0 would make it int. An
    // exception gives 0, which the caller cannot tell from a filter value of 0.
    return core::guardExport(static_cast<unsigned char>(0), [&]() -> unsigned char {
        return app().GetHardwareFilter();
    });
}
QD_EXPORT bool QD_SetHardwareFilter(unsigned char filter)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetHardwareFilter(filter);
    });
}
QD_EXPORT bool QD_SetLaserPermanent(unsigned char on)
{
    return core::guardExport(false, [&]() -> bool {
        // The byte goes on as it is, not reduced to 0 or 1, so the application object sees the
        // exact value passed.
        return app().SetLaserPermanent(on);
    });
}
QD_EXPORT bool QD_SetBlueLED(unsigned char state)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetBlueLED(state);
    });
}
// The duration has 16 bits, so 65535 is the largest that fits and 65536 would arrive as 0.
QD_EXPORT bool QD_SetExternalTriggerDuration(uint16_t duration)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetExternalTriggerDuration(duration);
    });
}
QD_EXPORT bool QD_SetAcquisitionDelay(uint16_t delay)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetAcquisitionDelay(delay);
    });
}
// The state comes back through the pointer and the return value tells whether the read worked, so
// false does not mean that the sensor is off.
QD_EXPORT bool QD_GetSensorState(unsigned char* on)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetSensorState(on);
    });
}
QD_EXPORT bool QD_SetSensorState(unsigned char on)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetSensorState(on);
    });
}
QD_EXPORT bool QD_GetSensorType(unsigned char* model, int* serial)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetSensorType(model, serial);
    });
}
QD_EXPORT bool QD_GetInput(unsigned char* inputs)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetInput(inputs);
    });
}
QD_EXPORT bool QD_SetOutput(unsigned char outputs)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetOutput(outputs);
    });
}
QD_EXPORT bool QD_GetCalibrationFileList(QD_CalibrationFileList* list)
{
    return core::guardExport(false, [&]() -> bool {
        return app().GetCalibrationFileList(list);
    });
}
QD_EXPORT bool QD_GetLaserPlaneCorners(double* corners, unsigned char secondCamera)
{
    return core::guardExport(false, [&]() -> bool {
        // Unlike the on and state bytes above, this flag becomes a bool: 0 gives false and any
        // other byte, such as 2, gives true.
        return app().GetLaserPlaneCorners(corners, secondCamera != 0);
    });
}
