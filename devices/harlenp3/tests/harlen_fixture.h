// Test rig: the simulated head on loopback, a fake clock and a fake ICMP probe.
#pragma once

#include "devices/harlenp3/harlen_library.h"
#include "devices/harlenp3/include/api_harlenp3.h"
#include "platform/net_icmp.h"
#include "platform/net_neighbour.h"
#include "platform/udp_socket.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace harlentest {

// Time moves only when the library sleeps or an echo goes unanswered, so tests can run through 70
// seconds at once and check each pause in sleeps.
struct FakeClock {
    int64_t now = 0;
    std::vector<int> sleeps;
};

// The library owns the probe, so the clock, the scripted answers and the call count stay in the
// rig and are held by reference.
class FakeProbe : public platform::EchoProbe {
public:
    FakeProbe(FakeClock& clock, std::deque<platform::EchoResult>& answers, int& calls) : clock_(clock), answers_(answers), calls_(calls) {}
    platform::EchoResult echo(uint32_t address, const void*, size_t size, int waitMs) override
    {
        EXPECT_EQ(address, platform::kLoopback);
        EXPECT_EQ(size, 32u);
        ++calls_;
        platform::EchoResult r = platform::EchoResult::Reply;
        // With no script the head replies at once. Otherwise answers are taken from the front and
        // the last one stays: {NoReply, Reply} fails once and then replies for good.
        if (!answers_.empty()) {
            r = answers_.front();
            if (answers_.size() > 1)
                answers_.pop_front();
        }
        if (r == platform::EchoResult::NoReply)
            clock_.now += waitMs;
        return r;
    }

private:
    FakeClock& clock_;
    std::deque<platform::EchoResult>& answers_;
    int& calls_;
};

class HarlenRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QUENDA_HARLEN_ADDRESS", "127.0.0.1", 1);
        setenv("QUENDA_HARLEN_DISCOVERY_PORT", std::to_string(sim.discoveryPort()).c_str(), 1);
        // Cleared so that values from the calling shell cannot replace the ports the test passes
        // in.
        unsetenv("QUENDA_HARLEN_COMMAND_PORT");
        unsetenv("QUENDA_HARLEN_DATA_PORT");
        harlen::Environment& env = harlen::environment();
        env.openProbe = [this](std::string*) { return std::make_unique<FakeProbe>(clock, echoAnswers, echoCalls); };
        env.openNeighbours = []() -> std::unique_ptr<platform::NeighbourTable> { return nullptr; };
        env.sleepMs = [this](int ms) {
            clock.sleeps.push_back(ms);
            clock.now += ms;
        };
        env.nowMs = [this] { return clock.now; };
    }

    void TearDown() override
    {
        // Closes while the fake clock is still installed. The hooks set above capture this rig, so
        // the environment is reset before the rig goes away.
        if (h)
            Harlen_Close(h);
        harlen::resetEnvironment();
    }

    // Picks a new data port each time, so a test must use dataPort after the open it belongs to.
    HarlenDevice* open(uint32_t replyTimeoutMs = 200)
    {
        dataPort = devicesim::freeUdpPort();
        h = Harlen_Open("127.0.0.1", sim.commandPort(), dataPort, 500, replyTimeoutMs);
        return h;
    }

    // Commands the head received since the last call.
    std::vector<harlensim::Bytes> sent()
    {
        // Reading empties the log, so a bare sent() throws away the commands of the open.
        auto c = sim.commands();
        sim.clearCommands();
        return c;
    }

    harlensim::HarlenP3Sim sim;
    FakeClock clock;
    std::deque<platform::EchoResult> echoAnswers;
    int echoCalls = 0;
    HarlenDevice* h = nullptr;
    uint16_t dataPort = 0;
};

// The second byte is 0 for a read, and the register follows high byte first: 4096 + 73 is 0x1049
// and ends in 0x10, 0x49.
inline harlensim::Bytes readCmd(uint32_t reg)
{
    return {5, 0, 0, 0, uint8_t(reg >> 24), uint8_t(reg >> 16), uint8_t(reg >> 8), uint8_t(reg)};
}

// Same layout with 1 for a write, then the value high byte first, twelve bytes in all.
inline harlensim::Bytes writeCmd(uint32_t reg, uint32_t v)
{
    return {5, 1, 0, 0, uint8_t(reg >> 24), uint8_t(reg >> 16), uint8_t(reg >> 8), uint8_t(reg),
            uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

} // namespace harlentest
