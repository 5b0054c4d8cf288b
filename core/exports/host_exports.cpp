// The host functions of libQuendaCore (core/include/quenda_host.h): windows, pumping and the message loop.
#include "core/include/quenda_host.h"

#include "core/exports/core_barrier.h"
#include "core/host_window.h"

// Gives a host program windows, message pumping and a message loop through the core's host
// functions. Windows cross the interface as untyped pointers, and the functions without a return
// value show an exception only in the log.
QD_EXPORT void* QDHost_CreateWindow(void)
{
    return core::guardExport(static_cast<void*>(nullptr), [] { return core::createHostWindow(); });
}

QD_EXPORT void QDHost_DestroyWindow(void* window)
{
    core::guardExportVoid([&] { core::destroyHostWindow(window); });
}

QD_EXPORT bool QDHost_SendCommand(void* window, int32_t command)
{
    return core::guardExport(false, [&] { return core::sendWindowCommand(window, command); });
}

QD_EXPORT void* QDHost_TaskWindow(void)
{
    // The cast makes the barrier's result type void*; a bare nullptr would make it std::nullptr_t,
    // which cannot carry a window.
    return core::guardExport(static_cast<void*>(nullptr), [] { return core::openTaskWindow(); });
}

QD_EXPORT void QDHost_PumpMessages(uint32_t milliseconds)
{
    core::guardExportVoid([&] { core::pumpHostMessages(milliseconds); });
}

QD_EXPORT int32_t QDHost_RunMessageLoop(void)
{
    // The caller gets -1 when the loop throws.
    return core::guardExport(int32_t{-1}, [] { return core::runHostMessageLoop(); });
}

QD_EXPORT void QDHost_QuitMessageLoop(int32_t code)
{
    core::guardExportVoid([&] { core::quitHostMessageLoop(code); });
}
