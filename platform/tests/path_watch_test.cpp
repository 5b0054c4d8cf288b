// Tests of the appearance watch: what marks it changed, and what a forked child makes of it.
#include "platform/path_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::PathAppearanceWatch;

namespace {

// Events of other processes arrive through the watcher's thread: wait for them, never for a margin.
template <class Done>
bool eventually(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class PathWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quenda-watch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder_;
};

} // namespace

TEST_F(PathWatchTest, FileOrFolderAppearingMarksTheWatch)
{
    // The file's own folder, and two missing levels watched from the deepest existing one.
    for (const std::string relative : {"/hive.reg", "/a/b/hive.reg"}) {
        const std::string path = folder_ + relative;
        auto watch = PathAppearanceWatch::arm(path);
        ASSERT_NE(watch, nullptr);
        EXPECT_FALSE(watch->changed());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
        EXPECT_TRUE(eventually([&] { return watch->changed(); })) << relative;
    }
}

TEST_F(PathWatchTest, AnnouncementMarksAtOnce)
{
    auto watch = PathAppearanceWatch::arm(folder_ + "/m/machine.reg");
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->changed());
    PathAppearanceWatch::announce();
    EXPECT_TRUE(watch->changed()) << "no wait for the thread";
    EXPECT_FALSE(PathAppearanceWatch::arm(folder_ + "/m/machine.reg")->changed()) << "a new watch starts afresh";
}

TEST_F(PathWatchTest, WatchedFolderMovedAwayMarksTheWatch)
{
    std::filesystem::create_directories(folder_ + "/hive");
    auto watch = PathAppearanceWatch::arm(folder_ + "/hive/user.reg");
    ASSERT_NE(watch, nullptr);
    std::filesystem::rename(folder_ + "/hive", folder_ + "/old");
    EXPECT_TRUE(eventually([&] { return watch->changed(); }));
}

// A child shares its parent's inotify instance: it must not trust inherited watches, and its own
// new watches must work.
TEST_F(PathWatchTest, ForkedChildDistrustsInheritedWatchesAndArmsItsOwn)
{
    const std::string path = folder_ + "/child/hive.reg";
    auto inherited = PathAppearanceWatch::arm(path);
    ASSERT_NE(inherited, nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = inherited->changed() ? 0 : 1;
        auto own = PathAppearanceWatch::arm(path);
        failures += own && !own->changed() ? 0 : 2;
        std::filesystem::create_directories(folder_ + "/child");
        failures += own && eventually([&] { return own->changed(); }) ? 0 : 4;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(eventually([&] { return inherited->changed(); })) << "the parent still hears the child's folder";
}
