// The 14 exports of QDSimu.so: each forwards to the single CQDSimuApp.
#include <cstdint>
#include <memory>

#include "arm/simu/simu_app.h"
#include "platform/log.h"
#include "platform/paths.h"

#define QD_EXPORT extern "C" __attribute__((visibility("default")))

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
    try {
        return f();
    } catch (...) {
        platform::log("QDSimu: unexpected failure\n");
        return onFailure;
    }
}

} // namespace

QD_EXPORT int32_t IsConnected() { return guarded([] { return app().IsConnected(); }, 0); }
QD_EXPORT int32_t BeginArm() { return guarded([] { return app().BeginArm(); }, -1); }
QD_EXPORT int32_t EndArm() { return guarded([] { return app().EndArm(); }, -1); }
QD_EXPORT int32_t BeginAcquisition(int32_t mode)
{
    return guarded([mode] { return app().BeginAcquisition(mode); }, -1);
}
QD_EXPORT int32_t GetAcquisitionMode() { return guarded([] { return app().GetAcquisitionMode(); }, 0); }
QD_EXPORT int32_t EndAcquisition() { return guarded([] { return app().EndAcquisition(); }, 1); }
QD_EXPORT int32_t GetCurrentPosition(double* pose, uint8_t* buttons)
{
    return guarded([=] { return app().GetCurrentPosition(pose, buttons); }, -1);
}
QD_EXPORT int32_t GetTriggeredPosition(double* pose, uint8_t* buttons)
{
    return guarded([=] { return app().GetTriggeredPosition(pose, buttons); }, -1);
}
QD_EXPORT int32_t GetButtonState(uint8_t* buttons)
{
    return guarded([=] { return app().GetButtonState(buttons); }, -1);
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
    return guarded([=] { return app().ProbeCalibration(poseCount, poses, type, probe, sphereDiameter); }, -1);
}
