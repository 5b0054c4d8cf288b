// A zero-filled buffer of megabytes, backed by huge pages where the system lends them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The size of a huge page.
inline constexpr size_t kHugePageSize = size_t(2) << 20;

// Asks the kernel to back [data, data + size) with huge pages where whole ones fit (only advice: the
// memory stays the same either way). For blocks read all over at random, such as lookup maps.
void adviseHugePages(void* data, size_t size);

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
