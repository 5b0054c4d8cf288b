// The `Console` setting as the kernel's fits see it, behind a hook the configuration store sets.
#pragma once

// True when the fits are to print their reports; false until a hook is installed.
bool geometryConsoleEnabled();
// The configuration store installs its accessor here; null restores the default (off).
void setGeometryConsoleHook(bool (*hook)());
