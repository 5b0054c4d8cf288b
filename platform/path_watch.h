// Watches for a missing file to appear, so that a reader can trust its absence without a system call.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// One watch on one missing path. Arm it, then look for the file: while `changed()` stays false,
// nothing has been created, moved, removed or changed in its attributes in the deepest folder of the
// path that existed when it was armed, nor has that folder itself moved, so a file found missing after
// arming is still missing. `changed()` is two atomic loads.
//
// The events are read by one thread of the process (of this library copy), started at the first watch:
// a file made by another process is seen once that thread has been woken (microseconds on an idle
// machine, no upper bound on a loaded one). A writer of this copy that calls `announce` after making the
// file is seen at once. The thread neither allocates nor frees once started, so a fork at any moment
// leaves the child's allocator usable; the child sees every inherited watch as changed and starts its
// own thread when it arms a watch again. The thread ends when this library copy is unloaded (a
// plug-in closed) or the process ends: from then on every watch reports changed and `arm` gives none.
//
// Only what happens in the deepest existing folder and to that folder is watched: a folder higher up
// replaced by another that holds the file is not seen (the hive folders are not moved so).
class PathAppearanceWatch {
public:
    // Null when the system gives no watch (no inotify instance left, no thread, too many folders
    // watched): the caller looks for the file itself.
    static std::shared_ptr<PathAppearanceWatch> arm(const std::string& path);
    // Marks every watch of this copy changed, before any event reaches the thread.
    static void announce();

    bool changed() const;

    // For `arm` only: the folder's event count when armed.
    PathAppearanceWatch(const std::atomic<uint64_t>* events, uint64_t armedAt, unsigned forkEpoch)
        : events_(events), armedAt_(armedAt), forkEpoch_(forkEpoch)
    {
    }

private:
    // A slot of the process's watcher, which lives until this copy is unloaded or the process ends;
    // `changed()` reads it only before then.
    const std::atomic<uint64_t>* events_;
    const uint64_t armedAt_;
    const unsigned forkEpoch_;
};

} // namespace platform
