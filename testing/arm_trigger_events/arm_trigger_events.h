// The arm side of a triggered scan as the scanner plug-ins' tests play it: its wait events, and whether "QDEventTrigger" came first.
#pragma once

#include "platform/named_event.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace armevents {

// "QDEventTrigger" and the arm's events are names every process of the user shares, and the test
// programs of a run go in parallel, several of them playing the arm: a program that includes this keeps
// its events to itself (and to the processes it starts) from its very start, before any device layer
// creates its own.
inline const bool kOwnEventNamespace = [] {
    setenv("QUENDA_EVENT_NAMESPACE", ("ae" + std::to_string(getpid())).c_str(), 1);
    return true;
}();

inline constexpr char16_t kInstant[] = u"QDEventArmNeedsToWaitForTheTriggerInstant";
inline constexpr char16_t kFast[] = u"QDEventArmNeedsToWaitForTheTriggerFast";
inline constexpr char16_t kSlow[] = u"QDEventArmNeedsToWaitForTheTriggerSlow";

struct Case {
    const char* what;
    std::vector<const char16_t*> armEvents; // created by the "arm driver" for the case; none: no arm driver
    int mode;                               // the start's mode, as the test's `start` takes it
    bool warned;                            // "QDEventTrigger" set before each launch
};

// For each case: the arm driver's events created, `start(mode)`, the trigger event checked, the trigger
// reset and `next()` (the next launch asked), checked again, then `stop()`.
inline void CheckTriggerWarnings(const std::vector<Case>& cases, const std::function<bool(int mode)>& start,
                                 const std::function<void()>& next, const std::function<void()>& stop)
{
    std::unique_ptr<platform::Event> trigger =
        platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false);
    ASSERT_NE(trigger, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<platform::Event>> arm;
        for (const char16_t* name : c.armEvents)
            arm.push_back(platform::Event::create(name, platform::EventReset::Manual, false));
        trigger->reset();
        ASSERT_TRUE(start(c.mode));
        EXPECT_EQ(trigger->wait(0) == platform::WaitStatus::Signaled, c.warned) << "before the first launch";
        trigger->reset();
        next();
        EXPECT_EQ(trigger->wait(0) == platform::WaitStatus::Signaled, c.warned) << "and before each one after";
        stop();
    }
}

} // namespace armevents
