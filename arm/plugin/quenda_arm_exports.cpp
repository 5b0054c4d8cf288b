// The 22 exports of QDQuendaArm.so: each forwards to the single CQDQuendaArmApp behind the export barrier.
#include "arm/include/arm_plugin_api.h"
#include "arm/plugin/quenda_arm_app.h"
#include "platform/export_barrier.h"
#include "platform/paths.h"

#include <cstdint>
#include <type_traits>

namespace {

// Made on the first call, after every static of the library is ready; ended with the library.
CQDQuendaArmApp& app()
{
    // The language makes this initialisation run once even when threads race for the first call.
    // The constructor binds the driver and can therefore show the error box. If it throws, the
    // instance does not exist and the next call tries again; the exports call app() inside their
    // lambdas, so such an exception meets the barrier too.
    static CQDQuendaArmApp instance(platform::moduleFolder());
    return instance;
}

// R is deduced from `onFailure` alone, so that argument must already have the export's return
// type.
template <typename F, typename R>
R guarded(F&& f, R onFailure)
{
    return platform::exportBarrier(onFailure, std::forward<F>(f), "QDQuendaArm");
}

constexpr int32_t kFailed = arm::QD_ARM_FAILED;

} // namespace

QD_EXPORT int32_t IsConnected()
{
    // The failure answer is 0 and not kFailed, as the export reports a state and not a result
    // code.
    return guarded([] { return app().IsConnected(); }, 0);
}
QD_EXPORT int32_t BeginArm()
{
    return guarded([] { return app().BeginArm(); }, kFailed);
}
QD_EXPORT int32_t BeginArmWithCalibration(const char* path)
{
    // The lambda copies the pointer, not the text; the caller's string has to stay valid until the
    // call returns.
    return guarded([=] { return app().BeginArmWithCalibration(path); }, kFailed);
}
QD_EXPORT int32_t EndArm()
{
    return guarded([] { return app().EndArm(); }, kFailed);
}
QD_EXPORT int32_t BeginAcquisition(int32_t mode)
{
    return guarded([=] { return app().BeginAcquisition(mode); }, kFailed);
}
QD_EXPORT int32_t GetAcquisitionMode()
{
    // On an exception the host gets 0, the value m_Mode starts with.
    return guarded([] { return app().GetAcquisitionMode(); }, 0);
}
QD_EXPORT int32_t EndAcquisition()
{
    // Unlike its neighbours, this one answers QD_ARM_OK after an exception. The braces turn the
    // constant into an int32_t, from which `guarded` takes its return type.
    return guarded([] { return app().EndAcquisition(); }, int32_t{arm::QD_ARM_OK});
}
QD_EXPORT int32_t GetCurrentPosition(double* pose, uint8_t* buttons)
{
    // The captured pointers still lead to the caller's arrays, so after kFailed these may hold
    // values written before the exception.
    return guarded([=] { return app().GetCurrentPosition(pose, buttons); }, kFailed);
}
QD_EXPORT int32_t GetCurrentPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* count, double** angles,
                                                   uint8_t flag)
{
    return guarded([=] { return app().GetCurrentPositionAndJointAngles(pose, buttons, count, angles, flag); }, kFailed);
}
QD_EXPORT int32_t GetTriggeredPosition(double* pose, uint8_t* buttons)
{
    return guarded([=] { return app().GetTriggeredPosition(pose, buttons); }, kFailed);
}
QD_EXPORT int32_t GetTriggeredPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* count, double** angles,
                                                     uint8_t flag)
{
    return guarded([=] { return app().GetTriggeredPositionAndJointAngles(pose, buttons, count, angles, flag); },
                   kFailed);
}
QD_EXPORT int32_t GetButtonState(uint8_t* buttons)
{
    return guarded([=] { return app().GetButtonState(buttons); }, kFailed);
}
QD_EXPORT bool GetParameter(const char* name, void* value)
{
    // What `value` points to depends on `name`, and nothing at this level can check it:
    // "ProbeInfo", for one, works on an arm::ArmProbeInfo.
    return guarded([=] { return app().GetParameter(name, value); }, false);
}
QD_EXPORT bool SetParameter(const char* name, void* value)
{
    return guarded([=] { return app().SetParameter(name, value); }, false);
}
QD_EXPORT bool HasPropertiesWindow()
{
    // The fallback equals the method's constant answer. Even this question builds the application
    // object, so a host that asks it first sets off the driver binding.
    return guarded([] { return app().HasPropertiesWindow(); }, true);
}
QD_EXPORT void PropertiesWindow(void* parent)
{
    // With no result to return, an exception ends here without a sign to the host.
    platform::exportBarrierVoid([=] { app().PropertiesWindow(parent); }, "QDQuendaArm");
}
QD_EXPORT int32_t ProbeCalibration(int32_t count, const double* poses, int32_t type, void* probe, double sphereDiameter)
{
    return guarded([=] { return app().ProbeCalibration(count, poses, type, probe, sphereDiameter); }, kFailed);
}
QD_EXPORT int32_t OpenQuendaArmProbesManagement()
{
    return guarded([] { return app().OpenQuendaArmProbesManagement(); }, kFailed);
}
QD_EXPORT int32_t GenerateQuendaArmReport(void* output, int32_t value, intptr_t a, intptr_t b)
{
    return guarded([=] { return app().GenerateQuendaArmReport(output, value, a, b); }, kFailed);
}
QD_EXPORT int32_t DeleteQuendaArmProbeProfile(int32_t index)
{
    return guarded([=] { return app().DeleteQuendaArmProbeProfile(index); }, kFailed);
}
QD_EXPORT int32_t UpdateQuendaArmProbeProfile(int32_t index, intptr_t a, double diameter, int32_t type, intptr_t b,
                                              uint8_t flag1, uint8_t flag2)
{
    // Keep the argument order: a and b share a type, as do the two flags, so a swap would compile
    // unnoticed.
    return guarded([=] { return app().UpdateQuendaArmProbeProfile(index, a, diameter, type, b, flag1, flag2); },
                   kFailed);
}
QD_EXPORT int32_t AddQuendaArmProbeProfile(const char* name, double diameter, int32_t type, uint8_t flag1,
                                           uint8_t flag2)
{
    return guarded([=] { return app().AddQuendaArmProbeProfile(name, diameter, type, flag1, flag2); }, kFailed);
}

QD_ARM_PLUGIN_EXPORTS(QD_CHECK_ARM_EXPORT)
