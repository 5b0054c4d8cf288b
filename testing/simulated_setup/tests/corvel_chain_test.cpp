// The Corvel chain through libQuendaCore.so's exports: the core loads QDCorvel, which drives API_Corvel
// and the simulated head on loopback; the host gets millimetre points under the arm simulator's poses.
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "platform/udp_socket.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

} // namespace

// Runs a short arm scan against a simulated head on loopback and checks that the lines taken carry
// enough points and exactly the pose the host gave for their number. The set-up is declared first
// and so destroyed last, which keeps its folders in place while the libraries are in use.
TEST(CorvelChain, TheHeadsLinesComeOutAsPointsUnderTheirPoses)
{
    simulated::SimulatedSetup setup;
    ASSERT_TRUE(setup.writeCorvelCalibration());
    ASSERT_TRUE(setup.writeArmMachine());
    corvelsim::CorvelSim head;
    head.setLaserLine(true);
    // The head sends to these two ports and the variables below name the same two for the
    // receiving side, so both must get the same values.
    const uint16_t strip = devicesim::freeUdpPort(), frame = devicesim::freeUdpPort();
    head.setDataPorts(strip, frame);
    setenv("QUENDA_CORVEL_ADDRESS", "127.0.0.1", 1);
    setenv("QUENDA_CORVEL_DEVICE_PORT", std::to_string(head.commandPort()).c_str(), 1);
    setenv("QUENDA_CORVEL_STRIP_PORT", std::to_string(strip).c_str(), 1);
    setenv("QUENDA_CORVEL_FRAME_PORT", std::to_string(frame).c_str(), 1);
    // Port 0 lets the system pick any free local port.
    setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);

    simulated::CoreLibrary core(simulated::programFolder() + "/libQuendaCore.so");
    ASSERT_TRUE(core.ok()) << core.error();
    simulated::SimulatedArmLibrary arm(simulated::programFolder() + "/Simu/QDSimu.so");
    ASSERT_TRUE(arm.ok()) << arm.error();
    simulated::ScanOptions options;
    options.calibration = "Corvel-sim.cal";
    options.machineType = 10;
    options.frequency = 30;
    options.lines = 10;
    const simulated::ScanResult scan = simulated::runScan(core, &arm, options);
    ASSERT_EQ(scan.failure, "");
    ASSERT_GE(scan.lines.size(), options.lines);
    for (const simulated::ScannedLine& line : scan.lines) {
        // xyz holds three values per point, so more than 900 values means more than 300 points.
        EXPECT_GT(line.xyz.size(), 300u * 3) << "line " << line.lineNumber;
        const auto given = scan.posesGiven.find(line.lineNumber);
        // Must stop the test here, because the next line dereferences the iterator.
        ASSERT_NE(given, scan.posesGiven.end()) << "line " << line.lineNumber;
        EXPECT_EQ(line.pose, given->second);
    }
    EXPECT_GE(head.state().launches, options.lines);
}
