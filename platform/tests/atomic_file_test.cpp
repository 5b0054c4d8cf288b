// Whole-file replacement: contents, permissions, failures that leave the old file, concurrent writers.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, so a count of the folder's entries reveals any
// temporary left behind.
class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name together keep tests running in parallel out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("quenda-atomic-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    // A file that can't be opened also reads as an empty string, so an empty result alone doesn't
    // prove that the file exists.
    std::string contents(const char* name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Counts files and subfolders directly inside the folder, whatever their names, without
    // descending.
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
    unsigned mode(const char* name) const
    {
        // Zeroed first, so a failed stat yields mode 0 and not leftover memory.
        struct stat st {};
        ::stat(path(name).c_str(), &st);
        // Drops the file type bits: 0100640 for a regular file becomes 0640.
        return st.st_mode & 07777;
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    // The explicit length of 10 keeps the NUL and what follows it; a plain literal would end after
    // "first".
    ASSERT_TRUE(replaceFile(path("a.ini"), std::string("first\0line", 10)));
    EXPECT_EQ(contents("a.ini"), std::string("first\0line", 10));
    ::chmod(path("a.ini").c_str(), 0640);
    ASSERT_TRUE(replaceFile(path("a.ini"), "second"));
    EXPECT_EQ(contents("a.ini"), "second");
    EXPECT_EQ(mode("a.ini"), 0640u);
    EXPECT_EQ(entries(), 1u) << "no temporary stays behind";

    FileReplacement privateFile;
    privateFile.mode = 0600;
    ASSERT_TRUE(replaceFile(path("a.ini"), "", privateFile));
    EXPECT_EQ(contents("a.ini"), "");
    // Also shows that the emptied file is still there, since a missing one would give mode 0.
    EXPECT_EQ(mode("a.ini"), 0600u);
}

TEST_F(AtomicFileTest, AFailureLeavesTheTargetAsItWas)
{
    fs::create_directory(dir_ / "folder");
    // Cleared so that an EISDIR left by an earlier call can't satisfy the check below.
    errno = 0;
    EXPECT_FALSE(replaceFile(path("folder"), "x"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));

    EXPECT_FALSE(replaceFile(path("missing/a.cal"), "x")) << "no folder to write the temporary in";
    EXPECT_FALSE(replaceFile("", "x"));
    EXPECT_FALSE(replaceFile(path("folder") + "/", "x"));
    // The one entry is the folder made above; none of the failed calls left a temporary.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, EveryReplacementRemovesTheLeftoversOfItsFile)
{
    std::ofstream(dir_ / "a.cal.tmp-AbCdEf") << "killed writer";
    // Shares the prefix, but what follows tmp- isn't six characters as in the names that are
    // swept.
    std::ofstream(dir_ / "a.cal.tmp-other-name") << "not a temporary of ours";
    std::ofstream(dir_ / "b.cal.tmp-AbCdEf") << "another file's";
    ASSERT_TRUE(replaceFile(path("a.cal"), "1"));
    EXPECT_FALSE(fs::exists(dir_ / "a.cal.tmp-AbCdEf"));
    EXPECT_TRUE(fs::exists(dir_ / "a.cal.tmp-other-name"));
    EXPECT_TRUE(fs::exists(dir_ / "b.cal.tmp-AbCdEf")) << "left for b.cal's own next replacement";
    EXPECT_EQ(contents("a.cal"), "1");
}

TEST_F(AtomicFileTest, WritersKilledMidWriteLeaveNothingAfterTheNextReplacement)
{
    const std::string target = path("scan.cwq");
    // 4 MiB makes each write long enough for a kill to have a fair chance of landing inside it.
    const std::string big(size_t(4) << 20, 's');
    auto temporaries = [&] {
        size_t n = 0;
        // rfind with position 0 matches only at the start of the name, so the comparison adds 1
        // for each name with the prefix.
        for (const auto& e : fs::directory_iterator(dir_))
            n += e.path().filename().string().rfind("scan.cwq.tmp-", 0) == 0;
        return n;
    };
    size_t leftBehind = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must never leave this loop, or it would go on running the test program as
            // a second copy.
            for (;;)
                replaceFile(target, big);
        }
        // Killed somewhere in its second or a later write.
        while (!fs::exists(target))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Delays from 0 to 5.5 ms spread the kills over different points of the write.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before its leftovers are counted.
        int status = 0;
        ::waitpid(child, &status, 0);
        leftBehind += temporaries();
        // Each writer sweeps before it writes: at most the one killed writer's temporary is there.
        EXPECT_LE(temporaries(), 1u);
        // The next round waits for the target to appear, so it must be gone for that wait to see
        // the new child's first write.
        fs::remove(target);
    }
    ASSERT_TRUE(replaceFile(target, "whole"));
    EXPECT_EQ(temporaries(), 0u) << leftBehind << " temporaries were left by the kills";
    EXPECT_EQ(contents("scan.cwq"), "whole");
}

TEST_F(AtomicFileTest, ATemporaryIsRemovedOnlyOnceNoWriterIsAtWork)
{
    // A writer at work (here: the test, as a second process would) holds the folder's lock shared.
    std::ofstream(dir_ / "a.cal.tmp-AbCdEf") << "being written";
    // A flock lock belongs to the open file description, so this descriptor conflicts with one
    // that replaceFile opens itself, even within the same process.
    const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_SH), 0);
    // The replacement itself must not depend on the sweep: it succeeds while the lock is held and
    // only leaves the old temporary in place.
    ASSERT_TRUE(replaceFile(path("a.cal"), "1"));
    EXPECT_TRUE(fs::exists(dir_ / "a.cal.tmp-AbCdEf")) << "another writer's temporary";
    EXPECT_EQ(contents("a.cal"), "1");
    // Its writer is gone: the next replacement removes what it left.
    ::close(folder);
    ASSERT_TRUE(replaceFile(path("a.cal"), "2"));
    EXPECT_FALSE(fs::exists(dir_ / "a.cal.tmp-AbCdEf"));
    EXPECT_EQ(contents("a.cal"), "2");
}

TEST_F(AtomicFileTest, ConcurrentWritersThatSweepEachSucceed)
{
    const std::string target = path("swept.cal");
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&, w] {
            // Three threads make 40 replacements of 256 KiB each, so one thread's sweep often
            // meets another's temporary.
            for (int i = 0; i < 40; ++i)
                if (!replaceFile(target, std::string(1 << 18, char('a' + w))))
                    ++failures;
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, ConcurrentWritersEachSucceedAndTheFileIsAlwaysOneWholeVersion)
{
    const std::string target = path("shared.cal");
    // The file must exist before the reader starts, since a missing one would read as empty and
    // count as torn.
    ASSERT_TRUE(replaceFile(target, std::string(4096, 'a')));
    std::atomic<int> failures{0};
    std::atomic<bool> torn{false};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            std::ifstream in(target, std::ios::binary);
            const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Each version is 4096 copies of one letter, so a wrong size or a second letter means
            // a partial or mixed file. The size is tested first, which keeps seen[0] from being
            // read on an empty string.
            if (seen.size() != 4096 || seen.find_first_not_of(seen[0]) != std::string::npos)
                torn = true;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 20; ++i)
                if (!replaceFile(target, std::string(4096, char('b' + w))))
                    ++failures;
        });
    for (std::thread& t : writers)
        t.join();
    // Set only after the writers have finished, so the reader watches all the replacements;
    // without it the join below would never return.
    done = true;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_FALSE(torn.load());
    EXPECT_EQ(entries(), 1u);
}

} // namespace
