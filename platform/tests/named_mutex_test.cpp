// Named mutexes: sharing by name, recursion, timed waits and abandonment by an ended thread.
#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using platform::Mutex;
using platform::WaitStatus;
using Clock = std::chrono::steady_clock;

// Checks a named mutex through the status each wait returns and the bool each release returns,
// with several handles and threads acting on one mutex. Ownership belongs to a thread and not to a
// handle, so a test that needs a stranger to the mutex starts another thread; the owner's own wait
// would simply succeed again. The counter added to the base keeps tests that pass the same base,
// such as PositionMutex, on different names within this process. It is a plain static, so names
// are made on the test's main thread before workers start.
std::u16string uniqueName(const char* base)
{
    static int counter = 0;
    const std::string s = std::string(base) + std::to_string(++counter);
    return std::u16string(s.begin(), s.end());
}

TEST(NamedMutex, SameNameIsOneMutexAndLivesWithItsHandles)
{
    const auto name = uniqueName("PositionMutex");
    EXPECT_EQ(Mutex::open(name), nullptr);
    // Starts at the opposite of the expected answer, so the check below proves that create wrote
    // it.
    bool existed = true;
    auto first = Mutex::create(name, false, &existed);
    EXPECT_FALSE(existed);
    auto second = Mutex::create(name, false, &existed);
    EXPECT_TRUE(existed);
    auto opened = Mutex::open(name);
    ASSERT_NE(opened, nullptr);

    ASSERT_EQ(first->wait(0), WaitStatus::Signaled);
    std::thread([&] { EXPECT_EQ(second->wait(0), WaitStatus::Timeout); }).join();
    EXPECT_TRUE(first->release());

    first.reset();
    second.reset();
    opened.reset();
    EXPECT_EQ(Mutex::open(name), nullptr);
}

TEST(NamedMutex, RecursiveForItsOwnerAndReleasedOnlyByIt)
{
    auto mutex = Mutex::create(u"", true);
    // Creation with ownership counts as one hold and this wait as a second, so two releases free
    // the mutex and a third returns false.
    EXPECT_EQ(mutex->wait(0), WaitStatus::Signaled);
    std::thread([&] { EXPECT_FALSE(mutex->release()); }).join();
    EXPECT_TRUE(mutex->release());
    std::thread([&] { EXPECT_EQ(mutex->wait(0), WaitStatus::Timeout); }).join();
    EXPECT_TRUE(mutex->release());
    EXPECT_FALSE(mutex->release());
    std::thread([&] {
        EXPECT_EQ(mutex->wait(0), WaitStatus::Signaled);
        EXPECT_TRUE(mutex->release());
    }).join();
}

TEST(NamedMutex, HundredMillisecondWaitFailsOnTimeWhileHeld)
{
    auto mutex = Mutex::create(uniqueName("VideoMutex"), false);
    ASSERT_EQ(mutex->wait(0), WaitStatus::Signaled);
    std::thread([&] {
        const auto start = Clock::now();
        EXPECT_EQ(mutex->wait(100), WaitStatus::Timeout);
        const auto waited = Clock::now() - start;
        // The lower bound leaves one millisecond of slack under the requested 100; the upper one
        // is wide enough for a busy machine.
        EXPECT_GE(waited, std::chrono::milliseconds(99));
        EXPECT_LT(waited, std::chrono::milliseconds(1000));
    }).join();
    EXPECT_TRUE(mutex->release());
}

TEST(NamedMutex, ReleaseWakesATimedWaiter)
{
    auto mutex = Mutex::create(u"", true);
    auto waiter = std::async(std::launch::async, [&] {
        const WaitStatus status = mutex->wait(5000);
        // The waiter must release on its own thread: ending while it still owned the mutex would
        // abandon it.
        if (status == WaitStatus::Signaled)
            mutex->release();
        return status;
    });
    // Gives the waiter time to block. If it starts later it finds the mutex free and still gets
    // Signaled.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(mutex->release());
    EXPECT_EQ(waiter.get(), WaitStatus::Signaled);
}

TEST(NamedMutex, ThreadEndingWhileHoldingAbandonsItToTheNextWaiter)
{
    const auto name = uniqueName("PositionMutex");
    auto mutex = Mutex::create(name, false);
    // The two promises fix the order: taken says the holder owns the mutex, finish keeps its
    // thread alive until the waiter has had time to block.
    std::promise<void> taken;
    std::promise<void> finish;
    std::thread holder([&] {
        // This handle closes before the thread ends, with the mutex still held; the outer handle
        // keeps the mutex in existence.
        auto own = Mutex::open(name);
        EXPECT_EQ(own->wait(0), WaitStatus::Signaled);
        EXPECT_EQ(own->wait(0), WaitStatus::Signaled); // held twice, released never
        taken.set_value();
        finish.get_future().wait();
    });
    taken.get_future().wait();
    // A waiter already blocked is handed the mutex when the holder ends.
    auto waiter = std::async(std::launch::async, [&] {
        const WaitStatus status = mutex->wait(5000);
        // Abandoned grants ownership just as Signaled does, so Timeout is the one result that
        // needs no release.
        if (status != WaitStatus::Timeout)
            mutex->release();
        return status;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    finish.set_value();
    holder.join();
    EXPECT_EQ(waiter.get(), WaitStatus::Abandoned);
    // Abandonment is reported once; afterwards the mutex is an ordinary free mutex.
    EXPECT_EQ(mutex->wait(100), WaitStatus::Signaled);
    EXPECT_TRUE(mutex->release());
}

TEST(NamedMutex, AbandonedMutexIsReportedToALaterWaiter)
{
    auto mutex = Mutex::create(u"", false);
    std::thread([&] { EXPECT_EQ(mutex->wait(0), WaitStatus::Signaled); }).join();
    EXPECT_EQ(mutex->wait(100), WaitStatus::Abandoned);
    EXPECT_TRUE(mutex->release());
}

TEST(NamedMutex, InitialOwnershipOnlyForTheCreatorOfTheName)
{
    const auto name = uniqueName("Owned");
    auto first = Mutex::create(name, true);
    std::thread([&] {
        bool existed = false;
        // The name exists already, so the request for initial ownership has no effect and existed
        // turns true.
        auto second = Mutex::create(name, true, &existed);
        EXPECT_TRUE(existed);
        EXPECT_FALSE(second->release()); // not given to this thread
        EXPECT_EQ(second->wait(0), WaitStatus::Timeout);
    }).join();
    EXPECT_TRUE(first->release());
}

} // namespace
