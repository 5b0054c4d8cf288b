// The windows and message loop that libQuendaCore gives hosts without a window system of their own.
#pragma once

#include <cstdint>

namespace core {

// A hidden top-level widget, recorded as the toolkit's own; creates the application object first.
void* createHostWindow();
// Destroys a window made above; anything else is ignored.
void destroyHostWindow(void* window);
// True for a window made above or a live widget of the process's application; never dereferences.
bool isUsableHostWindow(const void* window);
// A window command (a control's id) to one of the toolkit's open windows, handled at once as its button
// would be; false for anything that is not such a window (compared as an address, never followed).
bool sendWindowCommand(void* window, int32_t command);
// The open positioning or scan window (the one a high-level task or a window function opened), else null.
void* openTaskWindow();
void pumpHostMessages(uint32_t milliseconds);
int32_t runHostMessageLoop();
void quitHostMessageLoop(int32_t code);

} // namespace core
