// Reserved address ranges for the triangulation's record pools, and the ranges kept for the next pool.
#include "core/mesh/tsx_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

namespace {

// Ranges become usable in steps of this many bytes at least, so that a pool
// growing one record at a time makes few system calls.
constexpr size_t kUseStep = size_t(1) << 20;
// Below this much address space a range is not worth having.
constexpr size_t kSmallestRange = size_t(1) << 26;

size_t RoundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

void Report(std::ptrdiff_t change)
{
    if (auto* observer = TSX_PoolMemoryObserver.load(std::memory_order_relaxed); observer && change != 0)
        observer(change);
}

// Ranges given back, their pages freed lazily, waiting for a pool of their record
// size: a triangulation's two pools, and the next triangulation's.
struct KeptRange {
    void* base = nullptr;
    size_t recordSize = 0, reserved = 0, committed = 0;
};
constexpr int kKeptRanges = 4;
std::mutex keptMutex;
KeptRange kept[kKeptRanges];

} // namespace

TSX_RecordRange& TSX_RecordRange::operator=(TSX_RecordRange&& other) noexcept
{
    if (this != &other) {
        Release();
        recordSize_ = other.recordSize_;
        base_ = std::exchange(other.base_, nullptr);
        reserved_ = std::exchange(other.reserved_, 0);
        committed_ = std::exchange(other.committed_, 0);
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

void TSX_RecordRange::Use(size_t bytes)
{
    if (!base_) {
        {
            // The kept range of this record size with the most pages ready.
            std::lock_guard<std::mutex> hold(keptMutex);
            KeptRange* best = nullptr;
            for (KeptRange& k : kept)
                if (k.base && k.recordSize == recordSize_ && (!best || k.committed > best->committed))
                    best = &k;
            if (best) {
                base_ = best->base;
                reserved_ = best->reserved;
                committed_ = best->committed;
                *best = KeptRange{};
            }
        }
        if (!base_) {
            // Address space for every 32-bit id; only what is used takes memory. A
            // process whose address space is limited gets less.
            const size_t page = size_t(::sysconf(_SC_PAGESIZE));
            const uint64_t wanted = (uint64_t(1) << 32) * recordSize_;
            for (size_t size = RoundUp(size_t(std::min<uint64_t>(wanted, SIZE_MAX / 2)), page); size >= kSmallestRange;
                 size /= 2) {
                void* m = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                if (m != MAP_FAILED) {
                    base_ = m;
                    reserved_ = size;
                    committed_ = 0;
                    break;
                }
            }
            if (!base_)
                throw std::bad_alloc();
        }
    }
    if (bytes > reserved_)
        throw std::bad_alloc();
    if (bytes > committed_) {
        const size_t upTo = std::min(RoundUp(bytes, kUseStep), reserved_);
        if (::mprotect(static_cast<char*>(base_) + committed_, upTo - committed_, PROT_READ | PROT_WRITE) != 0)
            throw std::bad_alloc();
        committed_ = upTo;
    }
    if (bytes > used_) {
        Report(std::ptrdiff_t(bytes - used_));
        used_ = bytes;
    }
}

void TSX_RecordRange::Release()
{
    if (!base_)
        return;
    Report(-std::ptrdiff_t(used_));
    used_ = 0;
    // The pages stay mapped for the next pool, but the kernel may take them back
    // whenever it needs memory, until they are written again.
    if (committed_ > 0 && ::madvise(base_, committed_, MADV_FREE) != 0)
        ::madvise(base_, committed_, MADV_DONTNEED);
    KeptRange mine{base_, recordSize_, reserved_, committed_};
    base_ = nullptr;
    reserved_ = committed_ = 0;
    {
        std::lock_guard<std::mutex> hold(keptMutex);
        // The newest is kept (the next pool most likely wants it), in an empty slot
        // or in place of the one with the fewest pages.
        KeptRange* slot = nullptr;
        for (KeptRange& k : kept) {
            if (!k.base) {
                slot = &k;
                break;
            }
            if (!slot || k.committed < slot->committed)
                slot = &k;
        }
        std::swap(*slot, mine);
    }
    if (mine.base)
        ::munmap(mine.base, mine.reserved);
}
