// The wizard's dialogs in process against armsim: the acquisition by the arm's buttons, the about box's
// language, the autodetect window's countdown.
#include "torvik/wizard/app/language_catalogue.h"
#include "torvik/wizard/app/acquisition_dialog.h"
#include "torvik/wizard/app/main_dialog.h"
#include "torvik/wizard/app/probe_dialog.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "answering_prompts.h"

#include "torvik/link/arm_status.h"
#include "torvik/wizard/model/tests/wizard_arm_fixture.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWizard>

#include <functional>
#include <utility>
#include <vector>
#include <QDialogButtonBox>

namespace torvik::wizard {
namespace {


// The tests build the wizard's dialogs in process and call their handlers (Tick, OnNext, OnAdd)
// directly, then read the widgets, which are found by number or by object name. Functions that run
// a modal dialog block until it closes, so those tests queue a zero-delay timer first; it fires
// inside the dialog's own event loop, inspects it and closes it. File dialogs are answered by
// prompts, and the simulated arm comes from the base fixture.
class DialogsTest : public test::WizardArmFixture {
protected:
    void SetUp() override
    {
        WizardArmFixture::SetUp();
        installLanguageCatalogue();
        setWizardPrompts(&prompts);
    }
    void TearDown() override
    {
        // The registered prompts are a member of this fixture, so the pointer is withdrawn before
        // the object is destroyed; otherwise it would dangle into the next test.
        setWizardPrompts(nullptr);
        WizardArmFixture::TearDown();
    }
    // Its save and open paths start empty, which answers a file dialog as a cancel until a test
    // sets one.
    test::AnsweringPrompts prompts;
};

// The button byte is active low: 0xFF is no button, 0xFE clears bit 0 for the first button and
// 0xFD clears bit 1 for the second. A point is taken when a button goes down, not while it stays
// down.
TEST_F(DialogsTest, AcquisitionTakesAPointPerPressAndRemovesWithTheSecondButton)
{
    connect();
    CAcquisizione dialog(nullptr, nullptr, false);
    press(0xFF);
    dialog.Tick(); // released: the program-wide edge starts clear
    // Traced: FE takes point 1, the second FE is the same press, FF releases, FE takes point 2 and
    // FF releases again, so five ticks leave two points.
    for (uint8_t b : {0xFE, 0xFE, 0xFF, 0xFE, 0xFF}) { // held counts once, then a second press
        press(b);
        dialog.Tick();
    }
    EXPECT_EQ(dialog.acquisition().pointCount(), 2);
    window_shots::save(&dialog, QStringLiteral("torvik-wizard-acquisition"));
    EXPECT_EQ(dialog.list()->count(), 2);
    EXPECT_TRUE(dialog.list()->item(0)->text().startsWith(QStringLiteral("1:  ")));
    // Both points were taken at the same position, so their spread is zero.
    EXPECT_EQ(dialog.statistic(0), QStringLiteral("0.000")) << "the arm did not move";
    // The second button goes down with two points taken; one goes, both from the acquisition and
    // from the visible list.
    press(0xFD);
    dialog.Tick();
    EXPECT_EQ(dialog.acquisition().pointCount(), 1);
    EXPECT_EQ(dialog.list()->count(), 1);
    // The button state outlives this dialog, so it is left released for whoever polls next.
    press(0xFF);
    dialog.Tick();

    // The save is offered with the proposed name; a cancel keeps the points and offers it again.
    dialog.OnNext();
    // prompts.save is still empty, so this OnNext met a cancel. The size is asserted because the
    // next lines index the first proposal.
    ASSERT_EQ(prompts.proposals.size(), 1u);
    EXPECT_TRUE(prompts.proposals[0].startsWith(QStringLiteral("Torvik-4711_")) ||
                prompts.proposals[0].startsWith(QStringLiteral("VANTOR-4711_")));
    EXPECT_TRUE(prompts.proposals[0].endsWith(QStringLiteral("[point]")));
    EXPECT_EQ(dialog.acquisition().pointCount(), 1);
    // With a path to give back, the same handler now writes the report and closes the dialog as
    // accepted.
    prompts.save = QString::fromStdString(path("points.rep"));
    dialog.OnNext();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CalibrationReport report;
    ASSERT_EQ(ReadCalibrationReport(path("points.rep"), report), kRepRead);
    // Read back from disk, the first zone holds the single point that was left after the removal,
    // so removed points do not reach the file.
    EXPECT_EQ((*report.zones)[0].count, 1);
}

// The third constructor argument selects the ball bar. Polling already runs once the dialog is
// built, and a single failed tick has to stop it.
TEST_F(DialogsTest, AcquisitionStopsOnACommunicationFailure)
{
    connect();
    CAcquisizione dialog(nullptr, nullptr, true);
    ASSERT_TRUE(dialog.polling());
    // The arm vanishes from the simulated bus between two polls, so the next Tick is the first to
    // fail.
    bus.unplug(0);
    dialog.Tick();
    EXPECT_FALSE(dialog.polling());
    ASSERT_GE(dialog.list()->count(), 1);
    // The failure is told in the dialog's own list, as a row that is also made the current one.
    EXPECT_EQ(dialog.list()->currentItem()->text(), QStringLiteral("_COMMUNICATION ERROR"));
}

// The point and ball-bar acquisitions and the probe management as a technician sees them, in each
// language: every text fits.
TEST_F(DialogsTest, DialogsFit)
{
    // Text widths depend on the font resolution. If it is not the one asked for, the reports below
    // would measure the wrong sizes, so the test ends here.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    connect();
    loadArm(1);
    for (int language = 0; language < kLanguageCount; ++language) {
        SetLanguageOffset(language);
        for (bool ballBar : {false, true}) {
            // The dialogs are built after the language is set, inside the loop, so that their
            // layout is made for that language's texts. The report is a text that stays empty when
            // nothing is cut off.
            CAcquisizione dialog(nullptr, nullptr, ballBar);
            const std::string faults = widget_fit::report(&dialog);
            EXPECT_TRUE(faults.empty()) << (ballBar ? "ball bar" : "points") << " [" << language << "]:\n" << faults;
        }
        tastatoriModal probes(nullptr, false, nullptr);
        const std::string faults = widget_fit::report(&probes);
        EXPECT_TRUE(faults.empty()) << "probes [" << language << "]:\n" << faults;
    }
    // The language is program-wide and outlasts the dialogs, so English is put back for the tests
    // that follow.
    SetLanguageOffset(kLanguageEnglish);
}

TEST_F(DialogsTest, AboutBoxCaptionFollowsTheLanguage)
{
    SetLanguageOffset(kLanguageItalian);
    QString caption, version;
    // Queued before the blocking call, this runs once the box's modal loop is turning. The
    // captured locals stay valid because runAboutBox returns before they go out of scope.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        // The texts are copied while the box is open, since it can be gone by the time runAboutBox
        // returns.
        caption = about->windowTitle();
        version = about->findChild<QLabel*>(QStringLiteral("1046"))->text();
        window_shots::save(about, QStringLiteral("torvik-wizard-about"));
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
    // The settings must name the TAB file before the main dialog is built below. The autodetect
    // window is obtained from that dialog, which therefore has to stay alive throughout.
    ProfileWriteString(u"TAB", u"Name", platform::fromUtf8(tabPath()), kWizardSettingsStore);
    CTorvikWIZARDDlg main;
    CAutodetectDialog* window = main.autodetectWindow();
    ASSERT_NE(window, nullptr);
    QWidget* w = autodetectWidget(window);
    auto* status = w->findChild<QLabel*>(QStringLiteral("1065"));
    QPushButton* ok = w->findChild<QPushButton*>();
    // A probe id is present from the start, yet with five seconds left the window must still say
    // that it is detecting: the countdown decides, not the id.
    GetArmStatus()->probeId = 11;
    showAutodetectState(window, 1, 5);
    EXPECT_EQ(status->text(), QStringLiteral("_detecting..."));
    EXPECT_FALSE(ok->isEnabled());
    auto* detecting = w->findChild<QLabel*>(QStringLiteral("1058"));
    auto* detected = w->findChild<QLabel*>(QStringLiteral("1059"));
    ASSERT_TRUE(detecting && detected);
    EXPECT_FALSE(detecting->pixmap().isNull());
    EXPECT_FALSE(detected->pixmap().isNull());
    // isVisibleTo asks whether the picture itself is hidden, whatever the state of the window
    // around it.
    EXPECT_TRUE(detecting->isVisibleTo(w));
    EXPECT_FALSE(detected->isVisibleTo(w));
    window_shots::save(w, QStringLiteral("torvik-wizard-autodetect"));
    GetArmStatus()->probeId = 2;
    // From 5 to 3 seconds left is the two-second wait: the pictures change places, the probe is
    // named, and the OK button is enabled and carries the seconds that remain.
    showAutodetectState(window, 1, 3); // two whole seconds into the wait
    EXPECT_FALSE(detecting->isVisibleTo(w));
    EXPECT_TRUE(detected->isVisibleTo(w));
    EXPECT_EQ(status->text(), QStringLiteral("Probe 2  (stylus 2)"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK (3)"));
    EXPECT_TRUE(ok->isEnabled());
    // Id 0 is named as the factory calibration and gets no stylus number.
    GetArmStatus()->probeId = 0;
    showAutodetectState(window, 1, 1);
    EXPECT_EQ(status->text(), QStringLiteral("Probe 0  (Factory calibration)"));
}

TEST_F(DialogsTest, ProbeDialogAddsAProfileWithoutCalibrationAndAppliesIt)
{
    loadArm(1);
    std::vector<std::u16string> asked;
    // Answers Yes to whatever is asked and keeps the texts, so a second, unexpected question would
    // show in the count below.
    platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        asked.push_back(r.text);
        return platform::IDYES;
    });
    tastatoriModal dialog(nullptr, false, nullptr);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("1104"));
    window_shots::save(&dialog, QStringLiteral("torvik-wizard-probes"));
    // The list holds the factory entry and the arm's one profile; a profile's place in it is
    // therefore its record index plus one.
    EXPECT_EQ(combo->count(), 2);
    dialog.OnAdd();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1109"))->text(), QStringLiteral("probe 2"));
    dialog.findChild<QLineEdit*>(QStringLiteral("1112"))->setText(QStringLiteral("3,5")); // either separator
    dialog.findChild<QRadioButton*>(QStringLiteral("1116"))->setChecked(true);
    dialog.OnSave();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"Save the probe without calibration?");
    EXPECT_EQ(GetFactoryArmRecord().profileCount, 2);
    // The field takes a diameter and the record keeps a radius: 3.5 / 2 = 1.75. The new profile is
    // record 1, the second one, and so entry 2 of the list.
    EXPECT_FLOAT_EQ(GetProbeProfileRecord(1)->probeRadius, 1.75f);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 2);
    // Saving only stores the profile. Accepting the dialog makes the selected entry the arm's
    // current probe.
    dialog.accept();
    EXPECT_EQ(GetArmStatus()->currentProbe, 2);
    EXPECT_EQ(GetArmStatus()->frozen, 0);
}

TEST_F(DialogsTest, ManualStylusLengthWritesTheNewFile)
{
    loadArm(0);
    // The path is set beforehand because the dialog asks for it while runStylusLength is still
    // blocking.
    prompts.save = QString::fromStdString(path("m8.tab"));
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* stylus = dialog->findChild<QLabel*>(QStringLiteral("stylus"));
        ASSERT_NE(stylus, nullptr);
        ASSERT_FALSE(stylus->pixmap().isNull());
        // A pixmap's cache key identifies its content, so a different key after the radio button
        // changes shows that another picture was set.
        const qint64 m4 = stylus->pixmap().cacheKey();
        window_shots::save(dialog, QStringLiteral("torvik-wizard-stylus-length"));
        dialog->findChild<QRadioButton*>(QStringLiteral("1046"))->setChecked(true);
        EXPECT_NE(stylus->pixmap().cacheKey(), m4) << "the M8 stylus has its own picture";
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("1043"))->setValue(50);
        dialog->findChild<QDialogButtonBox*>()->buttons().front()->click();
    });
    std::u16string written;
    ASSERT_TRUE(runStylusLength(nullptr, written));
    EXPECT_EQ(written, platform::fromUtf8(path("m8.tab")));
    ArmRecord r;
    ASSERT_TRUE(readTabHead(path("m8.tab"), r));
    // The comparison is with the record in memory: entering 50 gives the new file a value 5 above
    // it. The active arm thus keeps its own value; were it changed too, the difference would be 0.
    EXPECT_FLOAT_EQ(r.kinematics[41], GetActiveArmRecord().kinematics[41] + 5);
}

// The stylus wizard's pages show their picture in frame 1104 (the stylus on the plane, the arm at rest); the
// confirmation page has none.
TEST_F(DialogsTest, StylusWizardPagesShowTheirPictures)
{
    loadArm(0);
    std::vector<bool> pictured;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        for (int id : sheet->pageIds()) {
            // A page without the frame and a page with an empty frame both count as having no
            // picture.
            auto* frame = sheet->page(id)->findChild<QLabel*>(QStringLiteral("1104"));
            pictured.push_back(frame && !frame->pixmap().isNull());
        }
        window_shots::save(sheet, QStringLiteral("torvik-wizard-stylus-wizard"));
        sheet->reject();
    });
    runStylusWizard(nullptr, QStringLiteral("Stylus"));
    // The confirmation page comes last. At least three entries mean that back() exists and that
    // two or more pictured pages remain once it is taken off.
    ASSERT_GE(pictured.size(), 3u);
    EXPECT_FALSE(pictured.back());
    pictured.pop_back();
    for (size_t i = 0; i < pictured.size(); ++i)
        EXPECT_TRUE(pictured[i]) << "page " << i + 1;
}

// The reference-mark dialog's dots, icons 1022 to 1029: green dots, each hidden until its joint's mark is passed.
TEST_F(DialogsTest, ReferenceMarkDotsWaitForTheirMarks)
{
    loadArm(0);
    int dots = 0, shown = 0;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 8; ++i) {
            auto* dot = dialog->findChild<QLabel*>(QString::number(1022 + i));
            // A missing dot adds nothing, so a total of 8 proves that each one exists and has its
            // picture. Visibility is counted apart, because a hidden dot still has its pixmap.
            dots += dot && !dot->pixmap().isNull();
            shown += dot && dot->isVisibleTo(dialog);
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    runReferenceMarks(nullptr, ReferenceMarkRequest{});
    EXPECT_EQ(dots, 8);
    EXPECT_EQ(shown, 0) << "no mark passed yet";
}

// The about box and the set-up dialogs as a technician sees them in each of the wizard's languages: every
// text fits and no control leaves its place (the stylus wizard on its first page).
TEST_F(DialogsTest, SetUpDialogsFitInEveryLanguage)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    loadArm(0);
    // Each entry pairs a name for the failure message with a call that opens one dialog and blocks
    // until it is closed.
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs{
        {"about", [] { runAboutBox(nullptr); }},
        {"TAB information", [] { runTabInfo(nullptr); }},
        {"temperature", [] { runTemperature(nullptr, 20); }},
        {"reference marks", [] { runReferenceMarks(nullptr, ReferenceMarkRequest{}); }},
        {"reference frame", [] { runFramePoints(nullptr, 0); }},
        {"rotary table", [] { runFramePoints(nullptr, 1); }},
        {"stylus length",
         [] {
             std::u16string written;
             runStylusLength(nullptr, written);
         }},
        {"stylus wizard", [] { runStylusWizard(nullptr, QStringLiteral("Stylus")); }},
    };
    for (int language = 0; language < kLanguageCount; ++language) {
        SetLanguageOffset(language);
        for (const auto& [name, run] : dialogs) {
            // The checker must exist before run() opens the dialog, as control comes back only
            // after it has closed. seen is tested as well as faults, because a dialog that never
            // opened would leave faults empty too.
            widget_fit::NextModal check;
            run();
            EXPECT_TRUE(check.seen) << name << " [" << language << "]";
            EXPECT_TRUE(check.faults.empty()) << name << " [" << language << "]:\n" << check.faults;
        }
    }
    SetLanguageOffset(kLanguageEnglish);
}

} // namespace
} // namespace torvik::wizard
