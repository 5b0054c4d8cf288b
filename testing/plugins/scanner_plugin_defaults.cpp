// The exports both test scanner plug-ins answer alike: fixed answers, a few calls logged.
#include <cstdint>
#include <string>

#include "testing/plugins/scanner_plugin_common.h"

namespace {

// Gives the host constant answers for the scanner calls, mostly plain success, and logs only a few
// of them, such as OnLanguageChange, through the shared record(). A test reads that log with
// TestPlugin_CallLog and empties it with TestPlugin_ClearLog. The video and sensor exports sit in
// two blocks that drop out when TEST_OWN_VIDEO_CONTROL is defined, so a plug-in can define the
// same names itself without a clash at link time. The one answer a test can change at run time is
// that of IsBusy.
unsigned char zeroPosition[64];

} // namespace

// Not part of the interface: lets a test read what the host called.
EXPORT const char* TestPlugin_CallLog() { return callLog().c_str(); }
EXPORT void TestPlugin_ClearLog() { callLog().clear(); }
// The argument is part of the entry: true is logged as "SetMeshara(1);", with record() adding the
// semicolon.
EXPORT void SetMeshara(bool flag) { record(std::string("SetMeshara(") + (flag ? "1" : "0") + ")"); }
EXPORT void SetInstance(uint8_t) { record("SetInstance"); }
EXPORT intptr_t DispatchMessageToDLL(uint32_t, uintptr_t, intptr_t) { return 0; }
EXPORT int32_t FilterDllMsg(void*) { return 0; }
EXPORT void ProcessDllIdle() {}
EXPORT void OnLanguageChange() { record("OnLanguageChange"); }
EXPORT double GetWidthStripe() { return 1024.0; }
// Reports success without keeping or calling the callback, so no digitization event ever comes
// from here.
EXPORT bool BeginDigitization(void (*)(int32_t), void*, void*) { return true; }
EXPORT bool EndDigitization() { return true; }
EXPORT int32_t MaximumAuthorizedFrequency() { return 200; }
EXPORT double GetFrequencyMax() { return 200.0; }
#ifndef TEST_OWN_VIDEO_CONTROL // the video recorder answers these itself
EXPORT bool VideoSetup(int32_t, uint8_t, void**, void (*)(int32_t), void (*)(), void (*)(const void*)) { return true; }
EXPORT bool CloseVideoSetup() { return true; }
EXPORT bool EnableVideoSetup(bool) { return true; }
EXPORT bool IsVideoSetupVisible() { return false; }
EXPORT bool LockVideoSetup() { return true; }
EXPORT bool UnlockVideoSetup() { return true; }
EXPORT int32_t SetVideoSetting(const char*) { return 1; }
EXPORT int32_t SetVideoSettings(int32_t, int32_t, int32_t, int32_t) { return 1; }
// Returns 1 but leaves the three outputs as they were, so the caller sees its own initial values.
EXPORT int32_t GetVideoSettings(int32_t*, int32_t*, int32_t*) { return 1; }
// The only call of this block that is logged, by name alone; the five values are not kept, and
// GetVideoSettings2 does not give them back.
EXPORT void SetVideoSettings2(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { record("SetVideoSettings2"); }
EXPORT void GetVideoSettings2(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*) {}
EXPORT int32_t NumberOfVideoSetting() { return 0; }
// Writes no titles, in keeping with the count of zero from NumberOfVideoSetting.
EXPORT bool FillTitleOfVideoSetting(char**) { return true; }
EXPORT bool StoreCalibration(void*) { return true; }
EXPORT bool UpdateCalibration(void*) { return true; }
EXPORT bool SetVideoSettingsParameters(int32_t, const void*) { return true; }
EXPORT bool GetVideoSettingsParameters(void*) { return true; }
EXPORT bool GetIniVideoParameterSettings(const char16_t*, const char16_t*, void*) { return true; }
EXPORT bool SetIniVideoParameterSettings(const char16_t*, const char16_t*, const void*) { return true; }
EXPORT void SetDefaultVideoParameterSettings(void*) {}
#endif
EXPORT bool CN_INITIALISE(void*, void*) { return true; }
EXPORT bool CN_MODE(int32_t) { return true; }
EXPORT bool CN_VITESSE(int32_t, double) { return true; }
EXPORT bool CN_DEPLACEMENT(void*, int32_t) { return true; }
EXPORT bool CN_POSITION() { return true; }
// Points at static storage, so the address stays valid while the plug-in is loaded and the caller
// must not free it. Anything written through it would show in later answers.
EXPORT void* CN_POSITION_COURANTE() { return zeroPosition; }
EXPORT bool CN_REFERENCE(uint8_t) { return true; }
EXPORT bool COUNTER_INITIALISE(void*) { return true; }
EXPORT bool COUNTER_READ(void*) { return true; }
EXPORT bool COUNTER_CURRENT_READ(double* values)
{
    // A different value per axis, 10, 20, 30, 40, 50 and 60, so a mixed-up axis shows in a test.
    // The array needs room for six.
    for (int k = 0; k < 6; ++k)
        values[k] = 10.0 * (k + 1);
    return true;
}
EXPORT bool COUNTER_RESET() { return true; }
EXPORT bool BeginTouchProbe(void*) { return true; }
EXPORT bool EndTouchProbe() { return true; }
#ifndef TEST_OWN_VIDEO_CONTROL
// Second block under the same switch; a plug-in that defines it has to supply these exports as
// well.
EXPORT void SetHardwareFilter(int32_t) {}
EXPORT void GetVideoSettingsAQC(void*) {}
EXPORT void SetVideoSettingsAQC(const void*) {}
EXPORT bool RequestAcquisition() { return true; }
EXPORT bool SetExternalTriggerDuration(uint16_t) { return true; }
EXPORT bool SetAcquisitionDelay(uint16_t) { return true; }
EXPORT void SetSensorStateWhenClose(bool) {}
EXPORT bool SensorScanning() { return true; }
EXPORT bool SensorSwitchOffByUser() { return false; }
// The callback is dropped, so a subscriber is never called and unsubscribing has nothing to undo.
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
#endif
EXPORT int32_t GetTimeStamp() { return 0; }
namespace {
// Lives outside the switched blocks, so IsBusy works in either build.
bool g_busyAnswer = false;
} // namespace
// Has no effect on IsBusy: only TestPlugin_SetBusyAnswer changes that answer, which keeps it under
// the test's control whatever the host sets.
EXPORT void SetBusy(bool) {}
EXPORT bool IsBusy() { return g_busyAnswer; }
// Not part of the interface: what IsBusy answers from now on (false at load).
EXPORT void TestPlugin_SetBusyAnswer(bool busy) { g_busyAnswer = busy; }
