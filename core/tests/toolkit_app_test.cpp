// Tests of the toolkit's application object: error texts, languages, start-up, sensor connection, shut-down.
#include "core/toolkit_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>


#include "core/calibration_probe.h"
#include "core/sound_clips.h"
#include "core/error_texts.h"
#include "core/generic_axis_correction.h"
#include "core/tests/machine_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "core/toolkit_error.h"
#include "core/ui_language.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/text.h"
#include "platform/named_mutex.h"

using core_test::Bytes;

namespace {

void callback(uint8_t, void*, int32_t) {}
int g_window = 0;

TEST(ErrorTexts, SampleOfCodesInEnglishAndFrench)
{
    struct Row {
        uint32_t code;
        const char16_t* english;
        const char16_t* french;
    };
    const Row rows[] = {
        {0, u"No error", u"Pas d'erreur"},
        {8, u"Scanline buffer full", u"Tampon de lignes de scan plein"},
        {20, u"synchronisation scanner mutex timeout", u"Temps max dépassé pour le mutex de synchronisation scanner"},
        {24, u"QUENDA Toolkit not initialized", u"Toolkit QUENDA non initialisé"},
        {27, u"Bad parameter.", u"Bad parameter."},
        {53, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre."},
        {65, u"Write error", u"Erreur d'écriture"},
        {67, u"Computation canceled.", u"Computation canceled."},
        {17, u"Unknown error!", u"Unknown error!"},
        {62, u"Unknown error!", u"Unknown error!"},
        {255, u"Unknown error!", u"Unknown error!"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(core::errorTextIn(core::kLangEnglish, row.code, u""), row.english) << row.code;
        EXPECT_EQ(core::errorTextIn(core::kLangFrench, row.code, u""), row.french) << row.code;
        // Languages without texts of their own take the English resources.
        EXPECT_EQ(core::errorTextIn(core::kLangGerman, row.code, u""), row.english) << row.code;
    }
    EXPECT_EQ(core::errorTextIn(core::kLangEnglish, 13, u"PXS 60"), u"Cannot connect to scanner PXS 60.");
    EXPECT_EQ(core::errorTextIn(core::kLangFrench, 29, u"Unknown"), u"Connexion impossible au scanner Unknown.");
}

TEST(ErrorTexts, NarrowFormKeepsLatinOneAndRefusesTheRest)
{
    EXPECT_EQ(core::narrowErrorText(u"Toolkit QUENDA non initialisé", 1023), "Toolkit QUENDA non initialis\xe9");
    EXPECT_EQ(core::narrowErrorText(u"センサー", 1023), "");
    EXPECT_EQ(core::narrowErrorText(u"abc\u0416", 1023), ""); // converted whole or not at all
    EXPECT_EQ(core::narrowErrorText(u"abcdef", 3), "abc");
}

TEST(ErrorCode, ReadingClearsIt)
{
    core::setLastError(34);
    EXPECT_EQ(core::takeLastError(), 34u);
    EXPECT_EQ(core::takeLastError(), 0u);
}

TEST(UILanguage, CodesSelectTheirLanguage)
{
    const std::pair<const char*, uint16_t> rows[] = {
        {"US", 0}, {"us", 0}, {"JP", 17}, {"jpn", 17}, {"DE", 7}, {"fr", 12}, {"IT", 16},
        {"RU", 25}, {"CN", 4}, {"GB", 9}, {"", 9},
    };
    for (const auto& [code, primary] : rows)
        EXPECT_EQ(core::languageForCode(code), primary) << code;
    core::SelectUILanguage(core::kLangFrench, 1);
    EXPECT_EQ(core::threadUILanguage(), 12 | (1 << 10));
    EXPECT_EQ(core::primaryLanguage(core::threadUILanguage()), core::kLangFrench);
    core::SelectUILanguage(core::kLangEnglish, 1);
}

TEST(MachineTypes, ThirtyOneAccepted)
{
    int accepted = 0;
    for (int type = -5; type < 300; ++type)
        accepted += CQDToolkitApp::IsAcceptedMachineType(type);
    EXPECT_EQ(accepted, 31);
    EXPECT_TRUE(CQDToolkitApp::IsAcceptedMachineType(100));
    EXPECT_FALSE(CQDToolkitApp::IsAcceptedMachineType(101));
    EXPECT_FALSE(CQDToolkitApp::IsAcceptedMachineType(63 + 256)); // no truncation to a byte
}

TEST(AxisCorrection, LibraryWithoutAllFourFunctionsIsNotLoaded)
{
    testing::internal::CaptureStdout();
    CQD_GenericAxisCorrection correction(u"QDAxisIncomplete.so");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(correction.IsLoaded());
    EXPECT_EQ(correction.Begin(), -1);
    double values[6] = {1, 2, 3, 4, 5, 6};
    correction.DoCorrection(values, nullptr);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/QDAxisIncomplete.so"));
}

// Start-up against the recording plug-in of family "CoreRecorder", named by a replaced probe.
class ToolkitStartUp : public core_test::MachineFolderTest {
protected:
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
        const std::filesystem::path calibrations =
            std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(1))) / "Calibration";
        std::filesystem::create_directories(calibrations);
        std::ofstream(calibrations / "rec.cal") << "x";
        std::ofstream(calibrations / "bad.cal") << "x";
        m_Previous = core::setCalibrationProbe([](CQD_String& model, CQD_String& family) {
            if (QD_GetConfigCurrentSensor() != u"rec.cal")
                return false;
            model = u"Recorder";
            family = u"CoreRecorder";
            return true;
        });
    }
    void TearDown() override
    {
        app().EndQUENDA(1);
        core::setCalibrationProbe(std::move(m_Previous));
        ::unsetenv("QUENDA_TEST_SENSOR_STATE_FAILS");
        core::takeLastError();
        MachineFolderTest::TearDown();
    }
    static CQDToolkitApp& app() { return CQDToolkitApp::instance(); }
    bool init(const char* calibration, int type = 1)
    {
        char version[20];
        return app().InitQUENDA(&g_window, type, calibration, version, callback, 3, "US", 0);
    }
    core::CalibrationProbe m_Previous;
};

TEST_F(ToolkitStartUp, CurrentSensorIsStoredOnlyForACalibrationThatLoaded)
{
    ASSERT_TRUE(init("rec.cal"));
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
    EXPECT_EQ(QD_GetConfigSensor(), u"CoreRecorder");
    app().EndQUENDA(1);
    EXPECT_FALSE(init("bad.cal"));
    EXPECT_EQ(core::takeLastError(), 34u);
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
    EXPECT_FALSE(init("missing.cal"));
    EXPECT_EQ(core::takeLastError(), 4u);
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
}

TEST_F(ToolkitStartUp, QueueMutexesLiveFromStartUpToShutDown)
{
    for (int cycle = 0; cycle < 50; ++cycle) {
        ASSERT_TRUE(init("rec.cal"));
        EXPECT_TRUE(platform::Mutex::open(u"PositionMutex"));
        EXPECT_TRUE(platform::Mutex::open(u"VideoMutex"));
        app().EndQUENDA(1);
        EXPECT_FALSE(platform::Mutex::open(u"PositionMutex"));
        EXPECT_FALSE(platform::Mutex::open(u"VideoMutex"));
        EXPECT_FALSE(app().IsInitialised());
        EXPECT_EQ(app().Sensor(), nullptr);
    }
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/QDCoreRecorder.so"));
}

TEST_F(ToolkitStartUp, EmptyCalibrationLoadsNoPluginAndCannotConnect)
{
    ASSERT_TRUE(init(""));
    EXPECT_EQ(app().Sensor(), nullptr);
    EXPECT_FALSE(app().ConnectSensor(false));
    EXPECT_EQ(core::takeLastError(), 24u);
    app().EndQUENDA(1);
    EXPECT_FALSE(app().ConnectSensor(true));
    EXPECT_EQ(core::takeLastError(), 24u);
}

TEST_F(ToolkitStartUp, ConnectionFailsWhenTheSensorCannotBeSwitchedOn)
{
    ASSERT_TRUE(init("rec.cal"));
    ::setenv("QUENDA_TEST_SENSOR_STATE_FAILS", "1", 1);
    EXPECT_FALSE(app().ConnectSensor(true));
    EXPECT_EQ(core::takeLastError(), 29u);
    ::unsetenv("QUENDA_TEST_SENSOR_STATE_FAILS");
    EXPECT_TRUE(app().ConnectSensor(true));
}

TEST_F(ToolkitStartUp, HighLevelSensorModeConnectsAndInitialisesTheCounters)
{
    Bytes machine;
    machine.u16(13).i32(1).i32(1).i32(2).i32(0).str(u"head");
    writeFile("cnc.par", machine.data);
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"cnc.par")));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"rec.cal")));
    ASSERT_TRUE(app().InitializeQuendaToolkit(&g_window, 5, nullptr));
    EXPECT_TRUE(app().IsInitialised());
    EXPECT_EQ(app().MachineType(), 1);
    core_test::HeldLibrary plugin(core_test::binFolder() + "/QDCoreRecorder.so");
    const std::string calls = plugin.callLog("TestPlugin_CallLog");
    EXPECT_NE(calls.find("SetMeshara(0);SetInstance;Setup;Install;SetClientHwnd;IsConnected;BeginSensor;GetCalibration;"),
              std::string::npos)
        << calls;
}

TEST_F(ToolkitStartUp, HighLevelWithoutMachineFails)
{
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"")));
    EXPECT_FALSE(app().InitializeQuendaToolkit(&g_window, 5, nullptr));
    EXPECT_EQ(core::takeLastError(), 2u);
    EXPECT_FALSE(app().InitializeQuendaToolkit(nullptr, 5, nullptr));
    EXPECT_EQ(core::takeLastError(), 41u);
}

} // namespace

namespace {

TEST(ScanSounds, DepthSelectsTheClipAtTheBoundaries)
{
    EXPECT_EQ(core::soundForDepth(120.0, 100.0, 200.0), core::ScanSound::High);
    EXPECT_EQ(core::soundForDepth(121.0, 100.0, 200.0), core::ScanSound::Medium);
    EXPECT_EQ(core::soundForDepth(180.0, 100.0, 200.0), core::ScanSound::Low);
    EXPECT_EQ(core::soundForDepth(179.0, 100.0, 200.0), core::ScanSound::Medium);
    core::SoundClips clips;
    clips.load(u"/nonexistent-folder");
    EXPECT_TRUE(clips.clip(core::ScanSound::High).empty());
    clips.play(core::ScanSound::High); // nothing to play, nothing happens
}

} // namespace
