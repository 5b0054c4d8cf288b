// Recording scanner plug-in for the toolkit start-up tests: every export, each call logged in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/plugins/scanner_plugin_common.h"

namespace {

unsigned char zeroPosition[64];
void* g_calibration = nullptr;
void (*g_lineCallback)(void*) = nullptr;
double g_lastPreset[6] = {};
int32_t g_presets = 0;

} // namespace

// Not part of the interface: lets a test read what the host called.
EXPORT const char* TestPlugin_CallLog() { return callLog().c_str(); }
EXPORT void TestPlugin_ClearLog() { callLog().clear(); }

EXPORT void SetMeshara(bool flag) { record(std::string("SetMeshara(") + (flag ? "1" : "0") + ")"); }
EXPORT void SetInstance(uint8_t) { record("SetInstance"); }
EXPORT intptr_t DispatchMessageToDLL(uint32_t, uintptr_t, intptr_t) { return 0; }
EXPORT int32_t FilterDllMsg(void*) { return 0; }
EXPORT void ProcessDllIdle() {}
EXPORT bool Install(void*) { record("Install"); return true; }
EXPORT void SetClientHwnd(void*) { record("SetClientHwnd"); }
EXPORT bool Uninstall(bool) { record("Uninstall"); return true; }
EXPORT void* Setup(void* settings)
{
    record("Setup");
    return settings;
}
EXPORT bool IsSupported(const char* name)
{
    if (declined(name))
        return false;
    for (const char* known : kCapabilities)
        if (std::strcmp(known, name) == 0)
            return true;
    return false;
}
EXPORT void OnLanguageChange() {}
EXPORT int32_t BeginSensor()
{
    record("BeginSensor");
    return 1;
}
EXPORT bool EndSensor() { record("EndSensor"); return true; }
EXPORT bool IsConnected()
{
    record("IsConnected");
    return false;
}
EXPORT double GetWidthStripe() { return 1024.0; }
EXPORT bool BeginDigitization(void (*)(int32_t), void*, void*) { return true; }
EXPORT bool EndDigitization() { return true; }
EXPORT bool BeginAcquisition(void (*callback)(void*), int32_t mode, int32_t, int32_t)
{
    // Digits by hand: the standard's digit table is a unique symbol that would pin the plug-in in memory.
    record(std::string("BeginAcquisition(") + static_cast<char>('0' + mode % 10) + ")");
    g_lineCallback = callback;
    return true;
}
EXPORT bool EndAcquisition(void*)
{
    record("EndAcquisition");
    g_lineCallback = nullptr;
    return true;
}
EXPORT int32_t MaximumAuthorizedFrequency() { return 200; }
EXPORT double GetFrequencyMax() { return 200.0; }
EXPORT bool VideoSetup(int32_t, uint8_t, void**, void (*)(int32_t), void (*)(), void (*)(const void*)) { return true; }
EXPORT bool CloseVideoSetup() { return true; }
EXPORT bool EnableVideoSetup(bool) { return true; }
EXPORT bool IsVideoSetupVisible() { return false; }
EXPORT bool LockVideoSetup() { return true; }
EXPORT bool UnlockVideoSetup() { return true; }
EXPORT int32_t SetVideoSetting(const char*) { return 1; }
EXPORT int32_t SetVideoSettings(int32_t, int32_t, int32_t, int32_t) { return 1; }
EXPORT int32_t GetVideoSettings(int32_t*, int32_t*, int32_t*) { return 1; }
EXPORT void SetVideoSettings2(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { record("SetVideoSettings2"); }
EXPORT void GetVideoSettings2(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*) {}
EXPORT int32_t NumberOfVideoSetting() { return 0; }
EXPORT bool FillTitleOfVideoSetting(char**) { return true; }
EXPORT bool StoreCalibration(void*) { return true; }
EXPORT bool UpdateCalibration(void*) { return true; }
// Not part of the interface: the calibration a test built, and lines posted as the frame window would.
EXPORT void TestPlugin_SetCalibration(void* calibration) { g_calibration = calibration; }
EXPORT void TestPlugin_PostLine(void* laserLineProfile) { if (g_lineCallback) g_lineCallback(laserLineProfile); }

EXPORT void* GetCalibration()
{
    record("GetCalibration");
    return g_calibration;
}
EXPORT bool SetVideoSettingsParameters(int32_t, const void*) { return true; }
EXPORT bool GetVideoSettingsParameters(void*) { return true; }
EXPORT bool GetIniVideoParameterSettings(const char16_t*, const char16_t*, void*) { return true; }
EXPORT bool SetIniVideoParameterSettings(const char16_t*, const char16_t*, const void*) { return true; }
EXPORT void SetDefaultVideoParameterSettings(void*) {}
EXPORT bool CN_INITIALISE(void*, void*) { return true; }
EXPORT bool CN_MODE(int32_t) { return true; }
EXPORT bool CN_VITESSE(int32_t, double) { return true; }
EXPORT bool CN_DEPLACEMENT(void*, int32_t) { return true; }
EXPORT bool CN_POSITION() { return true; }
EXPORT void* CN_POSITION_COURANTE() { return zeroPosition; }
EXPORT bool CN_REFERENCE(uint8_t) { return true; }
EXPORT bool COUNTER_INITIALISE(void*) { return true; }
EXPORT bool COUNTER_PRESET(void*, double* values)
{
    ++g_presets;
    std::memcpy(g_lastPreset, values, sizeof g_lastPreset);
    return true;
}
// Not part of the interface: the values of the last preset, and how many presets there were.
EXPORT int32_t TestPlugin_LastPreset(double* values)
{
    std::memcpy(values, g_lastPreset, sizeof g_lastPreset);
    return g_presets;
}
EXPORT bool COUNTER_READ(void*) { return true; }
EXPORT bool COUNTER_CURRENT_READ(double* values)
{
    for (int k = 0; k < 6; ++k)
        values[k] = 10.0 * (k + 1);
    return true;
}
EXPORT bool COUNTER_RESET() { return true; }
EXPORT bool COUNTER_DUMMY(const char* query, void*, int32_t* answer)
{
    // A test asks for counters that are not preset yet.
    const bool notPreset = std::getenv("QUENDA_TEST_PRESET_NOT_DONE") && std::strcmp(query, "PresetDone") == 0;
    *answer = notPreset ? 0 : 1;
    return true;
}
EXPORT bool BeginTouchProbe(void*) { return true; }
EXPORT bool EndTouchProbe() { return true; }
EXPORT bool GetSensorParameters(void* record_)
{
    record("GetSensorParameters");
    std::strcpy(static_cast<char*>(record_), "Fictor SIM");
    return true;
}
EXPORT void SetHardwareFilter(int32_t) {}
EXPORT void GetVideoSettingsAQC(void*) {}
EXPORT void SetVideoSettingsAQC(const void*) {}
EXPORT bool RequestAcquisition() { return true; }
EXPORT bool SetExternalTriggerDuration(uint16_t) { return true; }
EXPORT bool SetAcquisitionDelay(uint16_t) { return true; }
EXPORT void SetSensorStateWhenClose(bool) {}
EXPORT bool SetSensorState(bool)
{
    record("SetSensorState");
    return std::getenv("QUENDA_TEST_SENSOR_STATE_FAILS") == nullptr;
}
EXPORT bool SensorScanning() { return true; }
EXPORT bool SensorSwitchOffByUser() { return false; }
EXPORT void SubscribeToAcquisitionCSYN(void (*)(void*)) {}
EXPORT void UnSubscribeFromAcquisitionCSYN(void (*)(void*)) {}
EXPORT void SetNewFrequenciesCallback(void (*)()) {}
EXPORT bool SetOutput(uint8_t) { return true; }
EXPORT bool GetInput(uint8_t* value)
{
    *value = 0;
    return true;
}
EXPORT uint16_t GetSensorState() { return 0; }
EXPORT void SetBlueLED(uint8_t) {}
EXPORT void SetLaserPermanent(uint8_t) {}
EXPORT void PropertiesWindow(void*) {}
EXPORT int32_t GetTimeStamp() { return 0; }
EXPORT void SetBusy(bool) {}
EXPORT bool IsBusy() { return false; }
