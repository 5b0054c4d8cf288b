// Replacing a file whole: a temporary beside it, flushed, renamed over it, so the old file survives any failure.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstddef>
#include <cstdint>

namespace calfile {

// Replaces `path` with `size` bytes through platform::replaceFile (platform/atomic_file.h): on any
// failure `path` is left as it was. Leftover temporaries of earlier interrupted writes of the same
// file are removed. An existing file keeps its permissions. False on failure, with errno set by
// the failing step.
bool ReplaceFileContents(const CQD_String& path, const uint8_t* data, size_t size);

}  // namespace calfile
