// The start time of the toolkit's time stamps, taken at load.
#include "core/start_time.h"

#include "platform/clock.h"

namespace core {

uint64_t counterNanoseconds(uint64_t counts, uint64_t frequency)
{
    constexpr uint64_t kNanoseconds = 1000000000;
    return counts / frequency * kNanoseconds + counts % frequency * kNanoseconds / frequency;
}

uint64_t counterNowNanoseconds()
{
    return counterNanoseconds(uint64_t(platform::performanceCounter()), uint64_t(platform::performanceFrequency()));
}

namespace {

// Constant-initialised storage, set by a dynamic initialiser of this unit at load.
const uint64_t kStartTime = counterNowNanoseconds();

} // namespace

uint64_t startTime() { return kStartTime; }

} // namespace core
