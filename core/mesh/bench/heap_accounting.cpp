// Heap accounting of the mesh benchmarks: replacements of the global allocator that count live and peak bytes.
#include "core/mesh/bench/heap_accounting.h"

#include "core/mesh/tsx_pool.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace heap {
// Counts usable block sizes, not requested ones, so a release can subtract exactly what was added
// without storing a size.
std::atomic<size_t> current{0};
std::atomic<size_t> peak{0};

namespace {
// An alignment of 0 selects the malloc path.
void* allocate(size_t n, size_t alignment)
{
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128. malloc(0)
    // may return null, which would pass for exhaustion below.
    void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment)
                                                    : std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t now = current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once this total is stored or another
    // thread's peak is at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}

void account(std::ptrdiff_t change)
{
    // A negative change wraps in size_t, and the modular addition then subtracts it.
    const size_t now = current.fetch_add(size_t(change)) + size_t(change);
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

// The triangulation's record pools take their memory from mappings of their own.
const bool observing = [] {
    TSX_PoolMemoryObserver.store(account);
    return true;
}();

void release(void* p)
{
    if (!p)
        return;
    // The size has to be read before free, while the block is still valid.
    current.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
} // namespace
} // namespace heap

void* operator new(size_t n) { return heap::allocate(n, 0); }
void* operator new[](size_t n) { return heap::allocate(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return heap::allocate(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return heap::allocate(n, size_t(a)); }
void operator delete(void* p) noexcept { heap::release(p); }
void operator delete[](void* p) noexcept { heap::release(p); }
void operator delete(void* p, size_t) noexcept { heap::release(p); }
void operator delete[](void* p, size_t) noexcept { heap::release(p); }
// Memory from aligned_alloc also goes back through free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { heap::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { heap::release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { heap::release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { heap::release(p); }
