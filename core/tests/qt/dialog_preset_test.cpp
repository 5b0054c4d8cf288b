// Tests of the preset dialog: the axes in use shown, their values read back, the compensation warning.
#include "core/dialog_preset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>

#include "core/counter_preset.h"
#include "testing/window_shots.h"

namespace {

TEST(DialogPreset, ShowsTheUsedAxesAndReadsThemBack)
{
    CDialogPreset dialog(nullptr, false);
    for (int k = 0; k < 6; ++k) {
        dialog.used[k] = k < 3;
        dialog.values[k] = 10.0 * (k + 1);
    }
    dialog.prepare();
    window_shots::save(&dialog, QStringLiteral("machine-preset"));
    const char* const editIds[6] = {"1009", "1011", "1014", "1021", "1023", "1026"};
    for (int k = 0; k < 6; ++k) {
        auto* edit = dialog.findChild<QLineEdit*>(editIds[k]);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->isHidden(), k >= 3) << k;
    }
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1009")->text(), QString("10.0000"));
    EXPECT_TRUE(dialog.findChild<QLabel*>("16054")->isHidden());
    dialog.findChild<QLineEdit*>("1011")->setText("");
    dialog.findChild<QLineEdit*>("1014")->setText("-2.5");
    QMetaObject::invokeMethod(&dialog, "accept");
    EXPECT_EQ(dialog.values[0], 10.0);
    EXPECT_EQ(dialog.values[1], 0.0); // an empty edit reads as 0
    EXPECT_EQ(dialog.values[2], -2.5);
    EXPECT_EQ(dialog.values[3], 40.0); // unused axes keep their values
}

TEST(DialogPreset, WarningOnlyWithAxisCompensation)
{
    CDialogPreset dialog(nullptr, true);
    dialog.prepare();
    EXPECT_FALSE(dialog.findChild<QLabel*>("16054")->isHidden());
}

// The dialog that a counter machine's acquisition start shows: modal, answered here by typing and OK.
TEST(DialogPreset, ShownModallyGivesBackWhatWasTyped)
{
    core::PresetRequest request;
    request.used[0] = request.used[1] = true;
    request.values[0] = 3.0;
    request.values[1] = 4.0;
    request.values[3] = 9.0;
    int notAWidget = 0; // a host handle that is no widget of ours must not become the parent
    bool seen = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CDialogPreset*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("1009")->text(), QString("3.0000"));
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("1021")->isHidden());
        dialog->findChild<QLineEdit*>("1009")->setText("12.5");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answer.start(10);
    EXPECT_TRUE(core::showPresetDialog(&notAWidget, request));
    EXPECT_TRUE(seen);
    EXPECT_EQ(request.values[0], 12.5);
    EXPECT_EQ(request.values[1], 4.0);
    EXPECT_EQ(request.values[3], 9.0);
}

TEST(DialogPreset, UnattendedProcessDeclinesWithoutAWindow)
{
    ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    core::PresetRequest request;
    request.used[0] = true;
    request.values[0] = 3.0;
    bool opened = false;
    QTimer watchdog; // should a dialog open after all, close it so the test fails instead of hanging
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    watchdog.start(50);
    EXPECT_FALSE(core::runPresetDialog(nullptr, request));
    EXPECT_FALSE(opened);
    ::unsetenv("QUENDA_MESSAGE_BOXES");
    EXPECT_EQ(request.values[0], 3.0);
}

} // namespace
