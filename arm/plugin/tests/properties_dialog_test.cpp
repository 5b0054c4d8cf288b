// The arm plug-in's properties dialog: its initialisation, what OK takes, and the settings it stores.
#include "arm/plugin/dialog_arm_properties.h"
#include "arm/plugin/quenda_arm_app.h"
#include "framework/config/arm_settings.h"
#include "platform/qt/ui_translation.h"
#include "testing/private_registry.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// In the interface language the host chose: caption, the three-button box, a choice and Cancel, all fitting.
TEST(ArmProperties, InTheInterfaceLanguage)
{
    // The expected texts are UTF-8 literals and are compared through toStdString(), which also
    // yields UTF-8, so the Japanese row needs no conversion.
    const struct {
        const char* code;
        const char* caption;
        const char* three;
        const char* mouse;
        const char* cancel;
    } cases[] = {
        {"DE", "Eigenschaften des Quenda-Arms...", "Torvik-Arm mit drei Tasten verwenden", "Maussteuerung",
         "Abbrechen"},
        {"JP", "Quenda アームのプロパティ...", "三ボタンの Torvik アームを使用", "マウス操作", "キャンセル"},
        {"US", "Quenda Arm properties...", "Use three-button Torvik arm", "Mouse control", "Cancel"},
    };
    for (const auto& c : cases) {
        // The language is chosen before the dialog is built, because its texts are read right
        // after construction. A failed choice stops the test, as the checks would then run against
        // another language's texts.
        ASSERT_TRUE(platform::selectUiLanguage(c.code));
        CQD_DialogArmProperties dialog(nullptr, false);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog.threeButtonsBox()->text().toStdString(), c.three);
        // The entry is fetched by position, so this also fixes mouse control at index 1 of the
        // long-press list.
        EXPECT_EQ(dialog.longPressList()->itemText(1).toStdString(), c.mouse);
        EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text().toStdString(),
                  c.cancel);
        // Qt settles a window's layout when it is shown, so the sizes are only measured after this
        // call.
        dialog.show();
        const std::string faults = widget_fit::report(&dialog);
        EXPECT_TRUE(faults.empty()) << c.code << ": " << faults;
    }
}

TEST(ArmProperties, InitialisationAndWhatOkTakes)
{
    CQD_DialogArmProperties dialog(nullptr, false);
    // A stored port that the list does not offer must not leave the list blank: after initialise()
    // it shows "USB".
    dialog.m_Port = "com9"; // not in the list
    dialog.m_LongPress = 2;
    dialog.m_ThreeButtons = true;
    // initialise() carries the members into the controls, so they are set first. It is called
    // again below to show that a second call picks up a changed m_Port.
    dialog.initialise();
    EXPECT_FALSE(dialog.windowIcon().isNull());
    window_shots::save(&dialog, QStringLiteral("arm-properties"));
    EXPECT_EQ(dialog.portList()->currentText(), "USB");
    EXPECT_EQ(dialog.longPressList()->currentIndex(), 2);
    EXPECT_TRUE(dialog.threeButtonsBox()->isChecked());
    EXPECT_FALSE(dialog.okButton()->isEnabled()) << "no calibration file yet";
    // isHidden() tells that the button itself was hidden, as asked by the constructor's false.
    // isVisible() would also be false merely because the dialog is not on screen.
    EXPECT_TRUE(dialog.trackerButton()->isHidden());
    dialog.m_Port = "com3";
    dialog.initialise();
    EXPECT_EQ(dialog.portList()->currentText(), "COM3") << "compared without regard to case";
    // Choosing a file is what enables OK; the space in the name checks that the path comes back
    // whole.
    dialog.choose("/data/arm 4711.tab");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.longPressList()->setCurrentIndex(0);
    dialog.threeButtonsBox()->setChecked(false);
    // accept() carries the controls back into the members. The port returns in the list's
    // spelling, so "com3" set above ends as "COM3".
    dialog.accept();
    EXPECT_EQ(dialog.m_CalibrationPath, "/data/arm 4711.tab");
    EXPECT_EQ(dialog.m_Port, "COM3");
    EXPECT_EQ(dialog.m_LongPress, 0);
    EXPECT_FALSE(dialog.m_ThreeButtons);
}

TEST(ArmProperties, ConfirmedDialogStoresTheSettings)
{
    testing_support::PrivateRegistry registry; // the arm's settings below are this test's own
    QD_SetQuendaArmConfigCalibrationFile(CQD_String(u"/data/arm.tab"));
    QD_SetQuendaArmConfigPort(CQD_String(u"USB"));
    CQDQuendaArmApp app(u"/nonexistent/plugin/folder"); // no driver: the dialog needs none
    // PropertiesWindow() blocks while its modal dialog is open, so the user's part is queued
    // beforehand and runs from the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CQD_DialogArmProperties*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->calibrationEdit()->text(), "/data/arm.tab");
        dialog->portList()->setCurrentText("COM2");
        dialog->threeButtonsBox()->setChecked(true);
        dialog->accept();
    });
    app.PropertiesWindow(nullptr);
    EXPECT_EQ(QD_GetQuendaArmConfigPort(), u"COM2");
    // The ticked box is stored as a number of buttons, 3, and not as a flag.
    EXPECT_EQ(QD_GetQuendaArmConfigNbButtons(), 3u);
}

// The dialog as a technician sees it, with and without the tracker button and a long calibration path:
// every text fits and no control leaves its place.
TEST(ArmProperties, DialogFitsInEveryLanguage)
{
    // The fit is judged from text sizes, so a run at another font resolution than the one asked
    // for would prove nothing and stops here.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    EXPECT_TRUE(widget_fit::inEveryLanguage([](std::string_view code) {
        for (bool tracker : {false, true}) {
            CQD_DialogArmProperties dialog(nullptr, tracker);
            // The members are filled before initialise(), so that the long path and the longest
            // choice are in the controls when the fit is measured.
            dialog.m_CalibrationPath = "/home/technician/.local/share/Quenda Technologies/Calibration/arm 4711.tab";
            dialog.m_LongPress = 2; // the longest choice shown
            dialog.initialise();
            const std::string faults = widget_fit::report(&dialog);
            EXPECT_TRUE(faults.empty()) << "tracker " << tracker << " [" << code << "]:\n" << faults;
        }
    }));
}

} // namespace
