// Critical sections: re-entrant for the owner, exclusive against other threads.
#include "platform/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CriticalSection, ReentrantForOwnerExclusiveForOthers)
{
    platform::CriticalSection section;
    {
        platform::CriticalSectionLock outer(section);
        platform::CriticalSectionLock inner(section);
        std::thread([&] { EXPECT_FALSE(section.try_lock()); }).join();
    }
    std::thread([&] {
        ASSERT_TRUE(section.try_lock());
        section.unlock();
    }).join();
}
