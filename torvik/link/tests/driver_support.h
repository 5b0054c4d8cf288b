// What the driver tests share: a clock that moves only when told, and the TAB record of armsim's packet arm.
#pragma once

#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_record.h"

#include <random>
#include <vector>

namespace torvik::test {

// Time moves only when the driver sleeps or the test sets it.
class FakeClock : public ArmClock {
public:
    uint32_t milliseconds() override { return now; }
    void sleep(uint32_t ms) override
    {
        sleeps.push_back(ms);
        now += ms;
    }
    uint32_t now = 100000;
    std::vector<uint32_t> sleeps;
};

// A six-axis packet arm of the six-parameter model named after armsim's identity, with random
// kinematics of the seed.
inline ArmRecord packetArmTab(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> angle(-90, 90), length(-300, 300);
    ArmRecord r;
    r.setTag("t44");
    r.name = u"4711";
    r.axisCount = 6;
    r.modelType = 1;
    for (size_t i = 0; i < 42; ++i)
        r.kinematics[i] = i % 6 < 3 ? angle(rng) : length(rng);
    r.encoderLines = {9000, 9000, 9000, 9000, 9000, 9000, 0, 0};
    r.connection = kConnectionPacket;
    r.busAxisCount = 6;
    r.useArmTemperatures = 0;
    r.markResetMemory = 1;
    return r;
}

} // namespace torvik::test
