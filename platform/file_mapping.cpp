// mmap behind the original platform's file mappings.
#include "platform/file_mapping.h"

#include <cerrno>
#include <sys/mman.h>

namespace platform {

// Maps the whole file at its present length; later growth is not covered. The mapping is shared,
// so writes to it reach the file itself.
std::unique_ptr<FileMapping> FileMapping::map(const File& file, Access access, FileError* error)
{
    auto failed = [&](int code) {
        if (error)
            *error = FileError::fromErrno(code, file.path());
        return std::unique_ptr<FileMapping>();
    };
    if (!file.isOpen())
        return failed(EBADF);
    const int64_t length = file.length();
    // The file is known to be open here, so -1 can only come from fstat() and errno is its code.
    if (length < 0)
        return failed(errno);
    // mmap() refuses a length of 0, so an empty file fails here and is reported as invalidFile.
    if (length == 0)
        return failed(EINVAL);
    if (static_cast<uint64_t>(length) > SIZE_MAX)
        return failed(EFBIG);
    const int protection = access == Access::readWrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = ::mmap(nullptr, static_cast<size_t>(length), protection, MAP_SHARED, file.descriptor(), 0);
    if (address == MAP_FAILED)
        return failed(errno);
    if (error)
        *error = {};
    return std::unique_ptr<FileMapping>(new FileMapping(static_cast<uint8_t*>(address), static_cast<size_t>(length), access));
}

std::unique_ptr<FileMapping> FileMapping::map(WideStringView path, Access access, FileError* error)
{
    File file;
    if (!file.open(path, access == Access::readWrite ? File::modeReadWrite : File::modeRead, error))
        return nullptr;
    // The local file closes on return; a mapping stays valid without its descriptor.
    return map(file, access, error);
}

FileMapping::~FileMapping()
{
    ::munmap(data_, size_);
}

bool FileMapping::flush()
{
    // A read-only mapping has nothing to write back, so it answers true without a call.
    return access_ != Access::readWrite || ::msync(data_, size_, MS_SYNC) == 0;
}

} // namespace platform
