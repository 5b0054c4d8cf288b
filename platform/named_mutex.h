// Mutexes by name in a process-wide table: recursive for their owner, timed waits, abandonment.
#pragma once

#include "platform/sync.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct MutexState;

// A handle on a mutex. Handles created with the same name share one mutex, which
// lives as long as any of its handles. The owner thread may wait again (each wait
// counts, each release undoes one). When the owner thread ends without releasing,
// the next waiter gets the mutex with WaitStatus::Abandoned, so a vanished holder
// never blocks the others for ever.
//
// The table is that of the library copy that holds this code: a name is shared by
// the code of one deliverable (the core's "PositionMutex" and "VideoMutex"), not
// across plug-ins that each carry their own copy.
class Mutex {
public:
    // An empty name makes an unnamed mutex. `alreadyExisted`, when given, tells
    // whether the name was taken; then `initiallyOwned` is ignored, as on the original platform.
    static std::unique_ptr<Mutex> create(const std::u16string& name, bool initiallyOwned,
                                         bool* alreadyExisted = nullptr);
    // Null when no mutex of that name exists.
    static std::unique_ptr<Mutex> open(const std::u16string& name);

    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    WaitStatus wait(std::uint32_t timeoutMs);
    // False when the calling thread does not own the mutex.
    bool release();

    explicit Mutex(std::shared_ptr<MutexState> state);

private:
    std::shared_ptr<MutexState> state_;
};

} // namespace platform
