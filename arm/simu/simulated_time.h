// The arm simulator's clock: simulated milliseconds at half the performance counter's rate.
#pragma once

#include <cstdint>
#include <functional>

namespace simu {

// Where the counter comes from; tests inject their own.
struct PerformanceCounterSource {
    std::function<int64_t()> counter;
    std::function<int64_t()> frequency;
};
PerformanceCounterSource systemPerformanceCounter();

class SimulatedTime {
public:
    explicit SimulatedTime(PerformanceCounterSource source = systemPerformanceCounter());

    // Called before every position: the first call takes the counter as its base; each call
    // adds the counter's advance since the previous one, in ms at half rate. Returns t.
    double advance();
    double milliseconds() const { return t_; }

private:
    PerformanceCounterSource source_;
    int64_t base_ = 0;
    int64_t frequency_ = 1;
    bool first_ = true;
    double t_ = 0.0;
};

} // namespace simu
