// Tests of the machine description file: checks, reads, saves, and the arm machine's plug-in.
#include "core/machine_description.h"

#include "core/generic_arm.h"
#include "core/tests/machine_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"

using core_test::Bytes;

namespace {

// Row-vector layout with the translation in elements 12 to 14. The three translation values
// differ, so a test that reads one element, such as m[13] = -3.25, also proves its position.
const double kPositioning[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 12.5, -3.25, 100, 1};

// Writes version word, kind 2, display name, valid flag and the 16 matrix values. From version 13
// on, scanner model 7 and serial 123456 follow; a version-12 file ends at the matrix.
std::vector<uint8_t> armFile(uint16_t version, const std::u16string& display, int32_t valid = 1)
{
    Bytes b;
    b.u16(version).i32(2).str(display).i32(valid).bareMatrix(kPositioning);
    if (version >= 13)
        b.i32(7).i32(123456);
    return b.data;
}

// Google Test allows one stdout capture at a time, so the action must not start a capture of its
// own.
std::string capture(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

class MachineDescription : public core_test::MachineFolderTest {};

} // namespace

TEST_F(MachineDescription, ArmFilesOfVersions12And13PassTheCheck)
{
    writeFile("arm13.par", armFile(13, u"Quenda Vantor"));
    CQDVM vm;
    ASSERT_TRUE(vm.Check(u"arm13.par"));
    // The state belongs to the class, not to vm: this same reference shows the second file's
    // values after vm12 has checked it.
    const auto& s = CQDVM::GetClassState();
    EXPECT_TRUE(vm.IsArm());
    EXPECT_EQ(s.version, 13);
    EXPECT_EQ(vm.GetArmShortName(), u"QuendaArm");
    EXPECT_EQ(s.arm.displayName, u"Quenda Vantor");
    EXPECT_TRUE(s.arm.positioningValid);
    EXPECT_EQ(s.arm.positioning.m[12], 12.5);
    EXPECT_EQ(s.arm.scannerModel, 7);
    EXPECT_EQ(s.arm.scannerSerial, 123456);

    // The stored flag 5 still counts as valid here, unlike the header flags of an axes file. The
    // missing model and serial must read as -1, not as the 7 and 123456 the first file left in the
    // shared state.
    writeFile("arm12.par", armFile(12, u"faro quantum", 5));
    CQDVM vm12;
    ASSERT_TRUE(vm12.Check(u"arm12.par"));
    EXPECT_EQ(vm12.GetArmShortName(), u"FaroUSB");
    EXPECT_TRUE(s.arm.positioningValid);
    EXPECT_EQ(s.arm.scannerModel, -1);
    EXPECT_EQ(s.arm.scannerSerial, -1);
}

// A display name without a known short form is returned unchanged. The second check on the same
// object must replace "Some Arm" with the empty name.
TEST_F(MachineDescription, ShortNameOfAnUnknownOrEmptyDisplayName)
{
    writeFile("other.par", armFile(13, u"Some Arm"));
    writeFile("empty-name.par", armFile(13, u""));
    CQDVM vm;
    ASSERT_TRUE(vm.Check(u"other.par"));
    EXPECT_EQ(vm.GetArmShortName(), u"Some Arm");
    ASSERT_TRUE(vm.Check(u"empty-name.par"));
    EXPECT_EQ(vm.GetArmShortName(), u"");
}

TEST_F(MachineDescription, AxesFileGivesItsHeaderFlags)
{
    // After the version come kind 1 and then the two header flags, stored as 1 and 2.
    Bytes b;
    b.u16(13).i32(1).i32(1).i32(2).i32(0).str(u"head");
    writeFile("axes.par", b.data);
    CQDVM vm;
    ASSERT_TRUE(vm.Check(u"axes.par"));
    EXPECT_FALSE(vm.IsArm());
    EXPECT_TRUE(vm.GetHeaderFlag1());
    EXPECT_FALSE(vm.GetHeaderFlag2()); // only a stored 1 is true
}

TEST_F(MachineDescription, UnsupportedVersionsAndKindsAreRefusedWithTheirMessages)
{
    // The capital letter tells two refusals apart: 4 and 11 print "unsupported", while 3 and 14,
    // on either side of the range 4 to 13, print "Unsupported".
    const std::pair<uint16_t, std::string> versions[] = {
        {11, "ERROR CQDVM::Check : unsupported version 11\n"},
        {4, "ERROR CQDVM::Check : unsupported version 4\n"},
        {14, "ERROR CQDVM::Check : Unsupported version 14\n"},
        {3, "ERROR CQDVM::Check : Unsupported version 3\n"},
    };
    for (const auto& [version, message] : versions) {
        writeFile("v.par", armFile(version, u"Quenda Arm"));
        CQDVM vm;
        // Starts as true so that the false expected below can only come from Check.
        bool passed = true;
        EXPECT_EQ(capture([&] { passed = vm.Check(u"v.par"); }), message);
        EXPECT_FALSE(passed);
    }
    // Version 13 is accepted, so the refusal comes from kind 3 alone.
    Bytes controller;
    controller.u16(13).i32(3).str(u"Pantec controller").str(u"").i32(0).i32(0).str(u"").str(u"/dev/x");
    writeFile("controller.par", controller.data);
    CQDVM vm;
    bool passed = true;
    EXPECT_EQ(capture([&] { passed = vm.Check(u"controller.par"); }), "ERROR CQDVM::Check : Unknown machine type 3\n");
    EXPECT_FALSE(passed);
}

// Check reports an empty file, whereas Read returns false without a message for it and prints one
// only for the missing file. Both must keep this difference.
TEST_F(MachineDescription, EmptyMissingAndShortFiles)
{
    writeFile("empty.par", {});
    CQDVM vm;
    bool result = true;
    EXPECT_EQ(capture([&] { result = vm.Check(u"empty.par"); }), "ERROR CQDVM::Check : can't read file empty.par\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(capture([&] { result = vm.Read(u"empty.par"); }), "");
    EXPECT_FALSE(result);
    EXPECT_EQ(capture([&] { result = vm.Read(u"missing.par"); }), "ERROR CQDVM::read : can't read file missing.par\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(capture([&] { result = vm.Check(u""); }), "ERROR CQDVM::Check : FileName is empty\n");
    EXPECT_FALSE(result);

    std::vector<uint8_t> cut = armFile(13, u"Quenda Arm");
    // Model and serial take the last eight bytes. Cutting five leaves three bytes of the model, so
    // the read fails inside a number and not at a field boundary.
    cut.erase(cut.end() - 5, cut.end());
    writeFile("short.par", cut);
    EXPECT_EQ(capture([&] { result = vm.Check(u"short.par"); }), "ERROR CQDVM::Check : Read error!\n");
    EXPECT_FALSE(result);
}

// The object has never read a file, so there is no earlier name to fall back on when Save gets an
// empty one.
TEST_F(MachineDescription, SaveWithoutAnyNameFailsAndCreatesNothing)
{
    CQDVM vm;
    bool saved = true;
    EXPECT_EQ(capture([&] { saved = vm.Save(u""); }), "ERROR CQDVM::Save : FileName is empty\n");
    EXPECT_FALSE(saved);
    EXPECT_TRUE(std::filesystem::is_empty(dataFolder()));
}

TEST_F(MachineDescription, BaseDescriptionSavesItsVersionWordOnly)
{
    CQDVM vm;
    ASSERT_TRUE(vm.Save(u"bare.par"));
    // The version is stored low byte first, hence 13, 0. The base class writes no kind and no
    // machine data after it.
    EXPECT_EQ(readFile("bare.par"), (std::vector<uint8_t>{13, 0}));
}

TEST_F(MachineDescription, ArmMachineReadsAndSavesTheSameBytes)
{
    const std::vector<uint8_t> original = armFile(13, u"Cimcore Infinite 2.0");
    writeFile("arm.par", original);
    std::string log;
    {
        testing::internal::CaptureStdout();
        // The constructor itself reads the file and prints the matrix, so the capture must
        // surround it. The empty first argument stays the short name, even though the file holds a
        // display name.
        CQD_GenericArm arm(u"", u"arm.par");
        log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(arm.IsReady());
        EXPECT_TRUE(arm.IsArm());
        EXPECT_EQ(arm.GetArmShortName(), u"");
        EXPECT_EQ(CQDVM::GetClassState().arm.positioning.m[13], -3.25);
        ASSERT_TRUE(arm.Save(u"copy.par"));
    }
    // rfind with start position 0 matches only at the beginning, so the matrix heading must be the
    // first thing printed.
    EXPECT_EQ(log.rfind("Positioning matrix of the arm :\n", 0), 0u) << log;
    EXPECT_EQ(readFile("copy.par"), original);
}

// The two numbers a version-12 file lacks are written as -1 and -1, the values that stand for
// unknown, after the unchanged name, flag and matrix.
TEST_F(MachineDescription, ArmMachineSavesAVersion12FileAsVersion13)
{
    writeFile("arm12.par", armFile(12, u"Romer RDS"));
    CQD_GenericArm arm(u"", u"arm12.par");
    ASSERT_TRUE(arm.Save(u"arm13.par"));
    Bytes expected;
    expected.u16(13).i32(2).str(u"Romer RDS").i32(1).bareMatrix(kPositioning).i32(-1).i32(-1);
    EXPECT_EQ(readFile("arm13.par"), expected.data);
}

TEST_F(MachineDescription, ArmMachineOfTheCurrentMachineSetting)
{
    writeFile("current.par", armFile(13, u"NDI ToolTray"));
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"current.par")));
    // With an empty file name the constructor takes the current machine setting, so the setting
    // must be stored before the object is made.
    CQD_GenericArm arm(u"", u"");
    EXPECT_EQ(arm.GetFileName(), u"current.par");
    EXPECT_EQ(CQDVM::GetClassState().arm.positioning.m[14], 100.0);
}

// The positioning is class state and would survive from an earlier object. Since the file is
// missing, nothing read from disk can hide a reset that was left out.
TEST_F(MachineDescription, ConstructionResetsTheArmPositioning)
{
    CQD_GenericArm arm(u"", u"nothing.par");
    EXPECT_FALSE(CQDVM::GetClassState().arm.positioningValid);
    EXPECT_TRUE(CQDVM::GetClassState().arm.positioning.IsIdentity());
}

TEST_F(MachineDescription, ArmPluginOfATableShortNameLoads)
{
    writeFile("arm.par", armFile(13, u"Cimcore 3000i"));
    CQD_GenericArm arm(u"Cimcore", u"arm.par");
    ASSERT_TRUE(arm.IsReady());
    EXPECT_EQ(arm.GetArmShortName(), u"Cimcore");
    EXPECT_EQ(arm.BeginArm(), 1);
    EXPECT_TRUE(arm.IsConnected());
    EXPECT_NE(arm.GetFunctions().ProbeCalibration, nullptr);
    EXPECT_EQ(arm.EndArm(), 1);
}

// ProbeCalibration is optional: the arm is ready without it and the pointer stays null, so callers
// must test it before use.
TEST_F(MachineDescription, ArmPluginWithoutProbeCalibrationIsReady)
{
    CQD_GenericArm arm(u"RDS", u"none.par");
    EXPECT_TRUE(arm.IsReady());
    EXPECT_EQ(arm.GetFunctions().ProbeCalibration, nullptr);
}

TEST_F(MachineDescription, ArmPluginLackingARequiredFunctionIsRefusedAsInvalid)
{
    std::string output;
    // Supplies the answer to the message box and records its text; the same sentence is expected
    // on stdout as well.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    {
        testing::internal::CaptureStdout();
        CQD_GenericArm arm(u"NDITT", u"none.par");
        output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(arm.IsReady());
        EXPECT_FALSE(arm.IsConnected());
        // Without a usable plug-in the call returns -2 instead of going through a missing function
        // pointer.
        EXPECT_EQ(arm.GetButtonState(nullptr), -2);
    }
    EXPECT_NE(output.find("Library QDNDITT.so is not valid. Please check your installation.\n"), std::string::npos)
        << output;
    EXPECT_EQ(boxes.lastText(), u"Library QDNDITT.so is not valid. Please check your installation.");
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/NDITT/QDNDITT.so"));
}

TEST_F(MachineDescription, ShortNameOutsideTheTableNeverBecomesALibrary)
{
    // A display name the table does not know becomes the short name; it must not name a library.
    writeFile("odd.par", armFile(13, u"../TestArm"));
    CQDVM vm;
    ASSERT_TRUE(vm.Check(u"odd.par"));
    // Passed on just as Check returned it, so the test covers the whole way from file content to
    // library name.
    const std::u16string shortName = vm.GetArmShortName();
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    CQD_GenericArm arm(shortName, u"odd.par");
    EXPECT_FALSE(arm.IsReady());
    EXPECT_EQ(boxes.lastText(), u"Unable to load the library QD../TestArm.so. Check your installation.");
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/TestArm/QDTestArm.so"));
}

TEST_F(MachineDescription, ArmMachineIsCreatedByItsClassNameAndReadsTheCurrentMachine)
{
    writeFile("current.par", armFile(13, u"Quenda Torvik"));
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"current.par")));
    const platform::RuntimeClass* cls = platform::RuntimeClass::FromName("CQD_GenericArm");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->IsDerivedFrom(&CQDVM::runtimeClass));
    // Creation by class name passes no arguments, so the object has to find its file through the
    // current machine setting. The unique_ptr owns it; arm is only a view of the same object.
    const std::unique_ptr<platform::Object> object = cls->CreateObject();
    auto* arm = dynamic_cast<CQD_GenericArm*>(object.get());
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->IsReady());
    EXPECT_EQ(arm->GetFileName(), u"current.par");
    EXPECT_EQ(CQDVM::GetClassState().arm.displayName, u"Quenda Torvik");
}
