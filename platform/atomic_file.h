// Replacing a file whole: a temporary beside it, written, flushed, renamed over it, the folder flushed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FileReplacement {
    // Permission bits of the new file; unset: those of the file it replaces, or 0666 less the
    // umask when there is none.
    std::optional<unsigned> mode;
};

// Writes `bytes` to a new temporary "<name>.tmp-XXXXXX" in the folder of `path`, flushes it to
// disk, renames it over `path` and flushes the folder, so a reader or a crash sees the old file or
// the new one, never a part. Each call has its own temporary, so concurrent writers never share
// one (the last rename wins). On failure the temporary is removed, `path` is left as it was and
// errno tells the failing step (EISDIR when `path` names something other than a regular file).
//
// Each call also removes the temporaries of `path` ("<name>.tmp-XXXXXX") that writers killed
// mid-write left behind. Every replacement holds a shared lock on the folder while its temporary
// exists, and the removal happens only under that lock held exclusively, so a temporary that
// another replacement (of this process or another) is writing is never removed; when some writer
// is at work the removal waits for a later call.
bool replaceFile(const std::string& path, std::string_view bytes, const FileReplacement& options = {});

} // namespace platform
