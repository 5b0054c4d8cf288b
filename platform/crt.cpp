// Per-thread state of the original run time's pseudo-random generator.
#include "platform/crt.h"

#include <cstdint>

namespace platform {

namespace {
thread_local uint32_t randState = 1;
}

int rand()
{
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void srand(unsigned int seed)
{
    randState = seed;
}

} // namespace platform
