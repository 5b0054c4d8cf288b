// QMessageBox presentation of the platform's message boxes.
#include "platform/qt/message_box_qt.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace platform {

namespace {

struct ButtonKind {
    int id;
    QMessageBox::StandardButton button;
};

constexpr ButtonKind kButtons[] = {
    {IDOK, QMessageBox::Ok},
    {IDCANCEL, QMessageBox::Cancel},
    {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry},
    {IDIGNORE, QMessageBox::Ignore},
    {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
    // Qt has no "Try Again" nor "Continue"; these roles come closest.
    {IDTRYAGAIN, QMessageBox::RestoreDefaults},
    {IDCONTINUE, QMessageBox::Apply},
};

QMessageBox::StandardButton toButton(int id)
{
    for (const auto& b : kButtons)
        if (b.id == id)
            return b.button;
    return QMessageBox::NoButton;
}

int toAnswer(int button)
{
    for (const auto& b : kButtons)
        if (b.button == button)
            return b.id;
    return 0;
}

QMessageBox::Icon toIcon(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The owner is only trusted when it is a live widget of this application.
QWidget* ownerWidget(const void* owner)
{
    if (!owner)
        return nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (static_cast<const void*>(w) == owner)
            return w;
    return nullptr;
}

int showOnThisThread(const MessageBoxRequest& request)
{
    const std::vector<int> ids = messageBoxButtons(request.flags);
    QMessageBox::StandardButtons buttons;
    for (int id : ids)
        buttons |= toButton(id);
    QMessageBox box(toIcon(request.flags), QString::fromStdU16String(request.caption),
                    QString::fromStdU16String(request.text), buttons, ownerWidget(request.owner));
    const size_t defaultIndex = (request.flags & MB_DEFMASK) >> 8;
    box.setDefaultButton(toButton(ids[defaultIndex < ids.size() ? defaultIndex : 0]));
    // Qt picks the escape button as the original platform does: a lone button,
    // else Cancel, else No.
    // A box without an owner could hide behind the host's windows.
    if (request.flags & (MB_TOPMOST | MB_SYSTEMMODAL) || !box.parentWidget())
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (request.flags & (MB_SYSTEMMODAL | MB_TASKMODAL))
        box.setWindowModality(Qt::ApplicationModal);
    box.show();
    if (request.flags & MB_SETFOREGROUND) {
        box.raise();
        box.activateWindow();
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    const int answer = clicked ? toAnswer(box.standardButton(clicked)) : 0;
    return answer ? answer : noAnswer(request.flags);
}

int presentWithQt(const MessageBoxRequest& request)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return 0;
    if (QThread::currentThread() == app->thread())
        return showOnThisThread(request);
    int answer = 0;
    // A worker thread waits until the application's thread has shown and closed the box.
    QMetaObject::invokeMethod(app, [&] { answer = showOnThisThread(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

void installQtMessageBoxPresenter()
{
    setMessageBoxPresenter(&presentWithQt);
}

namespace {
// Every copy of this module, in the toolkit, a plug-in or a program, shows its boxes on screen.
const bool presenterInstalled = (installQtMessageBoxPresenter(), true);
} // namespace

} // namespace platform

// Named by the link option of quenda_platform_qt, so that every deliverable linking it keeps this
// file (and the presenter above) even when nothing else of it is called.
extern "C" const bool quenda_qt_message_box_presenter = platform::presenterInstalled;

namespace platform {

bool windowsAllowed()
{
    return !unattendedProcess() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace platform
