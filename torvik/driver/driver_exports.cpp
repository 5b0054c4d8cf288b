// The 35 exports of QuendaArm2.so and QuendaArm.so: each under the driver's lock and the export barrier.
#include "torvik/driver/include/torvik_driver.h"

#include "platform/export_barrier.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_variant.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/reference_frame.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using torvik::driver::driverLock;
using torvik::driver::driverVariant;

// Puts a flat C interface over the driver core. A call enters through guarded, which services the
// driver's windows before and after it. Calls into the core go through core, which adds the
// driver's lock inside the barrier. The exports that differ between the two libraries go to the
// table returned by driverVariant, whose functions take that lock themselves. The English names
// call their Italian twins, so they pass through the same path once. Loading the library starts
// the application object, and unloading it ends it.
constexpr int32_t kFailed = -1;

// Has a barrier of its own, apart from the one around the call, so trouble while servicing windows
// neither stops the call nor changes the result it returned.
void serviceWindows()
{
    platform::exportBarrierVoid([] { torvik::driver::driverApp().serviceWindows(); }, "QuendaArm driver windows");
}

// Every export runs behind the barrier, between two looks of the driver's windows: the first
// makes them (and the dialogs the call may open), the second shows what the call changed.
template <typename Call>
int32_t guarded(Call&& call)
{
    serviceWindows();
    // The call's result is kept in r, because the second look at the windows must come after the
    // call but has no say in what the host gets.
    const int32_t r = platform::exportBarrier(kFailed, std::forward<Call>(call), "QuendaArm driver");
    serviceWindows();
    return r;
}

// A core operation under the driver's lock.
template <typename Call>
int32_t core(Call&& call)
{
    // The lock is taken inside the guarded lambda, so it is free again before the second
    // serviceWindows runs. Taking it around guarded instead would hold it during window work. If
    // the call throws, unwinding releases it before the barrier sees the exception.
    return guarded([&] {
        std::lock_guard lock(driverLock());
        return int32_t(call());
    });
}

// A null pointer becomes an empty string, because constructing a std::u16string from null is
// undefined.
std::u16string wide(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

// The library starts when it is loaded and ends when it is unloaded.
__attribute__((constructor)) void startDriver()
{
    // Runs in the loading thread before the host can look up an export, so the exports can count
    // on the start having been tried.
    platform::exportBarrierVoid(
        [] { torvik::driver::driverApp().InitInstance(platform::moduleFolder(), driverVariant().console, true); },
        "QuendaArm driver start");
}

__attribute__((destructor)) void endDriver()
{
    // Goes through endDriverApp and not driverApp, because at process exit the application object
    // may already be destroyed when this runs.
    platform::exportBarrierVoid([] { torvik::driver::endDriverApp(); }, "QuendaArm driver end");
}

} // namespace

QD_EXPORT int32_t AprePorta(const char* port)
{
    // Uses guarded and not core: the functions in the variant table expect the lock to be free and
    // take it themselves. The same holds for the other exports that call driverVariant.
    return guarded([&] { return driverVariant().aprePorta(port); });
}
QD_EXPORT int32_t ChiudePorta()
{
    return guarded([] { return driverVariant().chiudePorta(); });
}
QD_EXPORT int32_t LeggeParametri2(const char16_t* tabPath)
{
    // The temporary string from wide lives until the end of the full expression, so the view that
    // leggeParametri2 receives stays valid for the whole call.
    return guarded([&] { return driverVariant().leggeParametri2(wide(tabPath)); });
}
QD_EXPORT int32_t LeggeParametri(const char* tabPath)
{
    return guarded([&] {
        // The 8-bit path is converted to UTF-16 and then takes the same route as the wide form.
        // Null becomes an empty path, as in LeggeParametri2. The conversion sits inside the lambda
        // so that a failure in it also stays behind the barrier.
        const std::u16string path = platform::fromCodePage(tabPath ? tabPath : "");
        return driverVariant().leggeParametri2(path);
    });
}
QD_EXPORT int32_t ResetEncoder()
{
    return guarded([] { return driverVariant().resetEncoder(); });
}
QD_EXPORT int32_t LeggeQuota(double pose[16], int32_t* event)
{
    return guarded([&] { return driverVariant().leggeQuota(pose, event); });
}
QD_EXPORT int32_t LeggeQuota2(double pose[16], int32_t* event, double* probeDiameter)
{
    return guarded([&] { return driverVariant().leggeQuota2(pose, event, probeDiameter); });
}
QD_EXPORT int32_t LeggeTacche(int32_t* foundMarks)
{
    return core([&] {
        // The core writes to a local, so the host may pass null for foundMarks. Otherwise the mask
        // is copied out whatever the result, and it is 0 if the core left it untouched.
        int mask = 0;
        const int r = torvik::LeggeTacche(mask);
        if (foundMarks)
            *foundMarks = mask;
        return r;
    });
}
QD_EXPORT int32_t LeggeVersione()
{
    // No lock is taken at this level. VedePulsante and VedeMaxAssi below are called the same way.
    return guarded([] { return torvik::LeggeVersione(); });
}
QD_EXPORT int32_t VedePulsante()
{
    return guarded([] { return torvik::VedePulsante(); });
}
QD_EXPORT int32_t RuotaTerna(int32_t mode)
{
    return core([&] { return torvik::RuotaTerna(mode); });
}
QD_EXPORT int32_t LeggeTerna()
{
    return core([] { return torvik::LeggeTerna(); });
}
QD_EXPORT int32_t VedeCinematica(int32_t unitFlags, double result[10])
{
    // A null result array is answered with kFailed without entering the core.
    return core([&] { return result ? torvik::VedeCinematica(unitFlags, result) : kFailed; });
}
QD_EXPORT int32_t VedeMaxAssi()
{
    return guarded([] { return torvik::VedeMaxAssi(); });
}
QD_EXPORT int32_t VedeCinematica2(int32_t unitFlag, int32_t* jointCount, double* angles8, double lengths[4],
                                  int32_t* flags)
{
    return core([&] { return torvik::VedeCinematica2(unitFlag, jointCount, angles8, lengths, flags); });
}
QD_EXPORT int32_t GestioneTastatori()
{
    return guarded([] { return driverVariant().gestioneTastatori(); });
}
QD_EXPORT int32_t ReadArmInfo(char identity[5], char version[4])
{
    return core([&] {
        torvik::ArmIdentity info;
        const int r = torvik::ReadArmFirmwareInfo(info);
        // On an error the host's two buffers are left as they were.
        if (r != torvik::kArmOk)
            return r;
        // Copies at most size - 1 characters and always ends with a terminator. For version, with
        // size 4, a text of "1.23" would arrive as "1.2". A null buffer is skipped, so the host
        // can ask for just one of the two.
        auto copy = [](const std::string& text, char* out, size_t size) {
            if (!out)
                return;
            const size_t n = std::min(text.size(), size - 1);
            std::memcpy(out, text.data(), n);
            out[n] = 0;
        };
        copy(info.serial, identity, 5);
        copy(info.firmware, version, 4);
        return r;
    });
}
QD_EXPORT int32_t ComputePosition(int32_t n, const int32_t* counts, double pose[16])
{
    // Null counts are accepted only with n equal to 0, where there is nothing to read. Null with n
    // = 3 gives kPoseTooManyCounts without calling the core.
    return core(
        [&] { return counts || n == 0 ? torvik::ComputePosition(n, counts, pose) : torvik::kPoseTooManyCounts; });
}
QD_EXPORT int32_t GetNbProbeProfiles()
{
    return core([] { return torvik::GetNbProbeProfiles(); });
}
QD_EXPORT int32_t GetCurrentProbeIndex()
{
    return core([] { return torvik::GetCurrentProbeIndex(); });
}
QD_EXPORT int32_t GetProbeInfo(int32_t index, int32_t* type, double* diameter)
{
    return core([&] { return torvik::GetProbeInfo(index, type, diameter); });
}
QD_EXPORT int32_t GetProbeName(int32_t index, char16_t name[TORVIK_PROBE_NAME_CHARS])
{
    return core([&] { return torvik::GetProbeName(index, name); });
}
QD_EXPORT int32_t SetProbeProfile(int32_t index)
{
    return core([&] { return torvik::SetProbeProfile(index); });
}

// The English names: the Italian twins' results, unchanged.
QD_EXPORT int32_t OpenArmConnection(const char* port) { return AprePorta(port); }
// These forwarders add no guarded of their own: the twin already has it, and a second layer would
// service the windows four times a call.
QD_EXPORT int32_t CloseArmConnection() { return ChiudePorta(); }
QD_EXPORT int32_t ReadArmParameters(const char* tabPath) { return LeggeParametri(tabPath); }
QD_EXPORT int32_t ReadArmParameters2(const char16_t* tabPath) { return LeggeParametri2(tabPath); }
QD_EXPORT int32_t ResetArm() { return ResetEncoder(); }
QD_EXPORT int32_t ReadArmData(double pose[16], int32_t* event) { return LeggeQuota(pose, event); }
QD_EXPORT int32_t ReadArmData2(double pose[16], int32_t* event, double* probeDiameter)
{
    return LeggeQuota2(pose, event, probeDiameter);
}
QD_EXPORT int32_t ReadDllVersion() { return LeggeVersione(); }
QD_EXPORT int32_t ReadArmKinematics(int32_t unitFlags, double result[10]) { return VedeCinematica(unitFlags, result); }
QD_EXPORT int32_t ReadArmMaxAxis() { return VedeMaxAssi(); }
QD_EXPORT int32_t ReadArmKinematics2(int32_t unitFlag, int32_t* jointCount, double* angles8, double lengths[4],
                                     int32_t* flags)
{
    return VedeCinematica2(unitFlag, jointCount, angles8, lengths, flags);
}
QD_EXPORT int32_t OpenProbeManagement() { return GestioneTastatori(); }
