// The on-screen presenter of message boxes, a QMessageBox, and whether windows may be shown at all.
#pragma once

namespace platform {

// Deliverables with windows call this once: from then on message boxes without a
// handler are shown as QMessageBox while a QApplication exists (from any thread;
// the box runs on the application's thread). Without an application the core's
// unattended answer holds. A box asked from another thread waits for the
// application's thread to show it, so that thread must keep pumping events.
void installQtMessageBoxPresenter();

// Whether a window of ours may be shown and waited on: a widget application exists and the
// process is not unattended (platform/message_box.h).
bool windowsAllowed();

} // namespace platform
