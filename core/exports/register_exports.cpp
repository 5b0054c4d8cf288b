// The exported register functions: numbered settings and the client's private registers.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/registers.h"
#include "core/toolkit_app.h"
#include "framework/config/window_placement.h"

// Reads and writes numbered registers, with a pair of functions for each value type. The DWORD,
// bool and string registers also pass on the application object's client code, while the double
// and int ones do not. Window placements are reinterpreted from the host's record to the
// framework's, which relies on the equal size asserted here. The functions return nothing, so an
// exception shows only in the log.
static_assert(sizeof(QD_HostWindowPlacement) == sizeof(QD_WindowPlacement));

namespace {

// Called inside the guarded bodies, so the barrier also catches an exception from here, and the
// code is fetched afresh for each access.
uint32_t client() { return CQDToolkitApp::instance().ClientCode(); }

// The size assertion would not notice two swapped fields of the same size, so the field order of
// both records must be kept equal by hand.
QD_WindowPlacement* placementOf(QD_HostWindowPlacement* placement)
{
    return reinterpret_cast<QD_WindowPlacement*>(placement);
}

} // namespace

QD_EXPORT void QD_ReadRegister_DWORD(int index, uint32_t* value)
{
    core::guardExportVoid([&] {
        core::ReadRegisterDword(index, value, client());
    });
}

QD_EXPORT void QD_ReadRegister_bool(int index, bool* value, const char* windowName, QD_HostWindowPlacement* placement)
{
    core::guardExportVoid([&] {
        core::ReadRegisterBool(index, value, windowName, placementOf(placement), client());
    });
}

QD_EXPORT void QD_ReadRegister_double(int index, double* value)
{
    core::guardExportVoid([&] {
        core::ReadRegisterDouble(index, value);
    });
}

QD_EXPORT void QD_ReadRegister_int(int index, int* value)
{
    core::guardExportVoid([&] {
        core::ReadRegisterInt(index, value);
    });
}

QD_EXPORT void QD_ReadRegister_string(int index, char* text, uint16_t size, int* level)
{
    core::guardExportVoid([&] {
        core::ReadRegisterString(index, text, size, level, client());
    });
}

QD_EXPORT void QD_WriteRegister_DWORD(int index, uint32_t value)
{
    core::guardExportVoid([&] {
        core::WriteRegisterDword(index, value, client());
    });
}

QD_EXPORT void QD_WriteRegister_bool(int index, unsigned char value)
{
    core::guardExportVoid([&] {
        core::WriteRegisterBool(index, value, client());
    });
}

QD_EXPORT void QD_WriteRegister_double(int index, double value)
{
    core::guardExportVoid([&] {
        core::WriteRegisterDouble(index, value);
    });
}

QD_EXPORT void QD_WriteRegister_int(int index, int value)
{
    core::guardExportVoid([&] {
        core::WriteRegisterInt(index, value);
    });
}

QD_EXPORT void QD_WriteRegister_string(int index, const char* text, const QD_HostWindowPlacement* placement)
{
    core::guardExportVoid([&] {
        // placementOf takes a non-const pointer, so the const placement is cast here directly.
        core::WriteRegisterString(index, text, reinterpret_cast<const QD_WindowPlacement*>(placement), client());
    });
}
