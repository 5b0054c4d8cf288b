// The simulated Harlen/P3 devices of a simulated scan, and the stripes they send.
#include "testing/simulated_setup/harlen_devices.h"

#include "platform/udp_socket.h"
#include "testing/harlenp3_sim/harlen_stripe_frames.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "testing/triecu_sim/triecu_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <cstdlib>
#include <string>

namespace simulated {

namespace {
// Runs the simulated head and board inside the host's process and computes the image points their
// stripes must give. The constructor creates both devices, publishes their addresses and ports as
// environment variables, then makes each launch of the head trigger the board. harlenStripe needs
// no running device: it evaluates the same StripeScene over the same calibration range.
void setVariable(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
} // namespace

SimulatedHarlenDevices::SimulatedHarlenDevices()
    : m_Head(std::make_unique<harlensim::HarlenP3Sim>()), m_Board(std::make_unique<triecusim::TriEcuSim>())
{
    setVariable("QUENDA_HARLEN_ADDRESS", "127.0.0.1");
    setVariable("QUENDA_HARLEN_COMMAND_PORT", std::to_string(m_Head->commandPort()));
    setVariable("QUENDA_HARLEN_DATA_PORT", std::to_string(devicesim::freeUdpPort()));
    setVariable("QUENDA_HARLEN_DISCOVERY_PORT", std::to_string(m_Head->discoveryPort()));
    setVariable("QUENDA_TRIECU_ADDRESS", "127.0.0.1");
    setVariable("QUENDA_TRIECU_COMMAND_PORT", std::to_string(m_Board->commandPort()));
    setVariable("QUENDA_TRIECU_DATA_PORT", std::to_string(devicesim::freeUdpPort()));
    m_Head->setFrameBuilder(harlensim::StripeScene{kHarlenRange.lMin, kHarlenRange.lMax}.Builder());
    // The callback holds a plain pointer, so the board has to outlive the head.
    triecusim::TriEcuSim* board = m_Board.get();
    m_Head->setOnLaunch([board](uint32_t launch) {
        // The count is set before the trigger so that the latch sees this launch's value: launch 3
        // gives 30. Widening first keeps large launch numbers from wrapping.
        board->setCount(0, int64_t(launch) * 10);
        board->trigger();
    });
}

SimulatedHarlenDevices::~SimulatedHarlenDevices()
{
    // The head's thread calls into the board: it stops first.
    m_Head.reset();
    m_Board.reset();
}

std::vector<HarlenImagePoint> harlenStripe(uint32_t launch)
{
    std::vector<HarlenImagePoint> points;
    for (int c = kHarlenRange.lMin; c <= kHarlenRange.lMax; ++c) {
        const double line = c + 1;
        // Row64 counts in 64ths: 672 gives 672 / 64 + 1 = 11.5.
        const double column = harlensim::StripeScene::Row64(c, launch) / 64.0 + 1.0;
        // As line is c + 1, the last column c = lMax falls outside the range and is dropped.
        if (line <= kHarlenRange.lMax && column >= kHarlenRange.cMin && column <= kHarlenRange.cMax)
            points.push_back({line, column});
    }
    return points;
}

} // namespace simulated
