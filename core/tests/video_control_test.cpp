// Video settings and sensor control against the recording plug-in: what reaches it, the errors, the capability rules.
#include "core/tests/plugin_test_support.h"
#include "core/tests/toolkit_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using core_test::testWindow;
using core_test::silentCallback;

// Fixture that runs the toolkit against a plug-in library which the test can script through its
// TestVideo_* exports and whose call log it can read. SetUp prepares the stub calibration, the
// probe and the plug-in's answers but does not start the toolkit. A test calls start() for that,
// so it can first choose which capabilities are declined, or leave the toolkit unstarted.
class VideoControl : public core_test::MachineFolderTest {
protected:
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        core_test::placeCalibrationStubs({"vid.cal"});
        // The probe gives the same model and family whatever file it is asked about, so vid.cal
        // needs no real calibration data. The probe it replaces is kept for TearDown to put back.
        m_Previous = core::setCalibrationProbe([](CQD_String& model, CQD_String& family) {
            model = u"Recorder";
            family = u"VideoRecorder";
            return true;
        });
        ASSERT_TRUE(m_Plugin.ok());
        // Each scripted answer is set back before every test. PluginFailuresAreReported, for one,
        // ends with its list of failing functions still set, and the next test must not inherit
        // it.
        call<void (*)(const char*)>("TestVideo_SetFailing")("");
        call<void (*)(const char*)>("TestVideo_SetModel")("Fictor SIM");
        call<void (*)(const char*)>("TestVideo_SetTitles")("");
        call<void (*)(bool)>("TestVideo_SetScanning")(false);
        call<void (*)(uint16_t)>("TestVideo_SetSensorState")(1);
    }
    void TearDown() override
    {
        // The application object is a singleton, so a toolkit left running would carry over into
        // the next test. It ends while the replaced probe and the machine folder are still in
        // place.
        app().EndQUENDA(1);
        ::unsetenv("QUENDA_TEST_DECLINED");
        core::setCalibrationProbe(std::move(m_Previous));
        // Drops whatever error the test or the shut-down left, so the next test starts from none.
        core::takeLastError();
        MachineFolderTest::TearDown();
    }
    static CQDToolkitApp& app() { return CQDToolkitApp::instance(); }
    // Starts the toolkit with the capabilities named in a comma-separated list declined. The
    // variable is set even for an empty list, so no earlier value can apply. The log is cleared
    // last, so a test sees only calls made after start-up.
    void start(const char* declined = "")
    {
        ::setenv("QUENDA_TEST_DECLINED", declined, 1);
        char version[20];
        ASSERT_TRUE(app().InitQUENDA(testWindow(), 1, "vid.cal", version, silentCallback, 3, "US", 0));
        clearLog();
    }
    // Looks up an export of the plug-in by name. The cast checks nothing, so F must be the
    // export's exact signature.
    template <typename F>
    F call(const char* name) const
    {
        return reinterpret_cast<F>(m_Plugin.symbol(name));
    }
    // The plug-in's calls since the last clear, without the connection's own.
    std::string calls() const
    {
        // Splits the log at its semicolons and joins again what is not in the list below:
        // "Install;SetOutput(48);" becomes "SetOutput(48);". Each entry must end in ';', since
        // stepping past it is what brings the loop to its end.
        std::string all = m_Plugin.callLog("TestPlugin_CallLog");
        std::string kept;
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find(';', start);
            const std::string entry = all.substr(start, end - start);
            static const char* const connection[] = {"Install", "SetClientHwnd", "IsConnected", "BeginSensor",
                                                     "GetCalibration", "SetSensorState(1)"};
            // Entries are compared whole, arguments included. SetSensorState(1) is therefore
            // dropped as part of connecting, while SetSensorState(0) stays visible to the tests.
            if (std::find(std::begin(connection), std::end(connection), entry) == std::end(connection))
                kept += entry + ";";
            start = end + 1;
        }
        return kept;
    }
    void clearLog() const { call<void (*)()>("TestPlugin_ClearLog")(); }

    // Lives as long as the fixture, so the addresses that call() looks up can be used from SetUp
    // through TearDown.
    core_test::HeldLibrary m_Plugin{core_test::binFolder() + "/QDVideoRecorder.so"};
    core::CalibrationProbe m_Previous;
};

// One row of a table: what to run, then the answer, the error left behind and the plug-in calls it
// must cause. The answer may be a comparison instead of the function's own result, as for
// GetHardwareFilter, which returns a number.
struct Case {
    const char* what;
    std::function<bool(CQDToolkitApp&)> run;
    bool result;
    uint32_t error;
    const char* pluginCalls;
};

// Runs the rows in order on the one application object, so a row can build on the state an earlier
// one left. The log is reached through two functions because calls() and clearLog() are protected
// members of the fixture.
void runCases(const std::vector<Case>& cases, const std::function<std::string()>& calls,
              const std::function<void()>& clear)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Log and error are both emptied before the row runs, so neither can hold something from
        // the row before.
        clear();
        core::takeLastError();
        EXPECT_EQ(c.run(CQDToolkitApp::instance()), c.result);
        EXPECT_EQ(core::takeLastError(), c.error);
        EXPECT_EQ(calls(), c.pluginCalls);
    }
}

// The rows share one started toolkit and their order matters: the filter is read back as 3 because
// the row before it set 3.
TEST_F(VideoControl, EachExportReachesThePluginWithItsArguments)
{
    start();
    // The recorder takes its titles as one string split at '|', here two titles. The rows that
    // look up a name are checked against these.
    call<void (*)(const char*)>("TestVideo_SetTitles")("Fine|Coarse");
    QD_VideoParameters record{};
    // The recorder logs this field, so the 12 in "SetVideoSettingsParameters(27,12);" shows that
    // the record's contents arrived and not just the call.
    record.LUTThreshold = 12;
    // SetVideoSettings takes threshold, integration time and power, while the plug-in gets power
    // before integration time: (2,7,6) arrives as (2,6,7,0). The checks run in the order
    // threshold, integration time, power, and the first failure decides: (1,9,9) answers 10,
    // (2,8,9) answers 12 although 9 is also too much power, and (2,7,7) answers 11. An output
    // below 16 is shifted up four bits, so 3 arrives as 48.
    const std::vector<Case> cases = {
        {"video settings in the plug-in's order", [](CQDToolkitApp& a) { return a.SetVideoSettings(2, 7, 6); }, true,
         0, "SetVideoSettings(2,6,7,0);"},
        {"threshold checked first, before connecting", [](CQDToolkitApp& a) { return a.SetVideoSettings(1, 9, 9); },
         false, 10, ""},
        {"integration time", [](CQDToolkitApp& a) { return a.SetVideoSettings(2, 8, 9); }, false, 12, ""},
        {"laser power", [](CQDToolkitApp& a) { return a.SetVideoSettings(2, 7, 7); }, false, 11, ""},
        {"<Default> goes unchecked", [](CQDToolkitApp& a) { return a.SetVideoSettingByName("<Default>"); }, true, 0,
         "SetVideoSetting(<Default>);"},
        {"<default> is checked against the titles",
         [](CQDToolkitApp& a) { return a.SetVideoSettingByName("<default>"); }, false, 19, "FillTitleOfVideoSetting;"},
        {"a title in another case", [](CQDToolkitApp& a) { return a.SetVideoSettingByName("coarse"); }, true, 0,
         "FillTitleOfVideoSetting;SetVideoSetting(coarse);"},
        {"hardware filter above 4 never reaches the plug-in",
         [](CQDToolkitApp& a) { return a.SetHardwareFilter(5); }, false, 31, ""},
        {"hardware filter through the AQC record", [](CQDToolkitApp& a) { return a.SetHardwareFilter(3); }, true, 0,
         "GetVideoSettingsAQC;SetVideoSettingsAQC(3);"},
        {"hardware filter read back", [](CQDToolkitApp& a) { return a.GetHardwareFilter() == 3; }, true, 0,
         "GetVideoSettingsAQC;"},
        {"permanent laser", [](CQDToolkitApp& a) { return a.SetLaserPermanent(1); }, true, 0, "SetLaserPermanent(1);"},
        {"distance LED", [](CQDToolkitApp& a) { return a.SetBlueLED(2); }, true, 0, "SetBlueLED(2);"},
        {"trigger duration", [](CQDToolkitApp& a) { return a.SetExternalTriggerDuration(500); }, true, 0,
         "SetExternalTriggerDuration(500);"},
        {"acquisition delay", [](CQDToolkitApp& a) { return a.SetAcquisitionDelay(7); }, true, 0,
         "SetAcquisitionDelay(7);"},
        {"outputs 0 to 15 go to the high nibble", [](CQDToolkitApp& a) { return a.SetOutput(3); }, true, 0,
         "SetOutput(48);"},
        {"outputs from 16 unchanged", [](CQDToolkitApp& a) { return a.SetOutput(16); }, true, 0, "SetOutput(16);"},
        {"parameters record copied whole", [&](CQDToolkitApp& a) { return a.SetVideoSettingsParameters(27, &record); },
         true, 0, "SetVideoSettingsParameters(27,12);"},
        {"INI profile read from the sensor's folder",
         [&](CQDToolkitApp& a) { return a.GetIniVideoSettingsParameters("Fine", &record); }, true, 0,
         "GetIniVideoParameterSettings(VideoSettings.ini,Fine);"},
        {"INI profile written", [&](CQDToolkitApp& a) { return a.SetIniVideoSettingsParameters("Fine", &record); },
         true, 0, "SetIniVideoParameterSettings(VideoSettings.ini,Fine);"},
    };
    runCases(cases, [&] { return calls(); }, [&] { clearLog(); });

    // The current setting's name follows what was applied.
    uint8_t threshold = 0, integration = 0, power = 0;
    char name[64];
    // Numbers are applied afresh because the table has applied a setting by name since its first
    // row, and only values set by number should read back as "<Custom>".
    ASSERT_TRUE(app().SetVideoSettings(2, 7, 6));
    ASSERT_TRUE(app().GetVideoSettings(&threshold, &integration, &power, name));
    EXPECT_EQ(threshold, 2);
    EXPECT_EQ(integration, 7);
    EXPECT_EQ(power, 6);
    EXPECT_STREQ(name, "<Custom>");
    // A null name is refused with 27 even though the three value pointers are good.
    EXPECT_FALSE(app().GetVideoSettings(&threshold, &integration, &power, nullptr));
    EXPECT_EQ(core::takeLastError(), 27u);
}

// Here the calls get as far as the plug-in, which fails them, and the toolkit has to turn each
// failure into its own error code.
TEST_F(VideoControl, PluginFailuresAreReported)
{
    start();
    // The functions to fail are given by plug-in name in one comma-separated list, which stays in
    // force until it is replaced.
    call<void (*)(const char*)>("TestVideo_SetFailing")(
        "SetVideoSettings,SetVideoSetting,GetInput,SetOutput,GetIniVideoParameterSettings,SetIniVideoParameterSettings,"
        "SetVideoSettingsParameters,SetSensorState,GetSensorParameters");
    QD_VideoParameters record{};
    uint8_t byte = 0;
    // The log column shows that the call was passed on before it failed. Most failures become 29,
    // but reading a profile gives 19, writing one gives 65 and the sensor parameters give 30. Two
    // rows stop earlier and log nothing: the defaults without a calibration (1) and the null
    // record (27). The sensor is switched with 0 because calls() filters out SetSensorState(1).
    const std::vector<Case> cases = {
        {"video settings", [](CQDToolkitApp& a) { return a.SetVideoSettings(2, 7, 6); }, false, 29,
         "SetVideoSettings(2,6,7,0);"},
        {"setting by name", [](CQDToolkitApp& a) { return a.SetVideoSettingByName("<Custom>"); }, false, 29,
         "SetVideoSetting(<Custom>);"},
        {"inputs", [&](CQDToolkitApp& a) { return a.GetInput(&byte); }, false, 29, "GetInput;"},
        {"outputs", [](CQDToolkitApp& a) { return a.SetOutput(1); }, false, 29, "SetOutput(16);"},
        {"INI profile read", [&](CQDToolkitApp& a) { return a.GetIniVideoSettingsParameters("x", &record); }, false,
         19, "GetIniVideoParameterSettings(VideoSettings.ini,x);"},
        {"INI profile write", [&](CQDToolkitApp& a) { return a.SetIniVideoSettingsParameters("x", &record); }, false,
         65, "SetIniVideoParameterSettings(VideoSettings.ini,x);"},
        {"defaults without a calibration", [&](CQDToolkitApp& a) {
             return a.LoadAndApplyDefaultVideoParameterSettings(&record);
         }, false, 1, ""},
        {"sensor switched", [](CQDToolkitApp& a) { return a.SetSensorState(0); }, false, 29, "SetSensorState(0);"},
        {"sensor parameters", [&](CQDToolkitApp& a) { return a.GetSensorType(&byte, nullptr); }, false, 30,
         "GetSensorParameters;"},
        {"null record", [](CQDToolkitApp& a) { return a.GetVideoSettingsParameters(nullptr); }, false, 27, ""},
    };
    runCases(cases, [&] { return calls(); }, [&] { clearLog(); });
    // Refused values leave the setting in force named as it was.
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");
}

// Every refused row must answer 25 with an empty log, which shows that the capability is checked
// before the plug-in is called.
TEST_F(VideoControl, MissingCapabilitiesNeverReachThePlugin)
{
    // The hardware filter is supported but its record functions are not bound: no empty slot is called.
    start("VideoSettingsAQC,LaserPermanent,ShowScanningDistance,SetExternalTriggerDuration,SetAcquisitionDelay,"
          "HasOutput,SensorState,SwitchOffSensor,GetSensorParameters");
    uint8_t byte = 0;
    // A delay of 0 succeeds without the capability and without a call, whereas 3 is refused.
    // GetHardwareFilter can only answer with a number, so its row expects 0 together with error
    // 25. Inputs and outputs are both refused although the declined list names only HasOutput.
    const std::vector<Case> cases = {
        {"filter record unbound", [](CQDToolkitApp& a) { return a.SetHardwareFilter(2); }, false, 25, ""},
        {"filter read", [](CQDToolkitApp& a) { return a.GetHardwareFilter() == 0; }, true, 25, ""},
        {"permanent laser", [](CQDToolkitApp& a) { return a.SetLaserPermanent(1); }, false, 25, ""},
        {"distance LED", [](CQDToolkitApp& a) { return a.SetBlueLED(1); }, false, 25, ""},
        {"trigger duration", [](CQDToolkitApp& a) { return a.SetExternalTriggerDuration(5); }, false, 25, ""},
        {"no delay needs no capability", [](CQDToolkitApp& a) { return a.SetAcquisitionDelay(0); }, true, 0, ""},
        {"a delay does", [](CQDToolkitApp& a) { return a.SetAcquisitionDelay(3); }, false, 25, ""},
        {"inputs", [&](CQDToolkitApp& a) { return a.GetInput(&byte); }, false, 25, ""},
        {"outputs", [](CQDToolkitApp& a) { return a.SetOutput(1); }, false, 25, ""},
        {"sensor state read", [&](CQDToolkitApp& a) { return a.GetSensorState(&byte); }, false, 25, ""},
        {"sensor state set", [](CQDToolkitApp& a) { return a.SetSensorState(1); }, false, 25, ""},
        {"sensor type", [&](CQDToolkitApp& a) { return a.GetSensorType(&byte, nullptr); }, false, 25, ""},
    };
    runCases(cases, [&] { return calls(); }, [&] { clearLog(); });
}

TEST_F(VideoControl, SensorStateTypeAndTitles)
{
    start();
    // Starts at 9, which is neither on nor off, so the 1 below must have been written by the call.
    uint8_t on = 9;
    EXPECT_TRUE(app().GetSensorState(&on));
    EXPECT_EQ(on, 1);
    // While a scan runs the sensor cannot be switched and the answer is 45. The same request
    // passes once scanning is set back to false.
    call<void (*)(bool)>("TestVideo_SetScanning")(true);
    EXPECT_FALSE(app().SetSensorState(0));
    EXPECT_EQ(core::takeLastError(), 45u);
    call<void (*)(bool)>("TestVideo_SetScanning")(false);
    EXPECT_TRUE(app().SetSensorState(0));
    EXPECT_TRUE(app().GetSensorState(&on));
    EXPECT_EQ(on, 0);

    struct Model {
        const char* name;
        uint8_t number;
    };
    // The last name fills the whole record without a terminator: read within its bound, unknown.
    const std::string unterminated(144, 'M');
    // "pellixiii" shows that case does not matter. "PellixIII P3-60" has a number of its own, 21
    // and not 23, so a match on the shorter name must not win. A name that is not known still
    // succeeds, with number 0.
    for (const Model& m : {Model{"Fictor SIM", 11}, Model{"pellixiii", 23}, Model{"PellixIII P3-60", 21},
                           Model{"Harlen", 22}, Model{"Nobody", 0}, Model{unterminated.c_str(), 0}}) {
        SCOPED_TRACE(m.name);
        call<void (*)(const char*)>("TestVideo_SetModel")(m.name);
        // Neither 99 nor -1 is expected by any row, so an output left unwritten would fail the
        // test.
        uint8_t number = 99;
        int32_t serial = -1;
        EXPECT_TRUE(app().GetSensorType(&number, &serial));
        EXPECT_EQ(number, m.number);
        EXPECT_EQ(serial, 0); // no calibration
    }

    // Titles: the count first, then exactly that many, each within its 64 bytes.
    const std::string longTitle(100, 'T');
    // Two titles, the second 100 characters long and so too long for its 64-byte buffer.
    call<void (*)(const char*)>("TestVideo_SetTitles")(("Fine|" + longTitle).c_str());
    uint8_t count = 0;
    char name[64];
    clearLog();
    // With no title buffers the call gives only the count and the current name. A caller uses this
    // to learn how many buffers to provide.
    ASSERT_TRUE(app().GetVideoSettingRecorded(&count, nullptr, name));
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(name, "<Default>");
    EXPECT_EQ(calls().find("FillTitleOfVideoSetting"), std::string::npos) << "no titles asked for: " << calls();
    // Filled with 'x' so that a missing terminator would show as a longer string.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(64, 'x'));
    std::vector<char*> titles;
    for (auto& b : buffers)
        titles.push_back(b.data());
    ASSERT_TRUE(app().GetVideoSettingRecorded(nullptr, titles.data(), nullptr));
    // The log has not been cleared since the first call, but that call was just shown not to ask
    // for titles, so the entry comes from this one.
    EXPECT_NE(calls().find("FillTitleOfVideoSetting"), std::string::npos) << calls();
    EXPECT_STREQ(titles[0], "Fine");
    // 63 of the 100 characters are kept, and the 64th byte holds the terminator.
    EXPECT_EQ(std::string(titles[1]), std::string(63, 'T'));

    uint8_t first = 0, second = 0;
    EXPECT_TRUE(app().GetCurrentIntegrationTime(&first, &second));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 5);
    EXPECT_FALSE(app().GetCurrentIntegrationTime(nullptr, &second));
    EXPECT_EQ(core::takeLastError(), 27u);
}

TEST_F(VideoControl, ProfilesAndLaserPlaneWithoutCalibration)
{
    start();
    const std::filesystem::path folder(platform::toUtf8(QD_GetHardwarePath(2)));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the toolkit reads it.
    std::ofstream(folder / "VideoSettings.ini") << "[Fine]\nLUT=3\n[Coarse]\n";
    char16_t sections[1024];
    // No unit is zero beforehand, so every terminator compared below was written by the call.
    std::memset(sections, 0xff, sizeof sections);
    ASSERT_TRUE(app().GetVideoSettingsProfiles(sections));
    // Each name ends in a zero and one more zero ends the list: 4 + 1 + 6 + 1 + 1 = 13 units. The
    // length is given because the text contains zeros.
    EXPECT_EQ(std::u16string(sections, 13), std::u16string(u"Fine\0Coarse\0\0", 13));

    double corners[8] = {};
    // Without a calibration the call fails with 50 but still fills in default corners, so the
    // caller has usable numbers next to the error.
    EXPECT_FALSE(app().GetLaserPlaneCorners(corners, false));
    EXPECT_EQ(core::takeLastError(), 50u);
    const double defaults[8] = {-40, -50, 40, -50, 50, 50, -50, 50};
    EXPECT_EQ(std::memcmp(corners, defaults, sizeof defaults), 0);
    // A null pointer answers 41 once the toolkit is started. Before start-up the same call answers
    // 24.
    EXPECT_FALSE(app().GetLaserPlaneCorners(nullptr, false));
    EXPECT_EQ(core::takeLastError(), 41u);
    QD_ModelVideoDefaults modelDefaults;
    EXPECT_FALSE(app().GetDefaultSensorParameters(&modelDefaults));
    EXPECT_EQ(core::takeLastError(), 1u);
}

// This test never calls start(). Most functions answer 24, but GetSensorState answers 29 and the
// functions for defaults answer 1.
TEST_F(VideoControl, BeforeStartUpNothingReachesAPlugin)
{
    uint8_t byte = 0;
    QD_VideoParameters record{};
    EXPECT_FALSE(app().SetLaserPermanent(1));
    EXPECT_EQ(core::takeLastError(), 24u);
    EXPECT_EQ(app().GetHardwareFilter(), 0);
    EXPECT_EQ(core::takeLastError(), 24u);
    EXPECT_FALSE(app().GetVideoSettingsParameters(&record));
    EXPECT_EQ(core::takeLastError(), 24u);
    EXPECT_FALSE(app().GetSensorState(&byte));
    EXPECT_EQ(core::takeLastError(), 29u);
    // The pointer is null as well, yet the answer is 24: start-up is checked before the argument.
    EXPECT_FALSE(app().GetLaserPlaneCorners(nullptr, false));
    EXPECT_EQ(core::takeLastError(), 24u);
    // The defaults need a calibration: none before start-up (1); a null record first (27).
    QD_ModelVideoDefaults modelDefaults;
    EXPECT_FALSE(app().LoadAndApplyDefaultVideoParameterSettings(&record));
    EXPECT_EQ(core::takeLastError(), 1u);
    EXPECT_FALSE(app().GetDefaultSensorParameters(&modelDefaults));
    EXPECT_EQ(core::takeLastError(), 1u);
    EXPECT_FALSE(app().LoadAndApplyDefaultVideoParameterSettings(nullptr));
    EXPECT_EQ(core::takeLastError(), 27u);
}

// Fixture for listing calibration files. It needs no started toolkit, only files in the
// Calibration folder below the hardware path.
class CalibrationList : public core_test::MachineFolderTest {
protected:
    std::filesystem::path folder() const
    {
        return std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(1))) / "Calibration";
    }
    void place(const std::string& name) const
    {
        // Does nothing when the folder is already there, so place() can be called for one file
        // after another.
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / name) << "x";
    }
};

TEST_F(CalibrationList, NamesInAnyCaseAtTheirOffsets)
{
    QD_CalibrationFileList list;
    // Filled with a pattern so that each field compared below must have been written, also when
    // there is nothing to list.
    std::memset(&list, 0xEE, sizeof list);
    ASSERT_TRUE(CQDToolkitApp::instance().GetCalibrationFileList(&list));
    EXPECT_EQ(list.filled, 1);
    EXPECT_EQ(list.count, 0u);
    // With no current calibration the offset is -1, because 0 would mean the first name.
    EXPECT_EQ(list.current, -1);
    EXPECT_EQ(list.used, 0u);

    // Placed out of order, yet listed sorted. "c.Cal.bak" is listed too, so ".cal" counts anywhere
    // in the name and in any case, while notes.txt and d.mir are left out.
    for (const char* name : {"b.CAL", "a.cal", "c.Cal.bak", "notes.txt", "d.mir"})
        place(name);
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"b.CAL")));
    ASSERT_TRUE(CQDToolkitApp::instance().GetCalibrationFileList(&list));
    // Bytes written out by hand: the count at 4, the current offset at 8, the used length at 12, text at 16.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&list);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 3);
    // The current entry is a byte offset into the text, not an index: "a.cal" and its terminator
    // take 6 bytes, so "b.CAL" starts at 6. The used length is 6 + 6 + 10 = 22.
    EXPECT_EQ(bytes[8], 6);
    EXPECT_EQ(bytes[12], 22);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 16), 22), std::string("a.cal\0b.CAL\0c.Cal.bak\0", 22));
}

TEST_F(CalibrationList, ANameThatDoesNotFitIsAnErrorNotAnOverflow)
{
    // 200 names of 15 bytes with their terminators: the 134th would end at byte 2010.
    for (int k = 0; k < 200; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "calib%05d.cal", k);
        place(name);
    }
    // The guard bytes lie behind the list, so writing past the list's end would change them.
    struct Guarded {
        QD_CalibrationFileList list;
        uint8_t guard[64];
    } guarded;
    std::memset(&guarded, 0x5A, sizeof guarded);
    EXPECT_FALSE(CQDToolkitApp::instance().GetCalibrationFileList(&guarded.list));
    EXPECT_EQ(core::takeLastError(), 51u);
    // The names that fitted stay in the list although the call fails: 133 names of 15 bytes, 1995
    // bytes used.
    EXPECT_EQ(guarded.list.count, 133u);
    EXPECT_EQ(guarded.list.used, 133u * 15);
    for (uint8_t b : guarded.guard)
        ASSERT_EQ(b, 0x5A);
    EXPECT_FALSE(CQDToolkitApp::instance().GetCalibrationFileList(nullptr));
    EXPECT_EQ(core::takeLastError(), 27u);
}

} // namespace
