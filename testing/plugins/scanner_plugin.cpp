// Test scanner plug-in: every export of the scanner interface, recording what the host asks of it.
#include <cstdint>
#include <cstring>
#include <string>

#include "testing/plugins/scanner_plugin_common.h"

// Answers the host's set-up, acquisition and counter calls with fixed values, so no device is
// needed. IsSupported is the exception: it logs each question and works out its answer from the
// declined list and kCapabilities.
EXPORT bool Install(void*) { return true; }
EXPORT void SetClientHwnd(void*) {}
EXPORT bool Uninstall(bool) { return true; }
EXPORT void* Setup(void* settings) { return settings; }
EXPORT bool IsSupported(const char* name)
{
    record(std::string("IsSupported(") + name + ")");
    // Checked before the table, so declining wins over a known name.
    if (declined(name))
        return false;
    // Exact, case-sensitive match; an unknown name falls through to false.
    for (const char* known : kCapabilities)
        if (std::strcmp(known, name) == 0)
            return true;
    return false;
}
EXPORT int32_t BeginSensor() { return 1; }
EXPORT bool EndSensor() { return true; }
EXPORT bool IsConnected() { return false; }
EXPORT bool BeginAcquisition(void (*)(void*), int32_t, int32_t, int32_t) { return true; }
EXPORT bool EndAcquisition(void*) { return true; }
EXPORT void* GetCalibration() { return nullptr; }
EXPORT bool COUNTER_PRESET(void*, double*) { return true; }
EXPORT bool COUNTER_DUMMY(const char*, void*, int32_t* answer)
{
    *answer = 1;
    return true;
}
EXPORT bool GetSensorParameters(void*) { return true; }
EXPORT bool SetSensorState(bool) { return true; }
