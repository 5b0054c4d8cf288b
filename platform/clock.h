// Millisecond and high-resolution clocks, sleeping, and a wall-clock source that tests can set.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Milliseconds of a steady clock; the 32-bit form wraps after 49.7 days like the
// original tick count, so compare with unsigned differences.
uint32_t tickCount();
uint64_t tickCount64();

// The high-resolution counter and its frequency (counts per second).
int64_t performanceCounter();
int64_t performanceFrequency();

// Sleeps at least `milliseconds`; 0 gives up the rest of the time slice.
void sleepMs(uint32_t milliseconds);

// Wall-clock time from the current source (the system clock unless a test set one).
using WallClock = std::chrono::system_clock;
using TimeSource = std::function<WallClock::time_point()>;
WallClock::time_point now();
int64_t currentTime(); // seconds since 1970-01-01 UTC, as time()
// Returns the previous source; an empty function restores the system clock.
TimeSource setTimeSource(TimeSource source);

class ScopedTimeSource {
public:
    explicit ScopedTimeSource(WallClock::time_point fixed);
    explicit ScopedTimeSource(TimeSource source);
    ~ScopedTimeSource();
    ScopedTimeSource(const ScopedTimeSource&) = delete;
    ScopedTimeSource& operator=(const ScopedTimeSource&) = delete;

private:
    TimeSource previous_;
};

// Broken-down local time in the original platform's form: month 1 to 12, day of
// week 0 (Sunday) to 6.
struct LocalTime {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

LocalTime localTime(); // now(), in the local time zone
LocalTime toLocalTime(WallClock::time_point when);
// Seconds since 1970 of a local date and time, daylight saving decided by the
// system; -1 when the date cannot be represented.
int64_t fromLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// strftime in the "C" locale (English day and month names, whatever the process locale).
std::string formatLocalTime(const char* format, WallClock::time_point when);

} // namespace platform
