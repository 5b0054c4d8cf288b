// Local 15-bit linear congruential generator (x = x * 214013 + 2531011), the platform's rand.
#include "framework/calibration/calibration_random.h"

namespace {
uint32_t g_state = 1;
}

int CalRand()
{
    g_state = g_state * 214013u + 2531011u;
    return int((g_state >> 16) & 0x7FFF);
}

void CalSrand(uint32_t seed)
{
    g_state = seed;
}
