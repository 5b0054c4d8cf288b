// Test rig: the simulated Corvel head on loopback, free ports, no pauses.
#pragma once

#include "devices/corvel/corvel_library.h"
#include "devices/corvel/include/api_corvel.h"
#include "platform/udp_socket.h"
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <cstdlib>
#include <mutex>
#include <gtest/gtest.h>
#include <vector>

namespace corveltest {

using Bytes = std::vector<uint8_t>;

// The value goes high byte first: frame(0x62, 1000) is 55 62 03 E8 00 AA.
inline Bytes frame(uint8_t code, uint16_t value = 0) { return {0x55, code, uint8_t(value >> 8), uint8_t(value), 0, 0xAA}; }

class CorvelRig : public ::testing::Test {
protected:
    explicit CorvelRig(uint32_t flashPageSize = 528) : sim(flashPageSize) {}

    void SetUp() override
    {
        // The variables are set or cleared before open(), so settings from the calling shell
        // cannot steer a test.
        setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);
        unsetenv("QUENDA_CORVEL_ADDRESS");
        unsetenv("QUENDA_CORVEL_DEVICE_PORT");
        unsetenv("QUENDA_CORVEL_STRIP_PORT");
        unsetenv("QUENDA_CORVEL_FRAME_PORT");
        // Records each pause instead of waiting. The hook captures this rig, so it must be removed
        // before the rig is destroyed; the lock allows calls from several threads.
        corvel::environment().sleepMs = [this](int ms) {
            std::lock_guard g(sleepsLock);
            sleeps.push_back(ms);
        };
        stripPort = devicesim::freeUdpPort();
        framePort = devicesim::freeUdpPort();
        sim.setDataPorts(stripPort, framePort);
    }

    void TearDown() override
    {
        // Closes the handle while the hook and the simulator still exist, and only then restores
        // the environment.
        if (h && h != CORVEL_INVALID_HANDLE)
            Corvel_Close(h);
        corvel::resetEnvironment();
    }

    CorvelDevice* open(uint16_t timeoutMs = 100)
    {
        // Overwrites h without closing it, so call it again only after a failed open or a close.
        h = Corvel_Open("127.0.0.1", sim.commandPort(), stripPort, framePort, timeoutMs);
        return h;
    }

    // Commands the head received since the last call.
    std::vector<Bytes> sent()
    {
        // Tests also call this just to discard earlier frames.
        auto c = sim.commands();
        sim.clearCommands();
        return c;
    }

    corvelsim::CorvelSim sim;
    std::mutex sleepsLock;
    std::vector<int> sleeps; // pauses the library asked for
    CorvelDevice* h = nullptr;
    uint16_t stripPort = 0;
    uint16_t framePort = 0;
};

} // namespace corveltest
