// The 14 exports of QDSimu.so: each forwards to the single CQDSimuApp.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "arm/include/arm_plugin_api.h"
#include "arm/simu/simu_app.h"
#include "platform/export_barrier.h"
#include "platform/paths.h"

namespace {

// Made on the first call, after every static of the library is ready; goes when the library
// is unloaded, taking its window with it.
CQDSimuApp& app()
{
    static CQDSimuApp instance(platform::moduleFolder());
    return instance;
}

// No exception crosses the interface: a failure is the contract's failure code.
template <typename F, typename R>
R guarded(F&& f, R onFailure)
{
    return platform::exportBarrier(onFailure, std::forward<F>(f), "QDSimu");
}

} // namespace

QD_EXPORT int32_t IsConnected() { return guarded([] { return app().IsConnected(); }, 0); }
QD_EXPORT int32_t BeginArm() { return guarded([] { return app().BeginArm(); }, int32_t{arm::QD_ARM_FAILED}); }
QD_EXPORT int32_t EndArm() { return guarded([] { return app().EndArm(); }, int32_t{arm::QD_ARM_FAILED}); }
QD_EXPORT int32_t BeginAcquisition(int32_t mode)
{
    return guarded([mode] { return app().BeginAcquisition(mode); }, int32_t{arm::QD_ARM_FAILED});
}
QD_EXPORT int32_t GetAcquisitionMode() { return guarded([] { return app().GetAcquisitionMode(); }, 0); }
QD_EXPORT int32_t EndAcquisition() { return guarded([] { return app().EndAcquisition(); }, int32_t{arm::QD_ARM_OK}); }
QD_EXPORT int32_t GetCurrentPosition(double* pose, uint8_t* buttons)
{
    return guarded([=] { return app().GetCurrentPosition(pose, buttons); }, int32_t{arm::QD_ARM_FAILED});
}
QD_EXPORT int32_t GetTriggeredPosition(double* pose, uint8_t* buttons)
{
    return guarded([=] { return app().GetTriggeredPosition(pose, buttons); }, int32_t{arm::QD_ARM_FAILED});
}
QD_EXPORT int32_t GetButtonState(uint8_t* buttons)
{
    return guarded([=] { return app().GetButtonState(buttons); }, int32_t{arm::QD_ARM_FAILED});
}
QD_EXPORT bool GetParameter(const char* name, void* value)
{
    return guarded([=] { return app().GetParameter(name, value); }, false);
}
QD_EXPORT bool SetParameter(const char* name, void* value)
{
    return guarded([=] { return app().SetParameter(name, value); }, false);
}
QD_EXPORT bool HasPropertiesWindow() { return guarded([] { return app().HasPropertiesWindow(); }, true); }
QD_EXPORT void PropertiesWindow(void* parentWindow)
{
    guarded(
        [=] {
            app().PropertiesWindow(parentWindow);
            return 0;
        },
        0);
}
QD_EXPORT int32_t ProbeCalibration(int32_t poseCount, const double* poses, int32_t type, void* probe,
                                   double sphereDiameter)
{
    return guarded([=] { return app().ProbeCalibration(poseCount, poses, type, probe, sphereDiameter); }, int32_t{arm::QD_ARM_FAILED});
}

// The 14 exports this plug-in has, each with exactly the type the core binds it with.
QD_CHECK_ARM_EXPORT(IsConnected)
QD_CHECK_ARM_EXPORT(BeginArm)
QD_CHECK_ARM_EXPORT(EndArm)
QD_CHECK_ARM_EXPORT(BeginAcquisition)
QD_CHECK_ARM_EXPORT(GetAcquisitionMode)
QD_CHECK_ARM_EXPORT(EndAcquisition)
QD_CHECK_ARM_EXPORT(GetCurrentPosition)
QD_CHECK_ARM_EXPORT(GetTriggeredPosition)
QD_CHECK_ARM_EXPORT(GetButtonState)
QD_CHECK_ARM_EXPORT(GetParameter)
QD_CHECK_ARM_EXPORT(SetParameter)
QD_CHECK_ARM_EXPORT(HasPropertiesWindow)
QD_CHECK_ARM_EXPORT(PropertiesWindow)
QD_CHECK_ARM_EXPORT(ProbeCalibration)
