// The 80 exports of a scanner plug-in: each calls one operation of the plug-in's application object.
#include "scanner/framework/scanner_base.h"

#include "framework/config/config_settings.h"
#include "platform/export_barrier.h"
#include "platform/qt/ui_translation.h"
#include "platform/text.h"

#include <type_traits>

namespace {

// Without an application object every call fails softly; exceptions stop at the barrier.
template <typename Result, typename Call>
Result forward(Result fallback, Call&& call) noexcept
{
    // Looked up on each call, not cached, so an export follows whatever Application() returns at
    // that moment. The lookup sits outside the barrier and the function is noexcept, so an
    // exception thrown here would end the process.
    CQD_ScannerBase* app = CQD_ScannerBase::Application();
    if (!app)
        return fallback;
    // `fallback` serves twice: it is the answer without an object and the value handed to the
    // barrier for a call that throws. The host cannot tell these cases apart, nor from an
    // application object that returned the same value itself.
    return platform::exportBarrier(fallback, [&] { return call(*app); });
}

// A separate template because a void call has no result to stand in for; a call skipped for want
// of an object gives the host no sign of it.
template <typename Call>
void forwardVoid(Call&& call) noexcept
{
    CQD_ScannerBase* app = CQD_ScannerBase::Application();
    if (!app)
        return;
    platform::exportBarrierVoid([&] { call(*app); });
}

} // namespace

// The type of `fallback` fixes Result, so it has to match the export's return type: hence
// int32_t(0), 0.0 and the cast null pointers, since a bare nullptr would deduce std::nullptr_t.
// The macro contains the return, so nothing after it would run. Capturing by reference works
// because the lambda runs before the export returns, while its parameters still exist.
#define QD_CALL(fallback, expression) return forward(fallback, [&](CQD_ScannerBase& app) { return expression; })
// The argument may be several statements joined by semicolons; they share one lambda and one
// barrier, so an exception in the first skips the rest.
#define QD_CALL_VOID(expression) forwardVoid([&](CQD_ScannerBase& app) { expression; })

QD_EXPORT void SetMeshara(bool hostIsScanningApplication)
{
    // A static call that does not go through forwardVoid: the flag is passed on even while
    // Application() returns null, so the host can set it before the object exists.
    CQD_ScannerBase::SetHostIsScanningApplication(hostIsScanningApplication);
}
QD_EXPORT void SetInstance(uint8_t instance) { QD_CALL_VOID(app.SetInstance(instance)); }
QD_EXPORT intptr_t DispatchMessageToDLL(uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    // The 0 typed as intptr_t keeps the result pointer-wide; a plain 0 would deduce int, and a
    // 64-bit build would lose the upper half of a message result.
    QD_CALL(intptr_t(0), app.DispatchMessageToDLL(message, wordParam, longParam));
}
QD_EXPORT int32_t FilterDllMsg(void* message) { QD_CALL(int32_t(0), app.FilterDllMsg(message)); }
QD_EXPORT void ProcessDllIdle() { QD_CALL_VOID(app.ProcessDllIdle()); }
QD_EXPORT bool Install(void* hostWindow) { QD_CALL(false, app.Install(hostWindow)); }
QD_EXPORT void SetClientHwnd(void* window) { QD_CALL_VOID(app.SetClientHwnd(window)); }
QD_EXPORT bool Uninstall(bool unload) { QD_CALL(false, app.Uninstall(unload)); }
QD_EXPORT void* Setup(void* displaySettings) { QD_CALL(static_cast<void*>(nullptr), app.Setup(displaySettings)); }
QD_EXPORT bool IsSupported(const char* capability) { QD_CALL(false, app.IsSupported(capability)); }
// Both steps sit in one forwarded call, so without an application object the UI language is not
// switched either, and if the switch throws, the plug-in is not told.
QD_EXPORT void OnLanguageChange()
{
    // The plug-in's windows follow the `Language` setting, then the plug-in picks its own texts again.
    QD_CALL_VOID(platform::selectUiLanguage(platform::toUtf8(QD_GetConfigLanguage())); app.OnLanguageChange());
}
QD_EXPORT int32_t BeginSensor() { QD_CALL(int32_t(0), app.BeginSensor()); }
QD_EXPORT bool EndSensor() { QD_CALL(false, app.EndSensor()); }
QD_EXPORT bool IsConnected() { QD_CALL(false, app.IsConnected()); }
QD_EXPORT double GetWidthStripe() { QD_CALL(0.0, app.GetWidthStripe()); }
QD_EXPORT bool BeginDigitization(scanner_api::ErrorCallback callback, void* context1, void* context2)
{
    QD_CALL(false, app.BeginDigitization(callback, context1, context2));
}
QD_EXPORT bool EndDigitization() { QD_CALL(false, app.EndDigitization()); }
QD_EXPORT bool BeginAcquisition(scanner_api::LineCallback callback, int32_t mode, int32_t filter, int32_t decimation)
{
    QD_CALL(false, app.BeginAcquisition(callback, mode, filter, decimation));
}
QD_EXPORT bool EndAcquisition(void* unused) { QD_CALL(false, app.EndAcquisition(unused)); }
QD_EXPORT int32_t MaximumAuthorizedFrequency() { QD_CALL(int32_t(0), app.MaximumAuthorizedFrequency()); }
QD_EXPORT double GetFrequencyMax() { QD_CALL(0.0, app.GetFrequencyMax()); }
QD_EXPORT bool VideoSetup(int32_t show, uint8_t layout, void** dialogWindow, scanner_api::VideoSetupCallback1 callback1,
                          scanner_api::VideoSetupCallback2 callback2, scanner_api::VideoSetupCallback3 callback3)
{
    QD_CALL(false, app.VideoSetup(show, layout, dialogWindow, callback1, callback2, callback3));
}
QD_EXPORT bool CloseVideoSetup() { QD_CALL(false, app.CloseVideoSetup()); }
QD_EXPORT bool EnableVideoSetup(bool enable) { QD_CALL(false, app.EnableVideoSetup(enable)); }
QD_EXPORT bool IsVideoSetupVisible() { QD_CALL(false, app.IsVideoSetupVisible()); }
QD_EXPORT bool LockVideoSetup() { QD_CALL(false, app.LockVideoSetup()); }
QD_EXPORT bool UnlockVideoSetup() { QD_CALL(false, app.UnlockVideoSetup()); }
QD_EXPORT int32_t NumberOfVideoSetting() { QD_CALL(int32_t(0), app.NumberOfVideoSetting()); }
QD_EXPORT int32_t SetVideoSetting(const char* name) { QD_CALL(int32_t(0), app.SetVideoSetting(name)); }
// The order here is threshold, laser power, integration, whereas SetVideoSettings2 starts with
// integration. All are integers, so swapped arguments still compile.
QD_EXPORT int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused)
{
    QD_CALL(int32_t(0), app.SetVideoSettings(threshold, laserPower, integration, unused));
}
QD_EXPORT int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    QD_CALL(int32_t(0), app.GetVideoSettings(threshold, laserPower, integration));
}
// The parameters are bytes, so a wider value is cut by the caller's conversion before it gets
// here: 300 arrives as 44.
QD_EXPORT void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                                 uint8_t laserPower)
{
    QD_CALL_VOID(app.SetVideoSettings2(integration, threshold, integration2, threshold2, laserPower));
}
// Without an application object the five targets keep their old contents and no result says so; a
// caller that must notice sets them beforehand.
QD_EXPORT void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                                 uint8_t* laserPower)
{
    QD_CALL_VOID(app.GetVideoSettings2(integration, threshold, integration2, threshold2, laserPower));
}
QD_EXPORT bool FillTitleOfVideoSetting(char** titles) { QD_CALL(false, app.FillTitleOfVideoSetting(titles)); }
QD_EXPORT bool StoreCalibration(void* holder) { QD_CALL(false, app.StoreCalibration(holder)); }
QD_EXPORT bool UpdateCalibration(void* pointer) { QD_CALL(false, app.UpdateCalibration(pointer)); }
QD_EXPORT CQD_Calibration* GetCalibration() { QD_CALL(static_cast<CQD_Calibration*>(nullptr), app.GetCalibration()); }
QD_EXPORT bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    // Checked here because the copy below reads the record before forward() is entered, outside
    // the barrier.
    if (!parameters)
        return false;
    // The caller's record is copied first: the plug-in never keeps the caller's memory.
    const VideoParameters copy = *parameters;
    // `&copy` points into this stack frame, so the application object has to take over the
    // contents during the call and not keep the pointer.
    QD_CALL(false, app.SetVideoSettingsParameters(index, &copy));
}
QD_EXPORT bool GetVideoSettingsParameters(VideoParameters* parameters)
{
    QD_CALL(false, app.GetVideoSettingsParameters(parameters));
}
QD_EXPORT bool GetIniVideoParameterSettings(const char16_t* path, const char16_t* section, VideoParameters* parameters)
{
    QD_CALL(false, app.GetIniVideoParameterSettings(path, section, parameters));
}
QD_EXPORT bool SetIniVideoParameterSettings(const char16_t* path, const char16_t* section,
                                            const VideoParameters* parameters)
{
    // The record goes through as the caller's own pointer, null included; only
    // SetVideoSettingsParameters copies it first.
    QD_CALL(false, app.SetIniVideoParameterSettings(path, section, parameters));
}
QD_EXPORT void SetDefaultVideoParameterSettings(VideoParameters* parameters)
{
    QD_CALL_VOID(app.SetDefaultVideoParameterSettings(parameters));
}
QD_EXPORT bool CN_INITIALISE(void* a, void* b) { QD_CALL(false, app.CN_INITIALISE(a, b)); }
QD_EXPORT bool CN_MODE(int32_t mode) { QD_CALL(false, app.CN_MODE(mode)); }
QD_EXPORT bool CN_VITESSE(int32_t axis, double speed) { QD_CALL(false, app.CN_VITESSE(axis, speed)); }
QD_EXPORT bool CN_DEPLACEMENT(void* pointer, int32_t value) { QD_CALL(false, app.CN_DEPLACEMENT(pointer, value)); }
QD_EXPORT bool CN_POSITION() { QD_CALL(false, app.CN_POSITION()); }
QD_EXPORT void* CN_POSITION_COURANTE() { QD_CALL(static_cast<void*>(nullptr), app.CN_POSITION_COURANTE()); }
QD_EXPORT bool CN_REFERENCE(uint8_t value) { QD_CALL(false, app.CN_REFERENCE(value)); }
QD_EXPORT bool COUNTER_INITIALISE(CounterAxisConfig* config) { QD_CALL(false, app.COUNTER_INITIALISE(config)); }
QD_EXPORT bool COUNTER_PRESET(CounterAxisConfig* config, double* values)
{
    QD_CALL(false, app.COUNTER_PRESET(config, values));
}
QD_EXPORT bool COUNTER_READ(void* pointer) { QD_CALL(false, app.COUNTER_READ(pointer)); }
// No configuration is passed here, though ReadCoders needs one to turn counts into axis values, so
// a plug-in that uses it has to hold one itself. ReadCoders writes six doubles, which sets the
// least size of `values`.
QD_EXPORT bool COUNTER_CURRENT_READ(double* values) { QD_CALL(false, app.COUNTER_CURRENT_READ(values)); }
QD_EXPORT bool COUNTER_RESET() { QD_CALL(false, app.COUNTER_RESET()); }
QD_EXPORT bool COUNTER_DUMMY(const char* query, void* pointer, int32_t* answer)
{
    // Result and answer say different things: with AnswerPresetDone, "PresetDone" on a board not
    // yet preset gives true with 0 in `answer`, while an unknown query gives false and leaves
    // `answer` untouched.
    QD_CALL(false, app.COUNTER_DUMMY(query, pointer, answer));
}
QD_EXPORT bool BeginTouchProbe(void* pointer) { QD_CALL(false, app.BeginTouchProbe(pointer)); }
QD_EXPORT bool EndTouchProbe() { QD_CALL(false, app.EndTouchProbe()); }
QD_EXPORT bool GetSensorParameters(void* parameters) { QD_CALL(false, app.GetSensorParameters(parameters)); }
QD_EXPORT void SetHardwareFilter(int32_t filter) { QD_CALL_VOID(app.SetHardwareFilter(filter)); }
QD_EXPORT void GetVideoSettingsAQC(VideoParameters* parameters) { QD_CALL_VOID(app.GetVideoSettingsAQC(parameters)); }
QD_EXPORT void SetVideoSettingsAQC(const VideoParameters* parameters)
{
    QD_CALL_VOID(app.SetVideoSettingsAQC(parameters));
}
QD_EXPORT bool RequestAcquisition() { QD_CALL(false, app.RequestAcquisition()); }
QD_EXPORT bool SetExternalTriggerDuration(uint16_t duration) { QD_CALL(false, app.SetExternalTriggerDuration(duration)); }
QD_EXPORT bool SetAcquisitionDelay(uint16_t delay) { QD_CALL(false, app.SetAcquisitionDelay(delay)); }
QD_EXPORT void SetSensorStateWhenClose(bool on) { QD_CALL_VOID(app.SetSensorStateWhenClose(on)); }
QD_EXPORT bool SetSensorState(bool on) { QD_CALL(false, app.SetSensorState(on)); }
QD_EXPORT bool SensorScanning() { QD_CALL(false, app.SensorScanning()); }
QD_EXPORT bool SensorSwitchOffByUser() { QD_CALL(false, app.SensorSwitchOffByUser()); }
QD_EXPORT void SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber subscriber)
{
    QD_CALL_VOID(app.SubscribeToAcquisitionCSYN(subscriber));
}
QD_EXPORT void UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber subscriber)
{
    // The function pointer is all that identifies a subscriber, with no handle or context beside
    // it, so the host passes the same pointer it subscribed with.
    QD_CALL_VOID(app.UnSubscribeFromAcquisitionCSYN(subscriber));
}
// The callback type is spelled out but is the same type as the alias NewFrequenciesCallback, so
// the check at the end accepts it.
QD_EXPORT void SetNewFrequenciesCallback(void (*callback)()) { QD_CALL_VOID(app.SetNewFrequenciesCallback(callback)); }
QD_EXPORT bool SetOutput(uint8_t value) { QD_CALL(false, app.SetOutput(value)); }
QD_EXPORT bool GetInput(uint8_t* value) { QD_CALL(false, app.GetInput(value)); }
QD_EXPORT uint16_t GetSensorState() { QD_CALL(uint16_t(0), app.GetSensorState()); }
QD_EXPORT void SetBlueLED(uint8_t state) { QD_CALL_VOID(app.SetBlueLED(state)); }
QD_EXPORT void SetLaserPermanent(uint8_t on) { QD_CALL_VOID(app.SetLaserPermanent(on)); }
QD_EXPORT void PropertiesWindow(void* host) { QD_CALL_VOID(app.PropertiesWindow(host)); }
QD_EXPORT int32_t GetTimeStamp() { QD_CALL(int32_t(0), app.GetTimeStamp()); }
QD_EXPORT void SetBusy(bool busy) { QD_CALL_VOID(app.SetBusy(busy)); }
// Also false without an application object, so a host waiting for the plug-in to become free is
// not held up by a missing one.
QD_EXPORT bool IsBusy() { QD_CALL(false, app.IsBusy()); }

// Every export above has exactly the type the core binds it with.
QD_SCANNER_PLUGIN_EXPORTS(QD_CHECK_SCANNER_EXPORT)
