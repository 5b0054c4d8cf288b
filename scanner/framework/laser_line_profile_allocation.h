// Allocation of LaserLineProfile records and their arrays, on the plug-in's side of the interface.
#pragma once

#include "scanner/framework/include/laser_line_profile.h"

// A cleared record with its two arrays (none when a capacity is 0): temperature 30.0, trigger
// identifier -1, mean position and its neighbour -1.0. Null when memory runs out.
LaserLineProfile* AllocateLaserLineProfile(uint64_t wordCapacity, uint64_t colourCapacity);
// The word array, the colour array, then the record; null is ignored.
void FreeLaserLineProfile(LaserLineProfile* record);
