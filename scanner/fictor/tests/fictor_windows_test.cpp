// QDFictor's windows through the framework's: the video set-up's presets, AQC, keys and lines, properties, StoreCalibration.
#include "scanner/fictor/fictor_app.h"

#include "scanner/fictor/ecu.h"
#include "scanner/fictor/fictor_windows.h"

#include "framework/calibration/scan_calibration_adapter.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/setting_access.h"
#include "framework/geometry/qd_box.h"
#include "framework/scandata/rwq_file.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "scanner/framework/windows/dialog_view_camera.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

#include "scanner/fictor/fictor_windows.h"
#include "testing/plugin_language.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// "Sim.cal" from memory: the simulator's model with AQC limits chosen for the rules below.
class WindowsFictorApp : public CQDFictorApp {
protected:
    // Replaces the read from disk, so BeginSensor gets its calibration without a file. It answers
    // to the one name that SetUp stores as the current sensor and returns false for others,
    // leaving the calibration untouched.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Sim.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 760, 0, 479});
        calibration.Copy(*made);
        calibration.m_ModelNumber = 10;
        ModelVideoDefaults& v = calibration.m_VideoDefaults;
        v.AutomaticVideoSetupAvailable = true;
        // Start values of the default record. The preset test moves away from several of them, for
        // example laser power from 5 to 3 and the software filter from 1.0 to 0.3, so that a
        // change can be told from a default.
        v.AutomaticVideoSetupExposure = 400;
        v.StripeWidth = 0.5;
        v.DefaultLUTThreshold = 30;
        v.DefaultLaserPower = 5;
        v.DefaultIntegrationTime = 8;
        v.DefaultSoftwareFilter = 1.0;
        v.DefaultAQC = 5;
        // Each MIN and MAX pair spans the AQC scale from level 0 to level 10: a level gives MIN +
        // (MAX - MIN) x level / 10. The ranges 0 to 5 and 1 to 12 have an odd width, so level 5
        // falls on a half (2.5 and 6.5) and shows the rounding.
        v.DefaultMINDepthOfField = 20, v.DefaultMAXDepthOfField = 80;
        v.DefaultMINWidthOfField = 0, v.DefaultMAXWidthOfField = 5;
        v.DefaultMINMaximumInclination = 10, v.DefaultMAXMaximumInclination = 90;
        v.DefaultMINIsolatedPointsRemoval = 100, v.DefaultMAXIsolatedPointsRemoval = 5000;
        v.DefaultMINExposureTolerance = 1, v.DefaultMAXExposureTolerance = 12;
        calibration.ComputeLaserPlaneCorners();
        return true;
    }
};

// The callbacks are plain functions without a context argument, so what they see has to be kept in
// globals. SetUp clears these before each test; otherwise counts would carry over from the test
// before.
std::vector<int> g_keys;
int g_closed = 0;
int g_moved = 0;
void OnKey(int32_t key) { g_keys.push_back(key); }
void OnClose() { ++g_closed; }
void OnMoved(const void*) { ++g_moved; }

// Runs the application object in the test process with a real sensor session, and drives the
// dialog's widgets as a user would. The helpers raise the signals that Qt sends for user actions
// but not for changes made by code.
class FictorWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // settings and presets.
        folder = fs::temp_directory_path() / ("fictor-windows-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Comes before the first setting is written, so that the hardware path, the current sensor
        // and the Production flag land in the temporary folder and not in the user's own settings.
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        // Has to precede BeginSensor, which asks ReadSensorCalibration for the calibration of the
        // current sensor.
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Sim.cal")));
        g_keys.clear();
        g_closed = g_moved = 0;
        app = std::make_unique<WindowsFictorApp>();
        ASSERT_TRUE(app->Install(&host));
        ASSERT_EQ(app->BeginSensor(), 1);
        // A host other than the scanning application starts with the sensor off.
        ASSERT_TRUE(app->SetSensorState(true));
    }
    void TearDown() override
    {
        // The window goes first because it works on the application object. The messages are then
        // pumped so that its closing can finish before acquisition, sensor and plugin are ended in
        // the reverse order of their start.
        app->CloseVideoSetup();
        platform::pumpMessagesFor(20);
        app->EndAcquisition(nullptr);
        app->EndSensor();
        app->Uninstall(true);
        // The application is destroyed before its settings folder is removed, so nothing is left
        // that could still read or write there.
        app.reset();
        fs::remove_all(folder);
    }
    CQD_DialogVideoSetup* Open()
    {
        // The window comes back as an untyped pointer. It is cast to QWidget first, since a void
        // pointer may only be turned back into the type it was made from; the dynamic_cast then
        // checks that it is the video set-up.
        void* window = nullptr;
        EXPECT_TRUE(app->VideoSetup(1, 0, &window, OnKey, OnClose, OnMoved));
        auto* dialog = dynamic_cast<CQD_DialogVideoSetup*>(static_cast<QWidget*>(window));
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            dialog->activateWindow();
        return dialog;
    }
    template <class W>
    W* Get(CQD_DialogVideoSetup* d, int id)
    {
        // A wrong id or widget type is reported here, but the null pointer is still returned
        // because EXPECT does not stop the test. Callers that use the result at once rely on the
        // id being right.
        W* w = qobject_cast<W*>(d->Control(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void Slide(CQD_DialogVideoSetup* d, int id, int position)
    {
        QSlider* s = Get<QSlider>(d, id);
        // Moving the slider from code does not raise actionTriggered. The SliderMove action does,
        // so the dialog sees the same signal as for a drag by the user.
        s->setSliderPosition(position);
        s->triggerAction(QAbstractSlider::SliderMove);
    }
    void SelectPreset(CQD_DialogVideoSetup* d, const QString& name)
    {
        QComboBox* combo = Get<QComboBox>(d, CQD_DialogVideoSetup::idPreset);
        const int index = combo->findText(name);
        // A fatal failure leaves only this helper, not the test that called it. It keeps the index
        // -1 of an unknown name from being selected.
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, and setCurrentIndex does not
        // count as one, so the signal is raised by hand to load the preset.
        emit combo->activated(index);
    }
    void SavePreset(CQD_DialogVideoSetup* d, const QString& name)
    {
        Get<QComboBox>(d, CQD_DialogVideoSetup::idPreset)->setEditText(name);
        QPushButton* save = Get<QPushButton>(d, CQD_DialogVideoSetup::idSavePreset);
        // click() does nothing on a disabled button, so without this check a save that was refused
        // would pass unnoticed here and fail somewhere later.
        ASSERT_TRUE(save->isEnabled());
        save->click();
    }
    // Returns a copy. A record taken earlier in a test therefore keeps its values while the dialog
    // goes on changing the current one.
    VideoParameters Record() const { return app->CurrentVideoParameters(); }

    fs::path folder;
    // Declared before the application and so destroyed after it: the parent widget outlives the
    // windows that the application hangs on it.
    QWidget host;
    std::unique_ptr<WindowsFictorApp> app;
};

// The video set-up as a technician sees it: every text fits, no control leaves its parent or its group.
TEST_F(FictorWindows, VideoSetupTextsFitTheirControls)
{
    // Whether a text fits depends on the size of its font, so the measurement means something only
    // at the resolution that was asked for.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        for (bool production : {false, true}) {
            // Written before the window is opened, and the window is closed at the end of each
            // pass, so each combination of language and mode is measured on a newly opened dialog.
            ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
            CQD_DialogVideoSetup* d = Open();
            // Inside the lambda a fatal failure returns from the lambda only; the walk through the
            // languages decides on its own how to go on.
            ASSERT_NE(d, nullptr);
            // The status line at its longest: the format with wide values.
            char status[256];
            // One argument list serves both formats. The production format uses all five values;
            // the normal one has three conversions, takes the first three and ignores the rest, as
            // printf allows. The order double, double, unsigned has to suit both.
            std::snprintf(status, sizeof status, d->StatusFormat().toStdString().c_str(), 999.9, 999.9, 9999u, 99999.9,
                          9999.9);
            static_cast<QLabel*>(d->Control(CQD_DialogVideoSetup::idStatus))->setText(QString::fromUtf8(status));
            for (bool advanced : {false, true}) {
                // setChecked does not raise clicked, so the signal is sent separately. That also
                // runs the dialog's handler on the first pass, where the box may already be
                // unchecked.
                Get<QCheckBox>(d, CQD_DialogVideoSetup::idAdvanced)->setChecked(advanced);
                emit Get<QCheckBox>(d, CQD_DialogVideoSetup::idAdvanced)->clicked(advanced);
                const std::string faults = widget_fit::report(d);
                // Narrows the picture to a single state, the plain one under the empty language
                // code; the other combinations are only measured.
                if (code.empty() && !production && !advanced)
                    window_shots::save(d, QStringLiteral("simulator-video-setup"));
                EXPECT_TRUE(faults.empty()) << "[" << code << "] production " << production << " advanced "
                                            << advanced << ":\n" << faults;
            }
            app->CloseVideoSetup();
            platform::pumpMessagesFor(20);
        }
    }));
    // The last pass leaves Production switched on, so it is put back here.
    ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
}

// The properties window in every language.
TEST_F(FictorWindows, PropertiesWindowFitsInEveryLanguage)
{
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        // Built anew for each language, because the dialog takes its texts from the language in
        // force at construction. The sample model and serial number go in before Create, so they
        // are measured with the rest.
        CFictorPropertiesDialog dialog(&host);
        dialog.SetTexts(QStringLiteral("Fictor SIM"), QStringLiteral("FS-000012345"));
        dialog.Create();
        const std::string faults = widget_fit::report(&dialog);
        EXPECT_TRUE(faults.empty()) << "[" << code << "]:\n" << faults;
        dialog.hide();
    }));
}

// Unlike the framework's, the simulator's five "Auto Quality Check" values can be typed.
TEST_F(FictorWindows, AutoQualityCheckValuesCanBeTyped)
{
    CQD_DialogVideoSetup* d = Open();
    ASSERT_NE(d, nullptr);
    // The edit fields of the five filters. 1133, for example, is the depth of field, in which the
    // AQC test below reads 50.
    for (int id : {1131, 1133, 1135, 1139, 1143}) {
        QLineEdit* edit = Get<QLineEdit>(d, id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_FALSE(edit->isReadOnly()) << id;
    }
}

TEST_F(FictorWindows, APresetSavedAndReselectedGivesTheSameRecord)
{
    CQD_DialogVideoSetup* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->PresetText(), QStringLiteral("<Default>"));
    EXPECT_EQ(d->windowTitle(),
              QStringLiteral("Video Settings (%1)")
                  .arg(QString::fromStdU16String(app->Calibration().GetCalibrationFilePath(false))));
    EXPECT_FALSE(d->Control(CQD_DialogVideoSetup::idSavePreset)->isVisible());
    // The calibration starts with laser power 5, so 3 is a real change. One click has to reach
    // three places: the record, the device and the preset name, which turns to <Custom> because
    // the record no longer matches a preset.
    Get<QRadioButton>(d, 1019)->click();
    EXPECT_EQ(Record().LaserPower, 3);
    EXPECT_EQ(app->Ecu()->GetLaserPowerIndex(), 3) << "sent to the device at once";
    EXPECT_EQ(d->PresetText(), QStringLiteral("<Custom>"));
    // The edit and the trackbar mirror each other. Each direction is tested with a value the other
    // side did not have.
    Get<QLineEdit>(d, CQD_DialogVideoSetup::idThresholdEdit)->setText(QStringLiteral("77"));
    EXPECT_EQ(Record().LUTThreshold, 77);
    EXPECT_EQ(Get<QSlider>(d, CQD_DialogVideoSetup::idThresholdBar)->value(), 77);
    // A one-digit text also occurs halfway through typing a longer number, so an entry below the
    // range leaves the last good value standing and does not clamp it.
    Get<QLineEdit>(d, CQD_DialogVideoSetup::idThresholdEdit)->setText(QStringLiteral("1"));
    EXPECT_EQ(Record().LUTThreshold, 77) << "below 2: ignored";
    // The trackbar differs from the edit here: a position below the range ends at the limit 2,
    // where the edit ignored the value.
    Slide(d, CQD_DialogVideoSetup::idThresholdBar, 0);
    EXPECT_EQ(Record().LUTThreshold, 2) << "the trackbar stays in the range a preset reads back";
    EXPECT_EQ(Get<QLineEdit>(d, CQD_DialogVideoSetup::idThresholdEdit)->text(), QStringLiteral("2"));
    Slide(d, CQD_DialogVideoSetup::idThresholdBar, 255);
    EXPECT_EQ(Record().LUTThreshold, 255);
    // The trackbar test left 255 behind. 77 is set again because it is the value expected after
    // the preset is reloaded at the end.
    Get<QLineEdit>(d, CQD_DialogVideoSetup::idThresholdEdit)->setText(QStringLiteral("77"));
    Get<QRadioButton>(d, 1069)->click();
    EXPECT_EQ(Record().SoftwareFilter, 0.3);
    Get<QRadioButton>(d, 1073)->click();
    EXPECT_EQ(Record().CleanEdges, 4);
    Slide(d, CQD_DialogVideoSetup::idAqcBar, 3);
    EXPECT_EQ(Record().AQC, 3);

    // The blanks around the name are deliberate: the preset has to be listed and remembered as
    // "Bright", without them.
    SavePreset(d, QStringLiteral("  Bright "));
    EXPECT_EQ(d->PresetText(), QStringLiteral("Bright"));
    EXPECT_TRUE(d->Control(CQD_DialogVideoSetup::idDeletePreset)->isVisible());
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"Bright");
    // Taken after saving and used twice below: against what the file gives back, and against the
    // record once the preset is selected again.
    const VideoParameters saved = Record();
    VideoParameters read{};
    const std::u16string path = VideoSettingsPath();
    ASSERT_TRUE(app->GetIniVideoParameterSettings(path.c_str(), u"Bright", &read));
    // Comparing the whole record by bytes also covers fields that this test never touched; one
    // that is not written to the file, or is rounded on the way, would show up here.
    EXPECT_EQ(std::memcmp(&read, &saved, sizeof saved), 0) << "the file reads back into the same record";

    SelectPreset(d, QStringLiteral("<Default>"));
    // The default must differ from the saved record. Otherwise the comparison after selecting
    // "Bright" would pass even if selecting loaded nothing.
    EXPECT_NE(std::memcmp(&saved, &app->CurrentVideoParameters(), sizeof saved), 0);
    SelectPreset(d, QStringLiteral("Bright"));
    EXPECT_EQ(std::memcmp(&saved, &app->CurrentVideoParameters(), sizeof saved), 0);
    EXPECT_TRUE(Get<QRadioButton>(d, 1019)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(d, 1069)->isChecked());
    EXPECT_EQ(Get<QLineEdit>(d, CQD_DialogVideoSetup::idThresholdEdit)->text(), QStringLiteral("77"));
}

TEST_F(FictorWindows, DeletingTheLastNamedPresetSelectsDefault)
{
    CQD_DialogVideoSetup* d = Open();
    ASSERT_NE(d, nullptr);
    SavePreset(d, QStringLiteral("A"));
    // Changes the laser power between the two saves, so that "A" and "B" do not hold the same
    // settings.
    Get<QRadioButton>(d, 1017)->click();
    SavePreset(d, QStringLiteral("B"));
    QComboBox* combo = Get<QComboBox>(d, CQD_DialogVideoSetup::idPreset);
    // Typing a name only edits the text. The cleaned name matches no saved preset, so there is
    // nothing to delete and the button is hidden until "B" is selected again.
    combo->setEditText(QStringLiteral("Quoted\"Name"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("QuotedName")) << "double quotes are removed";
    EXPECT_FALSE(d->Control(CQD_DialogVideoSetup::idDeletePreset)->isVisible()) << "no such entry";
    SelectPreset(d, QStringLiteral("B"));
    // Answers the confirmation in place of a user; the click below would otherwise wait for one.
    // The same object records each request, which gives the text and caption to check.
    platform::ScopedMessageBoxAnswer answer(platform::IDNO);
    Get<QPushButton>(d, CQD_DialogVideoSetup::idDeletePreset)->click();
    EXPECT_EQ(d->PresetText(), QStringLiteral("B")) << "No keeps it";
    // Exactly one question for one click. The check is fatal because the next lines index into the
    // list of requests.
    ASSERT_EQ(answer.count(), 1u);
    EXPECT_EQ(answer.requests()[0].text, u"Are you sure you want to delete this configuration ?");
    EXPECT_EQ(answer.requests()[0].caption, u"Confirm Setting Delete");
    answer.setAnswer(platform::IDYES);
    Get<QPushButton>(d, CQD_DialogVideoSetup::idDeletePreset)->click();
    // "A" is still in the file, yet the selection goes to <Default> and not to the neighbouring
    // preset.
    EXPECT_EQ(d->PresetText(), QStringLiteral("<Default>"));
    EXPECT_EQ(ReadSectionNames(VideoSettingsPath()), std::vector<std::u16string>{u"A"});
    EXPECT_EQ(d->FillPresetList(), 3);
}

TEST_F(FictorWindows, AqcLevelRulesKeepTheCalibrationsFiltersInStep)
{
    CQD_DialogVideoSetup* d = Open();
    ASSERT_NE(d, nullptr);
    // Level 10 is a special case: it switches all five filters off instead of applying their MAX
    // values.
    Slide(d, CQD_DialogVideoSetup::idAqcBar, 10);
    const VideoParameters ten = Record();
    for (uint8_t on : {ten.DepthOfFieldOn, ten.WidthOfFieldOn, ten.MaximumInclinationOn, ten.IsolatedPointsRemovalOn,
                       ten.ExposureToleranceOn})
        EXPECT_EQ(on, 0);
    for (int id : CQD_DialogVideoSetup::kAqcCheck)
        EXPECT_FALSE(Get<QCheckBox>(d, id)->isChecked()) << id;
    // The label gives the level relative to the calibration's DefaultAQC of 5: "C5" at level 10,
    // five steps above it, and "=" at level 5 itself.
    EXPECT_EQ(Get<QLineEdit>(d, CQD_DialogVideoSetup::idAqcLabel)->text(), QStringLiteral("C5"));
    EXPECT_FALSE(app->Calibration().m_VideoDefaults.DepthOfFieldOn) << "the calibration's filters follow";

    // Coming down from 10 has to switch the filters on again as well as set their values. Halfway
    // along each range this gives 10 + 80 / 2 = 50 for the inclination and 100 + 4900 / 2 = 2550
    // for isolated points.
    Slide(d, CQD_DialogVideoSetup::idAqcBar, 5);
    const VideoParameters five = Record();
    EXPECT_EQ(five.DepthOfFieldOn, 1);
    EXPECT_EQ(five.DepthOfField, 50) << "20 + (80 - 20) x 5 / 10";
    EXPECT_EQ(five.WidthOfField, 3) << "2.5 rounds up";
    EXPECT_EQ(five.MaximumInclination, 50);
    EXPECT_EQ(five.IsolatedPointsRemoval, 2550);
    EXPECT_EQ(five.ExposureTolerance, 7) << "6.5 rounds up";
    EXPECT_EQ(Get<QLineEdit>(d, 1133)->text(), QStringLiteral("50"));
    EXPECT_EQ(Get<QLineEdit>(d, CQD_DialogVideoSetup::idAqcLabel)->text(), QStringLiteral("="));
    // The filter values exist twice, in the video record and in the calibration's defaults. Each
    // change of level has to reach both, or the two would filter differently.
    EXPECT_TRUE(app->Calibration().m_VideoDefaults.DepthOfFieldOn);
    EXPECT_EQ(app->Calibration().m_VideoDefaults.DepthOfField, 50);
    EXPECT_EQ(app->Calibration().m_VideoDefaults.WidthOfField, 3);

    // A hand edit marks the group; the level clears the mark again.
    auto* group = Get<QGroupBox>(d, CQD_DialogVideoSetup::idAqcGroup);
    // 1134 is the depth of field's own trackbar. 33 differs from the 50 that level 5 gave, so the
    // record no longer follows from the level alone, which AdvancedAQC and the star in the title
    // show.
    Slide(d, 1134, 33);
    EXPECT_EQ(Record().DepthOfField, 33);
    EXPECT_EQ(Record().AdvancedAQC, 1);
    EXPECT_EQ(group->title(), QStringLiteral("AQC *"));
    EXPECT_EQ(app->Calibration().m_VideoDefaults.DepthOfField, 33);
    // A click toggles the box, so this relies on level 5 having switched the width filter on
    // before.
    Get<QCheckBox>(d, 1142)->click();
    EXPECT_EQ(Record().WidthOfFieldOn, 0);
    EXPECT_FALSE(app->Calibration().m_VideoDefaults.WidthOfFieldOn);
    // Level 0 is the lower end of each range: 20 + (80 - 20) x 0 / 10 = 20 for the depth of field.
    // Choosing a level also overwrites the 33 set by hand, which is why the mark goes away.
    Slide(d, CQD_DialogVideoSetup::idAqcBar, 0);
    EXPECT_EQ(Record().AdvancedAQC, 0);
    EXPECT_EQ(group->title(), QStringLiteral("AQC"));
    EXPECT_EQ(Record().DepthOfField, 20);
}

TEST_F(FictorWindows, AutomaticSettingsKeysCloseAndTheLiveLine)
{
    CQD_DialogVideoSetup* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->StatusFormat(), QStringLiteral("(%.1f Hz) Laser width: %.1f / %u"));
    QCheckBox* automatic = Get<QCheckBox>(d, CQD_DialogVideoSetup::idAutomatic);
    QCheckBox* contrasted = Get<QCheckBox>(d, CQD_DialogVideoSetup::idContrasted);
    EXPECT_TRUE(automatic->isVisible());
    automatic->click();
    EXPECT_EQ(Record().AutoSettings, 1);
    EXPECT_FALSE(contrasted->isEnabled()) << "the simulator has no high-contrast exposure";
    EXPECT_FALSE(d->Control(1016)->isEnabled()) << "manual controls off under automatic settings";
    // What the automatic exposure reached stays when it is switched off, on the device too.
    app->Ecu()->SetIntegrationTimeIndex(11);
    // This second click switches the automatic settings off. The record takes over the 11 that the
    // device holds at that moment; writing the older value of the record back would make the
    // exposure jump.
    automatic->click();
    EXPECT_EQ(Record().IntegrationTime, 11);
    EXPECT_EQ(Get<QSlider>(d, CQD_DialogVideoSetup::idIntegrationBar)->value(), 11);
    EXPECT_EQ(app->Ecu()->GetIntegrationTimeIndex(), 11);
    automatic->click();
    // The dialog keeps this box disabled for the simulator, and click() has no effect on a
    // disabled box. It is enabled by hand to reach the state in which both options are on.
    contrasted->setEnabled(true);
    contrasted->click();
    EXPECT_EQ(Record().HighContrast, 1);
    automatic->click();
    EXPECT_EQ(Record().AutoSettings, 0);
    EXPECT_EQ(Record().HighContrast, 0) << "automatic off forces contrasted off";
    EXPECT_FALSE(contrasted->isChecked());
    EXPECT_FALSE(contrasted->isEnabled());
    EXPECT_TRUE(d->Control(1016)->isEnabled());

    // The live line reaches the camera view while no host acquisition runs.
    QElapsedTimer clock;
    clock.start();
    // Lines arrive while the messages are being pumped, so the wait has to pump and not just
    // sleep. It ends with the first points; ten seconds is only the limit for a slow machine.
    while (!d->CameraView()->HasPoints() && clock.elapsed() < 10000)
        platform::pumpMessagesFor(10);
    EXPECT_TRUE(d->CameraView()->HasPoints());
    EXPECT_TRUE(d->WatchdogRunning());
    // The status line: the line rate and the laser width of the lines of the last half second.
    QLabel* status = Get<QLabel>(d, CQD_DialogVideoSetup::idStatus);
    // Anchored at both ends and asking for digits in each place, so neither an empty status nor
    // the message about a missing trace can end the wait.
    const QRegularExpression form(QStringLiteral("^\\(\\d+\\.\\d Hz\\) Laser width: \\d+\\.\\d / \\d+$"));
    clock.restart();
    while (!form.match(status->text()).hasMatch() && clock.elapsed() < 10000)
        platform::pumpMessagesFor(10);
    EXPECT_TRUE(form.match(status->text()).hasMatch()) << status->text().toStdString();
    // Once no acquisition runs, the watchdog clears the view and says so.
    app->StopContinuousAcquisition(true, true);
    // Called directly instead of waiting for its timer. With no acquisition running it has to
    // clear the old line and also stop itself.
    d->OnWatchdog();
    EXPECT_FALSE(d->WatchdogRunning());
    EXPECT_FALSE(d->CameraView()->HasPoints());
    EXPECT_EQ(status->text(), QStringLiteral("No laser trace found. Adjust the video parameters"));

    QLineEdit* threshold = Get<QLineEdit>(d, CQD_DialogVideoSetup::idThresholdEdit);
    const QString before = threshold->text();
    threshold->setFocus();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(threshold, &f5);
    // 116 is the Windows virtual key code of F5, not Qt's own key number: the dialog translates
    // the key before it hands it to the host. The edit had the focus but must not be changed by
    // the key.
    EXPECT_EQ(g_keys, std::vector<int>{116});
    EXPECT_EQ(threshold->text(), before);

    EXPECT_TRUE(app->IsVideoSetupVisible());
    app->CloseVideoSetup();
    // Gives the closing time to finish before its effects are checked. The host must hear of it
    // exactly once, however many steps the closing takes.
    platform::pumpMessagesFor(20);
    EXPECT_EQ(g_closed, 1);
    EXPECT_FALSE(app->IsVideoSetupVisible());
    EXPECT_FALSE(app->AcquisitionRunning()) << "closing stops the video";
}

TEST_F(FictorWindows, ProductionShowsItsStatisticsAndTheWholeImager)
{
    // Set before Open, so that the dialog comes up in production mode with its other status format
    // and camera view.
    ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", true));
    CQD_DialogVideoSetup* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->StatusFormat(),
              QStringLiteral("(%.1f Hz) Filt: None; Width: %5.1f; BadPts: %4u; Surf: %.1f; AvgCol: %.1f"));
    // A loop over a braced list needs a single element type; the cast makes the enumerator an int
    // like the array elements beside it.
    for (int id :
         {int(CQD_DialogVideoSetup::idAqcBar), CQD_DialogVideoSetup::kAqcBar[0], CQD_DialogVideoSetup::kAqcCheck[4]})
        EXPECT_FALSE(d->Control(id)->isEnabled()) << id;
    EXPECT_TRUE(d->CameraView()->Production());
    // The simulator's imager, 15 before and 20 after its window.
    const CQD_Point c = d->CameraView()->GetViewBox()->GetCentre();
    // The view runs from 1 - 15 = -14 to 480 + 20 = 500 in x and from -14 to 752 + 20 = 772 in y,
    // so its centre lies at 243 and 379.
    EXPECT_DOUBLE_EQ(c.x, (1 - 15 + 480 + 20) / 2.0);
    EXPECT_DOUBLE_EQ(c.y, (1 - 15 + 752 + 20) / 2.0);
}

TEST_F(FictorWindows, CompactAndFullLayouts)
{
    void* window = nullptr;
    // Opened without the helper, because the second argument has to be 1 here. The key and close
    // callbacks are null, which a host may pass if it does not want them.
    ASSERT_TRUE(app->VideoSetup(1, 1, &window, nullptr, nullptr, OnMoved));
    auto* d = dynamic_cast<CQD_DialogVideoSetup*>(static_cast<QWidget*>(window));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), d->CompactSize()) << "layout byte 1: compact";
    EXPECT_FALSE(d->Control(CQD_DialogVideoSetup::idCameraGroup)->isVisible());
    // Maximise and minimise serve as commands that pick a layout. The window takes the size of
    // that layout and does not stay maximised, as the check of isMaximized shows.
    d->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(d->size(), d->FullSize(false)) << "maximise: the full layout";
    EXPECT_TRUE(d->Control(CQD_DialogVideoSetup::idCameraGroup)->isVisible());
    EXPECT_FALSE(d->isMaximized());
    Get<QCheckBox>(d, CQD_DialogVideoSetup::idAdvanced)->click();
    EXPECT_EQ(d->height(), d->FullSize(true).height());
    d->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(d->size(), d->CompactSize()) << "minimise: the compact layout";
    // The sensor switched off and on: the manual controls follow.
    d->SizeFor(2);
    // Switching the sensor goes through the application, not the dialog, so the open window has to
    // be told and must disable its controls without being reopened.
    ASSERT_TRUE(app->SetSensorState(false));
    EXPECT_FALSE(d->Control(1016)->isEnabled());
    EXPECT_FALSE(d->Control(CQD_DialogVideoSetup::idThresholdEdit)->isEnabled());
    ASSERT_TRUE(app->SetSensorState(true));
    EXPECT_TRUE(d->Control(1016)->isEnabled());
    // A moved window tells the host where it went.
    const int moves = g_moved;
    d->move(d->pos() + QPoint(7, 5));
    d->NotifyWindowMoved();
    // Asks for more calls, not for exactly one, since the move itself and the explicit
    // notification may both report.
    EXPECT_GT(g_moved, moves);
}

TEST_F(FictorWindows, PropertiesShowModelAndSerial)
{
    bool seen = false;
    // Queued before the window is opened, because PropertiesWindow returns only after the dialog
    // is closed. The timer then fires inside the dialog's own event loop, where the checks can
    // run.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scanner properties"));
        // The controls carry their numeric ids as object names, so they can be found without
        // knowing the dialog's class.
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("11021"))->text(), QStringLiteral("Fictor SIM"));
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("11022"))->text(),
                  QString::fromStdU16String(app->Calibration().m_SerialNumber));
        // Presses OK, which ends the modal loop and lets PropertiesWindow return.
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    app->PropertiesWindow(&host);
    // Without this the test would also pass if no dialog had opened and the checks in the timer
    // had never run.
    EXPECT_TRUE(seen);
}

// The properties dialog in the language the `Language` setting names after the language change: the
// simulator's own texts, word for word where the documentation gives them, and "OK" in every language.
TEST_F(FictorWindows, PropertiesFollowTheLanguageSettingAfterTheLanguageChange)
{
    testing_language::EnglishAtExit english;
    // The texts are compared exactly, including blanks at either end and the half-width katakana:
    // the German group title has a blank in front only, the Russian one has none.
    const struct {
        const char16_t* code;
        const char* title;
        const char* group;
        const char* serial;
    } cases[] = {
        {u"DE", "Scanner Eigenschaften", " Eigenschaften", "Seriennummer:"},
        {u"JP", "ｽｷｬﾅ ﾌﾟﾛﾊﾟﾃｨｰ", " ﾌﾟﾛﾊﾟﾃｨｰ ", "ｼﾘｱﾙ番号:"},
        {u"FR", "Propriétés du Fictor", " Propriétés ", "Numéro de série :"},
        {u"IT", "Proprietà dello scanner", " Proprietà ", "Numero di serie:"},
        {u"RU", "Свойства сканера", "Свойства", "Серийный номер:"},
        {u"CN", "扫描仪属性", " 属性 ", "序列号："},
        {u"US", "Scanner properties", " Properties ", "Serial Number:"},
    };
    for (const auto& c : cases) {
        // The switch comes before the dialog is constructed. The title is read straight after
        // construction, so the constructor has to fetch the texts in the new language.
        testing_language::SwitchPluginLanguage(*app, c.code);
        CFictorPropertiesDialog dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
        EXPECT_EQ(dialog.findChild<QGroupBox*>()->title().toStdString(), c.group);
        const auto labels = dialog.findChildren<QLabel*>();
        // The dialog has several labels and their order does not matter; it is enough that one of
        // them carries the serial number text.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) {
            return l->text().toStdString() == c.serial;
        })) << platform::toUtf8(c.code);
        EXPECT_EQ(static_cast<QPushButton*>(dialog.Control(CFictorPropertiesDialog::idOK))->text(),
                  QStringLiteral("OK"));
        EXPECT_EQ(widget_fit::faults(&dialog), std::vector<std::string>{}) << platform::toUtf8(c.code);
    }
}

TEST_F(FictorWindows, StoreCalibrationAttachesTheSensorsCalibrationToTheScanFile)
{
    // Without a file there is nothing to attach to, and the call has to report that instead of
    // failing.
    EXPECT_FALSE(app->StoreCalibration(nullptr));
    CQD_RWQFile file;
    ASSERT_TRUE(app->StoreCalibration(&file));
    ASSERT_NE(file.GetCalibration(), nullptr);
    EXPECT_EQ(file.GetCalibration()->GetModelName(), app->Calibration().m_TypeCapteur);
    auto* adapter = dynamic_cast<CQD_ScanCalibrationAdapter*>(file.GetCalibration());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(&adapter->Calibration(), &app->Calibration()) << "observed, not copied";
    // The adapter refers to the application's own calibration, so it is detached here, before the
    // file goes out of scope and while the application still exists.
    file.SetCalibration(nullptr);
}

} // namespace
