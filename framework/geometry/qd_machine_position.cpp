// CQD_MachinePosition display.
#include "framework/geometry/qd_machine_position.h"
#include "platform/log.h"

#include <cstdio>

// Logs the pose with three decimals, angles in radians as stored.
void CQD_MachinePosition::Display() const
{
    platform::log("%.3f %.3f %.3f %.3f %.3f %.3f\n", X, Y, Z, A, B, C);
}
