// POSIX file descriptors behind the original platform's file class.
#include "platform/file.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

WideString FileError::reason() const
{
    char buffer[256];
    // GNU strerror_r answers a pointer that may or may not be the buffer.
    const char* text = ::strerror_r(osError, buffer, sizeof buffer);
    WideString out = fromUtf8(text ? text : "");
    if (out.size() > 256)
        out.resize(256);
    return out;
}

// Picks a template by cause, puts the file name in for %1 and, when a system code is known, adds
// its text in brackets. An error with cause none gives an empty string.
WideString FileError::message() const
{
    const WideString name = fileName.empty() ? trText("FileError", "an unnamed file") : fileName;
    const char* what = nullptr;
    switch (cause) {
    case none: return {};
    case fileNotFound: what = QD_UI_TEXT_NOOP("FileError", "The file %1 was not found."); break;
    case badPath: what = QD_UI_TEXT_NOOP("FileError", "The path of %1 is not valid."); break;
    case tooManyOpenFiles: what = QD_UI_TEXT_NOOP("FileError", "Too many files are open to open %1."); break;
    case accessDenied: what = QD_UI_TEXT_NOOP("FileError", "Access to %1 was denied."); break;
    case invalidFile: what = QD_UI_TEXT_NOOP("FileError", "The file %1 is not valid."); break;
    case directoryFull: what = QD_UI_TEXT_NOOP("FileError", "There are no more directory entries for %1."); break;
    case badSeek: what = QD_UI_TEXT_NOOP("FileError", "Error seeking in %1."); break;
    case hardIO: what = QD_UI_TEXT_NOOP("FileError", "A hardware error occurred while accessing %1."); break;
    case sharingViolation: what = QD_UI_TEXT_NOOP("FileError", "Sharing violation while accessing %1."); break;
    case lockViolation: what = QD_UI_TEXT_NOOP("FileError", "Locking violation while accessing %1."); break;
    case diskFull: what = QD_UI_TEXT_NOOP("FileError", "The disk is full while accessing %1."); break;
    case endOfFile: what = QD_UI_TEXT_NOOP("FileError", "An attempt was made to access %1 past its end."); break;
    // removeCurrentDir has no text of its own and shares the generic one.
    case removeCurrentDir:
    case generic: what = QD_UI_TEXT_NOOP("FileError", "An unexpected error occurred while accessing %1."); break;
    }
    WideString out = withArgument(trText("FileError", what), name);
    if (osError != 0)
        out += u" (" + reason() + u")";
    return out;
}

// Folds many errno values into few causes; osError keeps the exact code, so reason() can still
// tell ENOSPC from EDQUOT when both read as diskFull. A code of 0 gives generic, so the result
// always tests as true.
FileError FileError::fromErrno(int error, WideStringView fileName)
{
    FileError e;
    e.osError = error;
    e.fileName = WideString(fileName);
    switch (error) {
    case 0: e.cause = generic; break;
    case ENOENT: e.cause = fileNotFound; break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: e.cause = badPath; break;
    case EMFILE:
    case ENFILE: e.cause = tooManyOpenFiles; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: e.cause = accessDenied; break;
    case EBADF:
    case EINVAL: e.cause = invalidFile; break;
    case EBUSY: e.cause = removeCurrentDir; break;
    case ESPIPE: e.cause = badSeek; break;
    case EIO: e.cause = hardIO; break;
    case EWOULDBLOCK: e.cause = sharingViolation; break;
    case EDEADLK:
    case ENOLCK: e.cause = lockViolation; break;
    case ENOSPC:
    case EDQUOT: e.cause = diskFull; break;
    default: e.cause = generic; break;
    }
    return e;
}

int reportFileError(const FileError& error)
{
    return messageBox(nullptr, WideStringView(error.message()), WideStringView(), MB_OK | MB_ICONEXCLAMATION);
}

File::~File()
{
    close();
}

// Closes the file held before, even if the new open then fails. path_ and flags_ are set first, so
// they describe the last attempt, while fd_ is set only once every check has passed.
bool File::open(WideStringView path, unsigned flags, FileError* error)
{
    close();
    lastError_ = {};
    path_ = WideString(path);
    flags_ = flags;
    int mode = O_RDONLY;
    // modeRead is 0 and cannot be tested for, so reading is what remains when neither write bit is
    // set; with both set, read-write wins.
    if (flags & modeReadWrite)
        mode = O_RDWR;
    else if (flags & modeWrite)
        mode = O_WRONLY;
    mode |= O_CLOEXEC;
    if (flags & modeCreate)
        mode |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    const std::string native = nativePath(path);
    // An embedded NUL would silently open a shorter path.
    const bool usable = !native.empty() && native.find('\0') == std::string::npos;
    int fd = usable ? ::open(native.c_str(), mode, 0666) : -1;
    // errno is taken here, before fstat(), flock() or close() can overwrite it. Unusable paths
    // never reached open(), so they get codes of their own.
    int failure = native.empty() ? ENOENT : !usable ? EINVAL : errno;
    // The share mode is a field, not single bits: shareDenyRead (0x30) contains the 0x10 of
    // shareExclusive, so all of the 0x70 mask is compared. LOCK_NB makes a lock held elsewhere
    // fail at once instead of waiting.
    if (fd >= 0) {
        struct stat st {};
        // The system opens a folder for reading without complaint, so it is turned away here as
        // EISDIR, which becomes accessDenied.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            failure = S_ISDIR(st.st_mode) ? EISDIR : errno;
            ::close(fd);
            fd = -1;
        } else if ((flags & 0x70) == shareExclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            failure = errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        lastError_ = FileError::fromErrno(failure, path);
        // fromErrno() turns EINVAL into invalidFile; a path with an embedded NUL is reported as
        // badPath instead. An empty path keeps fileNotFound.
        if (!usable && !native.empty())
            lastError_.cause = FileError::badPath;
        if (error)
            *error = lastError_;
        return false;
    }
    fd_ = fd;
    if (error)
        *error = {};
    return true;
}

void File::close()
{
    if (fd_ >= 0)
        ::close(fd_); // also releases the exclusive lock
    fd_ = -1;
}

// Answers false so that the bool operations can record an error and return in one step.
bool File::fail(int error)
{
    lastError_ = FileError::fromErrno(error, path_);
    return false;
}

// Loops because read() may return less than asked. On an error the answer is 0 even if earlier
// rounds filled part of the buffer, so lastError() is what tells a failure from the end of the
// file.
size_t File::read(void* buffer, size_t count)
{
    lastError_ = {};
    if (fd_ < 0) {
        fail(EBADF);
        return 0;
    }
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(fd_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return 0;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool File::write(const void* buffer, size_t count)
{
    lastError_ = {};
    if (fd_ < 0)
        return fail(EBADF);
    size_t done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int64_t File::seek(int64_t offset, SeekFrom from)
{
    lastError_ = {};
    if (fd_ < 0) {
        fail(EBADF);
        return -1;
    }
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) {
        // lseek() answers EINVAL for a position before the start; passed on as ESPIPE it becomes
        // badSeek rather than invalidFile.
        fail(errno == EINVAL ? ESPIPE : errno);
        return -1;
    }
    return static_cast<int64_t>(at);
}

// Leaves lastError_ alone, as length() does; -1 is the only sign of failure.
int64_t File::position() const
{
    return fd_ < 0 ? -1 : static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

int64_t File::length() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// Growing fills the new part with zero bytes, and the file position stays where it was, even past
// a shorter end.
bool File::setLength(int64_t length)
{
    lastError_ = {};
    if (fd_ < 0)
        return fail(EBADF);
    if (length < 0)
        return fail(EINVAL);
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        return fail(errno);
    return true;
}

bool File::flush()
{
    lastError_ = {};
    if (fd_ < 0)
        return fail(EBADF);
    // fsync() answers EINVAL or EROFS for descriptors that cannot be synchronised, such as pipes;
    // that counts as success.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    return true;
}

} // namespace platform
