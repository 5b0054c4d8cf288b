// Priority levels and classes as nice values of the process's threads, applied best effort.
#include "platform/thread.h"

#include <cerrno>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

int classNice(std::uint32_t priorityClass)
{
    switch (priorityClass) {
    case PriorityClass::Idle: return 15;
    case PriorityClass::BelowNormal: return 5;
    case PriorityClass::AboveNormal: return -5;
    case PriorityClass::High: return -10;
    case PriorityClass::Realtime: return -15; // no real-time scheduling: only the highest nice step
    default: return 0;
    }
}

// Guards the stored class: classNice would quietly treat an unknown value as Normal.
bool isPriorityClass(std::uint32_t value)
{
    using namespace PriorityClass;
    return value == Idle || value == BelowNormal || value == Normal || value == AboveNormal || value == High ||
           value == Realtime;
}

// Offset of a thread level from its class, in nice steps; Idle and TimeCritical are absolute.
int levelOffset(ThreadPriority level)
{
    switch (level) {
    case ThreadPriority::Lowest: return 4;
    case ThreadPriority::BelowNormal: return 2;
    case ThreadPriority::AboveNormal: return -2;
    case ThreadPriority::Highest: return -4;
    default: return 0;
    }
}

// Idle and TimeCritical ignore the class; the other levels add their offset to it, so High with
// Highest gives -10 - 4 = -14. The sums now run from -19 to 19, so the clamp matters only if the
// tables change.
int niceFor(std::uint32_t priorityClass, ThreadPriority level)
{
    if (level == ThreadPriority::Idle)
        return 19;
    if (level == ThreadPriority::TimeCritical)
        return -20;
    const int nice = classNice(priorityClass) + levelOffset(level);
    return nice < -20 ? -20 : (nice > 19 ? 19 : nice);
}

// The lowest nice value this process may set (RLIMIT_NICE; root is not bound by it).
int niceFloor()
{
    if (geteuid() == 0)
        return -20;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return limit.rlim_cur == RLIM_INFINITY ? -20 : 20;
    // The limit counts upwards as nice goes down: 30 allows nice values down to -10. A limit of 0
    // gives 20, above every nice value, so no lowering is allowed.
    return 20 - static_cast<int>(limit.rlim_cur);
}

// 0 or the errno of the refusal. With `reversible`, a lowering that this process
// could not undo is refused: the pacing of the Parts steps the class up and down.
int applyNice(pid_t tid, int nice, bool reversible)
{
    // getpriority may return -1 as a real nice value; only errno tells that from a failure.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (current == -1 && errno != 0)
        return errno;
    const int floor = niceFloor();
    if (nice < current && nice < floor)
        return EPERM;
    // With a floor of 20, a step from 0 to 5 could never be taken back, so it is refused and the
    // thread stays at 0.
    if (reversible && nice > current && current < floor)
        return EPERM;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0)
        return errno;
    return 0;
}

pid_t currentTid()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// The lock covers all the fields. Levels are kept by thread id so that a later class change can
// work out each thread's nice value again.
struct PriorityTable {
    std::mutex lock;
    std::uint32_t priorityClass = PriorityClass::Normal;
    PriorityRecord classRecord{static_cast<int>(PriorityClass::Normal), true, 0};
    std::map<pid_t, ThreadPriority> levels; // threads given a level other than normal
};

PriorityTable& table()
{
    // Built on first use, which the language makes safe when several threads arrive at once.
    static PriorityTable t;
    return t;
}

} // namespace

bool setProcessPriorityClass(std::uint32_t priorityClass)
{
    if (!isPriorityClass(priorityClass))
        return false;
    auto& t = table();
    std::lock_guard guard(t.lock);
    // The class is stored before it is applied and stays stored when the system refuses it; only
    // the record tells the difference.
    t.priorityClass = priorityClass;
    t.classRecord = {static_cast<int>(priorityClass), true, 0};
    // Linux keeps a nice value for each thread, so the class has to be applied to every entry of
    // this directory.
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        t.classRecord.applied = false;
        t.classRecord.error = errno;
        return true;
    }
    while (dirent* entry = readdir(tasks)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        // atoi turns "." and ".." into 0, so they are skipped here.
        if (tid <= 0)
            continue;
        const auto level = t.levels.find(tid);
        const auto threadLevel = level == t.levels.end() ? ThreadPriority::Normal : level->second;
        const int error = applyNice(tid, niceFor(priorityClass, threadLevel), true);
        // ESRCH means the thread ended after it was listed, which is no refusal. Of several real
        // refusals, the last one stays in the record.
        if (error && error != ESRCH) {
            t.classRecord.applied = false;
            t.classRecord.error = error;
        }
    }
    closedir(tasks);
    return true;
}

std::uint32_t processPriorityClass()
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    return t.priorityClass;
}

PriorityRecord processPriorityRecord()
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    return t.classRecord;
}

PriorityRecord setCurrentThreadPriority(ThreadPriority priority)
{
    auto& t = table();
    // Held until the level is stored, so a class change cannot slip in between and leave this
    // thread with a nice value from the old class.
    std::lock_guard guard(t.lock);
    const pid_t tid = currentTid();
    PriorityRecord record{static_cast<int>(priority), true, 0};
    // Not reversible: a thread may lower itself for good, even where a class change would be
    // refused.
    record.error = applyNice(tid, niceFor(t.priorityClass, priority), false);
    record.applied = record.error == 0;
    // Normal is what a missing entry means, so it needs none. Other levels are stored even when
    // refused, and the next class change tries them again.
    if (priority == ThreadPriority::Normal)
        t.levels.erase(tid);
    else
        t.levels[tid] = priority;
    return record;
}

Thread::Thread(std::function<void()> body, ThreadPriority priority)
{
    // Carries the record from the new thread to the constructor, since the level has to be set by
    // the thread itself.
    std::promise<PriorityRecord> applied;
    auto result = applied.get_future();
    thread_ = std::thread([body = std::move(body), priority, applied = std::move(applied)]() mutable {
        // A Normal thread makes no system call and keeps its inherited nice value. The record is
        // handed over before the body runs, so the constructor does not wait for the body.
        applied.set_value(priority == ThreadPriority::Normal ? PriorityRecord{}
                                                             : setCurrentThreadPriority(priority));
        if (body)
            body();
        // A thread id may be reused: forget this one's level.
        if (priority != ThreadPriority::Normal) {
            std::lock_guard guard(table().lock);
            table().levels.erase(currentTid());
        }
    });
    // Blocks until the new thread has tried its priority, so the record is complete once the
    // constructor returns.
    record_ = result.get();
}

Thread::~Thread()
{
    join();
}

Thread& Thread::operator=(Thread&& other) noexcept
{
    if (this != &other) {
        // Assigning over a std::thread that is still joinable ends the program, so the old body is
        // waited for first.
        join();
        thread_ = std::move(other.thread_);
        record_ = other.record_;
    }
    return *this;
}

void Thread::join()
{
    // The check makes a second join, or one on a moved-from object, do nothing instead of
    // throwing.
    if (thread_.joinable())
        thread_.join();
}

} // namespace platform
