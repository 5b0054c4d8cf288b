// The byte sources of the calibration readers: a file read through a buffer, or a memory image.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace calfile {

class Input {
public:
    virtual ~Input() = default;
    // Exactly `n` bytes, or false (a file then sets its end indicator).
    virtual bool Read(void* destination, size_t n) = 0;
    // Bytes left to read: every count is checked against it before anything is allocated.
    virtual uint64_t Remaining() const = 0;
    // The record loop's end test: the image is used up, or a file read met its end.
    virtual bool AtEnd() const = 0;
    virtual bool IsFile() const = 0;
    virtual bool Skip(uint64_t n) = 0;

    template <class T>
    bool Value(T& v)
    {
        return Read(&v, sizeof(T));
    }
};

class MemoryInput : public Input {
public:
    MemoryInput(const uint8_t* image, uint32_t size) : image_(image), size_(size) {}
    bool Read(void* destination, size_t n) override;
    uint64_t Remaining() const override { return offset_ < size_ ? size_ - offset_ : 0; }
    bool AtEnd() const override { return offset_ >= size_; }
    bool IsFile() const override { return false; }
    bool Skip(uint64_t n) override;

private:
    const uint8_t* image_;
    uint32_t size_;
    uint32_t offset_ = 0;
};

class FileInput : public Input {
public:
    explicit FileInput(platform::File& file);
    bool Read(void* destination, size_t n) override;
    uint64_t Remaining() const override;
    bool AtEnd() const override { return eof_; }
    bool IsFile() const override { return true; }
    bool Skip(uint64_t n) override;
    // Back to the first byte (the older formats are read again from the start).
    bool Rewind();

private:
    bool Fill();

    platform::File& file_;
    int64_t length_;
    int64_t consumed_ = 0;  // bytes handed out or skipped
    std::vector<uint8_t> buffer_;
    size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
};

}  // namespace calfile
