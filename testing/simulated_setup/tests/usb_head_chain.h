// The chain check shared by the two USB-head lines: the core, the plug-in, its device library's simulated unit and the arm simulator.
#pragma once

#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/scan_check.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace simulated {

// Writes the line's calibration with `writeCalibration`, chooses the simulated unit through
// `backendVariable` (read by the device library when it first needs its device, after the plug-in
// loaded it), scans 30 lines at 60 Hz on the arm simulator and checks each against the stripe of its
// trigger through the calibration's map (`briselLines`: both lines' units serve the same stripe).
inline void ExpectEveryStripeUnderItsPose(const std::function<bool(SimulatedSetup&)>& writeCalibration,
                                          const char* backendVariable)
{
    SimulatedSetup setup;
    ASSERT_TRUE(writeCalibration(setup));
    ASSERT_TRUE(setup.writeArmMachine());
    setenv(backendVariable, "simulated", 1);
    CoreLibrary core(programFolder() + "/libQuendaCore.so");
    ASSERT_TRUE(core.ok()) << core.error();
    SimulatedArmLibrary arm(programFolder() + "/Simu/QDSimu.so");
    ASSERT_TRUE(arm.ok()) << arm.error();

    ScanOptions options;
    options.calibration = setup.calibrationName();
    options.machineType = 10;
    options.frequency = 60;
    options.lines = 30;
    options.timeoutMs = 60000;
    const ScanResult scan = runScan(core, &arm, options);
    ASSERT_EQ(scan.failure, "");
    EXPECT_TRUE(scan.asyncErrors.empty());
    const ScanCheck check = checkScan(scan, options, briselLines());
    EXPECT_EQ(check.misnumbered, 0u) << "none lost, none twice";
    EXPECT_EQ(check.withoutGivenPose, 0u);
    EXPECT_EQ(check.wrongPose, 0u);
    EXPECT_EQ(check.unanswered, 0u);
    EXPECT_EQ(check.offTheArmsCurve, 0u);
    EXPECT_EQ(check.wrongPointCount, 0u) << "every point of every stripe inside the calibration";
    EXPECT_LE(check.largestDeviation, 1e-6) << "mm";
    EXPECT_GE(check.lines, options.lines);
}

} // namespace simulated
