// Allocation of calibration data blocks: every block is owned by one calibration and freed once.
#pragma once

#include <cstddef>
#include <new>

// A block of the process heap, null when none can be had.
void* CalAlloc(size_t size);
// Frees a non-null block and nulls the caller's pointer.
void CalFree(void*& block);

template <class T>
void CalFree(T*& block)
{
    void* raw = block;
    CalFree(raw);
    block = nullptr;
}

// A block of n value-initialised records (nodes carry points and must be constructed);
// null for n <= 0 or when the heap has no room. Freed with CalFree.
template <class T>
T* CalAllocArray(long long n)
{
    if (n <= 0 || size_t(n) > size_t(-1) / sizeof(T))
        return nullptr;
    void* raw = CalAlloc(size_t(n) * sizeof(T));
    if (!raw)
        return nullptr;
    T* items = static_cast<T*>(raw);
    for (long long i = 0; i < n; ++i)
        new (items + i) T();
    return items;
}
