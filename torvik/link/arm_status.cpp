// The process's Torvik status block.
#include "torvik/link/arm_status.h"

namespace torvik {

ArmStatus* GetArmStatus()
{
    static ArmStatus status;
    return &status;
}

} // namespace torvik
