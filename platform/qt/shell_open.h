// Opening a folder as the shell's "open" verb does: in the desktop's file manager.
#pragma once

#include <string>

namespace platform {

// Shows `folder` in the desktop's file manager; false when nothing could open it. The path is handed
// over as a file URL, never through a shell.
bool openFolderInShell(const std::u16string& folder);

} // namespace platform
