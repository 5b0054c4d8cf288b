// Tests of the arm's acquisition mode around a host-run scan: the triggered mode in, the old mode back.
#include "core/arm_scan_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arm/include/arm_functions.h"

namespace {

// One fake arm for the program: its mode, what it answers and the calls it got, in order.
struct FakeArm {
    int32_t mode = 0;
    int32_t refuse = 0; // a mode BeginAcquisition refuses
    std::string calls;
} g_arm;

int32_t beginAcquisition(int32_t mode)
{
    g_arm.calls += "Begin(" + std::to_string(mode) + ");";
    if (mode == g_arm.refuse)
        return -10;
    g_arm.mode = mode;
    return 1;
}
int32_t endAcquisition()
{
    g_arm.calls += "End;";
    g_arm.mode = 0;
    return 1;
}
int32_t acquisitionMode() { return g_arm.mode; }
bool setParameter(const char* name, void* value)
{
    uint32_t v = 0;
    std::memcpy(&v, value, 4);
    g_arm.calls += std::string(name) + "=" + std::to_string(v) + ";";
    return false; // the result is not looked at
}

class ArmScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_arm = FakeArm();
        arm.BeginAcquisition = beginAcquisition;
        arm.EndAcquisition = endAcquisition;
        arm.GetAcquisitionMode = acquisitionMode;
        arm.SetParameter = setParameter;
    }
    arm_api::ArmFunctions arm;
    core::ArmScanMode scan;
};

TEST_F(ArmScan, ATriggeredModeForTheScanAndTheOldModeBackAfterIt)
{
    struct Row {
        uint8_t method;
        int32_t before;
        const char* calls;
    };
    // Request mode (bit 0) is synchronous (4), every other scan asynchronous (3); idle needs no begin.
    const Row rows[] = {
        {0, 0, "AcquisitionFrequency=120;End;Begin(3);|End;"},
        {1, 0, "AcquisitionFrequency=120;End;Begin(4);|End;"},
        {0x28, 5, "AcquisitionFrequency=120;End;Begin(3);|End;Begin(5);"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.method));
        g_arm = FakeArm();
        g_arm.mode = row.before;
        ASSERT_TRUE(scan.begin(arm, row.method, 120));
        EXPECT_TRUE(scan.active());
        EXPECT_EQ(g_arm.mode, core::armModeForScan(row.method));
        g_arm.calls += "|";
        scan.end(arm);
        EXPECT_FALSE(scan.active());
        EXPECT_EQ(g_arm.calls, row.calls);
        EXPECT_EQ(g_arm.mode, row.before);
        scan.end(arm); // a second end changes nothing
        EXPECT_EQ(g_arm.calls, row.calls);
    }
}

TEST_F(ArmScan, ARefusedModeFailsAndLeavesTheArmAsItWas)
{
    g_arm.mode = 5;
    g_arm.refuse = 3;
    EXPECT_FALSE(scan.begin(arm, 0, 60));
    EXPECT_FALSE(scan.active());
    EXPECT_EQ(g_arm.mode, 5);
    g_arm.calls.clear();
    scan.end(arm);
    EXPECT_EQ(g_arm.calls, "") << "no scan was begun";
}

TEST_F(ArmScan, AnArmThatWentAwayIsForgotten)
{
    ASSERT_TRUE(scan.begin(arm, 1, 60));
    scan.reset();
    g_arm.calls.clear();
    scan.end(arm);
    EXPECT_EQ(g_arm.calls, "");
}

} // namespace
