// The plug-in's video set-up window in the interface language the `Language` setting names, its texts fitting.
#include "scanner/pxs/app/pxs_video_setup.h"
#include "scanner/pxs/app/tests/pxs_app_fixture.h"

#include "framework/config/config_settings.h"
#include "platform/qt/message_window.h"
#include "platform/qt/ui_translation.h"
#include "scanner/framework/scanner_strings.h"
#include "testing/widget_fit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {

using namespace pxs_test;
using Dialog = CQD_PxsVideoSetupDialog;

// Both tests change the interface language, which outlives the window, so the fixture takes care
// of closing the one and resetting the other.
class PxsVideoSetupLanguage : public PxsAppFixture {
protected:
    // The window is closed first and pending events are handled while the app still exists. The
    // stored setting and the selected translation are separate states, so both go back to US; this
    // happens even when an assertion ended the test early.
    void TearDown() override
    {
        app->CloseVideoSetup();
        platform::pumpMessagesFor(20);
        QD_SetConfigLanguage(CQD_String(u"US"));
        platform::selectUiLanguage("US");
        PxsAppFixture::TearDown();
    }
};

TEST_F(PxsVideoSetupLanguage, CaptionAndControlsFollowTheLanguageSetting)
{
    struct Case {
        // A null threshold marks a row of which the caption and the fit alone are checked; its
        // other texts are then not read.
        const char16_t* code;
        const char* caption; // up to the calibration's path
        const char* threshold;
        const char* advanced;
        const char* deleteCaption; // the caption of the preset deletion's question box
    };
    // Every language's window is checked for texts that do not fit; three read back their texts too.
    const Case cases[] = {
        {u"DE", "Videoeinstellungen (", "Schwelle:", "Erweiterte Parameter", "Löschen der Einstellung bestätigen"},
        {u"JP", "ビデオ設定 (", "しきい値:", "詳細パラメーター", "設定の削除の確認"},
        {u"FR", "Réglages vidéo (", "Seuil :", "Paramètres avancés", "Confirmer la suppression du réglage"},
        {u"IT", "Impostazioni video (", nullptr, nullptr, nullptr},
        {u"RU", "Параметры видео (", nullptr, nullptr, nullptr},
        {u"CN", "视频设置 (", nullptr, nullptr, nullptr},
        {u"US", "Video Settings (", "Threshold:", "Advanced parameters", "Confirm Setting Delete"},
    };
    // The order matters: the setting is stored, the translation is selected from it, the plug-in
    // picks its texts again, and the window is opened last so that it is built in the new
    // language.
    for (const Case& c : cases) {
        QD_SetConfigLanguage(CQD_String(c.code));
        // What the plug-in's language-change entry does before the plug-in picks its own texts again.
        ASSERT_TRUE(platform::selectUiLanguage(platform::toUtf8(QD_GetConfigLanguage())));
        app->OnLanguageChange();
        void* window = nullptr;
        ASSERT_TRUE(app->VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
        // The window comes back as an untyped pointer. It has to be turned into a QWidget pointer
        // first, because a dynamic cast cannot start from void.
        auto* dialog = dynamic_cast<Dialog*>(static_cast<QWidget*>(window));
        ASSERT_NE(dialog, nullptr);
        // The calibration's path follows the bracket, so the beginning is compared and not the
        // whole title.
        EXPECT_TRUE(dialog->windowTitle().startsWith(QString::fromUtf8(c.caption))) << dialog->windowTitle().toStdString();
        if (c.threshold) {
            EXPECT_EQ(static_cast<QLabel*>(dialog->Control(Dialog::idThresholdLabel))->text().toStdString(), c.threshold);
            EXPECT_EQ(static_cast<QCheckBox*>(dialog->Control(Dialog::idAdvanced))->text().toStdString(), c.advanced);
            // Read from the string table, as no preset is deleted here and the question box never
            // opens.
            EXPECT_EQ(platform::toUtf8(ScannerString(kStringDeletePresetCaption)), c.deleteCaption);
        }
        const std::string clipped = widget_fit::report(dialog);
        EXPECT_TRUE(clipped.empty()) << clipped;
        // The old window is closed and its events handled before the next pass, so that each
        // language gets a window of its own.
        app->CloseVideoSetup();
        platform::pumpMessagesFor(20);
    }
}

// The window stays open while the language changes, as the plug-in's language-change entry switches it.
TEST_F(PxsVideoSetupLanguage, AnOpenWindowFollowsTheSwitch)
{
    QD_SetConfigLanguage(CQD_String(u"US"));
    ASSERT_TRUE(platform::selectUiLanguage("US"));
    void* window = nullptr;
    ASSERT_TRUE(app->VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
    auto* dialog = dynamic_cast<Dialog*>(static_cast<QWidget*>(window));
    ASSERT_NE(dialog, nullptr);
    // The two controls are looked up once, before any switch. Reading the same pointers afterwards
    // requires the window to change the texts in place and not to replace its controls.
    auto* threshold = static_cast<QLabel*>(dialog->Control(Dialog::idThresholdLabel));
    auto* advanced = static_cast<QCheckBox*>(dialog->Control(Dialog::idAdvanced));
    const struct {
        const char* code;
        const char* caption;
        const char* threshold;
        const char* advanced;
    } rows[] = {
        {"DE", "Videoeinstellungen (", "Schwelle:", "Erweiterte Parameter"},
        {"RU", "Параметры видео (", "Порог:", "Доп. параметры"},
        {"US", "Video Settings (", "Threshold:", "Advanced parameters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // Only the translation is selected here; the stored setting stays at US and the app is not
        // told. The open window has to react to the change by itself, once its events are handled.
        ASSERT_TRUE(platform::selectUiLanguage(row.code));
        platform::pumpMessagesFor(20);
        EXPECT_TRUE(dialog->windowTitle().startsWith(QString::fromUtf8(row.caption))) << dialog->windowTitle().toStdString();
        EXPECT_EQ(threshold->text().toStdString(), row.threshold);
        EXPECT_EQ(advanced->text().toStdString(), row.advanced);
    }
}

} // namespace
