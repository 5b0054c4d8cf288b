// Large buffers on anonymous mappings aligned to a huge page, with the kernel asked for huge pages.
#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace platform {

namespace {
constexpr size_t kHugePage = kHugePageSize;
size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
} // namespace

void adviseHugePages(void* data, size_t size)
{
    ::madvise(data, size, MADV_HUGEPAGE);
}

LargeBuffer::LargeBuffer(size_t size) : size_(size)
{
    const size_t whole = roundUp(size > 0 ? size : 1, kHugePage);
    // One huge page more than needed, so that an aligned start lies inside.
    mapped_ = whole + kHugePage;
    void* m = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
        mapped_ = 0;
        data_ = new uint8_t[size > 0 ? size : 1]();
        return;
    }
    mapping_ = m;
    const uintptr_t start = roundUp(reinterpret_cast<uintptr_t>(m), kHugePage);
    data_ = reinterpret_cast<uint8_t*>(start);
    // Only advice: without huge pages the buffer is the same, on small pages.
    adviseHugePages(data_, whole);
}

LargeBuffer::~LargeBuffer()
{
    if (mapping_)
        ::munmap(mapping_, mapped_);
    else
        delete[] data_;
}

} // namespace platform
