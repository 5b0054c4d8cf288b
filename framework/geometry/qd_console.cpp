// The kernel's view of the `Console` setting.
#include "framework/geometry/qd_console.h"

#include <atomic>

namespace {
// Holds the one hook behind the setting; each query loads it once, so the null test and the call
// agree.
std::atomic<bool (*)()> consoleHook{nullptr};
}

bool geometryConsoleEnabled()
{
    bool (*hook)() = consoleHook.load(std::memory_order_acquire);
    return hook ? hook() : false;
}

void setGeometryConsoleHook(bool (*hook)())
{
    consoleHook.store(hook, std::memory_order_release);
}
