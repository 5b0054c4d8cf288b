// Message windows: posts from many threads, disposal of undelivered messages, sends, timers, pumping.
#include "platform/qt/message_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using platform::MessageWindow;
using platform::WindowMessage;
using Clock = std::chrono::steady_clock;

// Exercises message windows on a real Qt event loop, with messages from the owner thread and from
// others. Nothing queued is dispatched until the owner pumps or runs a dialog, so the tests can
// choose whether a message is handled, dropped with its window or refused. Record's live count
// shows whether the handler or the disposer freed each parameter. Further tests cover blocking
// sends, timers, and windows destroyed from inside their own callbacks.
constexpr std::uint32_t kLineMessage = 37900;

// Stands in for a plug-in's line record: counted so that every one freed shows.
struct Record {
    // Atomic because records are created on posting threads and freed on the owner thread. Tests
    // compare it with its value at their start.
    static inline std::atomic<int> alive{0};
    Record() { ++alive; }
    ~Record() { --alive; }
};

// Serves both as the disposer passed to post() and as the handler's own clean-up; the record
// travels as a pointer in lParam.
void freeRecord(const WindowMessage& message)
{
    delete reinterpret_cast<Record*>(message.lParam);
}

WindowMessage lineMessage(Record* record)
{
    return {kLineMessage, 0, reinterpret_cast<std::intptr_t>(record)};
}

// Pumps the calling thread until `done` or the time is up.
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    // Pumps in slices of 5 ms and asks `done` between them, so the limit can be overrun by about a
    // slice. The last call to `done` decides the result, even when time is up.
    const auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until)
        platform::pumpMessagesFor(5);
    return done();
}

TEST(MessageWindow, MillionPostsFromSeveralThreadsArriveInOrderOnTheOwnerThread)
{
    constexpr int kSenders = 4;
    constexpr int kPerSender = 250000;
    const auto owner = std::this_thread::get_id();
    // The next index expected from each sender, found by wParam. Order is promised only within one
    // posting thread, so the senders are checked separately.
    std::vector<std::intptr_t> next(kSenders, 0);
    long received = 0;
    long outOfOrder = 0;
    long wrongThread = 0;
    MessageWindow window([&](const WindowMessage& m) -> std::intptr_t {
        if (std::this_thread::get_id() != owner)
            ++wrongThread;
        // The expectation advances by one even on a mismatch, so a single lost message shows in
        // all later ones of that sender: expecting 3 and getting 4 leaves 4 expected when 5
        // arrives.
        if (m.lParam != next[m.wParam]++)
            ++outOfOrder;
        ++received;
        return 0;
    });
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i)
                ASSERT_TRUE(MessageWindow::post(window.handle(), {kLineMessage, std::uintptr_t(s), i}));
        });
    // Pumping starts while the senders are still posting, so queueing and dispatching overlap. The
    // target is 4 * 250000 = 1000000 messages.
    EXPECT_TRUE(pumpUntil([&] { return received == long(kSenders) * kPerSender; }, std::chrono::seconds(120)));
    for (auto& t : senders)
        t.join();
    // One more pump after the senders have ended, so that a surplus message would still be
    // counted.
    platform::pumpMessages();
    EXPECT_EQ(received, long(kSenders) * kPerSender);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(wrongThread, 0);
}

TEST(MessageWindow, HandlerOwnsDeliveredRecordsAndDisposersFreeTheRest)
{
    const int before = Record::alive;
    int handled = 0;
    auto window = std::make_unique<MessageWindow>([&](const WindowMessage& m) -> std::intptr_t {
        ++handled;
        freeRecord(m); // the line handler frees the record
        return 0;
    });
    // Kept apart from the window, because it is used again after the window is gone.
    const auto handle = window->handle();
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(MessageWindow::post(handle, lineMessage(new Record), freeRecord));
    }).join();
    // The poster has been joined, so all ten messages are queued and a single pump must deliver
    // them.
    platform::pumpMessages();
    EXPECT_EQ(handled, 10);

    // Queued but never dispatched: destroying the window frees them.
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            MessageWindow::post(handle, lineMessage(new Record), freeRecord);
    }).join();
    EXPECT_EQ(Record::alive, before + 10);
    // Deleting the receiver makes Qt delete its queued events, and each event's destructor runs
    // the disposer.
    window.reset();
    EXPECT_EQ(Record::alive, before);
    EXPECT_EQ(handled, 10);

    // Posted after the window is gone: refused, freed at once.
    std::thread([&] { EXPECT_FALSE(MessageWindow::post(handle, lineMessage(new Record), freeRecord)); }).join();
    EXPECT_EQ(Record::alive, before);
    // Handle 0 is not in the table and takes the same path as a stale one: post() runs the
    // disposer before it returns false.
    EXPECT_FALSE(MessageWindow::post(0, lineMessage(new Record), freeRecord));
    EXPECT_EQ(Record::alive, before);
    platform::pumpMessages();
    EXPECT_EQ(handled, 10);
}

TEST(MessageWindow, WindowDestroyedByItsOwnHandlerDropsTheMessagesBehind)
{
    const int before = Record::alive;
    std::unique_ptr<MessageWindow> window;
    int handled = 0;
    window = std::make_unique<MessageWindow>([&](const WindowMessage& m) -> std::intptr_t {
        ++handled;
        freeRecord(m);
        // close() sees a dispatch in progress, so the receiver, which holds this very lambda,
        // stays alive until the handler has returned and is then deleted through deleteLater().
        window.reset();
        return 0;
    });
    const auto handle = window->handle();
    // Only the first message is handled. The other two find the receiver closed or already being
    // deleted, so their disposer frees the records.
    for (int i = 0; i < 3; ++i)
        MessageWindow::post(handle, lineMessage(new Record), freeRecord);
    platform::pumpMessages();
    platform::pumpMessages(); // lets the deferred deletion run
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(Record::alive, before);
}

TEST(MessageWindow, ThreadWithoutAnEventLoopPumpsExplicitly)
{
    std::promise<platform::WindowHandle> made;
    std::atomic<bool> posted{false};
    std::atomic<int> handledOnOwner{0};
    std::atomic<int> ticks{0};
    // A plain std::thread has no Qt event dispatcher; creating the window on it provides one.
    std::thread owner([&] {
        const auto self = std::this_thread::get_id();
        MessageWindow window([&](const WindowMessage& m) -> std::intptr_t {
            if (m.message == platform::kTimerMessage)
                ++ticks;
            else if (std::this_thread::get_id() == self)
                ++handledOnOwner;
            return 0;
        });
        made.set_value(window.handle());
        // Sleeps without pumping, so the five messages pile up and the check below can show that
        // none was handled early.
        while (!posted)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(handledOnOwner.load(), 0) << "nothing runs before the owner pumps";
        platform::pumpMessages();
        // Timers of such a thread run while it pumps.
        EXPECT_TRUE(window.setTimer(1, 10));
        platform::pumpMessagesFor(100);
    });
    const auto handle = made.get_future().get();
    for (int i = 0; i < 5; ++i)
        MessageWindow::post(handle, {kLineMessage, 0, 0});
    // Set only after the last post, so the owner's single pumpMessages() finds all five.
    posted = true;
    owner.join();
    EXPECT_EQ(handledOnOwner.load(), 5);
    // A 10 ms timer pumped for 100 ms ticks about ten times; the bounds allow one extra tick and
    // many lost on a busy machine.
    EXPECT_GE(ticks.load(), 3);
    EXPECT_LE(ticks.load(), 11);
}

TEST(MessageWindow, ModalDialogLoopDispatchesPostedMessages)
{
    int handled = 0;
    QDialog dialog;
    MessageWindow window([&](const WindowMessage&) -> std::intptr_t {
        // Runs inside dialog.exec(), the only loop on this thread, so the dialog can be accepted
        // only if that loop dispatches the window's messages.
        if (++handled == 3)
            dialog.accept();
        return 0;
    });
    std::thread poster([&] {
        // Gives exec() time to start, so the posts arrive while the modal loop is running.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < 3; ++i)
            MessageWindow::post(window.handle(), {kLineMessage, 0, 0});
    });
    QTimer::singleShot(10000, &dialog, &QDialog::reject); // never hangs the suite
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    poster.join();
    EXPECT_EQ(handled, 3);
}

TEST(MessageWindow, SendRunsOnTheOwnerThreadAndAnswersItsResult)
{
    const auto owner = std::this_thread::get_id();
    bool onOwner = true;
    MessageWindow window([&](const WindowMessage& m) -> std::intptr_t {
        onOwner = onOwner && std::this_thread::get_id() == owner;
        return m.lParam * 2;
    });
    // No pumping is needed: send() calls the handler directly and returns 21 * 2.
    EXPECT_EQ(MessageWindow::send(window.handle(), {37909, 0, 21}), 42) << "same thread: called at once";

    auto answer = std::async(std::launch::async, [&] { return MessageWindow::send(window.handle(), {37909, 0, 50}); });
    // The sender stays blocked until this thread dispatches its message, so the future is polled
    // with a zero wait between pumps. Calling get() first would deadlock.
    EXPECT_TRUE(pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), 100);
    EXPECT_TRUE(onOwner);
    // An empty result, not 0, marks a missing window, since 0 is a valid answer from a handler.
    EXPECT_EQ(MessageWindow::send(0, {37909, 0, 1}), std::nullopt);
}

TEST(MessageWindow, SenderIsReleasedWhenTheWindowGoesBeforeHandlingIt)
{
    auto window = std::make_unique<MessageWindow>([](const WindowMessage&) -> std::intptr_t { return 1; });
    auto answer = std::async(std::launch::async, [h = window->handle()] { return MessageWindow::send(h, {1, 0, 0}); });
    // Should the sender be slower than this, it finds no window and gets the same empty result, so
    // the test does not depend on the timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // queued, not pumped
    // Destroys the queued message, whose destructor finishes the send without a result and wakes
    // the sender.
    window.reset();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::nullopt);
}

TEST(MessageWindow, TimersFireAtTheirPeriodOnTheOwnerThreadUntilKilled)
{
    const auto owner = std::this_thread::get_id();
    int ticks = 0;
    int procedureTicks = 0;
    bool onOwner = true;
    MessageWindow window([&](const WindowMessage& m) -> std::intptr_t {
        onOwner = onOwner && std::this_thread::get_id() == owner;
        if (m.message == platform::kTimerMessage && m.wParam == 1001)
            ++ticks;
        return 0;
    });
    ASSERT_TRUE(window.setTimer(1001, 25));
    // With a procedure the timer bypasses the handler, so the two counters stay independent.
    ASSERT_TRUE(window.setTimer(786, 100, [&] { ++procedureTicks; }));
    const auto start = Clock::now();
    platform::pumpMessagesFor(500);
    // The bounds use the time really spent. For 500 ms they allow 10 to 21 ticks of the 25 ms
    // timer and 2 to 6 of the 100 ms one.
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_TRUE(onOwner);
    // Periods are kept on average; a loaded machine may only lose ticks, never add them.
    EXPECT_LE(ticks, int(elapsed / 25) + 1);
    EXPECT_GE(ticks, int(elapsed / 25) / 2);
    EXPECT_LE(procedureTicks, int(elapsed / 100) + 1);
    EXPECT_GE(procedureTicks, 2);

    EXPECT_TRUE(window.killTimer(1001));
    EXPECT_FALSE(window.killTimer(1001));
    const int stopped = ticks;
    platform::pumpMessagesFor(100);
    EXPECT_EQ(ticks, stopped);

    // Setting an existing id replaces its period; other threads may not touch the timers.
    ASSERT_TRUE(window.setTimer(786, 1000, [&] { ++procedureTicks; }));
    // The new period of 1000 ms cannot elapse within 250 ms, so a tick here would mean that the
    // old 100 ms timer is still running.
    const int before = procedureTicks;
    platform::pumpMessagesFor(250);
    EXPECT_EQ(procedureTicks, before);
    std::thread([&] {
        // Both calls fail the owner-thread check before they reach the receiver's timer table.
        EXPECT_FALSE(window.setTimer(5, 10));
        EXPECT_FALSE(window.killTimer(786));
    }).join();
}

TEST(MessageWindow, TimerProcedureMayDestroyItsWindow)
{
    auto window = std::make_unique<MessageWindow>([](const WindowMessage&) -> std::intptr_t { return 0; });
    int ticks = 0;
    // Destroying the window clears the timer table, including the stored procedure. The running
    // call goes on from the copy that timerEvent() made.
    ASSERT_TRUE(window->setTimer(1, 10, [&] {
        ++ticks;
        window.reset();
    }));
    platform::pumpMessagesFor(100);
    // At 10 ms there was time for about ten ticks, so exactly one shows that the timer ended with
    // the window.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(window, nullptr);
}

TEST(MessageWindow, TimerProcedureMayKillItsOwnTimer)
{
    int ticks = 0;
    MessageWindow window([](const WindowMessage&) -> std::intptr_t { return 0; });
    ASSERT_TRUE(window.setTimer(1, 10, [&] {
        ++ticks;
        // Erases the entry of the timer that is firing; timerEvent() returns right after the call
        // and does not touch that entry again.
        window.killTimer(1);
    }));
    platform::pumpMessagesFor(100);
    EXPECT_EQ(ticks, 1);
}

} // namespace
