// ADAPTER until the toolkit windows land: the positioning and scan commands the start-up creates and
// the shut-down deletes, holding only what the core hands them.
#pragma once

#include <string>

namespace core {

struct PositioningCommand {
    int positioningStatus = 1;       // set when the command is created
    double diameterDeviation = 1000.0;
};

struct ScanCommand {};

} // namespace core
