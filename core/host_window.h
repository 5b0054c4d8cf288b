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
void pumpHostMessages(uint32_t milliseconds);
int32_t runHostMessageLoop();
void quitHostMessageLoop(int32_t code);

} // namespace core
