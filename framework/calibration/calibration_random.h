// The 15-bit pseudo-random generator as the calibration uses it (learning offsets, spacing draws).
#pragma once

#include <cstdint>

// Next value from 0 to 32767.
int CalRand();
// Restarts the sequence; the calibration seeds it with the time, tests with a fixed value.
void CalSrand(uint32_t seed);
