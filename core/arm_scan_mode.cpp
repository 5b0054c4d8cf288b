// Entering and leaving the arm's triggered acquisition mode for a host-run scan.
#include "core/arm_scan_mode.h"

#include "arm/include/arm_functions.h"
#include "core/laser_queues.h"

namespace core {
namespace {

// Back to `mode`: leaving the current one is enough for idle.
void enter(const ArmFunctions& arm, int32_t mode)
{
    arm.EndAcquisition();
    if (mode != arm::IDLE)
        arm.BeginAcquisition(mode);
}
} // namespace

int32_t armModeForScan(uint8_t method) { return (method & kMethodRequest) ? arm::SYNCHRONOUS : arm::ASYNCHRONOUS; }

bool ArmScanMode::begin(const ArmFunctions& arm, uint8_t method, uint32_t frequency)
{
    const int32_t previous = arm.GetAcquisitionMode ? arm.GetAcquisitionMode() : arm::IDLE;
    if (arm.SetParameter)
        arm.SetParameter("AcquisitionFrequency", &frequency);
    arm.EndAcquisition();
    if (arm.BeginAcquisition(armModeForScan(method)) != arm::QD_ARM_OK) {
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
