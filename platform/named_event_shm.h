// Where an event's state word lives: the heap, or a named shared-memory object of the user.
#pragma once

#include "platform/named_event.h"

#include <memory>
#include <string>

namespace platform::sync {

struct EventWord;

class EventStorage {
public:
    virtual ~EventStorage() = default;
    EventWord& word() { return *word_; }

protected:
    EventWord* word_ = nullptr;
};

std::unique_ptr<EventStorage> makeHeapStorage(EventReset reset, bool initiallySet);

// The system name of an event name: "/quenda.<uid>.<name>" with bytes outside
// [A-Za-z0-9._-] written as %XX; empty when the result would be too long or the name empty.
std::string sharedObjectName(const std::u16string& name);

std::unique_ptr<EventStorage> createSharedStorage(const std::u16string& name, EventReset reset,
                                                  bool initiallySet, bool* alreadyExisted);
std::unique_ptr<EventStorage> openSharedStorage(const std::u16string& name);

} // namespace platform::sync
