// Steady and high-resolution clocks, sleep and the replaceable wall-clock source.
#include "platform/clock.h"

#include <locale.h>
#include <time.h>

#include <mutex>
#include <thread>

namespace platform {

namespace {

// Serves two separate kinds of time. Ticks and the performance counter derive from one
// CLOCK_MONOTONIC reading and never look at the replaceable source, while now(), and through it
// currentTime() and localTime(), ask that source. The source is shared by the whole process under
// one mutex; ScopedTimeSource swaps it in its constructor and puts the earlier one back in its
// destructor.
std::mutex& sourceMutex()
{
    static std::mutex m;
    return m;
}

// Starts empty, which now() takes to mean the system clock. Hold sourceMutex() while using the
// reference.
TimeSource& currentSource()
{
    static TimeSource source;
    return source;
}

int64_t steadyNanoseconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

uint32_t tickCount()
{
    return static_cast<uint32_t>(tickCount64());
}

uint64_t tickCount64()
{
    return static_cast<uint64_t>(steadyNanoseconds() / 1000000);
}

int64_t performanceCounter()
{
    return steadyNanoseconds();
}

int64_t performanceFrequency()
{
    return 1000000000;
}

void sleepMs(uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

WallClock::time_point now()
{
    // Copied under the lock but called after its release, so a source may itself call
    // setTimeSource without deadlocking on the non-recursive mutex.
    TimeSource source;
    {
        std::lock_guard<std::mutex> lock(sourceMutex());
        source = currentSource();
    }
    return source ? source() : WallClock::now();
}

int64_t currentTime()
{
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

TimeSource setTimeSource(TimeSource source)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    TimeSource previous = std::move(currentSource());
    currentSource() = std::move(source);
    return previous;
}

ScopedTimeSource::ScopedTimeSource(WallClock::time_point fixed)
    : previous_(setTimeSource([fixed] { return fixed; }))
{
}

ScopedTimeSource::ScopedTimeSource(TimeSource source)
    : previous_(setTimeSource(std::move(source)))
{
}

// Nested scopes must end in reverse order of creation, or an outer one's source comes back too
// early.
ScopedTimeSource::~ScopedTimeSource()
{
    setTimeSource(std::move(previous_));
}

LocalTime localTime()
{
    return toLocalTime(now());
}

LocalTime toLocalTime(WallClock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // Floor division, so that instants before 1970 keep a positive millisecond part.
    int64_t seconds = ms / 1000;
    int64_t rest = ms % 1000;
    // For -1 ms the division gives 0 s and -1 ms, which becomes -1 s and 999 ms.
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    const time_t t = static_cast<time_t>(seconds);
    tm parts{};
    LocalTime out;
    if (!::localtime_r(&t, &parts))
        return out;
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.dayOfWeek = parts.tm_wday;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    out.milliseconds = static_cast<int>(rest);
    return out;
}

int64_t fromLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value makes mktime work out daylight saving itself. It also normalises fields out
    // of range: month 13 becomes January of the next year.
    parts.tm_isdst = -1;
    const time_t t = ::mktime(&parts);
    return static_cast<int64_t>(t);
}

std::string formatLocalTime(const char* format, WallClock::time_point when)
{
    static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const time_t t = WallClock::to_time_t(when);
    tm parts{};
    if (!format || !::localtime_r(&t, &parts))
        return {};
    char buffer[512];
    const size_t n = cLocale ? ::strftime_l(buffer, sizeof buffer, format, &parts, cLocale)
                             : ::strftime(buffer, sizeof buffer, format, &parts);
    // strftime returns 0 when the text does not fit the buffer, so an overlong result comes back
    // empty, not cut.
    return std::string(buffer, n);
}

} // namespace platform
