// Steady clocks, sleeping and the settable wall-clock source.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <time.h>

using namespace platform;

namespace {

// Runs a test in a fixed time zone, restoring the previous one.
class TimeZone {
public:
    // Copies the old value before setenv, since the pointer from getenv may not survive the
    // change. tzset makes the C library take up the new zone.
    explicit TimeZone(const char* zone)
    {
        const char* saved = std::getenv("TZ");
        // Keeps an unset TZ apart from an empty one, so that the destructor can restore either.
        had_ = saved != nullptr;
        if (had_)
            saved_ = saved;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (had_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool had_ = false;
    std::string saved_;
};

} // namespace

TEST(Clock, SteadyClocksAdvanceAcrossASleep)
{
    EXPECT_EQ(performanceFrequency(), 1000000000);
    const int64_t c0 = performanceCounter();
    const uint64_t t0 = tickCount64();
    const uint32_t s0 = tickCount();
    sleepMs(20);
    const int64_t c1 = performanceCounter();
    // The counter runs in nanoseconds, so 20 ms is at least 20,000,000 counts.
    EXPECT_GE(c1 - c0, 20 * 1000000);
    EXPECT_GE(tickCount64() - t0, 20u);
    EXPECT_GE(static_cast<uint32_t>(tickCount() - s0), 20u); // unsigned difference survives the wrap
    sleepMs(0);
}

TEST(Clock, FixedSourceDrivesWallClockAndLocalTime)
{
    TimeZone utc("UTC");
    // 2024-02-29 13:45:30.250 UTC, a Thursday.
    const auto fixed = WallClock::time_point(std::chrono::milliseconds(INT64_C(1709214330250)));
    {
        ScopedTimeSource source(fixed);
        // The 250 ms are dropped: 1709214330250 ms gives 1709214330 s.
        EXPECT_EQ(currentTime(), INT64_C(1709214330));
        const LocalTime t = localTime();
        EXPECT_EQ(t.year, 2024);
        EXPECT_EQ(t.month, 2);
        EXPECT_EQ(t.day, 29);
        // Days count from Sunday as 0, so Thursday is 4.
        EXPECT_EQ(t.dayOfWeek, 4);
        EXPECT_EQ(t.hour, 13);
        EXPECT_EQ(t.minute, 45);
        EXPECT_EQ(t.second, 30);
        EXPECT_EQ(t.milliseconds, 250);
        EXPECT_EQ(formatLocalTime("%A, %B %d, %Y - %H:%M:%S", now()), "Thursday, February 29, 2024 - 13:45:30");
        {
            // A source may be a function as well as a fixed instant. A day after 29 February is 1
            // March, and leaving this scope brings back the outer source, as the check after it
            // shows.
            ScopedTimeSource later([fixed] { return fixed + std::chrono::hours(24); });
            EXPECT_EQ(localTime().day, 1);
        }
        EXPECT_EQ(localTime().day, 29);
    }
    // Back on the system clock.
    EXPECT_GT(currentTime(), INT64_C(1709214330));
}

TEST(Clock, LocalDatesToSecondsHonourTheZone)
{
    {
        TimeZone utc("UTC");
        EXPECT_EQ(fromLocalTime(1970, 1, 1), 0);
        EXPECT_EQ(fromLocalTime(2024, 2, 29, 4, 0, 0), INT64_C(1709179200));
    }
    {
        // A POSIX rule string spells out the offsets and change dates, so the test needs no
        // installed zone data.
        TimeZone paris("CET-1CEST,M3.5.0,M10.5.0/3");
        // Midnight UTC that day is 1705276800; local midnight comes 3600 s earlier.
        EXPECT_EQ(fromLocalTime(2024, 1, 15), INT64_C(1705273200));  // winter: UTC+1
        EXPECT_EQ(fromLocalTime(2024, 7, 15), INT64_C(1720994400));  // summer: UTC+2
        const LocalTime t = toLocalTime(WallClock::from_time_t(1720994400));
        EXPECT_EQ(t.hour, 0);
        EXPECT_EQ(t.day, 15);
    }
}

TEST(Clock, InstantsBefore1970KeepPositiveMilliseconds)
{
    TimeZone utc("UTC");
    // -1 ms must round down to second -1 plus 999 ms; rounding toward zero would give second 0 and
    // -1 ms.
    const LocalTime t = toLocalTime(WallClock::time_point(std::chrono::milliseconds(-1)));
    EXPECT_EQ(t.year, 1969);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.milliseconds, 999);
}
