// The Harlen/P3 application on the simulated head: host presets with and without the video set-up open, the sensor switched with it open, the language setting.
#include "scanner/harlenp3/harlen_app.h"
#include "scanner/harlenp3/harlen_ecu.h"
#include "scanner/harlenp3/hdr_dialog.h"
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "framework/config/hardware_path.h"
#include "platform/paths.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "framework/config/config_settings.h"
#include "testing/widget_fit.h"
#include "testing/plugin_language.h"
#include "testing/window_shots.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>

namespace {

// Supplies the calibration from memory: "Head.cal", which SetUp makes the current sensor, gets a
// copy of the rig's head calibration, and another name fails, so the tests need no calibration
// file.
class PresetHarlenApp : public CQDHarlenApp {
protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Head.cal")
            return false;
        calibration.Copy(*harlentest::MakeHeadCalibration());
        return true;
    }
};

class HarlenPresets : public harlentest::DeviceRig {
protected:
    void SetUp() override
    {
        // The rig comes first because the paths below use its folder. The sensor name and the
        // hardware path are set before Install, so the application finds them from its first call.
        DeviceRig::SetUp();
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Head.cal")));
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        std::filesystem::create_directories(platform::nativePath(QD_GetHardwarePath(2)));
        app = std::make_unique<PresetHarlenApp>();
        ASSERT_TRUE(app->Install(&window));
    }
    void TearDown() override
    {
        // The application goes before the rig, so that its destructor still finds the simulated
        // devices.
        app.reset();
        DeviceRig::TearDown();
    }
    // A preset of "VideoSettings.ini": the model's defaults with this threshold.
    void StorePreset(const char16_t* name, uint8_t threshold)
    {
        // Starting from the model's defaults leaves the threshold as the one value that tells two
        // stored presets apart.
        VideoParameters p{};
        app->SetDefaultVideoParameterSettings(&p);
        p.LUTThreshold = threshold;
        ASSERT_TRUE(app->SetIniVideoParameterSettings(VideoSettingsPath().c_str(), name, &p));
    }

    // Declared before the application, so it is destroyed after it: Install was given its address.
    QWidget window;
    std::unique_ptr<PresetHarlenApp> app;
};

} // namespace

TEST_F(HarlenPresets, AHostsPresetWaitsForTheOpenVideoSetupWhichAppliesItsOwn)
{
    StorePreset(u"Bright", 50);
    StorePreset(u"Dark", 90);
    // Has to be stored before BeginSensor, because the connection itself applies the last preset,
    // hence 50 without a call to SetVideoSetting.
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"Bright")));
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_EQ(app->Ecu()->GetThreshold(), 50) << "the last preset at the connection";

    void* dialogWindow = nullptr;
    ASSERT_TRUE(app->VideoSetup(1, 0, &dialogWindow, nullptr, nullptr, nullptr));
    ASSERT_TRUE(app->IsVideoSetupVisible());
    window_shots::save(static_cast<QWidget*>(dialogWindow), QStringLiteral("harlen-video-setup"));
    // 77 belongs to neither preset. A later 50 therefore proves that "Bright" was applied again,
    // whereas 90 would mean that the host's "Dark" had reached the head and 77 that nothing had
    // happened.
    app->Ecu()->SetThresholds(77);
    ASSERT_EQ(app->Ecu()->GetThreshold(), 77);
    EXPECT_EQ(app->SetVideoSetting("Dark"), 0);
    EXPECT_EQ(app->Ecu()->GetThreshold(), 50) << "the window applied its own preset again";
    EXPECT_EQ(app->CurrentVideoParameters().LUTThreshold, 50);
    EXPECT_TRUE(app->CloseVideoSetup());
    // Lets the messages left by the closed window run before the acquisition is ended.
    platform::pumpMessagesFor(20);
    app->EndAcquisition(nullptr);

    // Closed: the host's preset goes to the head.
    EXPECT_EQ(app->SetVideoSetting("Dark"), 0);
    EXPECT_EQ(app->Ecu()->GetThreshold(), 90);
    EXPECT_EQ(app->CurrentVideoParameters().LUTThreshold, 90);
    EXPECT_EQ(app->SetVideoSetting("<Custom>"), 0);
    EXPECT_EQ(app->Ecu()->GetThreshold(), 90) << "<Custom> changes nothing";
}

// Codes match in upper, lower or mixed case, both "jpn" and "JP" give Japanese, and a code without
// its own interface language, here "ES", falls back to English.
TEST_F(HarlenPresets, TheLanguageSettingChoosesTheInterfaceLanguage)
{
    const struct {
        const char16_t* code;
        uint16_t primary;
    } cases[] = {{u"jpn", kLanguageJapanese}, {u"JP", kLanguageJapanese}, {u"de", kLanguageGerman},
                 {u"FR", kLanguageFrench},    {u"It", kLanguageItalian},  {u"RU", kLanguageRussian},
                 {u"cn", kLanguageChinese},   {u"US", kLanguageEnglish},  {u"ES", kLanguageEnglish}};
    for (const auto& c : cases) {
        ASSERT_TRUE(QD_SetConfigLanguage(CQD_String(c.code)));
        app->OnLanguageChange();
        // A language identifier holds the primary language in its low ten bits and the sublanguage
        // above them; 1 << 10 is sublanguage 1.
        EXPECT_EQ(app->Language(), c.primary | 1 << 10) << CQD_String(c.code).ToUtf8();
    }
}

// The video set-up (plain and production), its HDR window and the properties window in every language.
TEST_F(HarlenPresets, WindowsFitInEveryLanguage)
{
    // Text widths depend on the font resolution, so a fit measured at another one than asked for
    // would prove nothing.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    ASSERT_EQ(app->BeginSensor(), 1);
    // An ASSERT inside this lambda returns from the lambda alone: it ends the checks of the
    // current language, not the test function.
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        for (bool production : {false, true}) {
            // Written before VideoSetup, so that the window is built with the production state
            // under test.
            ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
            void* shown = nullptr;
            ASSERT_TRUE(app->VideoSetup(1, 0, &shown, nullptr, nullptr, nullptr));
            auto* dialog = dynamic_cast<CQD_DialogVideoSetup*>(static_cast<QWidget*>(shown));
            ASSERT_NE(dialog, nullptr);
            const std::string faults = widget_fit::report(dialog);
            EXPECT_TRUE(faults.empty()) << "video set-up [" << code << "] production " << production << ":\n" << faults;
            if (app->HasHdrDialog()) {
                // Made before the call that opens the modal window and read after it, since such a
                // call returns when the window has closed.
                widget_fit::NextModal hdr;
                app->ShowHdrDialog(dialog);
                EXPECT_TRUE(hdr.faults.empty()) << "HDR [" << code << "]:\n" << hdr.faults;
            }
            // The window must be gone before the next pass opens its own with the other production
            // state or language.
            app->CloseVideoSetup();
            platform::pumpMessagesFor(20);
        }
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        widget_fit::NextModal properties;
        app->PropertiesWindow(&window);
        // Without this check an empty fault list would also pass when no window had opened.
        EXPECT_TRUE(properties.seen);
        EXPECT_TRUE(properties.faults.empty()) << "properties [" << code << "]:\n" << properties.faults;
    }));
}

TEST_F(HarlenPresets, SwitchingTheSensorOffWithTheVideoSetupOpenStopsItsImagesAndOnRestartsThem)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    void* window = nullptr;
    ASSERT_TRUE(app->VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
    auto* dialog = dynamic_cast<CQD_DialogVideoSetup*>(static_cast<QWidget*>(window));
    ASSERT_NE(dialog, nullptr);
    // The window's acquisition starts while messages are processed, so the test pumps them; 20000
    // ms is a ceiling, not a delay.
    ASSERT_TRUE(platform::pumpMessagesUntil([this] { return app->IsVideoActive(); }, 20000));
    QWidget* manual = dialog->Control(CQD_DialogVideoSetup::kManualControls[0]);
    ASSERT_TRUE(manual->isEnabled());

    EXPECT_TRUE(app->SetSensorState(false));
    // Checked without pumping: the stop has to be complete when SetSensorState returns, unlike the
    // restart below, which is waited for.
    EXPECT_FALSE(app->IsVideoActive()) << "the window's acquisition stops";
    EXPECT_FALSE(manual->isEnabled()) << "and its manual controls are off";
    EXPECT_FALSE(board.powered());

    EXPECT_TRUE(app->SetSensorState(true));
    EXPECT_TRUE(board.powered());
    EXPECT_TRUE(platform::pumpMessagesUntil([this] { return app->IsVideoActive(); }, 20000)) << "restarted";
    EXPECT_TRUE(manual->isEnabled());
    EXPECT_TRUE(app->CloseVideoSetup());
    platform::pumpMessagesFor(20);
    app->EndAcquisition(nullptr);
}

// The plug-in's own HDR window opens in the language the setting names after the language change; its
// "Annuler" is French word for word, and English in the English interface.
TEST_F(HarlenPresets, TheHdrWindowFollowsTheLanguageSetting)
{
    // Declared before the loop, so its destructor runs after the last dialog is gone, even when an
    // ASSERT leaves the test early.
    testing_language::EnglishAtExit english;
    const struct {
        const char16_t* code;
        const char* caption;
        const char* cancel;
        const char* external;
    } cases[] = {
        {u"DE", "Hoher Dynamikumfang (HDR)", "Abbrechen", "Extern"},
        {u"JP", "ハイダイナミックレンジ (HDR)", "キャンセル", "外部"},
        {u"FR", "Grande dynamique (HDR)", "Annuler", "Externe"},
        {u"US", "High Dynamic Range", "Cancel", "External"},
    };
    for (const auto& c : cases) {
        testing_language::SwitchPluginLanguage(*app, c.code);
        // A new dialog for each language, created after the switch, because its texts are read as
        // they stand after Create.
        CHDRDlg dialog(nullptr);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(static_cast<QPushButton*>(dialog.Control(CHDRDlg::idCancel))->text().toStdString(), c.cancel);
        EXPECT_EQ(static_cast<QComboBox*>(dialog.Control(CHDRDlg::idMode))->itemText(1).toStdString(), c.external);
        dialog.close();
    }
}
