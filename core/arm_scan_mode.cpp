// Entering and leaving the arm's triggered acquisition mode for a host-run scan.
#include "core/arm_scan_mode.h"

#include "core/arm_plugin_api.h"
#include "core/laser_queues.h"

namespace core {
namespace {
constexpr int32_t kIdle = 0, kAsynchronous = 3, kSynchronous = 4;
constexpr int32_t kArmOk = 1;

// Back to `mode`: leaving the current one is enough for idle.
void enter(const ArmFunctions& arm, int32_t mode)
{
    arm.EndAcquisition();
    if (mode != kIdle)
        arm.BeginAcquisition(mode);
}
} // namespace

int32_t armModeForScan(uint8_t method) { return (method & kMethodRequest) ? kSynchronous : kAsynchronous; }

bool ArmScanMode::begin(const ArmFunctions& arm, uint8_t method, uint32_t frequency)
{
    const int32_t previous = arm.GetAcquisitionMode ? arm.GetAcquisitionMode() : kIdle;
    if (arm.SetParameter)
        arm.SetParameter("AcquisitionFrequency", &frequency);
    arm.EndAcquisition();
    if (arm.BeginAcquisition(armModeForScan(method)) != kArmOk) {
        enter(arm, previous);
        return false;
    }
    m_Previous = previous;
    return true;
}

void ArmScanMode::end(const ArmFunctions& arm)
{
    if (!m_Previous)
        return;
    const int32_t previous = *m_Previous;
    m_Previous.reset();
    enter(arm, previous);
}

} // namespace core
