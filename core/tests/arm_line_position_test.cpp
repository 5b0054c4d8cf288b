// Tests of the arm's answer to a line's position request: pose, no pose, or the end of the scan.
#include "core/arm_line_position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arm/include/arm_functions.h"

namespace {

// One fake arm for the whole program: its answers and what it was told.
struct FakeArm {
    int32_t result = 1;
    uint8_t buttons[3] = {};
    int32_t nbButtons = 0;
    bool knowsButtons = true;
    uint32_t timeStamp = 0;
    std::string parameters;
} g_arm;

int32_t triggered(double* pose, uint8_t* buttons)
{
    for (int k = 0; k < 16; ++k)
        pose[k] = k % 5 == 0 ? 1.0 : 0.0;
    pose[12] = 42.0;
    std::memcpy(buttons, g_arm.buttons, 3);
    return g_arm.result;
}

bool getParameter(const char* name, void* value)
{
    if (std::strcmp(name, "NbButtons") != 0 || !g_arm.knowsButtons)
        return false;
    std::memcpy(value, &g_arm.nbButtons, 4);
    return true;
}

bool setParameter(const char* name, void* value)
{
    g_arm.parameters += std::string(name) + ";";
    if (std::strcmp(name, "TimeStamp") == 0)
        std::memcpy(&g_arm.timeStamp, value, 4);
    return true;
}

class ArmLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_arm = FakeArm();
        arm.GetTriggeredPosition = triggered;
        arm.GetParameter = getParameter;
        arm.SetParameter = setParameter;
    }
    core::ArmLineAnswer ask() { return core::armPositionForLine(arm, 77, pose); }
    arm_api::ArmFunctions arm;
    double pose[16] = {};
};

TEST_F(ArmLine, TheArmsResultDecides)
{
    using A = core::ArmLineAnswer;
    const std::pair<int32_t, A> rows[] = {
        {1, A::Position}, {2, A::NoPosition}, {-3, A::NoPosition}, {-14, A::NoPosition},
        {-13, A::EndAcquisition}, {-1, A::EndAcquisition}, {-2, A::EndAcquisition}, {0, A::EndAcquisition},
    };
    for (const auto& [result, answer] : rows) {
        g_arm.result = result;
        EXPECT_EQ(ask(), answer) << result;
    }
    g_arm.result = 1;
    ASSERT_EQ(ask(), A::Position);
    EXPECT_EQ(pose[12], 42.0);
    EXPECT_EQ(g_arm.timeStamp, 77u); // told before the pose is asked for
}

TEST_F(ArmLine, TheStopButtonEndsTheScan)
{
    using A = core::ArmLineAnswer;
    struct Row {
        int32_t count;
        uint8_t b0, b1;
        A answer;
    };
    const Row rows[] = {
        {1, 1, 0, A::EndAcquisition}, // one button: that one stops
        {1, 0, 1, A::Position},
        {2, 1, 0, A::Position},       // two or more: the second stops
        {2, 0, 1, A::EndAcquisition},
        {3, 0, 1, A::EndAcquisition},
        {0, 1, 1, A::Position},       // no buttons: none is looked at
    };
    for (const Row& row : rows) {
        g_arm.nbButtons = row.count;
        g_arm.buttons[0] = row.b0;
        g_arm.buttons[1] = row.b1;
        EXPECT_EQ(ask(), row.answer) << row.count << int(row.b0) << int(row.b1);
    }
    g_arm.knowsButtons = false; // an arm that does not answer "NbButtons" has no stop button
    g_arm.nbButtons = 2;
    EXPECT_EQ(ask(), A::Position);
    g_arm.result = 2; // a pressed button also ends a scan whose trigger had no pose
    g_arm.knowsButtons = true;
    EXPECT_EQ(ask(), A::EndAcquisition);
}

} // namespace
