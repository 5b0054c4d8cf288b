// A zero-filled buffer of megabytes, backed by huge pages where the system lends them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// For buffers that a hot path writes and reads whole (a camera frame): huge pages spare the
// address translations of hundreds of small pages on each pass. Falls back to small pages, and
// to the heap when mapping fails; size() is what was asked for either way.
class LargeBuffer {
public:
    explicit LargeBuffer(size_t size);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    void* mapping_ = nullptr; // the whole mapping, aligned to a huge page inside it
    size_t mapped_ = 0;
};

} // namespace platform
