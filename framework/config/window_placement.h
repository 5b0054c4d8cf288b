// Window placements kept per window name in the user's hive.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>

// The platform's window-placement record, byte for byte as hosts hand it over.
struct QD_WindowPlacement {
    uint32_t length;
    uint32_t flags;
    uint32_t showCmd;
    struct Point {
        int32_t x, y;
    } ptMinPosition, ptMaxPosition;
    struct Rect {
        int32_t left, top, right, bottom;
    } rcNormalPosition;
};
static_assert(sizeof(QD_WindowPlacement) == 44);

// True when all ten values were read; stops at the first missing one, keeping what it read.
// The window's key is created when it does not exist yet. `length` is left to the caller.
bool QD_LoadWindowPlacement(const CQD_String& windowName, QD_WindowPlacement& placement);
// Stores the ten values; without a record, forgets the window. False when something was not stored.
bool QD_SaveWindowPlacement(const CQD_String& windowName, const QD_WindowPlacement* placement);
