// Events with the original platform's semantics: manual or automatic reset, timed waits, names.
#pragma once

#include "platform/sync.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

namespace sync {
struct EventWord;
class EventStorage;
} // namespace sync

enum class EventReset { Manual, Automatic };

// An event handle. A manual-reset event stays set until reset and releases every
// waiter; an automatic-reset event releases one waiter and clears itself.
//
// Named events are visible to every module and process of the user: each name is a
// POSIX shared-memory object of mode 0600 in the user's own namespace. The handle
// that created the name removes it when closed; handles opened later (or a second
// create of the same name) only detach. An object left by a creator that died is
// recognised and replaced by the next create, and is not found by open or exists.
class Event {
public:
    // An unnamed event, private to the process.
    static std::unique_ptr<Event> create(EventReset reset, bool initiallySet);
    // Creates the name, or opens it when it exists (then `reset` and `initiallySet`
    // are ignored and `alreadyExisted` is set). Null on failure: a name that cannot
    // be a system name, an object of that name owned by another user or readable by
    // others, or a system error.
    static std::unique_ptr<Event> create(const std::u16string& name, EventReset reset, bool initiallySet,
                                         bool* alreadyExisted = nullptr);
    // Null when no live event of that name exists.
    static std::unique_ptr<Event> open(const std::u16string& name);
    static bool exists(const std::u16string& name);

    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    WaitStatus wait(std::uint32_t timeoutMs);

    // Any: the lowest-index set event is taken. All: every event is taken together,
    // once all are set. Null entries, no entries, more than 64, or the same event
    // twice in a wait for all fail.
    static WaitOutcome waitForAny(std::span<Event* const> events, std::uint32_t timeoutMs);
    static WaitOutcome waitForAll(std::span<Event* const> events, std::uint32_t timeoutMs);

    explicit Event(std::unique_ptr<sync::EventStorage> storage);

private:
    std::unique_ptr<sync::EventStorage> storage_;
    sync::EventWord* word_;
};

} // namespace platform
