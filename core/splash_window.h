// The start-up splash window: shown up to two seconds, closed early by a click or a close request.
#pragma once

namespace core {

// Shows the splash and returns when it has closed; returns at once when one is showing or when the
// process shows no windows (no GUI, or QUENDA_MESSAGE_BOXES=unattended).
void showSplash();
bool splashShowing();
// Asks a showing splash to close and waits for it, 10 ms at a time.
void closeSplashAndWait();

} // namespace core
