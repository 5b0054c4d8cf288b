// Read-only and read-write mappings of a whole file into memory.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class FileMapping {
public:
    enum class Access { readOnly, readWrite };

    // Maps all of an open file. The mapping stays valid after the file is closed.
    // An empty file cannot be mapped (as on the original platform): null, with the
    // reason in `error`. Read-write needs a file opened for reading and writing;
    // changes reach the file.
    static std::unique_ptr<FileMapping> map(const File& file, Access access, FileError* error = nullptr);
    // Opens `path` just for the mapping.
    static std::unique_ptr<FileMapping> map(WideStringView path, Access access, FileError* error = nullptr);

    ~FileMapping(); // unmaps
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    uint8_t* data() const { return data_; } // writable only for readWrite
    size_t size() const { return size_; }
    Access access() const { return access_; }
    // Writes changed pages back to the file now.
    bool flush();

private:
    FileMapping(uint8_t* data, size_t size, Access access) : data_(data), size_(size), access_(access) {}

    uint8_t* data_;
    size_t size_;
    Access access_;
};

} // namespace platform
