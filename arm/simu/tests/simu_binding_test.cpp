// QDSimu.so through the core's arm binder: what binds, and the contract's codes and modes call by call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arm/include/arm_contract.h"
#include "core/arm_manager.h"
#include "core/arm_names.h"
#include "core/arm_slots.h"

namespace {

// Goes from the display name to the short name and from there to the plug-in's path. An empty
// string stands for a plug-in that was not found, so callers check either the path or IsReady
// before they use the arm.
std::u16string simuPath()
{
    const auto path = core::armPluginPath(core::armShortName(u"Simulateur"));
    return path ? *path : std::u16string();
}

// Counts the slots of one table that have a function in f. Required and optional exports go
// through the same count, so a missing export lowers the first number and an unexpected one raises
// the second.
int boundCount(const arm_api::ArmFunctions& f, std::span<const core::ArmSlot> slots)
{
    int n = 0;
    for (const auto& slot : slots)
        n += slot.isBound(f) ? 1 : 0;
    return n;
}

} // namespace

TEST(SimuBinding, FoundUnderItsShortNameAndBoundWithTheFourteenRequiredExports)
{
    const std::u16string path = simuPath();
    // Fatal, because the path checks and the manager below mean nothing when the plug-in was not
    // found.
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.ends_with(u"/Simu/QDSimu.so"));
    CArmManager arm(path);
    ASSERT_TRUE(arm.IsReady());
    EXPECT_EQ(boundCount(arm.functions, core::armManagerRequiredSlots()), 14);
    // The joint-angle forms, the calibration start and the probe profiles are not the simulator's.
    EXPECT_EQ(boundCount(arm.functions, core::armManagerOptionalSlots()), 0);
}

// One host call and what the contract answers, in order on one plug-in.
struct Step {
    // Matched literally by the run lambda, so a new spelling here needs a branch there. The text
    // in brackets or after the space is the argument.
    const char* call;
    // Holds contract codes, acquisition modes and plain 0 or 1 alike, since run hands back each
    // result as int32_t.
    int32_t expected;
};

TEST(SimuBinding, ReturnCodesAndModesFollowTheContract)
{
    CArmManager arm(simuPath());
    ASSERT_TRUE(arm.IsReady());
    arm_api::ArmFunctions& f = arm.functions;
    double pose[16] = {};
    // Starts at 9 so that the zero sum after the last step shows the calls really wrote the bytes;
    // untouched they would add up to 27.
    uint8_t buttons[3] = {9, 9, 9};
    uint8_t yes = 1;

    // Turns the text of a step into the call on the bound functions. All steps share pose and
    // buttons, and the state of the arm carries over from one step to the next.
    const auto run = [&](const std::string& call) -> int32_t {
        if (call == "IsConnected") return f.IsConnected();
        if (call == "BeginArm") return f.BeginArm();
        if (call == "EndArm") return f.EndArm();
        if (call == "EndAcquisition") return f.EndAcquisition();
        if (call == "GetAcquisitionMode") return f.GetAcquisitionMode();
        if (call == "GetCurrentPosition") return f.GetCurrentPosition(pose, buttons);
        if (call == "GetCurrentPosition(null)") return f.GetCurrentPosition(nullptr, nullptr);
        if (call == "GetTriggeredPosition") return f.GetTriggeredPosition(pose, buttons);
        if (call == "GetButtonState") return f.GetButtonState(buttons);
        if (call == "GetButtonState(null)") return f.GetButtonState(nullptr);
        if (call == "HasPropertiesWindow") return f.HasPropertiesWindow();
        if (call == "ConsiderAlreadyConnectedAsError") return f.SetParameter("ConsiderAlreadyConnectedAsError", &yes);
        // The prefix with its space is 17 characters long, so substr(17) leaves just the number:
        // "BeginAcquisition -1" gives "-1" and stoi gives -1.
        if (call.starts_with("BeginAcquisition "))
            return f.BeginAcquisition(std::stoi(call.substr(17)));
        // The returned 0 could equal an expected 0, so the recorded failure is what exposes a
        // misspelt step.
        ADD_FAILURE() << "unknown step " << call;
        return 0;
    };

    // The order is part of the test: each answer depends on the connection and mode left by the
    // steps before it. Mode 4 gives triggered poses only, mode 2 gives both kinds and mode 5 gives
    // neither, so moving or removing a BeginAcquisition changes what the following position calls
    // must answer.
    const std::vector<Step> steps = {
        {"IsConnected", 0},
        {"GetCurrentPosition", arm::QD_ARM_NOT_CONNECTED},
        {"BeginAcquisition 1", arm::QD_ARM_NOT_CONNECTED},
        {"BeginArm", arm::QD_ARM_OK},
        {"IsConnected", 1},
        {"BeginArm", arm::QD_ARM_OK}, // already connected: tolerated
        {"HasPropertiesWindow", 1},
        {"GetAcquisitionMode", arm::IDLE},
        {"BeginAcquisition 0", arm::QD_ARM_MODE_NOT_SUPPORTED},
        {"GetAcquisitionMode", arm::IDLE},
        {"BeginAcquisition 6", arm::QD_ARM_MODE_NOT_SUPPORTED},
        {"BeginAcquisition -1", arm::QD_ARM_MODE_NOT_SUPPORTED},
        {"GetTriggeredPosition", arm::QD_ARM_FAILED}, // idle
        {"GetCurrentPosition", arm::QD_ARM_OK},       // switches to CURRENT_POS by itself
        {"GetAcquisitionMode", arm::CURRENT_POS},
        {"GetTriggeredPosition", arm::QD_ARM_FAILED},
        {"GetCurrentPosition(null)", arm::QD_ARM_OK},
        {"BeginAcquisition 4", arm::QD_ARM_OK}, // without EndAcquisition: ended first
        {"GetAcquisitionMode", arm::SYNCHRONOUS},
        {"GetCurrentPosition", arm::QD_ARM_OK_BUT_POSITION_UNAVAILABLE},
        {"GetTriggeredPosition", arm::QD_ARM_OK},
        {"BeginAcquisition 3", arm::QD_ARM_OK},
        {"GetCurrentPosition", arm::QD_ARM_OK_BUT_POSITION_UNAVAILABLE},
        {"GetTriggeredPosition", arm::QD_ARM_OK},
        {"BeginAcquisition 2", arm::QD_ARM_OK},
        {"GetTriggeredPosition", arm::QD_ARM_OK},
        {"GetCurrentPosition", arm::QD_ARM_OK}, // touch probe delivers current poses
        {"BeginAcquisition 5", arm::QD_ARM_OK},
        {"GetCurrentPosition", arm::QD_ARM_OK_BUT_POSITION_UNAVAILABLE},
        {"GetTriggeredPosition", arm::QD_ARM_FAILED},
        {"GetButtonState", arm::QD_ARM_OK},
        {"GetButtonState(null)", arm::QD_ARM_OK},
        {"EndAcquisition", arm::QD_ARM_OK},
        {"GetAcquisitionMode", arm::IDLE},
        {"ConsiderAlreadyConnectedAsError", 1},
        {"BeginArm", arm::QD_ARM_FAILED},
        {"IsConnected", 1},
        {"BeginAcquisition 3", arm::QD_ARM_OK},
        {"EndArm", arm::QD_ARM_OK},
        {"IsConnected", 0},
        // An ended arm answers no pose, in whatever mode it was left.
        {"GetTriggeredPosition", arm::QD_ARM_NOT_CONNECTED},
        {"GetCurrentPosition", arm::QD_ARM_NOT_CONNECTED},
        {"EndArm", arm::QD_ARM_OK},
    };
    // A mismatch does not stop the loop. As the arm's state carries over, later mismatches may
    // only follow from the first one reported.
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(run(steps[i].call), steps[i].expected) << "step " << i << ": " << steps[i].call;
    EXPECT_EQ(buttons[0] + buttons[1] + buttons[2], 0);
    // Turns the option off again, so that a second BeginArm is tolerated as it was at the start of
    // the table.
    uint8_t no = 0;
    f.SetParameter("ConsiderAlreadyConnectedAsError", &no);
}

TEST(SimuBinding, PosesThroughTheBinderAreValidTranslations)
{
    CArmManager arm(simuPath());
    ASSERT_TRUE(arm.IsReady());
    ASSERT_EQ(arm.functions.BeginArm(), 1);
    ASSERT_EQ(arm.functions.BeginAcquisition(arm::SYNCHRONOUS), 1);
    double pose[16];
    for (int n = 0; n < 3; ++n) {
        // Refilled before each request, so a pose left over from the previous round cannot satisfy
        // the comparisons with 1 and 0 below.
        std::fill(std::begin(pose), std::end(pose), -7.0);
        ASSERT_EQ(arm.functions.GetTriggeredPosition(pose, nullptr), 1);
        // Elements 0, 5, 10 and 15 are the diagonal. With the zeros checked next, the rotation
        // part is the identity and only 12 to 14, the translation, may vary.
        for (int i : {0, 5, 10, 15})
            EXPECT_EQ(pose[i], 1.0) << i;
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11})
            EXPECT_EQ(pose[i], 0.0) << i;
        // Compared exactly, not within a tolerance: X and Z of a triggered pose have to be the
        // same double.
        EXPECT_EQ(pose[12], pose[14]); // triggered: X = Z = 0.05 t
        EXPECT_GE(pose[14], 0.0);
        EXPECT_LE(std::abs(pose[13]), 10.0);
    }
    arm.functions.EndAcquisition();
}

TEST(SimuBinding, ParametersThroughTheBinder)
{
    CArmManager arm(simuPath());
    ASSERT_TRUE(arm.IsReady());
    arm_api::ArmFunctions& f = arm.functions;
    int32_t n = -1;
    EXPECT_TRUE(f.GetParameter("NbButtons", &n));
    EXPECT_EQ(n, 3);
    // GetParameter takes an untyped address, so the variable's type must suit the name: an int32_t
    // for the button count, a character pointer for the model.
    const char* model = nullptr;
    EXPECT_TRUE(f.GetParameter("ArmModel", &model));
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model, "Arm Simulator");
    // The 42 is a marker: a parameter the simulator does not offer must answer false and also
    // leave the caller's variable as it was.
    double diameter = 42.0;
    EXPECT_FALSE(f.GetParameter("ProbeDiameter", &diameter));
    EXPECT_EQ(diameter, 42.0);
}
