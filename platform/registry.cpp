// File-backed registry hives: locking, atomic replacement, the change counter and the hive folders.
#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/fd_io.h"
#include "platform/log.h"
#include "platform/path_watch.h"
#include "platform/registry_hive.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Length of the lock file and of its mapping; the change counter is the first eight bytes. A
// shorter file is never mapped, since touching a page past a file's end raises SIGBUS.
constexpr size_t kLockFileSize = 64;

const char16_t* rootName(RegistryRoot root)
{
    return root == RegistryRoot::CurrentUser ? u"HKEY_CURRENT_USER" : u"HKEY_LOCAL_MACHINE";
}

// "/etc/quenda/machine.reg" gives "/etc/quenda", "/machine.reg" gives "/" and a bare "machine.reg"
// gives ".".
std::string folderOf(const std::string& path)
{
    size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : path.substr(0, cut);
}

// A missing file is a success with empty bytes, which load turns into an empty, writable hive. Any
// other failure answers false, and load then blocks writing.
bool readAll(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        return missing;
    }
    const bool ok = readToEnd(fd, bytes);
    ::close(fd);
    return ok;
}

uint64_t nanoseconds(const timespec& t)
{
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

} // namespace

RegistryFile::RegistryFile(RegistryRoot root, std::string path)
    : root_(root), path_(std::move(path)), hive_(std::make_unique<RegistryHive>(rootName(root)))
{
}

RegistryFile::~RegistryFile()
{
    // The mapping and the descriptor are released separately: a hive that was only read has a
    // mapping but no lock descriptor.
    if (counter_)
        ::munmap(counter_, kLockFileSize);
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

// Only write looks at this flag, under the same mutex; reading goes on as before.
void RegistryFile::setReadOnly(bool readOnly)
{
    std::lock_guard guard(mutex_);
    readOnly_ = readOnly;
}

bool RegistryFile::readOnly() const
{
    std::lock_guard guard(mutex_);
    return readOnly_;
}

// Maps the change counter of the lock file; a missing or still empty lock file maps nothing.
bool RegistryFile::mapCounter(bool forWriting)
{
    // A writable mapping serves readers too, but a read-only one must be exchanged before the
    // first write, as storing through it would fault.
    if (counter_ && (counterWritable_ || !forWriting))
        return true;
    // A writer borrows lockFd_, which stays open for later locks. A reader opens its own
    // descriptor and closes it at once, because a mapping outlives the descriptor it was made
    // from.
    int fd = forWriting ? lockFd_ : ::open((path_ + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    void* map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= kLockFileSize)
        map = ::mmap(nullptr, kLockFileSize, forWriting ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (!forWriting)
        ::close(fd);
    if (map == MAP_FAILED)
        return false;
    // The old mapping goes only after the new one has succeeded, so a failure above leaves
    // counter_ usable.
    if (counter_)
        ::munmap(counter_, kLockFileSize);
    counter_ = static_cast<uint64_t*>(map);
    counterWritable_ = forWriting;
    loaded_ = false; // the counter seen so far means nothing: read the file once more
    return true;
}

// `counter` must have been read before the file is. If it was 4 and a writer moves it to 6 during
// the reading, 4 is remembered, and the next refresh sees the difference and loads again.
void RegistryFile::load(uint64_t counter)
{
    std::string bytes;
    bool missing = false;
    if (!readAll(path_, bytes, missing)) {
        // Unreadable (permissions): nothing in it can be seen, and nothing may replace it.
        hive_ = std::make_unique<RegistryHive>(rootName(root_));
        forgetKeys();
        damaged_ = true;
    } else {
        auto fresh = std::make_unique<RegistryHive>(rootName(root_));
        RegistryHive::ParseResult result = fresh->parse(bytes);
        damaged_ = result.badLines != 0;
        if (damaged_)
            log("registry: %s: %zu line(s) not understood, first at line %zu; the hive is kept read-only\n",
                path_.c_str(), result.badLines, result.firstBadLine);
        hive_ = std::move(fresh);
        forgetKeys();
    }
    cachedCounter_ = counter;
    loaded_ = true;
}

// Brings hive_ up to date by the cheapest means at hand: the mapped counter, then the watch on a
// missing file, then a stat. Callers hold mutex_. Once the counter is mapped the file is no longer
// examined, so whoever changes the hive must also move the counter.
void RegistryFile::refresh()
{
    if (counter_) {
        uint64_t now = __atomic_load_n(counter_, __ATOMIC_ACQUIRE);
        if (loaded_ && now == cachedCounter_)
            return;
        load(now);
        return;
    }
    // No counter yet: the hive file is missing or was made without our writers (an installer).
    if (path_.empty()) {
        // Opening an empty path fails as a missing file, so this yields an empty hive, loaded just
        // once.
        if (!loaded_)
            load(0);
        return;
    }
    // A hive found missing stays missing while nothing happens in its folder: no look at every read.
    if (loaded_ && !stamp_.exists && absence_ && !absence_->changed())
        return;
    // From the second look on, armed before looking, so that a file made in between is noticed.
    std::shared_ptr<PathAppearanceWatch> watch;
    if (loaded_ && !stamp_.exists)
        watch = PathAppearanceWatch::arm(path_);
    struct stat st {};
    Stamp stamp;
    // Inode and change time are part of the stamp, so a file put in place of another with the same
    // size and modification time still counts as new. A failing stat leaves the stamp as not
    // existing.
    if (::stat(path_.c_str(), &st) == 0)
        stamp = Stamp{true, st.st_dev, st.st_ino, static_cast<uint64_t>(st.st_size), nanoseconds(st.st_mtim),
                      nanoseconds(st.st_ctim)};
    absence_ = stamp.exists ? nullptr : std::move(watch);
    if (loaded_ && stamp == stamp_)
        return;
    stamp_ = stamp;
    // A writer creates the lock file before it replaces the hive file: from now on use its counter.
    if (stamp.exists && mapCounter(false)) {
        // The counter is read again before the file, as load requires.
        load(__atomic_load_n(counter_, __ATOMIC_ACQUIRE));
        return;
    }
    // The 0 is a mere placeholder: mapping a counter later clears loaded_, so it is never compared
    // with a real count.
    load(0);
}

// Makes each folder on the way down: for "/etc/quenda" first "/etc", then the whole path. Starting
// at 1 skips the leading slash. Folders that already exist are accepted and keep their mode.
bool RegistryFile::makeFolder() const
{
    const mode_t mode = root_ == RegistryRoot::CurrentUser ? 0700 : 0755;
    const std::string folder = folderOf(path_);
    for (size_t cut = 1; cut <= folder.size(); ++cut) {
        if (cut != folder.size() && folder[cut] != '/')
            continue;
        const std::string part = folder.substr(0, cut);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// On Ok the lock is held, counter_ is writable and the caller must call unlock; on any other
// answer the lock is not held. The descriptor stays open between writes.
RegistryStatus RegistryFile::lockForWriting()
{
    // A child process must not share its parent's lock: flock belongs to the open file.
    if (lockFd_ >= 0 && lockPid_ != ::getpid()) {
        ::close(lockFd_);
        // Closing the inherited descriptor leaves the parent's lock in force, whereas unlocking
        // through it would release that too. The state tied to it is dropped so that the child
        // sets up its own.
        lockFd_ = -1;
        if (counter_)
            ::munmap(counter_, kLockFileSize);
        counter_ = nullptr;
        counterWritable_ = false;
        loaded_ = false;
    }
    if (lockFd_ < 0) {
        if (!makeFolder())
            return RegistryStatus::AccessDenied;
        const mode_t mode = root_ == RegistryRoot::CurrentUser ? 0600 : 0644;
        lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        if (lockFd_ < 0)
            return RegistryStatus::AccessDenied;
        lockPid_ = ::getpid();
    }
    // Waits as long as another holder has the lock, and starts over when a signal interrupts the
    // wait. mutex_ is held meanwhile, so readers of this object wait as well.
    while (::flock(lockFd_, LOCK_EX) != 0)
        if (errno != EINTR)
            return RegistryStatus::IoError;
    // Growing the file fills it with zeros, so a new counter starts at 0.
    struct stat st {};
    // Growing to the same size from two processes at once is harmless; readers map only once it is done.
    if (::fstat(lockFd_, &st) != 0 ||
        (static_cast<size_t>(st.st_size) < kLockFileSize && ::ftruncate(lockFd_, kLockFileSize) != 0) ||
        !mapCounter(true)) {
        // write returns without unlocking when this method fails, so the lock has to be given back
        // here.
        unlock();
        return RegistryStatus::IoError;
    }
    return RegistryStatus::Ok;
}

void RegistryFile::unlock()
{
    ::flock(lockFd_, LOCK_UN);
}

RegistryStatus RegistryFile::store(const RegistryHive& hive)
{
    FileReplacement replacement;
    replacement.mode = root_ == RegistryRoot::CurrentUser ? 0600 : 0644;
    if (replaceFile(path_, hive.format(), replacement))
        return RegistryStatus::Ok;
    // Depends on the errno left by replaceFile, so no other call may come between the two.
    return errno == EACCES || errno == EPERM || errno == EROFS ? RegistryStatus::AccessDenied : RegistryStatus::IoError;
}

// Runs one change under both the mutex and the file lock. The change works on a copy of the
// freshly read hive, so when it is refused neither hive_, the file nor the counter is touched.
template <typename Change>
RegistryStatus RegistryFile::write(Change change)
{
    std::lock_guard guard(mutex_);
    if (readOnly_ || path_.empty())
        return RegistryStatus::AccessDenied;
    RegistryStatus status = lockForWriting();
    if (status != RegistryStatus::Ok)
        return status;
    refresh(); // another process may have written since our last look
    // A hive that was not fully understood must not be written back, or the lines that were
    // skipped would be lost.
    if (damaged_) {
        unlock();
        return RegistryStatus::IoError;
    }
    auto next = std::make_unique<RegistryHive>(*hive_);
    status = change(*next);
    if (status == RegistryStatus::Ok) {
        // Odd while the file is being replaced, so a reader that looked in between reads again.
        __atomic_fetch_add(counter_, 1, __ATOMIC_ACQ_REL);
        status = store(*next);
        // The second step is taken even when storing failed, so one write moves the counter by
        // two, say 6, 7, 8. A reader that loaded at 7 finds 8 and loads again.
        uint64_t now = __atomic_add_fetch(counter_, 1, __ATOMIC_ACQ_REL);
        if (status == RegistryStatus::Ok) {
            PathAppearanceWatch::announce(); // handles of this copy that found a hive missing look again
            hive_ = std::move(next);
            forgetKeys();
            // The file lock is still held, so `now` belongs to this very content and the next
            // refresh need not read back our own write.
            cachedCounter_ = now;
            loaded_ = true;
        } else {
            // What the file holds after a failed store is not assumed; the next refresh reads it
            // again.
            loaded_ = false;
        }
    }
    unlock();
    return status;
}

// Type and size are reported for every value found, even when the data does not fit. With 8 bytes
// stored and *size 4, *size becomes 8, nothing is copied and the answer is MoreData. Null data
// just asks for the size.
RegistryStatus RegistryFile::queryValue(std::u16string_view key, std::u16string_view name, uint32_t* type, void* data,
                                        uint32_t* size)
{
    std::lock_guard guard(mutex_);
    refresh();
    const RegistryKey* found = findKeyRemembered(key);
    const RegistryValue* value = nullptr;
    if (found)
        for (const RegistryValue& v : found->values)
            if (registryNamesEqual(v.name, name)) {
                value = &v;
                break;
            }
    if (!value)
        return RegistryStatus::NotFound;
    if (type)
        *type = value->type;
    // Taken before *size is overwritten with the needed size. Without a size the buffer counts as
    // 0 bytes, so only an empty value fits.
    const uint32_t available = size ? *size : 0;
    const auto needed = static_cast<uint32_t>(value->data.size());
    if (size)
        *size = needed;
    if (!data)
        return RegistryStatus::Ok;
    if (needed > available)
        return RegistryStatus::MoreData;
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (needed)
        std::memcpy(data, value->data.data(), needed);
    return RegistryStatus::Ok;
}

// Called whenever hive_ is replaced: the remembered keys point into the old one.
void RegistryFile::forgetKeys()
{
    recentCount_ = 0;
    recentNext_ = 0;
    // Shared by all RegistryFile objects, so two hives never show the same stamp. The added 1
    // makes the first stamp 1, and 0 never stands for any content.
    static std::atomic<uint64_t> stamps{0};
    contentStamp_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Refreshes first, so an unchanged stamp means hive_ was not replaced in between. A reload of
// identical content gets a new stamp too.
uint64_t RegistryFile::contentStamp()
{
    std::lock_guard guard(mutex_);
    refresh();
    return contentStamp_;
}

// Misses are remembered as well, as a null key. The comparison is exact, so another spelling of
// the same path takes a slot of its own. The answer points into hive_ and holds only until that is
// replaced, so callers keep mutex_ while using it.
const RegistryKey* RegistryFile::findKeyRemembered(std::u16string_view path)
{
    for (size_t i = 0; i < recentCount_; ++i) {
        const RecentKey& r = recent_[i];
        if (r.path.size() == path.size() && std::memcmp(r.path.data(), path.data(), path.size() * sizeof(char16_t)) == 0)
            return r.key;
    }
    RecentKey& slot = recent_[recentNext_];
    // The slots are used in a ring: once all are filled, the oldest entry is overwritten.
    recentNext_ = (recentNext_ + 1) % std::size(recent_);
    recentCount_ = std::min(recentCount_ + 1, std::size(recent_));
    slot.path.assign(path);
    slot.key = hive_->findKey(path);
    return slot.key;
}

bool RegistryFile::keyExists(std::u16string_view key)
{
    std::lock_guard guard(mutex_);
    refresh();
    return hive_->findKey(key) != nullptr;
}

bool RegistryFile::hasSubkeys(std::u16string_view key)
{
    std::lock_guard guard(mutex_);
    refresh();
    return hive_->hasSubkeys(key);
}

RegistryStatus RegistryFile::createKey(std::u16string_view key)
{
    // Checked before anything else, so a bad path answers InvalidName on a read-only hive too, and
    // an existing key there still answers Ok.
    if (!RegistryHive::validKeyPath(key))
        return RegistryStatus::InvalidName;
    // Opening an existing key writes nothing.
    if (keyExists(key))
        return RegistryStatus::Ok;
    return write([&](RegistryHive& hive) { return hive.createKey(key) ? RegistryStatus::Ok : RegistryStatus::InvalidName; });
}

RegistryStatus RegistryFile::setValue(std::u16string_view key, std::u16string_view name, uint32_t type, const void* data,
                                      uint32_t size)
{
    if (!RegistryHive::validKeyPath(key) || !RegistryHive::validValueName(name))
        return RegistryStatus::InvalidName;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data stores an empty value whatever the size says. The copy may be moved from inside
    // the change because write runs it at most once.
    std::vector<uint8_t> copy(bytes, bytes + (bytes ? size : 0));
    return write([&](RegistryHive& hive) {
        return hive.setValue(key, name, type, std::move(copy)) ? RegistryStatus::Ok : RegistryStatus::InvalidName;
    });
}

RegistryStatus RegistryFile::deleteValue(std::u16string_view key, std::u16string_view name)
{
    // When nothing was deleted the change answers NotFound, and write then leaves the file and the
    // counter alone.
    return write([&](RegistryHive& hive) { return hive.deleteValue(key, name) ? RegistryStatus::Ok : RegistryStatus::NotFound; });
}

RegistryStatus RegistryFile::deleteKey(std::u16string_view key)
{
    return write([&](RegistryHive& hive) {
        // The root key cannot be deleted. With a missing key ruled out here, a refusal by
        // deleteKey below is reported as HasSubkeys.
        if (!hive.findKey(key) || key.empty())
            return RegistryStatus::NotFound;
        return hive.deleteKey(key) ? RegistryStatus::Ok : RegistryStatus::HasSubkeys;
    });
}

// --- the process's hives ---------------------------------------------------------------

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The two atomics let registryHive find an installed hive without locking; the mutex guards
// everything else.
struct Hives {
    std::mutex mutex;
    std::atomic<RegistryFile*> user{nullptr};
    std::atomic<RegistryFile*> machine{nullptr};
    // Files replaced by setRegistryFolders stay alive: callers may still hold them.
    std::vector<std::unique_ptr<RegistryFile>> all;
    // The folders of the installed hives; empty optional: not installed yet.
    std::optional<std::string> userFolder, machineFolder;

    // Called with the mutex held. An empty folder gives a hive without a file, which reads as
    // empty and refuses writes. The pointer is published last, with release order, so a thread
    // that finds it without the lock sees a finished object with its read-only flag set.
    RegistryFile* install(RegistryRoot root, const std::string& folder)
    {
        (root == RegistryRoot::CurrentUser ? userFolder : machineFolder) = folder;
        std::string file = folder.empty() ? std::string() : folder + (root == RegistryRoot::CurrentUser ? "/user.reg" : "/machine.reg");
        all.push_back(std::make_unique<RegistryFile>(root, std::move(file)));
        RegistryFile* hive = all.back().get();
        // Only an administrator may change the machine hive.
        if (root == RegistryRoot::LocalMachine)
            hive->setReadOnly(::geteuid() != 0);
        (root == RegistryRoot::CurrentUser ? user : machine).store(hive, std::memory_order_release);
        return hive;
    }
};

Hives& hives()
{
    // Built on first use, so it also works for callers that run during static initialisation.
    static Hives instance;
    return instance;
}

} // namespace

// The variable for the one root wins over the shared QUENDA_REGISTRY_DIR, which may serve both
// since their file names differ. Without either, the machine hive has a fixed folder and the user
// hive follows the configuration folder.
std::string defaultRegistryFolder(RegistryRoot root)
{
    const bool user = root == RegistryRoot::CurrentUser;
    std::string folder = environment(user ? "QUENDA_REGISTRY_USER_DIR" : "QUENDA_REGISTRY_MACHINE_DIR");
    if (folder.empty())
        folder = environment("QUENDA_REGISTRY_DIR");
    if (!folder.empty())
        return folder;
    if (!user)
        return "/etc/quenda";
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would make the hive depend on the working
    // directory. With no HOME either, the empty answer leads to a hive without a file.
    if (config.empty() || config.front() != '/') {
        const std::string home = environment("HOME");
        if (home.empty())
            return std::string();
        config = home + "/.config";
    }
    return config + "/quenda";
}

RegistryFile& registryHive(RegistryRoot root)
{
    Hives& h = hives();
    std::atomic<RegistryFile*>& slot = root == RegistryRoot::CurrentUser ? h.user : h.machine;
    if (RegistryFile* hive = slot.load(std::memory_order_acquire))
        return *hive;
    std::lock_guard guard(h.mutex);
    // Another thread may have installed the hive while this one waited; without the second look
    // there would be two objects for one file.
    if (RegistryFile* hive = slot.load(std::memory_order_acquire))
        return *hive;
    return *h.install(root, defaultRegistryFolder(root));
}

std::pair<std::string, std::string> registryFolders()
{
    Hives& h = hives();
    std::lock_guard guard(h.mutex);
    // Installs nothing. A folder set to an empty string is reported as empty; the default stands
    // in only while no hive is installed.
    return {h.userFolder.value_or(defaultRegistryFolder(RegistryRoot::CurrentUser)),
            h.machineFolder.value_or(defaultRegistryFolder(RegistryRoot::LocalMachine))};
}

// References handed out earlier keep working on the old files; later registryHive calls get the
// new hives. Each call adds two objects that are kept until the process ends.
void setRegistryFolders(const std::string& userFolder, const std::string& machineFolder)
{
    Hives& h = hives();
    std::lock_guard guard(h.mutex);
    h.install(RegistryRoot::CurrentUser, userFolder);
    h.install(RegistryRoot::LocalMachine, machineFolder);
}

} // namespace platform
