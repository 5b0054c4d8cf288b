// Host windows, message pumping and the message loop, on the Qt application the toolkit shares with its host.
#include "core/host_window.h"

#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "core/dialog_positioning.h"
#include "core/dialog_scanning.h"
#include "core/toolkit_app.h"
#include "framework/ui/dialog.h"
#include "platform/qt/message_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace core {
namespace {

// Owned here; touched only on the host's thread.
std::vector<std::unique_ptr<QWidget>>& hostWindows()
{
    // Created on first use. Erasing an entry destroys its widget, because the list holds the
    // owning pointers.
    static std::vector<std::unique_ptr<QWidget>> windows;
    return windows;
}

// A quit asked before the loop runs ends the next run at once.
struct LoopState {
    QEventLoop* running = nullptr; // the loop of runHostMessageLoop while it runs (its stack frame owns it)
    bool quitPending = false;
    // Meaningful only while quitPending is set; a running loop receives its code directly.
    int32_t code = 0;
};

LoopState& loopState()
{
    static LoopState state;
    return state;
}

} // namespace

void* createHostWindow()
{
    // Qt requires the application object to exist before any widget is built.
    ensureQtApplication();
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("QuendaCore host"));
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    // Taken before the move, which leaves `window` empty.
    QWidget* raw = window.get();
    hostWindows().push_back(std::move(window));
    return raw;
}

void destroyHostWindow(void* window)
{
    auto& windows = hostWindows();
    // An unknown or null pointer matches no entry, so nothing is erased.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const std::unique_ptr<QWidget>& w) { return w.get() == window; }),
                  windows.end());
}

bool isUsableHostWindow(const void* window)
{
    if (!window)
        return false;
    // The toolkit's own windows are looked up first, without needing the application object.
    for (const std::unique_ptr<QWidget>& w : hostWindows())
        if (w.get() == window)
            return true;
    // Compared as addresses only: a stale or foreign pointer is never followed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* widget : QApplication::allWidgets())
            if (widget == window)
                return true;
    return false;
}

bool sendWindowCommand(void* window, int32_t command)
{
    if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget == window) {
            // The cast starts from the live widget found in Qt's list, not from the caller's
            // pointer. A widget that is not a toolkit dialog is refused.
            auto* dialog = dynamic_cast<CQD_Dialog*>(widget);
            if (!dialog)
                return false;
            dialog->OnCommand(command);
            return true;
        }
    return false;
}

void* openTaskWindow()
{
    const CQDToolkitApp& app = CQDToolkitApp::instance();
    // The positioning window takes precedence over the scan window. Both are converted to QWidget*
    // before becoming void*, so the address matches the comparisons made above.
    if (app.IsPositioningWindowOpened() && app.PositioningCommand()->Window())
        return static_cast<QWidget*>(app.PositioningCommand()->Window());
    if (app.IsScanWindowOpened() && app.ScanCommand()->Window())
        return static_cast<QWidget*>(app.ScanCommand()->Window());
    return nullptr;
}

void pumpHostMessages(uint32_t milliseconds)
{
    ensureQtApplication();
    if (milliseconds == 0)
        platform::pumpMessages();
    else
        platform::pumpMessagesFor(milliseconds);
}

int32_t runHostMessageLoop()
{
    ensureQtApplication();
    LoopState& state = loopState();
    // Uses up an early quit: after quitHostMessageLoop(3), the next run returns 3 at once and the
    // one after it waits normally.
    if (state.quitPending) {
        state.quitPending = false;
        return state.code;
    }
    QEventLoop loop;
    // Publishes the local loop so that quitHostMessageLoop can reach it. It must be cleared after
    // exec, since the loop dies with this call.
    state.running = &loop;
    const int32_t code = loop.exec();
    state.running = nullptr;
    return code;
}

void quitHostMessageLoop(int32_t code)
{
    LoopState& state = loopState();
    if (state.running) {
        state.running->exit(code);
    } else {
        // No loop is running, so the request is remembered for the next run. If several arrive
        // first, the last code wins.
        state.quitPending = true;
        state.code = code;
    }
}

} // namespace core
