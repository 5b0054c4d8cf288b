// The headless host of the Torvik core and the installed host.
#include "torvik/link/arm_host.h"

#include "platform/clock.h"

namespace torvik {
namespace {

// The pause comes before every attempt except the first, so ten failed attempts contain nine
// pauses, about nine seconds plus the time the attempts take.
constexpr int kWifiAttempts = 10;
constexpr uint32_t kWifiAttemptPeriodMs = 1000;

ArmHost g_headless;
// Not null at any time: it starts at g_headless and setArmHost turns null back into it, so calls
// need no check.
ArmHost* g_host = &g_headless;

} // namespace

int ArmHost::chooseArm(const std::vector<std::u16string>& usbArms, const std::vector<std::u16string>&, bool modal)
{
    // Index 0 is a position in usbArms, not a device instance number.
    return modal && !usbArms.empty() ? 0 : -1;
}

bool ArmHost::runWifiProgress(const std::function<int()>& connectAttempt)
{
    for (int attempt = 0; attempt < kWifiAttempts; ++attempt) {
        if (attempt > 0)
            platform::sleepMs(kWifiAttemptPeriodMs);
        if (connectAttempt() == 0)
            return true;
    }
    return false;
}

FramePointsResult ArmHost::takeFramePoints(int, int) { return {}; }

std::optional<int> ArmHost::askTemperature(int value, int) { return value; }

ReferenceMarkResult ArmHost::runReferenceMarks(const ReferenceMarkRequest& request)
{
    return {true, 0, request.ambientTemperature, request.currentProbe};
}

std::optional<std::u16string> ArmHost::chooseTabFile(std::u16string_view) { return std::nullopt; }

// Goes through the virtual addLogLine, so a host that overrides only that hook still receives the
// selection.
void ArmHost::probeSelected(std::u16string_view text) { addLogLine(u"SELECTED " + std::u16string(text)); }

void setArmHost(ArmHost* host) { g_host = host ? host : &g_headless; }

ArmHost& armHost() { return *g_host; }

void PostArmStatusText(std::u16string_view text) { g_host->addLogLine(text); }

} // namespace torvik
