// Event handles over a state word kept on the heap or in shared memory.
#include "platform/named_event.h"

#include "platform/named_event_shm.h"
#include "platform/sync_futex.h"

namespace platform {

// Turns event calls into operations on one state word, owned by the handle's storage on the heap
// or in shared memory. The constructor takes the storage over and caches the word's address from
// storage_, so storage_ must stay declared before word_. Set, reset and waits then go straight to
// that word.
Event::Event(std::unique_ptr<sync::EventStorage> storage)
    : storage_(std::move(storage)), word_(&storage_->word())
{
}

// Defined here, where EventStorage is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Event::~Event() = default;

std::unique_ptr<Event> Event::create(EventReset reset, bool initiallySet)
{
    return std::make_unique<Event>(sync::makeHeapStorage(reset, initiallySet));
}

std::unique_ptr<Event> Event::create(const std::u16string& name, EventReset reset, bool initiallySet,
                                     bool* alreadyExisted)
{
    if (name.empty())
        return create(reset, initiallySet);
    auto storage = sync::createSharedStorage(name, reset, initiallySet, alreadyExisted);
    return storage ? std::make_unique<Event>(std::move(storage)) : nullptr;
}

std::unique_ptr<Event> Event::open(const std::u16string& name)
{
    auto storage = sync::openSharedStorage(name);
    return storage ? std::make_unique<Event>(std::move(storage)) : nullptr;
}

bool Event::exists(const std::u16string& name)
{
    // Opens a handle and closes it at once; it is not the creator's handle, so closing it leaves
    // the name in place.
    return open(name) != nullptr;
}

void Event::set()
{
    sync::setWord(*word_);
}

void Event::reset()
{
    sync::resetWord(*word_);
}

WaitStatus Event::wait(std::uint32_t timeoutMs)
{
    return sync::waitWord(*word_, timeoutMs);
}

namespace {

WaitOutcome waitSeveral(std::span<Event* const> events, bool all, std::uint32_t timeoutMs,
                        sync::EventWord* (*wordOf)(Event*))
{
    // Checked before the loop, as the array below has room for kMaxWaitObjects entries only.
    if (events.empty() || events.size() > sync::kMaxWaitObjects)
        return {WaitStatus::Failed, 0};
    sync::EventWord* words[sync::kMaxWaitObjects];
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!events[i])
            return {WaitStatus::Failed, 0};
        words[i] = wordOf(events[i]);
    }
    return sync::waitWords(words, events.size(), all, timeoutMs);
}

} // namespace

WaitOutcome Event::waitForAny(std::span<Event* const> events, std::uint32_t timeoutMs)
{
    // word_ is private, so a lambda written inside a member reads it for waitSeveral.
    return waitSeveral(events, false, timeoutMs, [](Event* e) { return e->word_; });
}

WaitOutcome Event::waitForAll(std::span<Event* const> events, std::uint32_t timeoutMs)
{
    return waitSeveral(events, true, timeoutMs, [](Event* e) { return e->word_; });
}

} // namespace platform
