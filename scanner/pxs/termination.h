// The plug-in's termination handler: on a fatal signal the unit's socket is told to close and
// closed, so the unit is free for the next connection, and the process ends with code 3.
#pragma once

namespace pxs {

// The unit's socket the handler closes: published by the socket window once connected, withdrawn
// when it closes (only if it is still the one published). Any thread.
void PublishUnitSocket(int descriptor);
void WithdrawUnitSocket(int descriptor);
// Installs the handler for SIGABRT, SIGFPE, SIGILL, SIGSEGV and SIGTERM.
void InstallTerminationHandler();
// The handler itself: only async-signal-safe calls (send, close, write, _exit).
void HandleTermination(int signal);

} // namespace pxs
