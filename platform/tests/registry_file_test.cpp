// Tests of the file-backed hives: persistence, caching, read-only hives, locking and crashes.
#include "platform/registry.h"
#include "platform/registry_hive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::RegistryFile;
using platform::RegistryRoot;
using platform::RegistryStatus;

namespace {

// Exercises file-backed hives, mostly through several RegistryFile handles on one path, so that
// what one handle writes is checked through another. The fixture gives each test a new temporary
// folder, and the hive path lies in a subfolder that does not exist yet, so a first write has to
// make it. Tests go through the setDword and dword helpers and look at the raw text where the
// stored form matters. Some tests fork children to get real concurrent, killed or foreign writers;
// the parent then rebuilds the numbered value names they used and checks each one.
std::u16string numbered(std::u16string_view prefix, size_t n)
{
    std::u16string name(prefix);
    for (char ch : std::to_string(n))
        name += static_cast<char16_t>(ch);
    return name;
}

class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/quenda-registry-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The hive subfolder is left out on purpose of SetUp's work: a first write has to create
        // it, and a test that lays down a file by hand must create it first.
        path_ = folder_ + "/hive/user.reg";
    }
    // Runs after a failed ASSERT too, so tests need no cleanup of their own.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Hands back the status unchecked, so the same helper serves writes that must succeed and
    // writes that must be refused.
    static RegistryStatus setDword(RegistryFile& file, std::u16string_view name, uint32_t value)
    {
        return file.setValue(u"Software\\Test", name, platform::kRegDword, &value, 4);
    }
    static bool dword(RegistryFile& file, std::u16string_view name, uint32_t& value)
    {
        // The size goes in as the room in the buffer, here the 4 bytes of a uint32_t. A value of
        // another type counts as a failure even when the query itself is Ok, so callers may use
        // the result only after true.
        uint32_t size = 4, type = 0;
        return file.queryValue(u"Software\\Test", name, &type, &value, &size) == RegistryStatus::Ok && type == platform::kRegDword;
    }
    // Reads in binary mode so that CRLF line ends stay visible. A file that can't be opened gives
    // an empty string, not an error.
    std::string fileText() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder_;
    std::string path_;
};

} // namespace

TEST_F(RegistryFileTest, ValuesPersistAndOtherHandlesSeeWritesAtOnce)
{
    RegistryFile writer(RegistryRoot::CurrentUser, path_);
    RegistryFile reader(RegistryRoot::CurrentUser, path_); // as another process would
    uint32_t value = 0;
    // Asking before the file exists makes the reader meet the missing hive first; it must still
    // find the file on the next read.
    EXPECT_FALSE(dword(reader, u"A", value)) << "no file yet";
    ASSERT_EQ(setDword(writer, u"A", 1), RegistryStatus::Ok);
    ASSERT_TRUE(dword(reader, u"A", value));
    EXPECT_EQ(value, 1u);
    // The reader has already read 1, so this second write shows that it does not go on answering
    // from what it parsed then.
    ASSERT_EQ(setDword(writer, u"A", 2), RegistryStatus::Ok);
    ASSERT_TRUE(dword(reader, u"A", value));
    EXPECT_EQ(value, 2u);
    // The handle that only read so far now writes. Its write has to build on the newest state of
    // the file: starting from an older one would lose A or set it back to 1, which the checks
    // through the later handle would show.
    ASSERT_EQ(setDword(reader, u"B", 3), RegistryStatus::Ok);
    RegistryFile later(RegistryRoot::CurrentUser, path_);
    ASSERT_TRUE(dword(later, u"A", value));
    EXPECT_EQ(value, 2u);
    ASSERT_TRUE(dword(later, u"B", value));
    EXPECT_EQ(value, 3u);
    // Both values must stand under a single key header, A before B, with eight hex digits and CRLF
    // line ends.
    EXPECT_NE(fileText().find("[HKEY_CURRENT_USER\\Software\\Test]\r\n\"A\"=dword:00000002\r\n\"B\"=dword:00000003\r\n"),
              std::string::npos)
        << fileText();
}

TEST_F(RegistryFileTest, QueryFollowsTheValueQueryBufferRules)
{
    RegistryFile file(RegistryRoot::CurrentUser, path_);
    const uint8_t data[] = {1, 2, 3};
    ASSERT_EQ(file.setValue(u"K", u"v", platform::kRegBinary, data, 3), RegistryStatus::Ok);
    uint8_t buffer[4] = {9, 9, 9, 9};
    // The room is one byte short of the 3 stored. The query then answers MoreData, reports the
    // needed size 3 and the type, and copies nothing, not even the part that would fit. The names
    // differ in case from those written and still match.
    uint32_t size = 2, type = 0;
    EXPECT_EQ(file.queryValue(u"k", u"V", &type, buffer, &size), RegistryStatus::MoreData);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(type, platform::kRegBinary);
    EXPECT_EQ(buffer[0], 9) << "the buffer is left alone";
    // A null buffer asks for the size alone: the answer is Ok and not MoreData, even though the
    // size passed in is 0.
    size = 0;
    EXPECT_EQ(file.queryValue(u"K", u"v", nullptr, nullptr, &size), RegistryStatus::Ok);
    EXPECT_EQ(size, 3u);
    // More room than needed is fine: 3 of the 4 bytes are filled.
    size = 4;
    EXPECT_EQ(file.queryValue(u"K", u"v", nullptr, buffer, &size), RegistryStatus::Ok);
    EXPECT_EQ(buffer[2], 3);
    // A missing value in an existing key and a missing key give the same status, so a caller can't
    // tell them apart by it.
    EXPECT_EQ(file.queryValue(u"K", u"missing", nullptr, buffer, &size), RegistryStatus::NotFound);
    EXPECT_EQ(file.queryValue(u"Nokey", u"v", nullptr, buffer, &size), RegistryStatus::NotFound);
}

TEST_F(RegistryFileTest, KeysAreCreatedOnWriteAndKeptWhenEmpty)
{
    RegistryFile file(RegistryRoot::CurrentUser, path_);
    // One call makes the missing parents A and A\B as well. None of the three keys holds a value,
    // so the file must record empty keys for the other handle to see them.
    ASSERT_EQ(file.createKey(u"A\\B\\C"), RegistryStatus::Ok);
    RegistryFile other(RegistryRoot::CurrentUser, path_);
    EXPECT_TRUE(other.keyExists(u"a\\b"));
    EXPECT_TRUE(other.keyExists(u"A\\B\\C"));
    // Deletion does not cascade: the leaf has to go before its parent.
    EXPECT_EQ(file.deleteKey(u"A\\B"), RegistryStatus::HasSubkeys);
    EXPECT_EQ(file.deleteKey(u"A\\B\\C"), RegistryStatus::Ok);
    EXPECT_EQ(file.deleteKey(u"A\\B\\C"), RegistryStatus::NotFound);
    EXPECT_FALSE(other.keyExists(u"A\\B\\C"));
    // After C++ escaping the path holds two backslashes in a row, which means an empty component
    // between them.
    EXPECT_EQ(file.createKey(u"A\\\\B"), RegistryStatus::InvalidName);
}

// Reads use the parsed hive until a writer bumps the change counter: a hand edit that bypasses
// the writers is not seen by a running process, which shows that reads do not re-parse.
TEST_F(RegistryFileTest, ReadsDoNotReparseAnUnchangedHive)
{
    RegistryFile file(RegistryRoot::CurrentUser, path_);
    ASSERT_EQ(setDword(file, u"A", 1), RegistryStatus::Ok);
    uint32_t value = 0;
    ASSERT_TRUE(dword(file, u"A", value));
    std::string text = fileText();
    // Old and new text are both 14 characters, so the edit changes neither the file's length nor
    // its layout.
    text.replace(text.find("dword:00000001"), 14, "dword:00000005");
    {
        // Writes straight to the file, past RegistryFile, so no change is counted. The inner scope
        // closes the stream and flushes the text before the next read.
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ASSERT_TRUE(dword(file, u"A", value));
    EXPECT_EQ(value, 1u) << "cached";
    // A new handle has nothing parsed yet, so it reads the file and finds the edited 5 while the
    // first handle still answers 1.
    RegistryFile fresh(RegistryRoot::CurrentUser, path_);
    ASSERT_TRUE(dword(fresh, u"A", value));
    EXPECT_EQ(value, 5u);
    // This write starts from the edited file, so it stores 5 for A along with the new B. Being
    // counted, it makes the first handle parse again and move from 1 to 5.
    ASSERT_EQ(setDword(fresh, u"B", 1), RegistryStatus::Ok);
    ASSERT_TRUE(dword(file, u"A", value));
    EXPECT_EQ(value, 5u) << "a counted write makes every reader look again";
}

TEST_F(RegistryFileTest, ReadOnlyHiveRefusesWritesWhateverThePermissions)
{
    RegistryFile file(RegistryRoot::LocalMachine, path_);
    ASSERT_EQ(setDword(file, u"A", 1), RegistryStatus::Ok);
    // The same handle wrote to the same file a moment ago, so the refusals below come from this
    // flag and not from file permissions. They cover values, new keys and deletions alike.
    file.setReadOnly(true);
    EXPECT_TRUE(file.readOnly());
    EXPECT_EQ(setDword(file, u"A", 2), RegistryStatus::AccessDenied);
    EXPECT_EQ(file.createKey(u"New"), RegistryStatus::AccessDenied);
    EXPECT_EQ(file.deleteKey(u"Software\\Test"), RegistryStatus::AccessDenied);
    uint32_t value = 0;
    ASSERT_TRUE(dword(file, u"A", value));
    EXPECT_EQ(value, 1u) << "reads need no write access";
}

TEST_F(RegistryFileTest, UserHiveIsPrivateAndMachineHiveReadable)
{
    RegistryFile user(RegistryRoot::CurrentUser, path_);
    // The machine hive gets a folder of its own, so the folder check below concerns the user hive
    // alone.
    RegistryFile machine(RegistryRoot::LocalMachine, folder_ + "/etc/machine.reg");
    ASSERT_EQ(setDword(user, u"A", 1), RegistryStatus::Ok);
    ASSERT_EQ(setDword(machine, u"A", 1), RegistryStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. The user hive and the folder
    // its first write created are open to the owner alone, while the machine hive can be read by
    // everyone and written by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder_ + "/hive").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder_ + "/etc/machine.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(RegistryFileTest, DamagedHiveIsReadButNeverRewritten)
{
    std::filesystem::create_directories(folder_ + "/hive");
    // The last line is neither a key header nor a value. The LF line ends matter too: a rewrite
    // would turn them into CRLF, so the final comparison would notice it even if no line were
    // lost.
    const std::string text = "[HKEY_CURRENT_USER\\Software\\Test]\n\"A\"=dword:00000004\nthis is not a value\n";
    {
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }
    RegistryFile file(RegistryRoot::CurrentUser, path_);
    uint32_t value = 0;
    ASSERT_TRUE(dword(file, u"A", value));
    EXPECT_EQ(value, 4u);
    // Writing the hive anew from what was parsed would drop the line that was not understood, so
    // the write is refused as a whole.
    EXPECT_EQ(setDword(file, u"B", 1), RegistryStatus::IoError);
    EXPECT_EQ(fileText(), text);
}

// Two processes writing different values of one hive at the same time lose neither write.
// The children use the handle they inherited, which must not share the parent's lock.
TEST_F(RegistryFileTest, ConcurrentWritersLoseNothing)
{
    RegistryFile file(RegistryRoot::CurrentUser, path_);
    // Written before the fork, so both children inherit a handle that has already been used.
    ASSERT_EQ(setDword(file, u"start", 0), RegistryStatus::Ok);
    constexpr int kWrites = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // A child can't report through the test macros, since their results would stay in its
            // own copy of the process. It counts failed writes and returns the count as its exit
            // status; at most 40 fits in the eight bits a status carries.
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                const std::u16string name = numbered(c == 0 ? u"first" : u"second", i);
                failures += setDword(file, name, static_cast<uint32_t>(i)) != RegistryStatus::Ok;
            }
            ::_exit(failures);
        }
    }
    // Both children must have ended before the checks, or a value not written yet would look like
    // a lost one.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    RegistryFile after(RegistryRoot::CurrentUser, path_);
    for (const char16_t* prefix : {u"first", u"second"}) {
        for (int i = 0; i < kWrites; ++i) {
            const std::u16string name = numbered(prefix, i);
            // 99 lies outside the written range 0 to 39, so a value left untouched can't pass for
            // a right one.
            uint32_t value = 99;
            ASSERT_TRUE(dword(after, name, value)) << i;
            EXPECT_EQ(value, static_cast<uint32_t>(i));
            // The parent's handle was opened and used before the children wrote, so it has to
            // notice writes made by other processes.
            ASSERT_TRUE(dword(file, name, value)) << "the parent sees them too";
        }
    }
}

// A writer killed at an arbitrary moment leaves a hive that reads whole: every value it
// finished is there, none is half written.
TEST_F(RegistryFileTest, WriterKilledMidWriteLeavesAReadableHive)
{
    {
        // The inner scope ends this handle before the first fork, so no child inherits it.
        RegistryFile seed(RegistryRoot::CurrentUser, path_);
        ASSERT_EQ(setDword(seed, u"v0", 0), RegistryStatus::Ok);
    }
    // The number of values in the file, which is also the next free number: with v0 to v3 present
    // it is 4, and the next writer starts at v4.
    size_t written = 1;
    for (int round = 0; round < 3; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RegistryFile writer(RegistryRoot::CurrentUser, path_);
            // Has no end of its own; the child runs until the parent kills it.
            for (uint32_t i = static_cast<uint32_t>(written);; ++i) {
                setDword(writer, numbered(u"v", i), i);
            }
        }
        // Kill once the writer has made progress, at a moment that varies from round to round.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls the file until it holds more than two values beyond the last round, in the first
        // round at least 4. The deadline keeps a stuck writer from hanging the test; the progress
        // check after the kill then fails if nothing was added.
        while (std::chrono::steady_clock::now() < deadline) {
            platform::RegistryHive progress(u"HKEY_CURRENT_USER");
            progress.parse(fileText());
            const platform::RegistryKey* k = progress.findKey(u"Software\\Test");
            if (k && k->values.size() > written + 2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Waits 0, 700 and 1400 microseconds in the three rounds, so the kill lands at different
        // points of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Once waitpid returns the child is gone, so the file can't change under the checks that
        // follow.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        platform::RegistryHive hive(u"HKEY_CURRENT_USER");
        const std::string text = fileText();
        ASSERT_EQ(hive.parse(text).badLines, 0u) << text;
        const platform::RegistryKey* key = hive.findKey(u"Software\\Test");
        ASSERT_NE(key, nullptr);
        EXPECT_GT(key->values.size(), written) << "the writer was killed before it wrote anything";
        // Taken from the file and not from the child, because a write cut off by the kill may or
        // may not have reached it.
        written = key->values.size();
        // Values are written in order, so what is there is v0 .. vN without a gap.
        for (size_t i = 0; i < key->values.size(); ++i) {
            uint32_t value = 0;
            // A new handle for each value makes each check start from the file and not from an
            // earlier parse.
            RegistryFile reader(RegistryRoot::CurrentUser, path_);
            ASSERT_TRUE(dword(reader, numbered(u"v", i), value)) << "gap at " << i;
            EXPECT_EQ(value, i);
        }
    }
    // The next writer works and clears the dead writers' temporary files.
    RegistryFile next(RegistryRoot::CurrentUser, path_);
    // Three writers were killed by now, so this write may find leftovers from more than one of
    // them.
    ASSERT_EQ(setDword(next, u"after", 1), RegistryStatus::Ok);
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/hive"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(RegistryFileTest, ProcessHivesFollowTheConfiguredFolders)
{
    platform::setRegistryFolders(folder_ + "/u", folder_ + "/m");
    EXPECT_EQ(platform::registryHive(RegistryRoot::CurrentUser).path(), folder_ + "/u/user.reg");
    EXPECT_EQ(platform::registryHive(RegistryRoot::LocalMachine).path(), folder_ + "/m/machine.reg");
    // The machine hive comes up read-only unless the process runs as root, so the expected value
    // depends on who runs the test.
    EXPECT_EQ(platform::registryHive(RegistryRoot::LocalMachine).readOnly(), ::geteuid() != 0);

    ::setenv("QUENDA_REGISTRY_DIR", "/x/both", 1);
    ::setenv("QUENDA_REGISTRY_USER_DIR", "/x/user", 1);
    // The variable for the user folder wins over the shared one and has no effect on the machine
    // hive, which takes the shared folder.
    EXPECT_EQ(platform::defaultRegistryFolder(RegistryRoot::CurrentUser), "/x/user");
    EXPECT_EQ(platform::defaultRegistryFolder(RegistryRoot::LocalMachine), "/x/both");
    ::unsetenv("QUENDA_REGISTRY_DIR");
    ::unsetenv("QUENDA_REGISTRY_USER_DIR");
    EXPECT_EQ(platform::defaultRegistryFolder(RegistryRoot::LocalMachine), "/etc/quenda");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is
    // later only tested for null, to tell a variable that was unset from one that was empty.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(platform::defaultRegistryFolder(RegistryRoot::CurrentUser), "/cfg/quenda");
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// A hive file laid down by an installer has no lock file yet: it is read by its stamp until a
// writer of ours takes over.
TEST_F(RegistryFileTest, InstallerMadeHiveIsReadAndLaterWritesAreSeen)
{
    std::filesystem::create_directories(folder_ + "/hive");
    {
        std::ofstream out(path_, std::ios::binary);
        // Uses the older REGEDIT4 header and LF line ends, which the reader has to accept as well.
        out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"A\"=dword:00000009\n";
    }
    RegistryFile reader(RegistryRoot::CurrentUser, path_);
    uint32_t value = 0;
    ASSERT_TRUE(dword(reader, u"A", value));
    EXPECT_EQ(value, 9u);
    RegistryFile writer(RegistryRoot::CurrentUser, path_);
    // The reader parsed the file before any counted write, so it must notice the change from the
    // installer's file to the writer's.
    ASSERT_EQ(setDword(writer, u"A", 10), RegistryStatus::Ok);
    ASSERT_TRUE(dword(reader, u"A", value));
    EXPECT_EQ(value, 10u);
    ASSERT_EQ(setDword(writer, u"A", 11), RegistryStatus::Ok);
    ASSERT_TRUE(dword(reader, u"A", value));
    EXPECT_EQ(value, 11u) << "now through the change counter";
}

// Reads remember recent keys; writes and reloads must never leave a stale one behind.
TEST_F(RegistryFileTest, RecentKeysStayRightAcrossWritesAndReloads)
{
    RegistryFile file(RegistryRoot::CurrentUser, path_);
    RegistryFile other(RegistryRoot::CurrentUser, path_);
    for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t k = 0; k < 6; ++k) {
            const std::u16string key = numbered(u"Software\\K", k);
            // Values differ from round to round, so a stale answer shows: key 5 holds 5, then 15,
            // then 25.
            uint32_t value = round * 10 + k, size = 4, read = 0;
            // Reading before each write makes the reader meet the old state first. In round 0 that
            // is a missing key, and the miss must not be remembered past the write that follows.
            EXPECT_EQ(file.queryValue(key, u"v", nullptr, &read, &size), round ? RegistryStatus::Ok : RegistryStatus::NotFound);
            RegistryFile& writer = k % 2 ? other : file; // odd keys change behind the reader's back
            ASSERT_EQ(writer.setValue(key, u"v", platform::kRegDword, &value, 4), RegistryStatus::Ok);
        }
        for (uint32_t k = 0; k < 6; ++k) {
            uint32_t size = 4, read = 0;
            ASSERT_EQ(file.queryValue(numbered(u"Software\\K", k), u"v", nullptr, &read, &size), RegistryStatus::Ok);
            EXPECT_EQ(read, round * 10 + k);
        }
    }
}

// A missing hive is not looked for at every read; it is seen once it appears, by a writer of this
// process at once, by any other (a process, an installer) as soon as its folder's change is heard.
TEST_F(RegistryFileTest, MissingHiveIsSeenOnceItAppears)
{
    RegistryFile reader(RegistryRoot::LocalMachine, path_);
    uint32_t value = 0;
    // Repeated misses bring the reader into the state where it no longer looks for the file, which
    // is the state the following write has to undo.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dword(reader, u"A", value)) << "missing, and from the second read on remembered so";
    {
        RegistryFile writer(RegistryRoot::LocalMachine, path_);
        ASSERT_EQ(setDword(writer, u"A", 1), RegistryStatus::Ok);
    }
    ASSERT_TRUE(dword(reader, u"A", value)) << "a writer of this process is seen at once";
    EXPECT_EQ(value, 1u);

    // An installer's file, in a folder that does not exist yet.
    const std::string installed = folder_ + "/etc/quenda/machine.reg";
    RegistryFile machine(RegistryRoot::LocalMachine, installed);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dword(machine, u"B", value));
    std::filesystem::create_directories(folder_ + "/etc/quenda");
    {
        // Written under another name and then renamed, so the hive's own name appears with its
        // whole content at once and the poll can't meet a half-written file.
        std::ofstream out(installed + ".part", std::ios::binary);
        out << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Test]\n\"B\"=dword:00000002\n";
    }
    std::filesystem::rename(installed + ".part", installed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // News of the folder's change may arrive late, so this polls, but no longer than the deadline.
    // The first part left value at 1, so the check for 2 fails if the file is not seen.
    while (!dword(machine, u"B", value) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(value, 2u);

    // Another process's writer.
    const std::string other = folder_ + "/other/machine.reg";
    RegistryFile watched(RegistryRoot::LocalMachine, other);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dword(watched, u"C", value));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own handle, and its write has to make the folder too, so the
        // watching parent starts out with neither file nor folder.
        RegistryFile writer(RegistryRoot::LocalMachine, other);
        ::_exit(setDword(writer, u"C", 3) == RegistryStatus::Ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before polling, since after a failed write the loop would wait out its 20 seconds
    // for nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!dword(watched, u"C", value) && std::chrono::steady_clock::now() < later)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(value, 3u);
}
