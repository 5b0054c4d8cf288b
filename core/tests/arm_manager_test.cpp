// Tests of the long-lived arm plug-in binder and of the arm name tables.
#include "core/arm_manager.h"

#include <gtest/gtest.h>

#include "core/arm_names.h"
#include "core/arm_slots.h"
#include "core/tests/plugin_test_support.h"

using core_test::binFolder;
using core_test::binFolder16;
using core_test::HeldLibrary;
using core_test::isLoaded;

namespace {

// Loads plug-in libraries from the test bin folder through CArmManager and checks which functions
// are bound, what is printed and whether the library is still loaded afterwards. Where calls
// matter, a HeldLibrary is opened first, so that the plug-in's call log can still be read when the
// manager is gone. The last tests look up display names in the two name tables and turn short
// names into library paths.
std::string armPath(const std::string& folder, const std::string& file)
{
    return binFolder() + "/" + folder + "/" + file + ".so";
}

std::u16string armPath16(const std::string& folder, const std::string& file)
{
    return platform::fromUtf8(armPath(folder, file));
}

int boundCount(const arm_api::ArmFunctions& functions, std::span<const core::ArmSlot> slots)
{
    // The slot lists know how to test their own function pointer, so the same loop serves the
    // required and the optional list.
    int n = 0;
    for (const auto& slot : slots)
        n += slot.isBound(functions) ? 1 : 0;
    return n;
}

} // namespace

TEST(ArmManager, FullPluginBindsAll22AndEndsAConnectedArmOnDestruction)
{
    HeldLibrary held(armPath("TestArm", "QDTestArm"));
    ASSERT_TRUE(held.ok());
    // The capture starts before the inner block and is read after it, so it includes the line
    // printed by the destructor.
    testing::internal::CaptureStdout();
    {
        CArmManager arm(armPath16("TestArm", "QDTestArm"));
        ASSERT_TRUE(arm.IsReady());
        EXPECT_EQ(boundCount(arm.functions, core::armManagerRequiredSlots()), 14);
        EXPECT_EQ(boundCount(arm.functions, core::armManagerOptionalSlots()), 8);
        // This call, made through the bound pointer, is what obliges the destructor to call
        // EndArm; the next test leaves it out and finds an empty log.
        EXPECT_EQ(arm.functions.BeginArm(), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CArmManager::~CArmManager\n");
    EXPECT_EQ(held.callLog("TestArm_CallLog"), "BeginArm;EndArm;");
}

TEST(ArmManager, ArmNeverBegunIsNotEnded)
{
    HeldLibrary held(armPath("TestArm", "QDTestArm"));
    {
        CArmManager arm(armPath16("TestArm", "QDTestArm"));
        ASSERT_TRUE(arm.IsReady());
    }
    EXPECT_EQ(held.callLog("TestArm_CallLog"), "");
}

TEST(ArmManager, RequiredFunctionsAloneAreEnough)
{
    CArmManager arm(armPath16("TestArmRequired", "QDTestArmRequired"));
    EXPECT_TRUE(arm.IsReady());
    EXPECT_EQ(boundCount(arm.functions, core::armManagerOptionalSlots()), 0);
}

TEST(ArmManager, MissingRequiredFunctionRefusesAndUnloads)
{
    testing::internal::CaptureStdout();
    {
        CArmManager arm(armPath16("RDS", "QDRDS")); // lacks ProbeCalibration
        EXPECT_FALSE(arm.IsReady());
        // Binding is all or nothing: one missing required function leaves none of the 14 bound.
        EXPECT_EQ(boundCount(arm.functions, core::armManagerRequiredSlots()), 0);
        // Checked while the manager still exists, so the unloading is the constructor's work and
        // not the destructor's.
        EXPECT_FALSE(isLoaded(armPath("RDS", "QDRDS")));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error in CArmManager::CArmManager: Invalid arm DLL\nCArmManager::~CArmManager\n");
}

TEST(ArmManager, AbsentOrBareLibraryIsRefused)
{
    // The second path is a bare file name: a library of that name exists in the TestArm folder,
    // but it is refused with the same message as an absent one.
    for (const std::u16string& path : std::initializer_list<std::u16string>{binFolder16() + u"/Nowhere/QDNowhere.so", std::u16string(u"QDTestArm.so")}) {
        testing::internal::CaptureStdout();
        {
            CArmManager arm(path);
            EXPECT_FALSE(arm.IsReady());
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error in CArmManager::CArmManager: LoadLibrary failed\nCArmManager::~CArmManager\n");
    }
}

TEST(ArmManager, MicroScribePluginStaysLoadedOthersAreFreed)
{
    {
        CArmManager arm(armPath16("MicroScribe", "QDmicroSCRIBE"));
        ASSERT_TRUE(arm.IsReady());
    }
    // The manager is already destroyed here, so the library has outlived it; the same check after
    // the TestArm block gives the opposite answer.
    EXPECT_TRUE(isLoaded(armPath("MicroScribe", "QDmicroSCRIBE")));
    {
        CArmManager arm(armPath16("TestArm", "QDTestArm"));
        ASSERT_TRUE(arm.IsReady());
    }
    EXPECT_FALSE(isLoaded(armPath("TestArm", "QDTestArm")));
}

TEST(ArmNames, MachineTableMapsWithoutCaseAndKeepsUnknownNames)
{
    // A name without an entry comes back unchanged, as Cimcore StingerII does here, and the empty
    // name stays empty.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Quenda Torvik", u"QuendaArm"},   {u"faro quantum", u"FaroUSB"},   {u"FARO GOLD", u"Faro"},
        {u"Cimcore Stinger2", u"Cimcore"},  {u"Cimcore StingerII", u"Cimcore StingerII"},
        {u"Romer Ethernet", u"RomerEth"},   {u"ST\u00c4UBLI", u"Staubli"}, {u"Simulateur", u"Simu"},
        {u"NDI ToolTray", u"NDITT"},        {u"Some Arm", u"Some Arm"},    {u"", u""},
    };
    for (const auto& [display, expected] : cases)
        EXPECT_EQ(core::armShortName(display), expected) << platform::toUtf8(display);
}

TEST(ArmNames, AxisMachineTableDiffersWhereItShould)
{
    // The reverse of the other table: StingerII is known here, while Stinger2 comes back as it was
    // given.
    EXPECT_EQ(core::axisMachineArmShortName(u"cimcore stingerii"), u"Cimcore");
    EXPECT_EQ(core::axisMachineArmShortName(u"Cimcore Stinger2"), u"Cimcore Stinger2");
    EXPECT_EQ(core::axisMachineArmShortName(u"Romer Ethernet"), u"Romer Ethernet");
    EXPECT_EQ(core::axisMachineArmShortName(u"Faro Platinum"), u"FaroUSB");
}

TEST(ArmNames, OnlyTableShortNamesBecomeLibraryPaths)
{
    EXPECT_EQ(core::armPluginPath(u"Simu"), binFolder16() + u"/Simu/QDSimu.so");
    EXPECT_EQ(core::armPluginPath(u"NDITT"), binFolder16() + u"/NDITT/QDNDITT.so");
    // The short name must match exactly, so simu fails where Simu passes, and text with path parts
    // in it is never joined to the bin folder.
    for (const std::u16string& name : std::initializer_list<std::u16string>{u"Some Arm", u"../evil", u"simu", u"", u"MicroScribe"})
        EXPECT_FALSE(core::armPluginPath(name).has_value()) << platform::toUtf8(name);
}
