// Files with the original platform's open modes, and the file errors they report.
#pragma once

#include "platform/text.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Why a file operation failed, in the original platform's terms, with the system's code.
struct FileError {
    enum Cause {
        none = 0,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    Cause cause = none;
    int osError = 0;     // errno
    WideString fileName; // the path the operation was on

    explicit operator bool() const { return cause != none; }
    // The system's reason text, at most 256 characters.
    WideString reason() const;
    // The text of the standard file-error box, in the interface language: what failed, on which file, and why.
    WideString message() const;

    static FileError fromErrno(int error, WideStringView fileName);
};

// Shows `error` in the standard file-error box (OK button, exclamation icon) and
// answers the box's answer.
int reportFileError(const FileError& error);

class File {
public:
    // Open flags, with the original platform's values.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekFrom { begin = 0, current = 1, end = 2 };

    File() = default;
    ~File(); // closes
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens `path` ('\' accepted as separator). modeCreate creates the file, and
    // empties it unless modeNoTruncate is given. shareExclusive takes an exclusive
    // lock that other exclusive openers see (a sharing violation); the other share
    // modes take none. Files are never inherited by child processes, and are read
    // and written in binary (no line-end translation). A folder does not open.
    bool open(WideStringView path, unsigned flags, FileError* error = nullptr);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Bytes read (fewer at the end of the file; 0 with lastError() set on failure).
    size_t read(void* buffer, size_t count);
    // Writes all `count` bytes or fails.
    bool write(const void* buffer, size_t count);
    // The new position, or -1 on failure (a position before the start is a bad seek).
    int64_t seek(int64_t offset, SeekFrom from);
    int64_t position() const;
    int64_t length() const;
    bool setLength(int64_t length);
    bool flush();

    const WideString& path() const { return path_; }
    unsigned flags() const { return flags_; }
    int descriptor() const { return fd_; }
    // The error of the last operation on this file; none when it succeeded.
    const FileError& lastError() const { return lastError_; }

private:
    bool fail(int error);

    int fd_ = -1;
    unsigned flags_ = 0;
    WideString path_;
    FileError lastError_;
};

} // namespace platform
