// Tests of the scanner plug-in binder: binding order, capability groups, failures and unloading.
#include "core/generic_sensor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "core/scanner_slots.h"
#include "platform/message_box.h"
#include "core/tests/plugin_test_support.h"

using core_test::binFolder;
using core_test::binFolder16;
using core_test::HeldLibrary;
using core_test::isLoaded;

namespace {

// The export names in binding order, written out independently of the binder's tables.
const std::vector<std::string> kRequired = {
    "SetMeshara", "SetInstance", "DispatchMessageToDLL", "FilterDllMsg", "ProcessDllIdle", "Install",
    "SetClientHwnd", "Uninstall", "Setup", "IsSupported", "OnLanguageChange", "BeginSensor", "EndSensor",
    "IsConnected", "GetWidthStripe", "BeginDigitization", "EndDigitization", "BeginAcquisition", "EndAcquisition",
    "MaximumAuthorizedFrequency", "GetFrequencyMax", "VideoSetup", "CloseVideoSetup", "EnableVideoSetup",
    "IsVideoSetupVisible", "LockVideoSetup", "UnlockVideoSetup", "SetVideoSetting", "SetVideoSettings",
    "GetVideoSettings", "GetVideoSettings2", "NumberOfVideoSetting", "FillTitleOfVideoSetting", "StoreCalibration",
    "UpdateCalibration", "GetCalibration", "SetVideoSettingsParameters", "GetVideoSettingsParameters",
    "SetIniVideoParameterSettings", "GetIniVideoParameterSettings", "SetDefaultVideoParameterSettings"};

// Pairs each capability put to IsSupported with the exports bound when the answer is yes. The
// order of groups and of names inside a group both count, because expectedEvents and the call log
// checks replay them as written.
const std::vector<std::pair<std::string, std::vector<std::string>>> kGroups = {
    {"HasDriver", {"CN_MODE", "CN_VITESSE", "CN_DEPLACEMENT", "CN_POSITION", "CN_POSITION_COURANTE", "CN_REFERENCE",
                   "CN_INITIALISE"}},
    {"HasCounter", {"COUNTER_INITIALISE", "COUNTER_PRESET", "COUNTER_READ", "COUNTER_CURRENT_READ", "COUNTER_RESET",
                    "COUNTER_DUMMY"}},
    {"HasTouchProbe", {"BeginTouchProbe", "EndTouchProbe"}},
    {"GetSensorParameters", {"GetSensorParameters"}},
    {"HardwareFilter", {"SetHardwareFilter"}},
    {"VideoSettingsAQC", {"GetVideoSettingsAQC", "SetVideoSettingsAQC"}},
    {"SynchronousAcquisition", {"RequestAcquisition"}},
    {"SetExternalTriggerDuration", {"SetExternalTriggerDuration"}},
    {"SetAcquisitionDelay", {"SetAcquisitionDelay"}},
    {"SwitchOffSensor", {"SetSensorStateWhenClose", "SetSensorState", "SensorScanning", "SensorSwitchOffByUser"}},
    {"CSYNAcquisition", {"SubscribeToAcquisitionCSYN", "UnSubscribeFromAcquisitionCSYN"}},
    {"SetNewFrequencies", {"SetNewFrequenciesCallback"}},
    {"HasOutput", {"SetOutput", "GetInput"}},
    {"SensorState", {"GetSensorState"}},
    {"ShowScanningDistance", {"SetBlueLED"}},
    {"LaserPermanent", {"SetLaserPermanent"}},
    {"PropertiesWindow", {"PropertiesWindow"}},
    {"TimeStamp", {"GetTimeStamp"}},
    {"Busy", {"SetBusy", "IsBusy"}},
};

// A plug-in in memory: the events it sees, in order, and the capabilities it declines.
std::vector<std::string> events;
std::set<std::string> declined;

// The fakes are plain functions because they are handed out as raw export addresses, which cannot
// carry captured state. That is why the event list and the declined set are globals.
void fakeSetMeshara(bool flag) { events.push_back(std::string("call SetMeshara ") + (flag ? "1" : "0")); }
bool fakeIsSupported(const char* name)
{
    events.push_back(std::string("ask ") + name);
    return declined.count(name) == 0;
}
// Serves for each export whose address is merely compared with null, so its signature need not
// match the real one.
void fakeOther() {}

// Resolves each name to a fake unless the name is in missing. The resolver captures this object,
// so the plug-in must outlive the bind that uses it.
struct FakePlugin {
    std::set<std::string> missing;
    core::ExportResolver resolver()
    {
        return [this](const char* name) -> void* {
            // Recorded before the missing check, so a failed lookup shows up in events as well.
            events.push_back(std::string("bind ") + name);
            if (missing.count(name))
                return nullptr;
            if (std::string(name) == "SetMeshara")
                return reinterpret_cast<void*>(&fakeSetMeshara);
            if (std::string(name) == "IsSupported")
                return reinterpret_cast<void*>(&fakeIsSupported);
            return reinterpret_cast<void*>(&fakeOther);
        };
    }
};

// Runs the binder on a FakePlugin without loading a library, and keeps the bound functions and the
// reported missing names for the test to inspect.
class ScannerBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals outlive a single test, so leftovers from the previous one would spoil the
        // comparison.
        events.clear();
        declined.clear();
    }
    bool bind(FakePlugin& plugin, bool hostFlag = false)
    {
        return core::bindScannerFunctions(functions, plugin.resolver(), hostFlag,
                                          [this](const char* name) { missingNames.push_back(name); });
    }
    core::ScannerFunctions functions;
    std::vector<std::string> missingNames;
};

// Builds the event list a bind should produce: the required names, the SetMeshara call, then each
// group's question followed by its names. It reads declined, so set that first. The group named by
// stopAfterGroup is still included in full; the empty default matches no capability and walks
// through them all. Stopping after HasCounter gives 41 + 1 + (1 + 7) + (1 + 6) = 57 events.
std::vector<std::string> expectedEvents(const std::string& stopAfterGroup = "", bool hostFlag = false)
{
    std::vector<std::string> expected;
    for (const auto& name : kRequired)
        expected.push_back("bind " + name);
    expected.push_back(hostFlag ? "call SetMeshara 1" : "call SetMeshara 0");
    for (const auto& [capability, names] : kGroups) {
        expected.push_back("ask " + capability);
        // A declined capability is still asked about; just its names are left out.
        if (!declined.count(capability))
            for (const auto& name : names)
                expected.push_back("bind " + name);
        if (capability == stopAfterGroup)
            break;
    }
    return expected;
}

} // namespace

// A complete run is 99 events: 41 required binds, one call, 19 questions and 38 group binds.
TEST_F(ScannerBinding, BindsRequiredThenSetMesharaThenEachGroupInOrder)
{
    FakePlugin plugin;
    EXPECT_TRUE(bind(plugin));
    EXPECT_EQ(events, expectedEvents());
    EXPECT_TRUE(missingNames.empty());
    EXPECT_NE(functions.SetDefaultVideoParameterSettings, nullptr);
    EXPECT_NE(functions.IsBusy, nullptr);
}

// The fake could resolve these names, so the null slots result from the refusal alone.
TEST_F(ScannerBinding, DeclinedGroupIsNotBoundEvenWhenExported)
{
    declined = {"Busy", "HasTouchProbe"};
    FakePlugin plugin;
    EXPECT_TRUE(bind(plugin, true));
    EXPECT_EQ(events, expectedEvents("", true));
    EXPECT_EQ(functions.SetBusy, nullptr);
    EXPECT_EQ(functions.IsBusy, nullptr);
    EXPECT_EQ(functions.BeginTouchProbe, nullptr);
    EXPECT_NE(functions.GetTimeStamp, nullptr);
}

// COUNTER_PRESET is the second of six names. The other four are still looked up, so one run can
// report each gap in the group, and HasTouchProbe is never asked.
TEST_F(ScannerBinding, MissingGroupFunctionFailsAtTheEndOfItsGroup)
{
    FakePlugin plugin;
    plugin.missing = {"COUNTER_PRESET"};
    EXPECT_FALSE(bind(plugin));
    EXPECT_EQ(events, expectedEvents("HasCounter"));
    EXPECT_EQ(missingNames, std::vector<std::string>{"COUNTER_PRESET"});
}

// The missing names are the sixth and the last of the required list, which shows that the first
// gap does not end the pass. SetMeshara resolves here, yet it is not called, because the required
// set is incomplete.
TEST_F(ScannerBinding, MissingRequiredFunctionsAreAllNamedAndNothingIsCalled)
{
    FakePlugin plugin;
    plugin.missing = {"Install", "SetDefaultVideoParameterSettings"};
    EXPECT_FALSE(bind(plugin));
    std::vector<std::string> expected;
    for (const auto& name : kRequired)
        expected.push_back("bind " + name);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(missingNames, (std::vector<std::string>{"Install", "SetDefaultVideoParameterSettings"}));
}

TEST_F(ScannerBinding, MissingIsSupportedFailsBeforeAnyCapabilityIsAsked)
{
    FakePlugin plugin;
    plugin.missing = {"IsSupported"};
    EXPECT_FALSE(bind(plugin));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const auto& event : events)
        EXPECT_EQ(event.rfind("ask ", 0), std::string::npos) << event;
}

// Compares the binder's own tables with the lists in these tests, so adding, dropping or
// reordering a required export means changing both.
TEST(ScannerSlots, TablesHold41RequiredAnd38GroupFunctionsWithoutSetVideoSettings2)
{
    std::vector<std::string> required;
    for (const auto& slot : core::scannerRequiredSlots())
        required.push_back(slot.name);
    EXPECT_EQ(required, kRequired);
    size_t total = 0;
    for (const auto& group : core::scannerCapabilityGroups()) {
        total += group.slots.size();
        for (const auto& slot : group.slots)
            EXPECT_STRNE(slot.name, "SetVideoSettings2");
    }
    EXPECT_EQ(total, 38u);
}

// Loading the test plug-ins built beside this program.

namespace {

std::string pluginPath(const std::string& family) { return binFolder() + "/QD" + family + ".so"; }

// Holds what remains to be examined once the sensor itself is gone.
struct LoadOutcome {
    bool loaded;
    std::string output;
    std::vector<platform::MessageBoxRequest> messages;
};

// Builds a sensor, notes whether it loaded and destroys it before returning, so callers can check
// what a load leaves behind.
LoadOutcome construct(const std::u16string& family, const std::u16string& directory = u"")
{
    // Set up before the sensor, so a message box raised by a failed load is answered with OK and
    // recorded.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    testing::internal::CaptureStdout();
    bool loaded = false;
    {
        // Lives in an inner scope, so the captured output also covers its destruction.
        CQD_GenericSensor sensor(false, family, directory);
        loaded = sensor.IsLoaded();
    }
    std::string output = testing::internal::GetCapturedStdout();
    return {loaded, output, boxes.requests()};
}

// Advances one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(GenericSensor, FullPluginBindsEverySlot)
{
    // A second handle on the same library gives the test access to the call log kept inside the
    // plug-in.
    HeldLibrary held(pluginPath("TestFull"));
    ASSERT_TRUE(held.ok());
    CQD_GenericSensor sensor(false, u"TestFull", u"");
    ASSERT_TRUE(sensor.IsLoaded());
    EXPECT_EQ(sensor.GetFamily(), u"TestFull");
    EXPECT_STREQ(sensor.GetRuntimeClass()->name, "CQD_GenericSensor");
    for (const auto& slot : core::scannerRequiredSlots())
        EXPECT_TRUE(slot.isBound(sensor.functions)) << slot.name;
    for (const auto& group : core::scannerCapabilityGroups())
        for (const auto& slot : group.slots)
            EXPECT_TRUE(slot.isBound(sensor.functions)) << slot.name;
    // The 0 is the false passed as the constructor's first argument. One question per capability
    // follows, in table order.
    std::string expected = "SetMeshara(0);";
    for (const auto& [capability, names] : kGroups)
        expected += "IsSupported(" + capability + ");";
    EXPECT_EQ(held.callLog("TestPlugin_CallLog"), expected);
    // The binder calls nothing else; SetVideoSettings2 was never bound, so never called.
    double values[6] = {};
    EXPECT_TRUE(sensor.functions.COUNTER_CURRENT_READ(values));
    EXPECT_EQ(values[5], 60.0);
}

TEST(GenericSensor, DeclinedCapabilityLeavesItsSlotsEmpty)
{
    CQD_GenericSensor sensor(false, u"TestNoBusy", u"");
    ASSERT_TRUE(sensor.IsLoaded());
    EXPECT_EQ(sensor.functions.SetBusy, nullptr);
    EXPECT_EQ(sensor.functions.IsBusy, nullptr);
    EXPECT_NE(sensor.functions.GetTimeStamp, nullptr);
}

// Refusing a capability is no error: the load succeeds with the required exports alone.
TEST(GenericSensor, PluginDecliningEverythingLoadsWithEveryGroupEmpty)
{
    CQD_GenericSensor sensor(false, u"TestBare", u"");
    ASSERT_TRUE(sensor.IsLoaded());
    for (const auto& group : core::scannerCapabilityGroups())
        for (const auto& slot : group.slots)
            EXPECT_FALSE(slot.isBound(sensor.functions)) << slot.name;
}

TEST(GenericSensor, MissingGroupFunctionFailsNamingOnlyItAndAsksNoLaterGroup)
{
    // The sensor is already destroyed when construct returns, and a failed bind unloads its
    // library. The held handle keeps the plug-in and its log available for the check below.
    HeldLibrary held(pluginPath("TestNoCounterDummy"));
    ASSERT_TRUE(held.ok());
    const LoadOutcome outcome = construct(u"TestNoCounterDummy");
    EXPECT_FALSE(outcome.loaded);
    // Finding the expected line would not rule out further errors, so the count is checked
    // separately.
    EXPECT_EQ(countOf(outcome.output, "Error: unable to load the function"), 1);
    EXPECT_NE(outcome.output.find("Error: unable to load the function \"COUNTER_DUMMY\"\n"), std::string::npos);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].text, u"Unable to load the library QDTestNoCounterDummy.so. Check your installation.");
    EXPECT_EQ(outcome.messages[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TOPMOST);
    // The log ends at HasCounter, the group with the gap.
    EXPECT_EQ(held.callLog("TestPlugin_CallLog"), "SetMeshara(0);IsSupported(HasDriver);IsSupported(HasCounter);");
}

TEST(GenericSensor, MissingRequiredFunctionFailsBeforeSetMeshara)
{
    HeldLibrary held(pluginPath("TestNoDefaultVideo"));
    ASSERT_TRUE(held.ok());
    const LoadOutcome outcome = construct(u"TestNoDefaultVideo");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(outcome.output.find("Error: unable to load the function \"SetDefaultVideoParameterSettings\"\n"),
              std::string::npos);
    // An empty log means that neither SetMeshara nor IsSupported was reached.
    EXPECT_EQ(held.callLog("TestPlugin_CallLog"), "");
}

TEST(GenericSensor, MissingIsSupportedFails)
{
    const LoadOutcome outcome = construct(u"TestNoIsSupported");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(outcome.output.find("Error: unable to load the function \"IsSupported\"\n"), std::string::npos);
}

// No HeldLibrary here, since a second handle would keep the library loaded and defeat the check.
TEST(GenericSensor, FailedBindUnloadsTheLibrary)
{
    const LoadOutcome outcome = construct(u"TestNoIsSupported");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_FALSE(isLoaded(pluginPath("TestNoIsSupported")));
}

// With no directory given, the bare file name is tried first and the host's own folder second. The
// message box shows the bare name, not the path of the last attempt.
TEST(GenericSensor, AbsentPluginLogsBothAttemptsAndNamesTheBareFile)
{
    const LoadOutcome outcome = construct(u"NoSuchFamily");
    EXPECT_FALSE(outcome.loaded);
    const std::string file = "QDNoSuchFamily.so";
    EXPECT_NE(outcome.output.find("# Loading sensor DLL: " + file + "\n# Loading sensor DLL FAILED!\n"
                                  "# Retrying with absolute path: " + binFolder() + "/" + file + "\n"
                                  "# Second attempt to load the sensor DLL FAILED!\n"),
              std::string::npos)
        << outcome.output;
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].text, u"Unable to load the library QDNoSuchFamily.so. Check your installation.");
}

TEST(GenericSensor, GivenDirectoryIsTriedSecondWithOneSeparator)
{
    // Turns each slash into a backslash, including those inside the bin folder's path, to form a
    // fully backslashed directory with a trailing separator.
    std::u16string backslashed = binFolder16() + u"\\away\\";
    for (char16_t& c : backslashed)
        if (c == u'/')
            c = u'\\';
    // Three spellings of one folder: without a trailing separator, with one, and with backslashes.
    // Each must lead to the same logged path, with forward slashes and a single separator before
    // the file name.
    for (const std::u16string& directory :
         std::initializer_list<std::u16string>{binFolder16() + u"/away", binFolder16() + u"/away/", backslashed}) {
        const LoadOutcome outcome = construct(u"TestAway", directory);
        EXPECT_TRUE(outcome.loaded);
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_NE(outcome.output.find("# Retrying with absolute path: " + binFolder() + "/away/QDTestAway.so\n"),
                  std::string::npos)
            << outcome.output;
        // The load succeeded: no attempt is reported as a failure.
        EXPECT_EQ(outcome.output.find("FAILED"), std::string::npos) << outcome.output;
    }
}

TEST(GenericSensor, FamilyThatIsAPathIsNeverLoaded)
{
    // "away/../TestFull" would reach a real plug-in if it were used as a path.
    const LoadOutcome outcome = construct(u"../bin/QDTestFull");
    EXPECT_FALSE(outcome.loaded);
    // A leading slash is refused as well, not just a climb through the parent folder.
    EXPECT_FALSE(construct(u"/TestFull").loaded);
}

TEST(GenericSensor, OrdinaryPluginIsFreedAtDestruction)
{
    {
        CQD_GenericSensor sensor(false, u"TestFull", u"");
        ASSERT_TRUE(sensor.IsLoaded());
        // Confirms that the library really was in the process, so the check after the scope proves
        // an unload.
        EXPECT_TRUE(isLoaded(pluginPath("TestFull")));
    }
    EXPECT_FALSE(isLoaded(pluginPath("TestFull")));
}

// Libraries of this family are exempt from the unloading seen in the previous test. The decision
// uses the file name alone, ignoring case, and accepts both kinds of path separator and either
// extension.
TEST(GenericSensor, DravelPluginStaysLoadedWhateverTheCaseOfItsName)
{
    {
        CQD_GenericSensor sensor(false, u"dRaVeLmS", u"");
        ASSERT_TRUE(sensor.IsLoaded());
    }
    // The sensor is gone by now, so the library remains in the process for whatever runs after
    // this test.
    EXPECT_TRUE(isLoaded(pluginPath("dRaVeLmS")));
    EXPECT_TRUE(core::scannerPluginStaysLoaded(u"/opt/x/QDDRAVEL.so"));
    EXPECT_TRUE(core::scannerPluginStaysLoaded(u"C:\\x\\qddravelms.DLL"));
    EXPECT_FALSE(core::scannerPluginStaysLoaded(u"/opt/x/QDHarlenP3.so"));
    // One extra letter after the known name is enough to fail, so sharing the beginning does not
    // make a match.
    EXPECT_FALSE(core::scannerPluginStaysLoaded(u"/opt/x/QDDravelMSX.so"));
}
