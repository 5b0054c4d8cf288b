// The first-generation Pellix properties dialog against the simulated unit: the values it shows,
// the date drawn red, the settings stored after OK and the Delta's check.
#include "scanner/pxs/app/dialog_pellix_properties.h"
#include "scanner/pxs/app/tests/pxs_app_fixture.h"

#include "framework/config/config_settings.h"
#include "testing/plugin_language.h"
#include "testing/widget_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <ctime>

namespace {

using namespace pxs_test;
using Dialog = CQD_DialogPellixProperties;

// The local date `days` days ago, as the calibration stores it.
void DateDaysAgo(CQD_Calibration& c, int days)
{
    const std::time_t then = std::time(nullptr) - std::time_t(days) * 86400;
    std::tm t{};
    localtime_r(&then, &t);
    c.m_CalibratedDay = uint8_t(t.tm_mday);
    // The C library counts months from 0 and years from 1900, while the calibration holds calendar
    // values: tm_mon 11 and tm_year 126 become 12 and 2026.
    c.m_CalibratedMonth = uint8_t(t.tm_mon + 1);
    c.m_CalibratedYear = t.tm_year + 1900;
}

// Reads either kind of text control the dialog uses. The line edit is tested for; whatever else
// the id names is taken to be a text edit without a check, so the id must belong to one of the
// two.
QString Text(Dialog* d, int id)
{
    if (auto* edit = qobject_cast<QLineEdit*>(d->Control(id)))
        return edit->text();
    return static_cast<QTextEdit*>(d->Control(id))->toPlainText();
}

class PxsProperties : public PxsAppFixture {
protected:
    // Runs the dialog; `act` sees it open and closes it.
    void Run(const std::function<void(Dialog*)>& act)
    {
        // Makes sure that act runs once, although the timer keeps firing while the dialog is open.
        bool ran = false;
        // Polled: the unit's exchanges before the dialog run the event loop too.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Null as long as no modal window is up, and also while some other modal window is the
            // active one; the next tick then tries again.
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || ran)
                return;
            // Set before act is called, because act can run the event loop itself, for instance
            // through a message box, and the timer would enter it a second time.
            ran = true;
            act(dialog);
            // PropertiesWindow does not return while the dialog is open, so a dialog that act left
            // open is rejected here to keep the test from hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        // The timer must be running before the next call, which blocks until the dialog is closed.
        poll.start(5);
        app->PropertiesWindow(&host);
        // Without this a dialog that never appeared would pass, since none of the checks in act
        // would have run.
        EXPECT_TRUE(ran);
    }
    // Counts the frames whose second byte is the command code; a frame with nothing after the code
    // counts too.
    size_t Count(uint8_t code)
    {
        size_t n = 0;
        for (const auto& f : sim.frames())
            n += f.size() > 1 && f[1] == code;
        return n;
    }
};

// The unit's version is set before the sensor begins and the frames are cleared after it, so the
// two counts at the end show what opening the dialog asked of the unit.
TEST_F(PxsProperties, ShowsTheCalibrationAndTheUnitsVersions)
{
    app->adjust = [](CQD_Calibration& c) {
        c.m_SerialNumber = CQD_String(u"1234");
        DateDaysAgo(c, 400);
    };
    sim.update([](PxsUnitSim::State& s) { s.firmware = 9; });
    ASSERT_EQ(app->BeginSensor(), 1);
    sim.clearFrames();
    Run([](Dialog* d) {
        EXPECT_EQ(Text(d, Dialog::idModel), QStringLiteral("PXS-TEST"));
        EXPECT_EQ(Text(d, Dialog::idSerial), QStringLiteral("1234"));
        EXPECT_EQ(Text(d, Dialog::idRelease), QStringLiteral("47"));
        EXPECT_EQ(Text(d, Dialog::idBitstream), QStringLiteral("19/12/2026")) << "the unit's date answer";
        EXPECT_EQ(Text(d, Dialog::idFirmware), QStringLiteral("9"));
        EXPECT_EQ(Text(d, Dialog::idWParameter), QStringLiteral("Not available"));
        // The date moves with the clock, so its length is checked and not its text: two digits,
        // two digits and four, with two separators, make ten.
        EXPECT_EQ(Text(d, Dialog::idDate).size(), 10);
        EXPECT_TRUE(d->DateInRed()) << "400 days old";
        EXPECT_EQ(d->Control(Dialog::idDate)->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_TRUE(Text(d, Dialog::idWarning).startsWith(QStringLiteral("Warning! It is recommended")));
        EXPECT_FALSE(d->Control(Dialog::idProduction)->isVisible()) << "Production is off";
        EXPECT_FALSE(d->Control(Dialog::idContinuous)->isVisible());
        static_cast<QPushButton*>(d->Control(Dialog::idCancel))->click();
    });
    EXPECT_EQ(Count(6), 1u) << "the scanner's firmware asked once";
    EXPECT_EQ(Count(9), 1u) << "the bitstream's date asked once";
}

// A day of 0 marks a calibration without a date. The age rule must then not apply, or the dialog
// would warn about a date that does not exist.
TEST_F(PxsProperties, ACalibrationWithoutItsDateWarnsOfNothing)
{
    app->adjust = [](CQD_Calibration& c) { c.m_CalibratedDay = 0; };
    ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", true));
    Run([](Dialog* d) {
        EXPECT_EQ(Text(d, Dialog::idDate), QStringLiteral("Not available"));
        EXPECT_FALSE(d->DateInRed());
        EXPECT_TRUE(Text(d, Dialog::idWarning).isEmpty());
        EXPECT_TRUE(d->Control(Dialog::idProduction)->isVisible()) << "Production is on";
        static_cast<QPushButton*>(d->Control(Dialog::idCancel))->click();
    });
    // The setting is stored configuration, so it is put back and not left on for whatever runs
    // next.
    qd_config::setBool(u"Config", u"Production", false);
}

// The halo check stands for the stored blue LED setting, so storing true beforehand makes it start
// ticked. The continuous mode is stored as true as well, to show that OK does not overwrite it
// from a control the operator cannot see.
TEST_F(PxsProperties, OkStoresTheHaloAndSwitchesTheBlueLed)
{
    ASSERT_TRUE(QD_SetSensorConfigBlueLed(true));
    ASSERT_TRUE(QD_SetSensorConfigContinuousModeAvailable(true));
    ASSERT_EQ(app->BeginSensor(), 1);
    sim.clearFrames();
    Run([](Dialog* d) {
        EXPECT_TRUE(static_cast<QCheckBox*>(d->Control(Dialog::idHalo))->isChecked());
        EXPECT_FALSE(d->Control(Dialog::idDelta)->isEnabled()) << "automatic settings off";
        // Sent as a click, the way an operator would do it; the Delta box becomes usable as a
        // result.
        static_cast<QCheckBox*>(d->Control(Dialog::idAutoVideoSettings))->click();
        EXPECT_TRUE(d->Control(Dialog::idDelta)->isEnabled());
        static_cast<QLineEdit*>(d->Control(Dialog::idDelta))->setText(QStringLiteral("2.5"));
        static_cast<QCheckBox*>(d->Control(Dialog::idHalo))->setChecked(false);
        static_cast<QPushButton*>(d->Control(Dialog::idOK))->click();
    });
    EXPECT_FALSE(QD_GetSensorConfigBlueLed());
    EXPECT_TRUE(QD_GetSensorConfigContinuousModeAvailable()) << "the hidden check keeps the stored value";
    EXPECT_TRUE(app->AutoVideoSettingsAllowed());
    EXPECT_EQ(app->AutoVideoSettingsDelta(), 2.5);
    // Each frame with the code overwrites the result, so the last one decides, and it stays false
    // if none was sent.
    bool sent = false;
    for (const auto& f : sim.frames())
        if (f.size() > 2 && f[1] == 48)
            sent = f[2] == 0;
    EXPECT_TRUE(sent) << "C_SET_BLUE_LED with 0";
}

// Three edits are made, one of them invalid. OK must refuse them together and leave the dialog
// open, and Cancel must then drop the valid ones too: the blue LED stays on and the automatic
// settings stay off.
TEST_F(PxsProperties, AnInvalidDeltaKeepsTheDialogOpenAndCancelChangesNothing)
{
    ASSERT_TRUE(QD_SetSensorConfigBlueLed(true));
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    Run([&](Dialog* d) {
        static_cast<QCheckBox*>(d->Control(Dialog::idAutoVideoSettings))->click();
        static_cast<QLineEdit*>(d->Control(Dialog::idDelta))->setText(QStringLiteral("1,5x"));
        static_cast<QCheckBox*>(d->Control(Dialog::idHalo))->setChecked(false);
        static_cast<QPushButton*>(d->Control(Dialog::idOK))->click();
        EXPECT_TRUE(d->isVisible()) << "still open";
        EXPECT_EQ(boxes.lastText(), u"1,5x is not a valid number");
        static_cast<QPushButton*>(d->Control(Dialog::idCancel))->click();
    });
    EXPECT_TRUE(QD_GetSensorConfigBlueLed());
    EXPECT_FALSE(app->AutoVideoSettingsAllowed());
}

// The dialog in the language the setting names: title, a label, the buttons, the recalibration warning and
// the Delta's box, with every text fitting.
TEST_F(PxsProperties, FollowsTheLanguageSetting)
{
    testing_language::EnglishAtExit english;
    // The warning appears for an old calibration, so the date is set far enough back for its text
    // to be there.
    app->adjust = [](CQD_Calibration& c) { DateDaysAgo(c, 400); };
    ASSERT_EQ(app->BeginSensor(), 1);
    const struct {
        const char16_t* code;
        const char* title;
        const char* cancel;
        const char* halo;
        const char* warningStart;
        const char* badDelta;
    } cases[] = {
        {u"DE", "Scannereigenschaften", "Abbrechen", "Halo anzeigen (Arbeitsabstand)", "Warnung!",
         "x ist keine gültige Zahl"},
        {u"JP", "スキャナーのプロパティ", "キャンセル", "ハローを表示 (作業距離)",
         "警告:", "x は有効な数値ではありません"},
    };
    for (const auto& c : cases) {
        testing_language::SwitchPluginLanguage(*app, c.code);
        // Created anew for each language, so lastText() belongs to this pass.
        platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
        Run([&](Dialog* d) {
            EXPECT_EQ(d->windowTitle().toStdString(), c.title);
            EXPECT_EQ(static_cast<QPushButton*>(d->Control(Dialog::idCancel))->text().toStdString(), c.cancel);
            EXPECT_EQ(static_cast<QCheckBox*>(d->Control(Dialog::idHalo))->text().toStdString(), c.halo);
            // Searching backwards from position 0 can match at the very start only, which makes
            // this a test of how the text begins.
            EXPECT_EQ(Text(d, Dialog::idWarning).toStdString().rfind(c.warningStart, 0), 0u)
                << Text(d, Dialog::idWarning).toStdString();
            const std::string faults = widget_fit::report(d);
            EXPECT_TRUE(faults.empty()) << faults;
            // The Delta has to be in use for its text to be checked, so the automatic settings are
            // ticked first. The refused OK leaves the dialog open, and Run closes it.
            static_cast<QCheckBox*>(d->Control(Dialog::idAutoVideoSettings))->setChecked(true);
            static_cast<QLineEdit*>(d->Control(Dialog::idDelta))->setText(QStringLiteral("x"));
            static_cast<QPushButton*>(d->Control(Dialog::idOK))->click();
            EXPECT_EQ(platform::toUtf8(boxes.lastText()), c.badDelta);
        });
    }
    // For these languages only the fit is checked, so act does nothing else and Run rejects the
    // dialog.
    for (const char16_t* code : {u"FR", u"IT", u"RU", u"CN"}) {
        testing_language::SwitchPluginLanguage(*app, code);
        Run([&](Dialog* d) {
            const std::string faults = widget_fit::report(d);
            EXPECT_TRUE(faults.empty()) << platform::toUtf8(code) << ": " << faults;
        });
    }
}

} // namespace
