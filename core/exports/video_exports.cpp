// The exported video-setting and sensor-control functions: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/toolkit_app.h"

#define QD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
CQDToolkitApp& app() { return CQDToolkitApp::instance(); }
} // namespace

QD_EXPORT bool QD_SetVideoSettings(unsigned char threshold, unsigned char integration, unsigned char laserPower)
{
    return app().SetVideoSettings(threshold, integration, laserPower);
}
QD_EXPORT bool QD_GetVideoSettings(unsigned char* threshold, unsigned char* integration, unsigned char* laserPower,
                                   char* name)
{
    return app().GetVideoSettings(threshold, integration, laserPower, name);
}
QD_EXPORT bool QD_GetCurrentIntegrationTime(unsigned char* first, unsigned char* second)
{
    return app().GetCurrentIntegrationTime(first, second);
}
QD_EXPORT bool QD_GetVideoSettingRecorded(unsigned char* count, char** titles, char* name)
{
    return app().GetVideoSettingRecorded(count, titles, name);
}
QD_EXPORT bool QD_SetVideoSettingByName(const char* name) { return app().SetVideoSettingByName(name); }
QD_EXPORT bool QD_GetVideoSettingsProfiles(uint16_t* sections)
{
    return app().GetVideoSettingsProfiles(reinterpret_cast<char16_t*>(sections));
}
QD_EXPORT bool QD_GetVideoSettingsParameters(QD_VideoParameters* parameters)
{
    return app().GetVideoSettingsParameters(parameters);
}
QD_EXPORT bool QD_SetVideoSettingsParameters(int index, const QD_VideoParameters* parameters)
{
    return app().SetVideoSettingsParameters(index, parameters);
}
QD_EXPORT bool QD_GetIniVideoSettingsParameters(const char* name, QD_VideoParameters* parameters)
{
    return app().GetIniVideoSettingsParameters(name, parameters);
}
QD_EXPORT bool QD_SetIniVideoSettingsParameters(const char* name, const QD_VideoParameters* parameters)
{
    return app().SetIniVideoSettingsParameters(name, parameters);
}
QD_EXPORT bool QD_LoadAndApplyDefaultVideoParameterSettings(QD_VideoParameters* parameters)
{
    return app().LoadAndApplyDefaultVideoParameterSettings(parameters);
}
QD_EXPORT bool QD_GetDefaultSensorParameters(QD_ModelVideoDefaults* defaults)
{
    return app().GetDefaultSensorParameters(defaults);
}
QD_EXPORT unsigned char QD_GetHardwareFilter(void) { return app().GetHardwareFilter(); }
QD_EXPORT bool QD_SetHardwareFilter(unsigned char filter) { return app().SetHardwareFilter(filter); }
QD_EXPORT bool QD_SetLaserPermanent(unsigned char on) { return app().SetLaserPermanent(on); }
QD_EXPORT bool QD_SetBlueLED(unsigned char state) { return app().SetBlueLED(state); }
QD_EXPORT bool QD_SetExternalTriggerDuration(uint16_t duration) { return app().SetExternalTriggerDuration(duration); }
QD_EXPORT bool QD_SetAcquisitionDelay(uint16_t delay) { return app().SetAcquisitionDelay(delay); }
QD_EXPORT bool QD_GetSensorState(unsigned char* on) { return app().GetSensorState(on); }
QD_EXPORT bool QD_SetSensorState(unsigned char on) { return app().SetSensorState(on); }
QD_EXPORT bool QD_GetSensorType(unsigned char* model, int* serial) { return app().GetSensorType(model, serial); }
QD_EXPORT bool QD_GetInput(unsigned char* inputs) { return app().GetInput(inputs); }
QD_EXPORT bool QD_SetOutput(unsigned char outputs) { return app().SetOutput(outputs); }
QD_EXPORT bool QD_GetCalibrationFileList(QD_CalibrationFileList* list) { return app().GetCalibrationFileList(list); }
QD_EXPORT bool QD_GetLaserPlaneCorners(double* corners, unsigned char secondCamera)
{
    return app().GetLaserPlaneCorners(corners, secondCamera != 0);
}
