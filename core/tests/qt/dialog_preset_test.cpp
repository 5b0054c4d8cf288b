// Tests of the preset dialog: the axes in use shown, their values read back, the compensation warning.
#include "core/dialog_preset.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

namespace {

TEST(DialogPreset, ShowsTheUsedAxesAndReadsThemBack)
{
    CDialogPreset dialog(nullptr, false);
    for (int k = 0; k < 6; ++k) {
        dialog.used[k] = k < 3;
        dialog.values[k] = 10.0 * (k + 1);
    }
    dialog.prepare();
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

} // namespace
