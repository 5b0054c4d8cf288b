// The on-screen presenter of message boxes, a QMessageBox, and whether windows may be shown at all.
#pragma once

namespace platform {

// Installed when the library copy that links this module is loaded (every deliverable with
// windows: the link option of quenda_platform_qt keeps it in): from then on message boxes
// without a handler are shown as QMessageBox while a QApplication exists (from any thread;
// the box runs on the application's thread), unless the process is unattended
// (QUENDA_MESSAGE_BOXES=unattended) or asks for boxes as text (QUENDA_MESSAGE_BOXES=text: each box's
// text goes to standard error with its declining answer, while windows still open, as the test
// runs need). Without an application the core's unattended answer
// holds. A box asked from another thread waits for the application's thread to show it, so
// that thread must keep pumping events. Calling it again (after a test removed it) reinstalls it.
void installQtMessageBoxPresenter();

// Whether a window of ours may be shown and waited on: a widget application exists and the
// process is not unattended (platform/message_box.h).
bool windowsAllowed();

} // namespace platform
