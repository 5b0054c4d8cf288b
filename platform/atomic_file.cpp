// The one whole-file replacement every writer that replaces a file goes through.
#include "platform/atomic_file.h"

#include "platform/fd_io.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

void removeLeftovers(const std::string& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            std::strlen(entry->d_name) == prefix.size() + 6)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The folder, open for its flush and for the writers' lock on it: every replacement holds the lock
// shared from before its temporary exists until after the rename, so whoever holds it exclusively
// knows that no temporary in the folder belongs to a writer at work. A folder that cannot be opened
// or locked (some network file systems) is written without the lock, and then nothing is removed.
class Folder {
public:
    explicit Folder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Without waiting: another writer at work keeps it from us.
    bool tryLockExclusive() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    void lockShared()
    {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
            }
    }
    void unlock()
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_UN);
    }
    void sync()
    {
        if (fd_ >= 0)
            ::fsync(fd_);
    }

private:
    int fd_;
};

} // namespace

bool replaceFile(const std::string& path, std::string_view bytes, const FileReplacement& options)
{
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    Folder dir(folder);
    // A leftover is removed only while no writer of this folder is at work: its writer is gone.
    if (dir.tryLockExclusive())
        removeLeftovers(folder, prefix);
    dir.lockShared();

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    mode_t mode = 0;
    if (options.mode) {
        mode = mode_t(*options.mode) & 07777;
    } else if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    dir.unlock();
    dir.sync();
    return true;
}

} // namespace platform
