// The calibration's draws come from the platform's generator, so they repeat the original sequence.
#include "framework/calibration/calibration_random.h"

#include "platform/crt.h"

int CalRand()
{
    return platform::rand();
}

void CalSrand(uint32_t seed)
{
    platform::srand(seed);
}
