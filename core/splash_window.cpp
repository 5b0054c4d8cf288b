// The splash window in Qt: a frameless top-most picture of 460 x 174 pixels, pumped by its own loop.
#include "core/splash_window.h"

#include "platform/clock.h"
#include "platform/qt/message_box_qt.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace core {
namespace {

// Paints a picture once into a dialog and pumps Qt's events by hand until a click, a close request
// or the time limit ends the loop. Two atomics link the threads: g_showing keeps a second splash
// out and tells a waiter when the first is over, while g_closeRequest carries the wish to end it
// early.
std::atomic<bool> g_showing{false};
std::atomic<bool> g_closeRequest{false};

class SplashDialog : public QDialog {
public:
    SplashDialog() : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        QPixmap picture(460, 174);
        picture.fill(QColor(24, 48, 96));
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(28);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Quenda"));
        painter.end();
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("16055"));
        label->setPixmap(picture);
        label->resize(picture.size());
        resize(picture.size());
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    }
    bool clicked = false;

protected:
    void mousePressEvent(QMouseEvent*) override { clicked = true; }
};

} // namespace

void showSplash()
{
    // exchange sets the flag and yields its old value in one step, so of two simultaneous callers
    // just one goes on.
    if (g_showing.exchange(true))
        return;
    // A request left over from an earlier splash would end this one at once.
    g_closeRequest = false;
    if (platform::windowsAllowed()) {
        SplashDialog dialog;
        dialog.show();
        const uint64_t start = platform::tickCount64();
        while (!g_closeRequest && !dialog.clicked && platform::tickCount64() - start < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            platform::sleepMs(5);
        }
    }
    g_showing = false;
}

bool splashShowing() { return g_showing; }

void closeSplashAndWait()
{
    if (!g_showing)
        return;
    // The caller must be on another thread than the splash loop, which has to keep running to
    // clear g_showing.
    g_closeRequest = true;
    while (g_showing)
        platform::sleepMs(10);
}

} // namespace core
