// The whole chain on the PellixII line: libQuendaCore.so -> QDPXII.so -> API_PellixII -> the simulated unit (chosen by
// QUENDA_PELLIXII_USB=simulated) -> millimetre points under the arm simulator's poses, against formulas evaluated here.
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/scan_check.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PellixChain, EveryLaunchsStripeComesOutUnderItsPose)
{
    simulated::SimulatedSetup setup;
    ASSERT_TRUE(setup.writePellixCalibration());
    ASSERT_TRUE(setup.writeArmMachine());
    // Read by the device library when it first needs its device, after the plug-in loaded it.
    setenv("QUENDA_PELLIXII_USB", "simulated", 1);
    simulated::CoreLibrary core(simulated::programFolder() + "/libQuendaCore.so");
    ASSERT_TRUE(core.ok()) << core.error();
    simulated::SimulatedArmLibrary arm(simulated::programFolder() + "/Simu/QDSimu.so");
    ASSERT_TRUE(arm.ok()) << arm.error();

    simulated::ScanOptions options;
    options.calibration = setup.calibrationName();
    options.machineType = 10;
    options.frequency = 60;
    options.lines = 30;
    options.timeoutMs = 60000;
    const simulated::ScanResult scan = simulated::runScan(core, &arm, options);
    ASSERT_EQ(scan.failure, "");
    EXPECT_TRUE(scan.asyncErrors.empty());
    const simulated::ScanCheck check = simulated::checkScan(scan, options, simulated::briselLines() /* the same stripe through the same map */);
    EXPECT_EQ(check.misnumbered, 0u) << "none lost, none twice";
    EXPECT_EQ(check.withoutGivenPose, 0u);
    EXPECT_EQ(check.wrongPose, 0u);
    EXPECT_EQ(check.unanswered, 0u);
    EXPECT_EQ(check.offTheArmsCurve, 0u);
    EXPECT_EQ(check.wrongPointCount, 0u) << "every point of every stripe inside the calibration";
    EXPECT_LE(check.largestDeviation, 1e-6) << "mm";
    EXPECT_GE(check.lines, options.lines);
}
