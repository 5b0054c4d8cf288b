// Tests of the toolkit's application object: error texts, languages, start-up, sensor connection, shut-down.
#include "core/toolkit_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>


#include "core/calibration_probe.h"
#include "core/sound_clips.h"
#include "core/core_strings.h"
#include "core/error_texts.h"
#include "core/generic_axis_correction.h"
#include "core/tests/machine_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "core/tests/toolkit_test_support.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "core/toolkit_error.h"
#include "core/ui_language.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/text.h"
#include "platform/named_mutex.h"

using core_test::Bytes;
using core_test::ToolkitStartUp;
using core_test::testWindow;

namespace {

// Codes 27 and 67 read the same in both languages, and 17, 62 and 255 have no text of their own.
// The third argument is the scanner name, which the texts of codes 13 and 29 insert.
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
    }
    EXPECT_EQ(core::errorTextIn(core::kLangEnglish, 13, u"PXS 60"), u"Cannot connect to scanner PXS 60.");
    EXPECT_EQ(core::errorTextIn(core::kLangFrench, 29, u"Unknown"), u"Connexion impossible au scanner Unknown.");
}

// The printf conversions of a text, in order.
std::vector<std::u16string> conversions(const std::u16string& text)
{
    // Takes the two characters at each percent sign and goes on after them, so "%%" counts as one
    // entry and its second sign does not start another. A lone percent sign at the end is ignored.
    // "%s n'est pas un nombre valide" gives the single entry "%s".
    std::vector<std::u16string> found;
    for (size_t at = text.find(u'%'); at != std::u16string::npos && at + 1 < text.size(); at = text.find(u'%', at + 2))
        found.push_back(text.substr(at, 2));
    return found;
}

TEST(ErrorTexts, EveryLanguageHasItsOwnTextsWithTheArgumentsOfTheEnglishOnes)
{
    const uint16_t others[] = {core::kLangFrench,   core::kLangGerman,  core::kLangItalian,
                               core::kLangJapanese, core::kLangRussian, core::kLangChinese};
    int translated = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        // "%s" as the scanner's name keeps the argument of codes 13 and 29 in sight.
        const std::u16string english = core::errorTextIn(core::kLangEnglish, code, u"%s");
        // These texts must be the same in each language: the fallback for codes without a text,
        // and codes 27, 66 and 67. The others must differ from the English one, so a translation
        // left in English fails.
        const bool literal = english == u"Unknown error!" || code == 27 || code == 66 || code == 67;
        translated += !literal;
        for (uint16_t language : others) {
            const std::u16string text = core::errorTextIn(language, code, u"%s");
            // The lists are compared in order: a translation that drops an argument or swaps two
            // of different kinds fails, since the arguments would no longer fit their places.
            EXPECT_EQ(conversions(text), conversions(english)) << code << " in " << language;
            if (literal)
                EXPECT_EQ(text, english) << code << " in " << language;
            else
                EXPECT_NE(text, english) << code << " in " << language;
        }
    }
    // The fixed total catches what the loop cannot: a code whose text is lost in each language
    // would fall back to "Unknown error!" everywhere and pass as literal.
    EXPECT_EQ(translated, 50);
    EXPECT_EQ(core::errorTextIn(core::kLangGerman, 13, u"PXS 60"), u"Keine Verbindung zum Scanner PXS 60 möglich.");
    EXPECT_EQ(core::errorTextIn(core::kLangJapanese, 29, u"Unknown"), u"スキャナー Unknown に接続できません。");
    EXPECT_EQ(core::errorTextIn(core::kLangRussian, 24, u""), u"QUENDA Toolkit не инициализирован");
    EXPECT_EQ(core::errorTextIn(core::kLangChinese, 65, u""), u"写入错误");
    EXPECT_EQ(core::errorTextIn(core::kLangItalian, 64, u""), u"Errore di lettura");
}

TEST(CoreStrings, EveryLanguageKeepsTheArgumentsOfTheEnglishText)
{
    const core::CoreStringId ids[] = {core::IDS_DATA_NOT_CONFORM,       core::IDS_UNABLE_TO_LOAD_LIBRARY,
                                      core::IDS_LIBRARY_NOT_VALID,      core::IDS_NOT_A_VALID_NUMBER,
                                      core::IDS_INCORRECT_DIAMETER,     core::IDS_PROBE_POINT,
                                      core::IDS_SELECTED_PROBE,         core::IDS_PROBE_CALIBRATED_ON_SPHERE,
                                      core::IDS_PROBE_CALIBRATED,       core::IDS_ONE_POINT_REJECTED,
                                      core::IDS_POINTS_REJECTED};
    const uint16_t others[] = {core::kLangFrench,   core::kLangGerman,  core::kLangItalian,
                               core::kLangJapanese, core::kLangRussian, core::kLangChinese};
    // The texts are filled by position like printf formats, so each translation must keep the same
    // conversions in the same order as the English text.
    for (core::CoreStringId id : ids) {
        const std::u16string english = core::coreStringIn(core::kLangEnglish, id);
        for (uint16_t language : others)
            EXPECT_EQ(conversions(core::coreStringIn(language, id)), conversions(english)) << id << " in " << language;
    }
    EXPECT_EQ(std::u16string(core::coreStringIn(core::kLangFrench, core::IDS_NOT_A_VALID_NUMBER)),
              u"%s n'est pas un nombre valide");
    EXPECT_EQ(std::u16string(core::coreStringIn(core::kLangRussian, core::IDS_POINTS_REJECTED)),
              u"Отброшено точек: %d.\r\n");
    // formatCoreString takes no language and follows the one selected here. English is selected
    // again at the end so that later tests do not run in German.
    core::SelectUILanguage(core::kLangGerman, 1);
    EXPECT_EQ(core::formatCoreString(core::IDS_UNABLE_TO_LOAD_LIBRARY, u"QDX.so"),
              u"Die Bibliothek QDX.so kann nicht geladen werden. Prüfen Sie Ihre Installation.");
    core::SelectUILanguage(core::kLangEnglish, 1);
}

// The 8-bit export under the C locale: the Latin-1 languages come through, the others give nothing.
TEST(ErrorTexts, NarrowFormPerLanguage)
{
    const std::pair<uint16_t, const char*> rows[] = {
        {core::kLangEnglish, "Not enough memory"},
        {core::kLangFrench, "M\xe9moire insuffisante"},
        {core::kLangGerman, "Nicht gen\xfcgend Speicher"},
        {core::kLangItalian, "Memoria insufficiente"},
        {core::kLangJapanese, ""},
        {core::kLangRussian, ""},
        {core::kLangChinese, ""},
    };
    for (const auto& [language, narrow] : rows)
        EXPECT_EQ(core::narrowErrorText(core::errorTextIn(language, 36, u""), 1023), narrow) << language;
}

TEST(ErrorTexts, NarrowFormKeepsLatinOneAndRefusesTheRest)
{
    EXPECT_EQ(core::narrowErrorText(u"Toolkit QUENDA non initialisé", 1023), "Toolkit QUENDA non initialis\xe9");
    EXPECT_EQ(core::narrowErrorText(u"センサー", 1023), "");
    EXPECT_EQ(core::narrowErrorText(u"abc\u0416", 1023), ""); // converted whole or not at all
    // The limit counts characters of the result: a text that can be converted is cut to fit, here
    // from six to three, and not refused.
    EXPECT_EQ(core::narrowErrorText(u"abcdef", 3), "abc");
}

// The first read takes 34 and leaves 0 behind, so a test that reads the code after an expected
// failure does not pass it on to the next check.
TEST(ErrorCode, ReadingClearsIt)
{
    core::setLastError(34);
    EXPECT_EQ(core::takeLastError(), 34u);
    EXPECT_EQ(core::takeLastError(), 0u);
}

// Case does not matter, and both "JP" and "jpn" give Japanese. "GB" and an empty code give 9.
TEST(UILanguage, CodesSelectTheirLanguage)
{
    const std::pair<const char*, uint16_t> rows[] = {
        {"US", 0}, {"us", 0}, {"JP", 17}, {"jpn", 17}, {"DE", 7}, {"fr", 12}, {"IT", 16},
        {"RU", 25}, {"CN", 4}, {"GB", 9}, {"", 9},
    };
    for (const auto& [code, primary] : rows)
        EXPECT_EQ(core::languageForCode(code), primary) << code;
    core::SelectUILanguage(core::kLangFrench, 1);
    // The identifier holds the primary language in its low 10 bits and the sublanguage above them:
    // 12 | (1 << 10) is 1036. primaryLanguage() must strip the upper part to give 12 again.
    EXPECT_EQ(core::threadUILanguage(), 12 | (1 << 10));
    EXPECT_EQ(core::primaryLanguage(core::threadUILanguage()), core::kLangFrench);
    core::SelectUILanguage(core::kLangEnglish, 1);
}

TEST(MachineTypes, ThirtyOneAccepted)
{
    int accepted = 0;
    // The range runs past both ends of a byte, so a negative type or one above 255 that was
    // wrongly accepted would raise the total above 31. The value 63 + 256 = 319 lies beyond the
    // loop and is checked apart, because cut to a byte it would become 63.
    for (int type = -5; type < 300; ++type)
        accepted += CQDToolkitApp::IsAcceptedMachineType(type);
    EXPECT_EQ(accepted, 31);
    EXPECT_TRUE(CQDToolkitApp::IsAcceptedMachineType(100));
    EXPECT_FALSE(CQDToolkitApp::IsAcceptedMachineType(101));
    EXPECT_FALSE(CQDToolkitApp::IsAcceptedMachineType(63 + 256)); // no truncation to a byte
}

TEST(AxisCorrection, LibraryWithoutAllFourFunctionsIsNotLoaded)
{
    // Whatever is printed while the library is loaded is captured and dropped, to keep it out of
    // the test's own output.
    testing::internal::CaptureStdout();
    CQD_GenericAxisCorrection correction(u"QDAxisIncomplete.so");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(correction.IsLoaded());
    // An object without its library can still be called: Begin answers -1 and DoCorrection leaves
    // the values as they were. The last check makes sure the rejected library does not stay loaded
    // in the process.
    EXPECT_EQ(correction.Begin(), -1);
    double values[6] = {1, 2, 3, 4, 5, 6};
    correction.DoCorrection(values, nullptr);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/QDAxisIncomplete.so"));
}

TEST_F(ToolkitStartUp, CurrentSensorIsStoredOnlyForACalibrationThatLoaded)
{
    ASSERT_TRUE(init("rec.cal"));
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
    EXPECT_EQ(QD_GetConfigSensor(), u"CoreRecorder");
    // Ends the successful start-up before the failing ones are tried. The setting must outlive it:
    // neither the calibration that fails with 34 nor the missing one that fails with 4 may replace
    // "rec.cal".
    app().EndQUENDA(1);
    EXPECT_FALSE(init("bad.cal"));
    EXPECT_EQ(core::takeLastError(), 34u);
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
    EXPECT_FALSE(init("missing.cal"));
    EXPECT_EQ(core::takeLastError(), 4u);
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
    // A name that leaves the calibration folder is refused, even when it reaches a file that exists.
    for (const char* outside : {"../Calibration/rec.cal", "/etc/passwd"}) {
        // The expected code is 27, not the 4 of a missing file: the name itself is refused,
        // whether or not it leads to a file.
        EXPECT_FALSE(init(outside)) << outside;
        EXPECT_EQ(core::takeLastError(), 27u) << outside;
    }
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"rec.cal");
}

TEST_F(ToolkitStartUp, QueueMutexesLiveFromStartUpToShutDown)
{
    // Repeating the cycle shows that nothing is left behind: a mutex, an initialised flag or a
    // sensor that survived one shut-down would fail the checks at the end of that round.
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
    // Checked after the last shut-down: a single reference to the plug-in not given back in any of
    // the 50 rounds would keep it loaded.
    EXPECT_FALSE(core_test::isLoaded(core_test::binFolder() + "/QDCoreRecorder.so"));
}

TEST_F(ToolkitStartUp, EmptyCalibrationLoadsNoPluginAndCannotConnect)
{
    // An empty name is not the same as a null one: start-up succeeds without a sensor and does not
    // look up the current calibration. Connecting then fails with 24, the same code as after
    // shut-down.
    ASSERT_TRUE(init(""));
    EXPECT_EQ(app().Sensor(), nullptr);
    EXPECT_FALSE(app().ConnectSensor(false));
    EXPECT_EQ(core::takeLastError(), 24u);
    app().EndQUENDA(1);
    EXPECT_FALSE(app().ConnectSensor(true));
    EXPECT_EQ(core::takeLastError(), 24u);
}

// No name takes the settings' current calibration; without one, start-up fails at once with code 1.
TEST_F(ToolkitStartUp, NullCalibrationTakesTheCurrentOneOrFails)
{
    // Stored before the start-up with null, which then has to find this name itself; the sensor
    // and the successful connection show that it was loaded.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"rec.cal")));
    ASSERT_TRUE(init(nullptr));
    EXPECT_NE(app().Sensor(), nullptr);
    EXPECT_TRUE(app().ConnectSensor(true));
    app().EndQUENDA(1);

    // Two calibration files and none current: nothing to take.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"")));
    // With two candidates and no current one, start-up does not pick either. It must leave the
    // application as if never started: not initialised and without a sensor.
    EXPECT_FALSE(init(nullptr));
    EXPECT_EQ(core::takeLastError(), uint32_t(QD_ERR_NO_SENSOR_CALIBRATION));
    EXPECT_FALSE(app().IsInitialised());
    EXPECT_EQ(app().Sensor(), nullptr);
}

TEST_F(ToolkitStartUp, ConnectionFailsWhenTheSensorCannotBeSwitchedOn)
{
    ASSERT_TRUE(init("rec.cal"));
    ::setenv("QUENDA_TEST_SENSOR_STATE_FAILS", "1", 1);
    // The variable makes the test plug-in fail. The failed connection must not spoil the start-up,
    // since the same call succeeds once the variable is gone. The check is an EXPECT so that a
    // failure here still reaches the unsetenv and later tests do not inherit the variable.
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
    // This start-up gets no calibration and no machine type, so both must be in the settings
    // before the call. The machine file written above then gives type 1.
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"cnc.par")));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"rec.cal")));
    ASSERT_TRUE(app().InitializeQuendaToolkit(testWindow(), 5, nullptr));
    EXPECT_TRUE(app().IsInitialised());
    EXPECT_EQ(app().MachineType(), 1);
    core_test::HeldLibrary plugin(core_test::binFolder() + "/QDCoreRecorder.so");
    // Looked up as one unbroken string, so the check covers the order of the calls and also that
    // no other call comes between them. The test never calls ConnectSensor: the start-up itself
    // has to bring the plug-in as far as GetCalibration.
    const std::string calls = plugin.callLog("TestPlugin_CallLog");
    EXPECT_NE(calls.find("SetMeshara(0);SetInstance;Setup;Install;SetClientHwnd;IsConnected;BeginSensor;GetCalibration;"),
              std::string::npos)
        << calls;
}

TEST_F(ToolkitStartUp, HighLevelWithoutMachineFails)
{
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"")));
    EXPECT_FALSE(app().InitializeQuendaToolkit(testWindow(), 5, nullptr));
    EXPECT_EQ(core::takeLastError(), 2u);
    // No machine is set here either, yet the code is 41 and not 2: the missing window is noticed
    // before the missing machine.
    EXPECT_FALSE(app().InitializeQuendaToolkit(nullptr, 5, nullptr));
    EXPECT_EQ(core::takeLastError(), 41u);
}

} // namespace

namespace {

TEST(ScanSounds, DepthSelectsTheClipAtTheBoundaries)
{
    // With a field from 100 to 200, High reaches up to 100 + 0.2 x 100 = 120 and Low begins at
    // 180, both limits included. The values 121 and 179 lie just inside Medium.
    EXPECT_EQ(core::soundForDepth(120.0, 100.0, 200.0), core::ScanSound::High);
    EXPECT_EQ(core::soundForDepth(121.0, 100.0, 200.0), core::ScanSound::Medium);
    EXPECT_EQ(core::soundForDepth(180.0, 100.0, 200.0), core::ScanSound::Low);
    EXPECT_EQ(core::soundForDepth(179.0, 100.0, 200.0), core::ScanSound::Medium);
    core::SoundClips clips;
    clips.load(u"/nonexistent-folder");
    EXPECT_TRUE(clips.clip(core::ScanSound::High).empty());
    clips.play(core::ScanSound::High); // nothing to play, nothing happens
    // A field without depth, or no depth at all, plays nothing.
    EXPECT_EQ(core::soundForDepth(150.0, 100.0, 100.0), std::nullopt);
    EXPECT_EQ(core::soundForDepth(std::nan(""), 100.0, 200.0), std::nullopt);
}

TEST(ScanSounds, AtMostOneSoundEveryHundredMilliseconds)
{
    // One object serves all the steps, so each depends on the stamp left by those before it. The
    // sound at 5000 keeps 5050 and 5100 quiet, and those refusals must not move the stamp, or 5101
    // would be quiet too. The disabled call at 5300 leaves no stamp either, so the enabled one at
    // the same time is due.
    core::ScanDistanceSound sound;
    const struct {
        bool enabled;
        uint64_t now;
        bool due;
    } steps[] = {
        {false, 5000, false}, // the setting off: nothing, no stamp
        {true, 5000, true},   {true, 5050, false}, {true, 5100, false}, // 100 ms or less: quiet
        {true, 5101, true},   {false, 5300, false}, {true, 5300, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ(sound.Due(s.enabled, s.now), s.due) << s.now;
    core::SoundClips none;
    // A depth of 190 lies at or above the limit of 180, so Low is returned even though no clip is
    // loaded: the result names the sound chosen, not whether one was heard.
    EXPECT_EQ(sound.Play(none, 190.0, 100.0, 200.0), core::ScanSound::Low);
}

} // namespace

namespace {

// The callback is a plain function without a context argument, so its records go to this global. A
// test that counts events must clear it first.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> g_events;

void recordingCallback(uint8_t code, void* data, int32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copies the bytes, because the buffer belongs to the caller and need not outlast the call.
    // With null data the size is ignored and an empty vector is stored.
    g_events.emplace_back(code, std::vector<uint8_t>(bytes, bytes + (data ? size : 0)));
}

size_t eventCount(uint8_t code)
{
    size_t n = 0;
    for (const auto& e : g_events)
        n += e.first == code;
    return n;
}

// The whole road through the application object: plug-in callback, code 31, the client's pose, code 30, output.
TEST_F(ToolkitStartUp, LineGoesFromThePluginToTheClientAsMillimetrePoints)
{
    g_events.clear();
    // Declared first so that it is destroyed last. Locals go in reverse order: `endFirst` ends the
    // application and takes the calibration from the plug-in, then the plug-in handle goes, and
    // only then is the calibration freed. Moving these declarations would leave a dangling pointer
    // or a call into an unloaded library.
    auto calibration = calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    core_test::HeldLibrary plugin(core_test::binFolder() + "/QDCoreRecorder.so");
    char version[20];
    ASSERT_TRUE(app().InitQUENDA(testWindow(), 10, "rec.cal", version, recordingCallback, 3, "US", 0));
    auto setCalibration = reinterpret_cast<void (*)(void*)>(plugin.symbol("TestPlugin_SetCalibration"));
    auto postLine = reinterpret_cast<void (*)(void*)>(plugin.symbol("TestPlugin_PostLine"));
    ASSERT_TRUE(setCalibration && postLine);
    // Set after the start-up and before InitAcquisition, so that the scan computes its points with
    // the same calibration the test uses for the expected values.
    setCalibration(calibration.get());
    // The application and the plug-in hold the calibration: end both before it is freed, also when an
    // assertion leaves the test early.
    struct EndBeforeTheCalibration {
        void (*setCalibration)(void*);
        ~EndBeforeTheCalibration()
        {
            CQDToolkitApp::instance().EndQUENDA(1);
            setCalibration(nullptr);
        }
    } endFirst{setCalibration};

    EXPECT_FALSE(app().BeginAcquisition(0));
    EXPECT_EQ(core::takeLastError(), 49u); // not initialised for scanning
    // Stored by columns: the images of the axes are (0, 1, 0), (-1, 0, 0) and (0, 0, 1), followed
    // by the translation (10, 20, 30).
    const double M[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    // Each refused call has one argument out of range and its own code: a frequency of 1 gives 16,
    // a last argument of 501 gives 48, and a first argument of 2 gives 15. The accepted call uses
    // 500, so that limit is included.
    EXPECT_FALSE(app().InitAcquisition(0, 1, 0.0f, M, 1));
    EXPECT_EQ(core::takeLastError(), 16u);
    EXPECT_EQ(app().Frequency(), 10u);
    EXPECT_FALSE(app().InitAcquisition(0, 100, 0.0f, M, 501));
    EXPECT_EQ(core::takeLastError(), 48u);
    EXPECT_FALSE(app().InitAcquisition(2, 100, 0.0f, M, 1));
    EXPECT_EQ(core::takeLastError(), 15u);
    EXPECT_TRUE(app().InitAcquisition(0, 1000, 0.0f, M, 500));
    EXPECT_EQ(app().Frequency(), 250u); // an arm's frequency is bounded by ArmMaxFrequency
    app().SetSphereCenter(1, 2, 3);
    // Needs the successful InitAcquisition before it; the same call failed with 49 earlier. A
    // second call while the acquisition runs fails with 45 and leaves it running.
    ASSERT_TRUE(app().BeginAcquisition(0));
    EXPECT_NE(plugin.callLog("TestPlugin_CallLog").find("BeginAcquisition(1)"), std::string::npos);
    EXPECT_FALSE(app().BeginAcquisition(0));
    EXPECT_EQ(core::takeLastError(), 45u);

    // The expected point is computed at pixel (300, 500), so the last word carries its coordinate
    // in steps of 1/32: 500 x 32 = 16000.
    uint16_t words[] = {3, 2, 300, 500 * 32};
    LaserLineProfile record{};
    record.words = words;
    record.wordCount = 4;
    record.triggerId = 9;
    record.temperature = 22.0;
    postLine(&record);
    // The posted line raises code 31 and then waits, with no code 30 yet. The line is complete
    // only when the client answers with a pose through SetMachinePosition, and that call raises
    // the single code 30.
    ASSERT_EQ(eventCount(31), 1u);
    EXPECT_EQ(eventCount(30), 0u);
    const double P[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 100, 0, 0, 1};
    EXPECT_TRUE(app().SetMachinePosition(P, nullptr));
    EXPECT_EQ(eventCount(30), 1u);

    int32_t n1 = 0, n2 = 0, number = 0, frame = 0;
    // There is room for exactly one point, so the posted record must not give more. The trigger
    // number 9 comes back as `frame`, while `number` counts the line itself and is 1.
    double xyz[3], pose[16];
    uint8_t data;
    ASSERT_EQ(app().GetXYZLaserLine({&n1, &n2, xyz, pose, &data, &number, &frame, nullptr}), 1);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(frame, 9);
    EXPECT_EQ(number, 1);
    // The expected point starts from the calibration itself, at the same pixel and the same 22.0
    // degrees as the record, so the test checks the chain of transforms and not the calibration's
    // own values.
    const CQD_CameraPoint s = calibration->PixelToXYZ(300, 500, 1, 22.0);
    // M: (x, y, z) -> (-y + 10, x + 20, z + 30); P: (x, y, z) -> (x + 100, -z, y); then + (1, 2, 3).
    const double m[3] = {-s.y + 10, s.x + 20, s.z + 30};
    // Written out in full, the result is (111 - s.y, -s.z - 28, s.x + 23). For x that is 10 from
    // M, 100 from P and 1 from the sphere centre; for y, -(s.z + 30) + 2. Using M and P in the
    // other order would give different axes and offsets.
    EXPECT_NEAR(xyz[0], m[0] + 100 + 1, 1e-9);
    EXPECT_NEAR(xyz[1], -m[2] + 2, 1e-9);
    EXPECT_NEAR(xyz[2], m[1] + 3, 1e-9);
    EXPECT_TRUE(app().EndAcquisition());
    EXPECT_TRUE(app().EndAcquisition()); // not running: nothing to do
}

} // namespace
