// Recording scanner plug-in for the toolkit start-up tests: every export, each call logged in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/plugins/scanner_plugin_common.h"

namespace {

void* g_calibration = nullptr;
void (*g_lineCallback)(void*) = nullptr;
double g_lastPreset[6] = {};
int32_t g_presets = 0;

} // namespace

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
// Not part of the interface: the calibration a test built, and lines posted as the frame window would.
EXPORT void TestPlugin_SetCalibration(void* calibration) { g_calibration = calibration; }
EXPORT void TestPlugin_PostLine(void* laserLineProfile) { if (g_lineCallback) g_lineCallback(laserLineProfile); }
EXPORT void* GetCalibration()
{
    record("GetCalibration");
    return g_calibration;
}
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
EXPORT bool COUNTER_DUMMY(const char* query, void*, int32_t* answer)
{
    // A test asks for counters that are not preset yet.
    const bool notPreset = std::getenv("QUENDA_TEST_PRESET_NOT_DONE") && std::strcmp(query, "PresetDone") == 0;
    *answer = notPreset ? 0 : 1;
    return true;
}
#ifndef TEST_OWN_VIDEO_CONTROL // the video recorder answers these itself
EXPORT bool GetSensorParameters(void* record_)
{
    record("GetSensorParameters");
    std::strcpy(static_cast<char*>(record_), "Fictor SIM");
    return true;
}
EXPORT bool SetSensorState(bool)
{
    record("SetSensorState");
    return std::getenv("QUENDA_TEST_SENSOR_STATE_FAILS") == nullptr;
}
#endif
