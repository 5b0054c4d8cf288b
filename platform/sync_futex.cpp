// Futex waits on event words: single waits, and waits on several through futex_waitv.
#include "platform/sync_futex.h"

#include <cerrno>
#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::sync {

namespace {

// The words may sit in shared memory, so the futex operations are the shared ones.
timespec deadlineAfter(std::uint32_t timeoutMs)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    now.tv_sec += timeoutMs / 1000;
    now.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (now.tv_nsec >= 1000000000L) {
        now.tv_sec += 1;
        now.tv_nsec -= 1000000000L;
    }
    return now;
}

bool passed(const timespec& deadline)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// Sleeps while *word == expected, at most until the absolute deadline (none: for ever).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* deadline)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET, expected, deadline,
            nullptr, FUTEX_BITSET_MATCH_ANY);
}

void futexWakeAll(std::atomic<std::uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

bool tryConsume(EventWord& word)
{
    if (word.manualReset)
        return word.signaled.load() != 0;
    std::uint32_t expected = 1;
    return word.signaled.compare_exchange_strong(expected, 0);
}

// Gives back what a failed wait for all took from auto-reset events.
void giveBack(EventWord& word)
{
    if (!word.manualReset)
        setWord(word);
}

std::atomic<bool> vectorWaitMissing{false};

// Sleeps until one of the sequences moves from `seen`, or the deadline.
void waitAnyChange(EventWord* const* words, const std::uint32_t* seen, std::size_t count,
                   const timespec* deadline)
{
    if (!vectorWaitMissing.load(std::memory_order_relaxed)) {
        futex_waitv waiters[kMaxWaitObjects] = {};
        for (std::size_t i = 0; i < count; ++i) {
            waiters[i].val = seen[i];
            waiters[i].uaddr = reinterpret_cast<std::uintptr_t>(&words[i]->sequence);
            waiters[i].flags = FUTEX_32;
        }
        const long r = syscall(__NR_futex_waitv, waiters, static_cast<unsigned>(count), 0u, deadline,
                               CLOCK_MONOTONIC);
        if (r >= 0 || errno != ENOSYS)
            return;
        vectorWaitMissing.store(true, std::memory_order_relaxed);
    }
    // Kernels before 5.16: watch the first word and look at the others every millisecond.
    timespec slice = deadlineAfter(1);
    if (deadline && passed(*deadline))
        return;
    futexWait(words[0]->sequence, seen[0], &slice);
}

} // namespace

void setWord(EventWord& word)
{
    word.signaled.store(1);
    word.sequence.fetch_add(1);
    if (word.waiters.load() != 0)
        futexWakeAll(word.sequence);
}

void resetWord(EventWord& word)
{
    word.signaled.store(0);
}

WaitStatus waitWord(EventWord& word, std::uint32_t timeoutMs)
{
    EventWord* words[] = {&word};
    return waitWords(words, 1, false, timeoutMs).status;
}

WaitOutcome waitWords(EventWord* const* words, std::size_t count, bool waitAll, std::uint32_t timeoutMs)
{
    if (count == 0 || count > kMaxWaitObjects)
        return {WaitStatus::Failed, 0};
    for (std::size_t i = 0; i < count; ++i) {
        if (!words[i])
            return {WaitStatus::Failed, 0};
        for (std::size_t j = 0; waitAll && j < i; ++j)
            if (words[j] == words[i])
                return {WaitStatus::Failed, 0};
    }
    const timespec deadline = deadlineAfter(timeoutMs == kWaitInfinite ? 0 : timeoutMs);
    const timespec* limit = timeoutMs == kWaitInfinite ? nullptr : &deadline;
    std::uint32_t seen[kMaxWaitObjects];
    bool registered = false;
    WaitOutcome outcome{WaitStatus::Timeout, 0};
    for (;;) {
        for (std::size_t i = 0; i < count; ++i)
            seen[i] = words[i]->sequence.load();
        if (!waitAll) {
            std::size_t i = 0;
            while (i < count && !tryConsume(*words[i]))
                ++i;
            if (i < count) {
                outcome = {WaitStatus::Signaled, i};
                break;
            }
        } else {
            // Take nothing until all look set; a lost race gives back what was taken.
            std::size_t ready = 0;
            while (ready < count && words[ready]->signaled.load() != 0)
                ++ready;
            if (ready == count) {
                std::size_t taken = 0;
                while (taken < count && tryConsume(*words[taken]))
                    ++taken;
                if (taken == count) {
                    outcome = {WaitStatus::Signaled, 0};
                    break;
                }
                for (std::size_t i = 0; i < taken; ++i)
                    giveBack(*words[i]);
                continue;
            }
        }
        if (timeoutMs == 0 || (limit && passed(deadline)))
            break;
        if (!registered) {
            // Registered before the next reading of the sequences, so a set after it always wakes us.
            for (std::size_t i = 0; i < count; ++i)
                words[i]->waiters.fetch_add(1);
            registered = true;
            continue;
        }
        waitAnyChange(words, seen, count, limit);
    }
    if (registered)
        for (std::size_t i = 0; i < count; ++i)
            words[i]->waiters.fetch_sub(1);
    return outcome;
}

} // namespace platform::sync
