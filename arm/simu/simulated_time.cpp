// The arm simulator's clock over the platform's high-resolution counter.
#include "arm/simu/simulated_time.h"

#include "platform/clock.h"

namespace simu {

PerformanceCounterSource systemPerformanceCounter()
{
    return {platform::performanceCounter, platform::performanceFrequency};
}

SimulatedTime::SimulatedTime(PerformanceCounterSource source) : source_(std::move(source)) {}

double SimulatedTime::advance()
{
    const int64_t counter = source_.counter();
    if (first_) {
        first_ = false;
        base_ = counter;
        frequency_ = source_.frequency();
        // A counter without a frequency would divide by zero: time then stands still.
        if (frequency_ <= 0)
            frequency_ = 0;
    }
    if (frequency_ > 0)
        t_ += static_cast<double>(counter - base_) * 1000.0 / static_cast<double>(frequency_) * 0.5;
    base_ = counter;
    return t_;
}

} // namespace simu
