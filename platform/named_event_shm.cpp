// Event state in shared memory: creation, opening, creator liveness and replacing stale objects.
#include "platform/named_event_shm.h"

#include "platform/sync_futex.h"
#include "platform/text.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sync {

namespace {

constexpr std::uint32_t kMagic = 0x51444556; // written last by the creator
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kMaxSystemName = 250;

struct SharedBlock {
    std::atomic<std::uint32_t> magic;
    std::uint32_t version;
    std::int32_t creatorPid;
    std::uint32_t reserved;
    // Guards against a recycled pid: the creator's start time in clock ticks since boot.
    std::uint64_t creatorStart;
    EventWord word;
};

class HeapStorage final : public EventStorage {
public:
    HeapStorage(EventReset reset, bool initiallySet)
    {
        own_.manualReset = reset == EventReset::Manual;
        own_.signaled = initiallySet ? 1 : 0;
        word_ = &own_;
    }

private:
    EventWord own_;
};

// Start time of a process (field 22 of /proc/<pid>/stat), 0 when unknown.
std::uint64_t processStartTime(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "re");
    if (!file)
        return 0;
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    const char* p = std::strrchr(buffer, ')');
    if (!p)
        return 0;
    // After the command name come the state (field 3) and fields 4 to 21.
    int field = 2;
    for (++p; *p && field < 22; ++p)
        if (*p == ' ')
            ++field;
    return std::strtoull(p, nullptr, 10);
}

bool creatorAlive(const SharedBlock& block)
{
    const pid_t pid = block.creatorPid;
    if (pid <= 0)
        return false;
    if (kill(pid, 0) != 0 && errno != EPERM)
        return false;
    const std::uint64_t start = processStartTime(pid);
    return block.creatorStart == 0 || start == 0 || start == block.creatorStart;
}

bool sameObject(int fd, const std::string& systemName)
{
    const int current = shm_open(systemName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (current < 0)
        return false;
    struct stat a{}, b{};
    const bool same = fstat(fd, &a) == 0 && fstat(current, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    close(current);
    return same;
}

// Unlinks the name only while it still names the object behind `fd`, so two
// processes replacing the same stale object never remove each other's new one.
void unlinkIfSame(int fd, const std::string& systemName)
{
    flock(fd, LOCK_EX);
    if (sameObject(fd, systemName))
        shm_unlink(systemName.c_str());
    flock(fd, LOCK_UN);
}

class SharedStorage final : public EventStorage {
public:
    SharedStorage(int fd, SharedBlock* block, std::string systemName, bool creator)
        : fd_(fd), block_(block), systemName_(std::move(systemName)), creatorPid_(creator ? getpid() : 0)
    {
        word_ = &block_->word;
    }
    ~SharedStorage() override
    {
        // A forked child inherits the handle but not the ownership of the name.
        if (creatorPid_ != 0 && creatorPid_ == getpid())
            unlinkIfSame(fd_, systemName_);
        munmap(block_, sizeof(SharedBlock));
        close(fd_);
    }

private:
    int fd_;
    SharedBlock* block_;
    std::string systemName_;
    pid_t creatorPid_;
};

enum class Found { Live, Stale, Missing, Refused };

struct Opened {
    Found found = Found::Missing;
    int fd = -1;
    SharedBlock* block = nullptr;
};

void closeOpened(Opened& o)
{
    if (o.block)
        munmap(o.block, sizeof(SharedBlock));
    if (o.fd >= 0)
        close(o.fd);
    o = {};
}

// Opens an existing object and judges it. A creator still initialising holds an
// exclusive lock on it; a lock that can be taken on an object without its magic
// for a while means the creator died before it finished.
Opened openExisting(const std::string& systemName)
{
    Opened o;
    o.fd = shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (o.fd < 0) {
        o.found = errno == ENOENT ? Found::Missing : Found::Refused;
        return o;
    }
    struct stat st{};
    if (fstat(o.fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        closeOpened(o);
        o.found = Found::Refused;
        return o;
    }
    int busy = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (flock(o.fd, LOCK_SH | LOCK_NB) != 0) {
            // The creator is alive and still writing; one that stays stopped there is not waited for ever.
            if (++busy > 1000) {
                closeOpened(o);
                o.found = Found::Refused;
                return o;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --attempt;
            continue;
        }
        const bool sized = fstat(o.fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(SharedBlock));
        if (sized && !o.block) {
            void* p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, o.fd, 0);
            if (p != MAP_FAILED)
                o.block = static_cast<SharedBlock*>(p);
        }
        flock(o.fd, LOCK_UN);
        if (o.block && o.block->magic.load() == kMagic)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!o.block || o.block->magic.load() != kMagic) {
        o.found = Found::Stale;
        return o;
    }
    if (o.block->version != kVersion) {
        closeOpened(o);
        o.found = Found::Refused;
        return o;
    }
    o.found = creatorAlive(*o.block) ? Found::Live : Found::Stale;
    return o;
}

std::unique_ptr<EventStorage> createNew(int fd, const std::string& systemName, EventReset reset, bool initiallySet)
{
    flock(fd, LOCK_EX);
    void* p = MAP_FAILED;
    if (ftruncate(fd, sizeof(SharedBlock)) == 0)
        p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        shm_unlink(systemName.c_str());
        flock(fd, LOCK_UN);
        close(fd);
        return nullptr;
    }
    auto* block = new (p) SharedBlock{};
    block->version = kVersion;
    block->creatorPid = getpid();
    block->creatorStart = processStartTime(getpid());
    block->word.manualReset = reset == EventReset::Manual;
    block->word.signaled = initiallySet ? 1 : 0;
    block->magic.store(kMagic);
    flock(fd, LOCK_UN);
    return std::make_unique<SharedStorage>(fd, block, systemName, true);
}

} // namespace

std::unique_ptr<EventStorage> makeHeapStorage(EventReset reset, bool initiallySet)
{
    return std::make_unique<HeapStorage>(reset, initiallySet);
}

namespace {

// QUENDA_EVENT_NAMESPACE keeps concurrent test runs on one machine from meeting in each other's
// named events; unset (as in production) every process of the user shares them. Only letters,
// digits, '_' and '-' are kept, at most 16 of them.
std::string eventNamespace()
{
    const char* setting = std::getenv("QUENDA_EVENT_NAMESPACE");
    std::string kept;
    for (const char* c = setting; c && *c && kept.size() < 16; ++c)
        if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_' ||
            *c == '-')
            kept += *c;
    return kept.empty() ? kept : kept + ".";
}

} // namespace

std::string sharedObjectName(const std::u16string& name)
{
    if (name.empty())
        return {};
    std::string result = "/quenda." + std::to_string(geteuid()) + "." + eventNamespace();
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : toUtf8(name)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (plain) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result.size() <= kMaxSystemName ? result : std::string();
}

std::unique_ptr<EventStorage> createSharedStorage(const std::u16string& name, EventReset reset, bool initiallySet,
                                                  bool* alreadyExisted)
{
    const std::string systemName = sharedObjectName(name);
    if (systemName.empty())
        return nullptr;
    // A few rounds cover racing creators and the replacement of a stale object.
    for (int round = 0; round < 8; ++round) {
        const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600); // whatever the umask
            if (alreadyExisted)
                *alreadyExisted = false;
            return createNew(fd, systemName, reset, initiallySet);
        }
        if (errno != EEXIST)
            return nullptr;
        Opened o = openExisting(systemName);
        switch (o.found) {
        case Found::Live:
            if (alreadyExisted)
                *alreadyExisted = true;
            return std::make_unique<SharedStorage>(o.fd, o.block, systemName, false);
        case Found::Stale:
            unlinkIfSame(o.fd, systemName);
            closeOpened(o);
            break;
        case Found::Missing:
            break;
        case Found::Refused:
            return nullptr;
        }
    }
    return nullptr;
}

std::unique_ptr<EventStorage> openSharedStorage(const std::u16string& name)
{
    const std::string systemName = sharedObjectName(name);
    if (systemName.empty())
        return nullptr;
    Opened o = openExisting(systemName);
    if (o.found != Found::Live) {
        closeOpened(o);
        return nullptr;
    }
    return std::make_unique<SharedStorage>(o.fd, o.block, systemName, false);
}

} // namespace platform::sync
