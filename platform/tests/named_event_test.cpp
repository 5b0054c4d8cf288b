// Events: reset kinds, timed waits, waits on several, names seen by another process, stale leftovers.
#include "platform/named_event.h"
#include "platform/named_event_shm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Event;
using platform::EventReset;
using platform::WaitStatus;
using Clock = std::chrono::steady_clock;

// Test processes run in parallel: every name carries the pid.
std::u16string uniqueName(const char* base)
{
    // The pid separates processes, and the counter separates tests in one process that use the
    // same base name, as several do with "QDEventTrigger".
    static int counter = 0;
    const std::string s = std::string(base) + "." + std::to_string(getpid()) + "." + std::to_string(++counter);
    return std::u16string(s.begin(), s.end());
}

// Runs `body` in a child process and answers its exit code.
template <typename Body>
int inChild(Body body)
{
    // The child works on a copy of the parent's memory, so what the body changes in captured
    // variables doesn't reach the parent. It leaves through _exit, which skips the exit handlers
    // and buffered output inherited from the test program. A child killed by a signal gives -1,
    // which none of the bodies returns.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ResetCase {
    const char* label;
    bool named;
    EventReset reset;
    // The result of a second wait after a single set, which is where the two reset kinds differ.
    WaitStatus secondWait;
};

// Adds nothing to the base class; it ties the parameter type to the suite's name.
class EventResetKinds : public ::testing::TestWithParam<ResetCase> {};

TEST_P(EventResetKinds, SetReleasesWaitersByKind)
{
    const auto& c = GetParam();
    // Both forms start unset and go through the same steps, so a named event has to behave exactly
    // like a local one.
    auto event = c.named ? Event::create(uniqueName("QDEventKind"), c.reset, false) : Event::create(c.reset, false);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->wait(0), WaitStatus::Timeout);
    event->set();
    EXPECT_EQ(event->wait(0), WaitStatus::Signaled);
    // A manual event is still set after the first wait; for an automatic one that wait used up the
    // signal.
    EXPECT_EQ(event->wait(0), c.secondWait);
    event->set();
    event->reset();
    // No wait came between set and reset, so the signal is gone for both kinds.
    EXPECT_EQ(event->wait(0), WaitStatus::Timeout);
}

INSTANTIATE_TEST_SUITE_P(All, EventResetKinds,
                         ::testing::Values(ResetCase{"ManualLocal", false, EventReset::Manual, WaitStatus::Signaled},
                                           ResetCase{"AutoLocal", false, EventReset::Automatic, WaitStatus::Timeout},
                                           ResetCase{"ManualNamed", true, EventReset::Manual, WaitStatus::Signaled},
                                           ResetCase{"AutoNamed", true, EventReset::Automatic, WaitStatus::Timeout}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Event, TimedWaitLastsItsTimeAndASetFromAnotherThreadEndsIt)
{
    auto event = Event::create(EventReset::Manual, false);
    auto start = Clock::now();
    EXPECT_EQ(event->wait(50), WaitStatus::Timeout);
    // One millisecond less than asked for leaves room for rounding between the wait and the clock.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(49));

    // std::launch::async forces a thread of its own. With the default policy the wait might run
    // only inside get(), after the set, and no blocked waiter would be tested.
    auto waiter = std::async(std::launch::async, [&] { return event->wait(platform::kWaitInfinite); });
    // Gives the waiter time to block. If it is late the test still passes, since a manual event
    // stays set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event->set();
    EXPECT_EQ(waiter.get(), WaitStatus::Signaled);
}

TEST(Event, AutomaticResetReleasesOneWaiterPerSet)
{
    auto event = Event::create(EventReset::Automatic, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            // The limit lets a thread that is never woken end by itself, so the joins below can't
            // hang.
            if (event->wait(3000) == WaitStatus::Signaled)
                ++released;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int expected = 1; expected <= 4; ++expected) {
        event->set();
        const auto until = Clock::now() + std::chrono::seconds(2);
        // Polls until this set has released its waiter, for at most two seconds, so a slow machine
        // doesn't fail the test.
        while (released < expected && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Waits a little longer, so that a set which wrongly lets a second waiter through is seen
        // as a count too high.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(released.load(), expected);
    }
    for (auto& t : waiters)
        t.join();
}

TEST(Event, WaitForAnyTakesTheLowestSetEvent)
{
    auto wake = Event::create(EventReset::Automatic, false);
    auto stop = Event::create(EventReset::Manual, false);
    // The position in the list decides when several events are set, so wake goes before stop.
    Event* both[] = {wake.get(), stop.get()};
    EXPECT_EQ(Event::waitForAny(both, 0).status, WaitStatus::Timeout);

    stop->set();
    wake->set();
    auto outcome = Event::waitForAny(both, 0);
    EXPECT_EQ(outcome.status, WaitStatus::Signaled);
    // stop was set first, yet index 0 is reported: the place in the list counts, not the order of
    // the sets.
    EXPECT_EQ(outcome.index, 0u);
    outcome = Event::waitForAny(both, 0); // the automatic one was taken
    EXPECT_EQ(outcome.status, WaitStatus::Signaled);
    EXPECT_EQ(outcome.index, 1u);

    // stop is manual and still set; without this reset the next wait would return at once and no
    // waiter would block.
    stop->reset();
    auto waiter = std::async(std::launch::async, [&] { return Event::waitForAny(both, 3000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop->set();
    outcome = waiter.get();
    EXPECT_EQ(outcome.status, WaitStatus::Signaled);
    EXPECT_EQ(outcome.index, 1u);
}

TEST(Event, WaitForAllTakesEveryEventOnlyWhenAllAreSet)
{
    auto a = Event::create(EventReset::Automatic, false);
    auto b = Event::create(EventReset::Automatic, false);
    Event* both[] = {a.get(), b.get()};
    a->set();
    EXPECT_EQ(Event::waitForAll(both, 20).status, WaitStatus::Timeout);
    EXPECT_EQ(a->wait(0), WaitStatus::Signaled) << "a failed wait for all must leave a set";
    // The check above has just used up the signal, so a has to be set again for the wait that
    // should succeed.
    a->set();
    auto waiter = std::async(std::launch::async, [&] { return Event::waitForAll(both, 3000).status; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    b->set();
    EXPECT_EQ(waiter.get(), WaitStatus::Signaled);
    // A successful wait for all takes the signal of each automatic event in the list.
    EXPECT_EQ(a->wait(0), WaitStatus::Timeout);
    EXPECT_EQ(b->wait(0), WaitStatus::Timeout);
}

TEST(Event, BadWaitListsFail)
{
    // Created set, so the failures below come from the lists themselves and not from an event that
    // isn't ready.
    auto a = Event::create(EventReset::Manual, true);
    Event* twice[] = {a.get(), a.get()};
    Event* withNull[] = {a.get(), nullptr};
    EXPECT_EQ(Event::waitForAll(twice, 0).status, WaitStatus::Failed);
    EXPECT_EQ(Event::waitForAny(withNull, 0).status, WaitStatus::Failed);
    EXPECT_EQ(Event::waitForAny({}, 0).status, WaitStatus::Failed);
    // One more than the 64 handles that WaitForMultipleObjects accepts.
    std::vector<Event*> tooMany(65, a.get());
    EXPECT_EQ(Event::waitForAny(tooMany, 0).status, WaitStatus::Failed);
    // The same event twice is refused when waiting for all but allowed when waiting for any.
    EXPECT_EQ(Event::waitForAny(twice, 0).status, WaitStatus::Signaled);
}

TEST(NamedEvent, NameIsSharedUntilItsCreatorClosesIt)
{
    const auto name = uniqueName("QDEventTrigger");
    EXPECT_FALSE(Event::exists(name));
    // Starts as true so that the check for false proves that create wrote to it.
    bool existed = true;
    auto creator = Event::create(name, EventReset::Manual, false, &existed);
    ASSERT_NE(creator, nullptr);
    EXPECT_FALSE(existed);
    // Asks for another reset kind and another state than the creator did; as the name exists, both
    // are ignored.
    auto second = Event::create(name, EventReset::Automatic, true, &existed);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(existed);
    EXPECT_EQ(second->wait(0), WaitStatus::Timeout) << "the second create must not reset or set the event";
    auto opened = Event::open(name);
    ASSERT_NE(opened, nullptr);
    opened->set();
    EXPECT_EQ(creator->wait(0), WaitStatus::Signaled);
    // The creator's wait has already succeeded on this one set. With the automatic kind asked for
    // by the second create, this wait would time out.
    EXPECT_EQ(second->wait(0), WaitStatus::Signaled) << "manual reset, as created";

    // The handles that didn't create the event are closed first, to show that the name outlives
    // them.
    opened.reset();
    second.reset();
    EXPECT_TRUE(Event::exists(name)) << "only the creator removes the name";
    creator.reset();
    EXPECT_FALSE(Event::exists(name));
    EXPECT_EQ(Event::open(name), nullptr);
}

TEST(NamedEvent, SystemObjectIsPrivateToTheUser)
{
    const auto name = uniqueName("QDEvent/odd name é");
    const std::string systemName = platform::sync::sharedObjectName(name);
    // The search starts behind the leading slash, the only one a portable shm_open name may have,
    // so the slash in the event's name must have been replaced.
    EXPECT_EQ(systemName.find('/', 1), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(systemName.rfind("/quenda." + std::to_string(geteuid()) + ".", 0), 0u);
    auto event = Event::create(name, EventReset::Manual, false);
    ASSERT_NE(event, nullptr);
    const int fd = shm_open(systemName.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st{};
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    // The mask removes the file type; what remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    // A name this long is refused rather than shortened, which could make two different names
    // meet.
    EXPECT_EQ(Event::create(std::u16string(300, u'x'), EventReset::Manual, false), nullptr);
}

TEST(NamedEvent, ObjectOthersCouldReachIsRefused)
{
    const auto name = uniqueName("QDEventInvertTriggerPolarity");
    const std::string systemName = platform::sync::sharedObjectName(name);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The mode given to shm_open is reduced by the umask, so the wide permissions have to be set
    // afterwards. The object is as empty as an unfinished one, which create would replace, so here
    // it is the mode that leads to the refusal.
    fchmod(fd, 0666);
    EXPECT_EQ(Event::create(name, EventReset::Manual, false), nullptr);
    EXPECT_FALSE(Event::exists(name));
    close(fd);
    // No Event owns this object, so the test has to remove the name itself.
    shm_unlink(systemName.c_str());
}

TEST(NamedEvent, AnotherProcessSeesTheEventAndNotAfterItIsClosed)
{
    const auto name = uniqueName("QDEventArmNeedsToWaitForTheTriggerFast");
    auto event = Event::create(name, EventReset::Automatic, false);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(inChild([&] {
                  auto seen = Event::open(name);
                  if (!seen)
                      return 1;
                  // Sets the event through the child's own handle; the parent's wait below must
                  // see it.
                  seen->set();
                  return 0;
              }),
              0);
    EXPECT_EQ(event->wait(0), WaitStatus::Signaled);
    // A forked child closing its inherited copy does not remove the parent's name.
    EXPECT_EQ(inChild([&] {
                  // Closes the child's copy only. The creating process is what counts, so the name
                  // must survive although the copied object is the creator's.
                  event.reset();
                  return 0;
              }),
              0);
    EXPECT_TRUE(Event::exists(name));
    event.reset();
    EXPECT_EQ(inChild([&] { return Event::exists(name) ? 1 : 0; }), 0);
}

TEST(NamedEvent, SetInOneProcessWakesAWaiterInAnother)
{
    const auto name = uniqueName("QDEventTrigger");
    auto event = Event::create(name, EventReset::Manual, false);
    ASSERT_NE(event, nullptr);
    // The child writes one byte here just before it waits, which tells the parent that the event
    // has been opened.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        auto seen = Event::open(name);
        // Never set, and placed first in the list, so a correct result has index 1 and can come
        // only from the shared event.
        auto stop = Event::create(EventReset::Manual, false);
        Event* both[] = {stop.get(), seen.get()};
        char c = 1;
        if (write(ready[1], &c, 1) != 1)
            _exit(3);
        const auto outcome = Event::waitForAny(both, 5000);
        // The exit code is 0 for the right event, 2 for any other outcome and 3 above if the pipe
        // fails.
        _exit(outcome.status == WaitStatus::Signaled && outcome.index == 1 ? 0 : 2);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The byte is sent before the wait begins, so this short pause lets the child really block. If
    // it is late, the manual event is still set when it gets there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event->set();
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(NamedEvent, LeftoverOfACrashedCreatorIsHarmlessAndReplaced)
{
    const auto name = uniqueName("QDEventArmNeedsToWaitForTheTriggerSlow");
    // The child creates the event set and dies without closing it.
    ASSERT_EQ(inChild([&] {
                  auto event = Event::create(name, EventReset::Manual, true);
                  if (!event)
                      return 1;
                  // Gives up ownership without running the destructor, which would have removed
                  // the name.
                  event.release(); // never closed: the object stays behind
                  return 0;
              }),
              0);
    const std::string systemName = platform::sync::sharedObjectName(name);
    // Looks past the Event class to prove that the object is really there; otherwise the checks
    // below would pass with nothing left over.
    const int leftover = shm_open(systemName.c_str(), O_RDONLY, 0);
    ASSERT_GE(leftover, 0) << "the crashed creator should have left its object";
    close(leftover);

    // The object exists, but its creator is dead, so the name counts as free.
    EXPECT_FALSE(Event::exists(name));
    bool existed = true;
    // Asks for an unset event while the leftover was set, so the wait below can tell a new state
    // from the old one.
    auto event = Event::create(name, EventReset::Manual, false, &existed);
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(event->wait(0), WaitStatus::Timeout) << "fresh state, not the dead creator's";
    EXPECT_TRUE(Event::exists(name));
    event.reset();
    EXPECT_FALSE(Event::exists(name));
}

TEST(NamedEvent, ObjectOfACreatorThatDiedBeforeFinishingIsReplaced)
{
    const auto name = uniqueName("QDEventTrigger");
    const std::string systemName = platform::sync::sharedObjectName(name);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd); // empty: a creator that never wrote its header
    auto event = Event::create(name, EventReset::Automatic, true);
    ASSERT_NE(event, nullptr);
    // The initial state passed to create took effect, so the empty object was set up anew and not
    // merely opened.
    EXPECT_EQ(event->wait(0), WaitStatus::Signaled);
}

} // namespace
