// CQD_MachinePosition display.
#include "framework/geometry/qd_machine_position.h"

#include <cstdio>

void CQD_MachinePosition::Display() const
{
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", X, Y, Z, A, B, C);
}
