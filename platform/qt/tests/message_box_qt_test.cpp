// The Qt presenter: a real QMessageBox with the asked buttons, answered by clicking, from any thread.
#include "platform/qt/message_box_qt.h"

#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <atomic>
#include <thread>

using namespace platform;

namespace {

// Drives messageBox() through real QMessageBox widgets and checks both what was shown and what the
// call returned. The call blocks until it is answered, so the on-screen tests first start
// clickWhenShown(), whose timer fires while events are processed, copies the box's properties into
// a Seen and clicks a button. The fixture installs the Qt presenter with the mode variable
// cleared, then undoes both.
struct Seen {
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Returns the first message box on screen, or null. Hidden boxes are skipped, so one that is
// closed but not yet destroyed does not count.
QMessageBox* visibleBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Polls for the box on the application's thread and clicks `button` once it shows.
void clickWhenShown(QMessageBox::StandardButton button, Seen* seen)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, seen] {
        QMessageBox* box = visibleBox();
        if (!box)
            return;
        // Everything is copied before the click, because the click ends the box and it may not
        // exist afterwards.
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->buttons = box->standardButtons();
        seen->icon = box->icon();
        seen->onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Without a default button, Seen keeps NoButton.
        if (QPushButton* d = box->defaultButton())
            seen->defaultButton = box->standardButton(d);
        box->button(button)->click();
        // The timer is still emitting its signal here, so it must not be deleted directly.
        timer->deleteLater();
    });
    timer->start(10);
}

class QtMessageBox : public testing::Test {
protected:
    // The boxes on screen, whatever the run asks of the others.
    void SetUp() override
    {
        // Copied into a string, since the pointer from getenv may not survive the unsetenv below.
        if (const char* mode = std::getenv("QUENDA_MESSAGE_BOXES"))
            previousMode_ = mode;
        ::unsetenv("QUENDA_MESSAGE_BOXES");
        installQtMessageBoxPresenter();
    }
    void TearDown() override
    {
        setMessageBoxPresenter(nullptr);
        if (!previousMode_.empty())
            ::setenv("QUENDA_MESSAGE_BOXES", previousMode_.c_str(), 1);
    }
    std::string previousMode_;
};

} // namespace

TEST_F(QtMessageBox, ShowsButtonsIconAndAnswersTheClick)
{
    Seen seen;
    clickWhenShown(QMessageBox::No, &seen);
    const int answer = messageBox(nullptr, u"Are you sure you want to delete index %s?", u"Index",
                                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    EXPECT_EQ(answer, IDNO);
    // The %s has to arrive literally: the text is shown as it is, not used as a format.
    EXPECT_EQ(seen.text, "Are you sure you want to delete index %s?");
    EXPECT_EQ(seen.title, "Index");
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    // MB_DEFBUTTON2 names the second button of Yes and No, which is No.
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_TRUE(seen.onTop); // no owner: kept above the host's windows
}

TEST_F(QtMessageBox, ErrorBoxWithOwnerAndTopMost)
{
    QWidget owner;
    owner.show();
    Seen seen;
    clickWhenShown(QMessageBox::Retry, &seen);
    EXPECT_EQ(messageBox(&owner, u"Communication problem", u"", MB_RETRYCANCEL | MB_ICONERROR | MB_TOPMOST), IDRETRY);
    EXPECT_EQ(seen.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // This box has an owner, so it is MB_TOPMOST that must put it on top.
    EXPECT_TRUE(seen.onTop);
}

TEST_F(QtMessageBox, WorkerThreadBoxRunsOnTheApplicationThread)
{
    Seen seen;
    clickWhenShown(QMessageBox::Ok, &seen);
    // Zero stands for "not answered yet"; the loop below ends when the worker stores the button's
    // id.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = messageBox(nullptr, u"from the acquisition thread", u"", MB_OK | MB_ICONINFORMATION); });
    QElapsedTimer clock;
    clock.start();
    // The worker is blocked in messageBox(), so this thread must keep processing events for both
    // the box and the clicking timer to run. Joining first would deadlock.
    while (answer == 0 && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(seen.text, "from the acquisition thread");
}

TEST_F(QtMessageBox, HandlerStillWinsOverTheScreen)
{
    // No click is scheduled: had a box opened, the call would have nobody to answer it.
    ScopedMessageBoxAnswer answer(IDYES);
    EXPECT_EQ(messageBox(nullptr, u"headless", u"", MB_YESNO), IDYES);
    EXPECT_EQ(visibleBox(), nullptr);
}
