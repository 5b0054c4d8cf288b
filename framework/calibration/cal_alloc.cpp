// Calibration data blocks on the process heap.
#include "framework/calibration/cal_alloc.h"

#include "framework/calibration/calibration_types.h"

#include <cstdlib>

void* CalAlloc(size_t size)
{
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
