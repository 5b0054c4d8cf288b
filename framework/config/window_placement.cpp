// Window placements under "Software\Quenda Technologies\<version>\Windows\<name>".
#include "framework/config/window_placement.h"

#include "framework/config/registry_store.h"
#include "framework/config/setting_access.h"
#include "platform/registry.h"

namespace {

// Maps a window placement to ten DWORD values under one key per window name in the user's hive.
// Load and save both build the path with placementKey and walk the fields with forEachField, so
// names and order come from a single list. The visitor's result steers that walk: loading ends it
// at the first value it can't read, while saving returns true each time and so tries all ten.
CQD_String placementKey(const CQD_String& windowName)
{
    return QD_SettingsKeyPath(true, GetRegistryVersionKey(), CQD_String(u"Windows\\") + windowName);
}

// The ten stored values in their order, with the record field each one holds.
template <typename Visit>
void forEachField(QD_WindowPlacement& p, Visit visit)
{
    // Viewing an unsigned field through a pointer to its signed counterpart is allowed by the
    // aliasing rules, and lets all ten fields share one visitor signature.
    int32_t* flags = reinterpret_cast<int32_t*>(&p.flags);
    int32_t* showCmd = reinterpret_cast<int32_t*>(&p.showCmd);
    int32_t* const fields[] = {flags,
                               showCmd,
                               &p.ptMinPosition.x,
                               &p.ptMinPosition.y,
                               &p.ptMaxPosition.x,
                               &p.ptMaxPosition.y,
                               &p.rcNormalPosition.left,
                               &p.rcNormalPosition.top,
                               &p.rcNormalPosition.right,
                               &p.rcNormalPosition.bottom};
    static const char16_t* const names[] = {u"Flags",   u"showCmd",    u"XMin",      u"YMin",        u"XMax",
                                            u"YMax",    u"NormalLeft", u"NormalTop", u"NormalRight", u"NormalBottom"};
    // Names and fields are paired by index alone. A new value must go to the same position in both
    // arrays, and the count here must grow with them.
    for (size_t i = 0; i < 10; ++i)
        if (!visit(names[i], *fields[i]))
            return;
}

} // namespace

bool QD_LoadWindowPlacement(const CQD_String& windowName, QD_WindowPlacement& placement)
{
    const CQD_String key = placementKey(windowName);
    bool complete = true;
    // The last read decides the result, which is enough because the walk ends at the first false.
    // With XMax missing, four fields are already overwritten and the other six keep what the
    // caller had.
    forEachField(placement, [&](const char16_t* name, int32_t& field) {
        complete = ReadUserRegistryDword(platform::RegistryRoot::CurrentUser, key, name, field);
        return complete;
    });
    return complete;
}

bool QD_SaveWindowPlacement(const CQD_String& windowName, const QD_WindowPlacement* placement)
{
    const CQD_String key = placementKey(windowName);
    if (!placement)
        return DeleteRegistryKey(platform::RegistryRoot::CurrentUser, key);
    // forEachField needs a mutable record, so it walks a copy and the caller's const one stays as
    // it is.
    QD_WindowPlacement copy = *placement;
    bool stored = true;
    // The cast keeps the bits of negative coordinates: -1 is written as 4294967295 and loads as -1
    // again. The result turns false on one failure and stays so, even when the other nine values
    // were written.
    forEachField(copy, [&](const char16_t* name, int32_t& field) {
        // A failed write does not stop the others.
        if (!WriteUserRegistryDword(platform::RegistryRoot::CurrentUser, key, name, static_cast<uint32_t>(field))) {
            qd_config::logWriteFailure(CQD_String(u"Windows\\") + windowName, name);
            stored = false;
        }
        return true;
    });
    return stored;
}
