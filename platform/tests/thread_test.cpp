// Threads at priority levels and the process priority class, applied or recorded as refused.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int niceOfCallingThread()
{
    // -1 is a valid nice value as well as the error result, so errno is cleared for whoever needs
    // to tell them apart.
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

TEST(Thread, RunsItsBodyAndRecordsHowItsPriorityWasApplied)
{
    const int base = niceOfCallingThread();
    struct Case {
        platform::ThreadPriority level;
        // The absolute nice value expected when the level is applied under the Normal class, whose
        // own nice is 0.
        int niceStep;
    };
    for (const Case c : {Case{platform::ThreadPriority::Normal, 0}, Case{platform::ThreadPriority::BelowNormal, 2},
                         Case{platform::ThreadPriority::AboveNormal, -2}}) {
        // 99 lies outside the nice range of -20 to 19, so a body that never ran cannot pass for
        // one that did.
        std::atomic<int> seen{99};
        platform::Thread thread([&] { seen = niceOfCallingThread(); }, c.level);
        thread.join();
        const auto record = thread.priorityRecord();
        EXPECT_EQ(record.requested, static_cast<int>(c.level));
        if (record.applied) {
            // A Normal thread is started without touching its nice value, so it shows the one
            // inherited from its creator.
            EXPECT_EQ(seen.load(), c.level == platform::ThreadPriority::Normal ? base : c.niceStep);
        } else {
            EXPECT_EQ(record.error, EPERM);
            EXPECT_EQ(seen.load(), base) << "a refused level leaves the thread as it was";
        }
    }
}

TEST(Thread, ProcessPriorityClassIsRecordedEvenWhenRefused)
{
    // An unknown value is turned down before anything is stored, so the class read next is still
    // Normal.
    EXPECT_FALSE(platform::setProcessPriorityClass(0x21));
    EXPECT_EQ(platform::processPriorityClass(), platform::PriorityClass::Normal);
    // True means only that the class was valid and stored; whether the system took it is in the
    // record.
    ASSERT_TRUE(platform::setProcessPriorityClass(platform::PriorityClass::High));
    EXPECT_EQ(platform::processPriorityClass(), platform::PriorityClass::High);
    const auto record = platform::processPriorityRecord();
    EXPECT_EQ(record.requested, static_cast<int>(platform::PriorityClass::High));
    if (record.applied)
        EXPECT_EQ(niceOfCallingThread(), -10);
    else
        EXPECT_NE(record.error, 0);
    // The class is process-wide state, so it is put back for the tests that follow.
    ASSERT_TRUE(platform::setProcessPriorityClass(platform::PriorityClass::Normal));
    EXPECT_EQ(platform::processPriorityClass(), platform::PriorityClass::Normal);
}

} // namespace
