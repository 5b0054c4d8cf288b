// Threads with the original platform's priority levels, and the process priority class.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace platform {

// Thread priority levels with the original platform's values.
enum class ThreadPriority : int {
    Idle = -15,
    Lowest = -2,
    BelowNormal = -1,
    Normal = 0,
    AboveNormal = 1,
    Highest = 2,
    TimeCritical = 15,
};

// Process priority classes with the original platform's values (the Parts step them numerically).
namespace PriorityClass {
inline constexpr std::uint32_t Idle = 0x40;
inline constexpr std::uint32_t BelowNormal = 0x4000;
inline constexpr std::uint32_t Normal = 0x20;
inline constexpr std::uint32_t AboveNormal = 0x8000;
inline constexpr std::uint32_t High = 0x80;
inline constexpr std::uint32_t Realtime = 0x100;
} // namespace PriorityClass

// Priorities map to nice values, applied best effort. An unprivileged process may
// not raise its priority, and a process class below the current one that the
// process could not leave again is not applied either (it would stick for the run). The requested level is always
// recorded and answered back; `applied` tells whether the system took it.
struct PriorityRecord {
    int requested = 0;
    bool applied = true;
    int error = 0; // errno of a refusal
};

// False only for a value that is not a priority class; a refusal by the system is recorded.
bool setProcessPriorityClass(std::uint32_t priorityClass);
std::uint32_t processPriorityClass();
PriorityRecord processPriorityRecord();

// Applies a level to the calling thread, relative to the process class.
PriorityRecord setCurrentThreadPriority(ThreadPriority priority);

// A joinable thread started at a priority level. Joined by the destructor.
class Thread {
public:
    Thread() = default;
    Thread(std::function<void()> body, ThreadPriority priority = ThreadPriority::Normal);
    ~Thread();
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;

    bool joinable() const { return thread_.joinable(); }
    void join();
    // How the priority was applied (the constructor waits for that, not for the body).
    PriorityRecord priorityRecord() const { return record_; }

private:
    std::thread thread_;
    PriorityRecord record_;
};

} // namespace platform
