// The whole chain on the Harlen/P3 line: libQuendaCore.so -> QDHarlenP3.so -> API_HarlenP3 and API_TriECU -> the
// simulated head and board -> millimetre points under the arm simulator's poses, against formulas evaluated here.
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/harlen_devices.h"
#include "testing/simulated_setup/scan_check.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/triecu_sim/triecu_sim.h"

#include <gtest/gtest.h>

TEST(HarlenChain, EveryLineOutWithItsPoseAt480LinesPerSecond)
{
    simulated::SimulatedSetup setup;
    ASSERT_TRUE(setup.writeHarlenCalibration());
    simulated::SimulatedHarlenDevices devices;
    simulated::CoreLibrary core(simulated::programFolder() + "/libQuendaCore.so");
    simulated::SimulatedArmLibrary arm(simulated::programFolder() + "/Simu/QDSimu.so");
    ASSERT_TRUE(core.ok()) << core.error();
    ASSERT_TRUE(arm.ok()) << arm.error();

    simulated::ScanOptions options;
    options.calibration = setup.calibrationName();
    options.machineType = 10;
    options.frequency = 480;
    options.lines = 300;
    options.timeoutMs = 60000;
    const simulated::ScanResult scan = simulated::runScan(core, &arm, options);
    ASSERT_EQ(scan.failure, "");
    EXPECT_TRUE(scan.asyncErrors.empty());
    const simulated::ScanCheck check = simulated::checkScan(scan, options, simulated::harlenLines());
    EXPECT_EQ(check.misnumbered, 0u) << "none lost, none twice";
    EXPECT_EQ(check.withoutGivenPose, 0u);
    EXPECT_EQ(check.wrongPose, 0u);
    EXPECT_EQ(check.unanswered, 0u);
    EXPECT_EQ(check.offTheArmsCurve, 0u);
    EXPECT_EQ(check.wrongPointCount, 0u) << "every point of every stripe inside the calibration";
    EXPECT_LE(check.largestDeviation, 1e-6) << "mm";
    EXPECT_GE(check.lines, options.lines);
    // The head's launches and the board's triggers are one to one, and every launch made a line.
    EXPECT_EQ(devices.head().launches(), devices.board().triggerCounter());
}
