// Calibration data blocks on the process heap.
#include "framework/calibration/cal_alloc.h"

#include "framework/calibration/calibration_types.h"

#include "platform/large_buffer.h"

#include <cstdlib>

void* CalAlloc(size_t size)
{
    // Blocks this large (the pixel and correction maps) are read a point at a time all over: on huge pages
    // the lookups of one line do not each miss the address cache.
    if (size >= platform::kHugePageSize) {
        void* block = nullptr;
        if (posix_memalign(&block, platform::kHugePageSize, size) != 0)
            return nullptr;
        platform::adviseHugePages(block, size);
        return block;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void CalFree(void*& block)
{
    if (block) {
        std::free(block);
        block = nullptr;
    }
}

ExtraRecord::~ExtraRecord()
{
    CalFree(data);
    // Unlink the chain iteratively so a long list cannot exhaust the stack.
    std::unique_ptr<ExtraRecord> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}
