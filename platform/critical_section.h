// Critical section: a recursive lock held by one thread at a time, as the original platform's.
#pragma once

#include <mutex>

namespace platform {

// Re-entrant for its owner thread; usable with std::lock_guard and std::unique_lock.
class CriticalSection {
public:
    void lock() { mutex_.lock(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

using CriticalSectionLock = std::lock_guard<CriticalSection>;

} // namespace platform
