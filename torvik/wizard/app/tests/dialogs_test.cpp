// The wizard's dialogs in process against armsim: the acquisition by the arm's buttons, the about box's
// language, the autodetect window's countdown.
#include "torvik/wizard/app/acquisition_dialog.h"
#include "torvik/wizard/app/main_dialog.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "answering_prompts.h"

#include "torvik/link/arm_status.h"
#include "torvik/wizard/model/tests/wizard_arm_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace torvik::wizard {
namespace {


class DialogsTest : public test::WizardArmFixture {
protected:
    void SetUp() override
    {
        WizardArmFixture::SetUp();
        setWizardPrompts(&prompts);
    }
    void TearDown() override
    {
        setWizardPrompts(nullptr);
        WizardArmFixture::TearDown();
    }
    test::AnsweringPrompts prompts;
};

TEST_F(DialogsTest, AcquisitionTakesAPointPerPressAndRemovesWithTheSecondButton)
{
    connect();
    CAcquisizione dialog(nullptr, nullptr, false);
    press(0xFF);
    dialog.Tick(); // released: the program-wide edge starts clear
    for (uint8_t b : {0xFE, 0xFE, 0xFF, 0xFE, 0xFF}) { // held counts once, then a second press
        press(b);
        dialog.Tick();
    }
    EXPECT_EQ(dialog.acquisition().pointCount(), 2);
    EXPECT_EQ(dialog.list()->count(), 2);
    EXPECT_TRUE(dialog.list()->item(0)->text().startsWith(QStringLiteral("1:  ")));
    EXPECT_EQ(dialog.statistic(0), QStringLiteral("0.000")) << "the arm did not move";
    press(0xFD);
    dialog.Tick();
    EXPECT_EQ(dialog.acquisition().pointCount(), 1);
    EXPECT_EQ(dialog.list()->count(), 1);
    press(0xFF);
    dialog.Tick();

    // The save is offered with the proposed name; a cancel keeps the points and offers it again.
    dialog.OnNext();
    ASSERT_EQ(prompts.proposals.size(), 1u);
    EXPECT_TRUE(prompts.proposals[0].startsWith(QStringLiteral("Torvik-4711_")) ||
                prompts.proposals[0].startsWith(QStringLiteral("VANTOR-4711_")));
    EXPECT_TRUE(prompts.proposals[0].endsWith(QStringLiteral("[point]")));
    EXPECT_EQ(dialog.acquisition().pointCount(), 1);
    prompts.save = QString::fromStdString(path("points.rep"));
    dialog.OnNext();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CalibrationReport report;
    ASSERT_EQ(ReadCalibrationReport(path("points.rep"), report), kRepRead);
    EXPECT_EQ((*report.zones)[0].count, 1);
}

TEST_F(DialogsTest, AcquisitionStopsOnACommunicationFailure)
{
    connect();
    CAcquisizione dialog(nullptr, nullptr, true);
    ASSERT_TRUE(dialog.polling());
    bus.unplug(0);
    dialog.Tick();
    EXPECT_FALSE(dialog.polling());
    ASSERT_GE(dialog.list()->count(), 1);
    EXPECT_EQ(dialog.list()->currentItem()->text(), QStringLiteral("_COMMUNICATION ERROR"));
}

TEST_F(DialogsTest, AboutBoxCaptionFollowsTheLanguage)
{
    SetLanguageOffset(kLanguageItalian);
    QString caption, version;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        version = about->findChild<QLabel*>(QStringLiteral("1046"))->text();
        static_cast<QDialog*>(about)->accept();
    });
    runAboutBox(nullptr);
    SetLanguageOffset(kLanguageEnglish);
    EXPECT_EQ(caption, QString::fromUtf8("Informazioni su QuendaArm WIZARD..."));
    EXPECT_EQ(version, QStringLiteral("4, 4, 6, 8"));
}

TEST_F(DialogsTest, AutodetectWindowCountsDownWithTheDetectedProbe)
{
    loadArm(3);
    ProfileWriteString(u"TAB", u"Name", platform::fromUtf8(tabPath()), kWizardSettingsStore);
    CTorvikWIZARDDlg main;
    CAutodetectDialog* window = main.autodetectWindow();
    ASSERT_NE(window, nullptr);
    QWidget* w = autodetectWidget(window);
    auto* status = w->findChild<QLabel*>(QStringLiteral("1065"));
    QPushButton* ok = w->findChild<QPushButton*>();
    GetArmStatus()->probeId = 11;
    showAutodetectState(window, 1, 5);
    EXPECT_EQ(status->text(), QStringLiteral("_detecting..."));
    EXPECT_FALSE(ok->isEnabled());
    GetArmStatus()->probeId = 2;
    showAutodetectState(window, 1, 3); // two whole seconds into the wait
    EXPECT_EQ(status->text(), QStringLiteral("Probe 2  (stylus 2)"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK (3)"));
    EXPECT_TRUE(ok->isEnabled());
    GetArmStatus()->probeId = 0;
    showAutodetectState(window, 1, 1);
    EXPECT_EQ(status->text(), QStringLiteral("Probe 0  (Factory calibration)"));
}

} // namespace
} // namespace torvik::wizard
