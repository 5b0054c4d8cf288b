// QuendaTrackmate's sheet on the display: its pages and ids, the simulated tracker through the windows, closing.
#include "tracker/app/trackmate_app.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/qt/message_window.h"
#include "platform/qt/ui_translation.h"
#include "tracker/api_tracker_dlg.h"
#include "tracker/app/property_sheet.h"
#include "tracker/main_dlg.h"
#include "testing/widget_fit.h"
#include "tracker/tests/trackmate_fixture.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Drives the whole program through its sheet, without any device. The fixture writes a settings
// file that selects the simulated tracker; each test builds a CApiTrackerApp from it, finds
// controls by numeric id and checks their texts, their layout or the way the sheet closes. Build
// reads the locale, so a test that wants another language sets LC_ALL before calling it. Where a
// message box may open, a ScopedMessageBoxAnswer stands ready first to answer it, and its count
// and last text show what was asked.
class TrackmateWindow : public trackmate_test::DataFolder {
protected:
    void SetUp() override
    {
        DataFolder::SetUp();
        // The program speaks the locale's language: English unless a test chooses another.
        ::setenv("LC_ALL", "C", 1);
        // The program's settings: the simulated tracker.
        settings_ = (folder_ / "QuendaTrackmate.ini").string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before an app reads it. The address comes back in the tracker page's control 1233.
        std::ofstream(settings_) << "[Tracker]\nSimulated=1\nAddress=10.0.0.7\n";
    }
    template <typename W>
    W* control(QWidget* page, int id)
    {
        // A control's id, in decimal, is its object name. The result is null both when the id is
        // missing and when the control is not a W, so a wrong W looks like a missing control.
        return page->findChild<W*>(QString::number(id));
    }
    void TearDown() override
    {
        ::setenv("LC_ALL", "C", 1);
        // Build selects the language for the process, not for one app, so restoring LC_ALL alone
        // would leave Japanese or German selected.
        platform::selectUiLanguage("US");
        DataFolder::TearDown();
    }
    std::string settings_;
};

// Started under a German or a Japanese locale, the sheet's tab and its Close button, the arm page's buttons
// (one from the page's logic) and the About page's group speak that language.
TEST_F(TrackmateWindow, TheLocalesLanguageIsTheSheetsLanguage)
{
    const struct {
        const char* locale;
        const char* about;
        const char* connectArm;
        const char* properties;
        const char* instructions;
        const char* close;
    } cases[] = {
        {"de_DE.UTF-8", "Info", "Arm verbinden", "Arm-Eigenschaften", "Anleitung", "Schließen"},
        {"ja_JP.UTF-8", "バージョン情報", "アームに接続", "アームのプロパティ", "手順", "閉じる"},
        {"C", "About", "Connect Arm", "Arm Properties", "Instructions", "Close"},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        // A fresh app for each row, made after LC_ALL is set: texts are translated while the
        // widgets are built.
        CApiTrackerApp app(u"/some/arm.tab", platform::fromUtf8(settings_));
        app.Build();
        QTabWidget* tabs = app.Sheet()->Tabs();
        EXPECT_EQ(tabs->tabText(0).toStdString(), c.about);
        EXPECT_EQ(app.Sheet()->CloseButton()->text().toStdString(), c.close);
        EXPECT_EQ(tabs->tabText(1), "QuendaArm") << "a page's name stays";
        QWidget* armPage = tabs->widget(1);
        EXPECT_EQ(control<QPushButton>(armPage, 1222)->text().toStdString(), c.connectArm);
        EXPECT_EQ(control<QPushButton>(armPage, 1224)->text().toStdString(), c.properties);
        // The group is found by its title among all the groups of the About page, so its position
        // there does not matter.
        bool found = false;
        for (QGroupBox* g : tabs->widget(0)->findChildren<QGroupBox*>())
            found = found || g->title().toStdString() == c.instructions;
        EXPECT_TRUE(found) << c.locale;
        // Run per language because a translated text can be longer than the English one its
        // control has room for; an empty report means that everything fits.
        const std::string faults = widget_fit::report(app.Sheet());
        EXPECT_TRUE(faults.empty()) << c.locale << ": " << faults;
    }
}

TEST_F(TrackmateWindow, FourPagesWithoutButtonsAndCloseRunsTheSequence)
{
    CApiTrackerApp app(u"/some/arm.tab", platform::fromUtf8(settings_));
    app.Build();
    CQD_PropertySheet* sheet = app.Sheet();
    EXPECT_EQ(sheet->windowTitle(), "Quenda Trackmate");
    EXPECT_FALSE(sheet->windowIcon().isNull()) << "the program's icon";
    QTabWidget* tabs = sheet->Tabs();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "About");
    EXPECT_EQ(tabs->tabText(1), "QuendaArm");
    EXPECT_EQ(tabs->tabText(2), "API-Tracker");
    EXPECT_EQ(tabs->tabText(3), "Transform");
    EXPECT_TRUE(sheet->findChildren<QDialogButtonBox*>().isEmpty());
    QWidget* armPage = tabs->widget(1);
    // Asserted, not expected: a null button would be dereferenced by the lines that follow.
    ASSERT_TRUE(control<QPushButton>(armPage, 1222));
    EXPECT_FALSE(control<QPushButton>(armPage, 1223)->isEnabled()) << "Probes only while connected";
    sheet->show();
    window_shots::save(sheet, QStringLiteral("trackmate"));

    // The tracker page through its window: connect, home, the camera's collection.
    platform::ScopedMessageBoxAnswer answers(platform::IDOK);
    QWidget* trackerPage = tabs->widget(2);
    EXPECT_EQ(control<QLineEdit>(trackerPage, 1233)->text(), "10.0.0.7");
    // The click only starts the connection. The caption changes once messages have been pumped,
    // hence the wait on the text and not a check right after the click.
    control<QPushButton>(trackerPage, 2001)->click();
    ASSERT_TRUE(platform::pumpMessagesUntil(
        [&] { return control<QPushButton>(trackerPage, 2001)->text() == "Disconnect Tracker"; }, 20000));
    control<QPushButton>(trackerPage, 2002)->click();
    // The message box marks the end of the measurement, so the cell is read only after one has
    // been counted.
    ASSERT_TRUE(platform::pumpMessagesUntil([&] { return answers.count() > 0; }, 20000));
    EXPECT_FALSE(control<QLineEdit>(trackerPage, 1239)->text().isEmpty());
    // A precondition of the next step: with an unmodified record, closing would not ask and Cancel
    // would have nothing to stop.
    ASSERT_TRUE(app.About()->IsModified());

    // Closing asks to save; Cancel keeps the sheet and the tracker.
    answers.setAnswer(platform::IDCANCEL);
    // close() returns false because closeEvent ignores the event when the close sequence refuses.
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(answers.lastText().starts_with(u"Modifications have not been saved"));
    EXPECT_TRUE(app.TrackerDlg()->HasWorker());
    answers.setAnswer(platform::IDNO);
    // No drops the changes but lets the sequence go on to disconnect the tracker, so the worker is
    // gone afterwards.
    EXPECT_TRUE(sheet->close());
    EXPECT_FALSE(app.TrackerDlg()->HasWorker());
}

TEST_F(TrackmateWindow, ShowingTheTransformPageComputes)
{
    CApiTrackerApp app(u"", platform::fromUtf8(settings_));
    app.Build();
    app.Sheet()->show();
    // The sheet is already shown, so selecting the tab sends the page its show event, which starts
    // the computation. With no arm path and no measurement there are 0 points, below the 3 needed.
    app.Sheet()->Tabs()->setCurrentIndex(3);
    QWidget* page = app.Sheet()->Tabs()->widget(3);
    // Looked up as a plain QWidget and read through its "text" property, so the check does not
    // depend on the control's class.
    EXPECT_EQ(page->findChild<QWidget*>("1251")->property("text").toString(),
              "Not enough tracker points. Only 0 were found while at least 3 are needed.");
    EXPECT_TRUE(control<QLineEdit>(page, 1325)->text().isEmpty());
    platform::ScopedMessageBoxAnswer answers(platform::IDNO);
    EXPECT_TRUE(app.Sheet()->close());
    EXPECT_EQ(answers.count(), 0u) << "nothing changed";
}

// Every page as a technician sees it: the texts fit, nothing leaves its page or stands over another.
TEST_F(TrackmateWindow, EveryPageFits)
{
    // Text widths depend on the font resolution, so the fit is worth checking only at the one
    // asked for.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    CApiTrackerApp app(u"/some/arm.tab", platform::fromUtf8(settings_));
    app.Build();
    CQD_PropertySheet* sheet = app.Sheet();
    // The coordinate cells at their widest value.
    for (QLineEdit* cell : sheet->findChildren<QLineEdit*>())
        if (cell->isReadOnly() && cell->objectName() != QStringLiteral("1225"))
            cell->setText(QStringLiteral("-80000.000000000"));
    for (int page = 0; page < sheet->Tabs()->count(); ++page) {
        // A tab widget shows one page at a time, so each page is made current before it is
        // examined.
        sheet->Tabs()->setCurrentIndex(page);
        const std::string faults = widget_fit::report(sheet);
        EXPECT_TRUE(faults.empty()) << sheet->Tabs()->tabText(page).toStdString() << ":\n" << faults;
    }
    // The window is filled by its pages, not stretched past them.
    int widest = 0;
    for (int page = 0; page < sheet->Tabs()->count(); ++page)
        widest = std::max(widest, sheet->Tabs()->widget(page)->sizeHint().width());
    // The 80 leaves room for the frame around the pages: with a widest page of 600, the sheet may
    // be up to 680 wide.
    EXPECT_LE(sheet->width(), widest + 80);
    platform::ScopedMessageBoxAnswer answers(platform::IDNO);
    EXPECT_TRUE(sheet->close());
}

// Close runs the close sequence: Cancel to the save question keeps the sheet and what is connected.
TEST_F(TrackmateWindow, CloseButtonRunsTheCloseSequence)
{
    CApiTrackerApp app(u"/some/arm.tab", platform::fromUtf8(settings_));
    app.Build();
    CQD_PropertySheet* sheet = app.Sheet();
    sheet->show();
    ASSERT_NE(sheet->CloseButton(), nullptr);
    EXPECT_EQ(sheet->CloseButton()->text(), "Close");
    // Marks the record as changed directly, so the save question appears without connecting a
    // device.
    app.About()->SetModified();
    platform::ScopedMessageBoxAnswer answers(platform::IDCANCEL);
    sheet->CloseButton()->click();
    EXPECT_TRUE(answers.lastText().starts_with(u"Modifications have not been saved"));
    EXPECT_TRUE(sheet->isVisible());
    answers.setAnswer(platform::IDNO);
    sheet->CloseButton()->click();
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
