// The state word of an event and the futex waits on one or several of them (in-process or shared memory).
#pragma once

#include "platform/sync.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform::sync {

// Plain and lock-free, so that it can live in memory shared between processes.
// `sequence` is the futex word: every set bumps it, so a waiter that read it
// before testing `signaled` cannot miss a set that came after.
struct EventWord {
    std::atomic<std::uint32_t> signaled{0};
    std::atomic<std::uint32_t> sequence{0};
    // Threads inside a futex wait (may stay too high after a crashed waiter; that only costs a wake).
    std::atomic<std::uint32_t> waiters{0};
    std::uint32_t manualReset = 0;
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void setWord(EventWord& word);
void resetWord(EventWord& word);

WaitStatus waitWord(EventWord& word, std::uint32_t timeoutMs);
// At most kMaxWaitObjects words; a wait for all refuses the same word twice.
inline constexpr std::size_t kMaxWaitObjects = 64;
WaitOutcome waitWords(EventWord* const* words, std::size_t count, bool waitAll, std::uint32_t timeoutMs);

} // namespace platform::sync
