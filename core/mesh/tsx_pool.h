// Growable storage of fixed-size records in one reserved address range that never moves, addressed by 32-bit ids.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Called with the change in bytes whenever a pool starts or stops using memory
// (null: nobody listens). For tools that account memory, such as the benchmarks,
// whose allocator does not see the pools' mappings; set it before pools exist.
inline std::atomic<void (*)(std::ptrdiff_t)> TSX_PoolMemoryObserver{nullptr};

// One address range for up to 2^32 records of one size: reserved whole at once, made
// usable in steps as the pool grows, so that a record's address is the base plus its
// offset and never changes. A range given back keeps its pages for the next pool of
// the same record size (the kernel may reclaim them meanwhile: they are freed
// lazily), so that building one triangulation after another does not take every
// page fresh from the system. Thread-safe between ranges; one range is used by one
// pool at a time.
class TSX_RecordRange {
public:
    explicit TSX_RecordRange(size_t recordSize) : recordSize_(recordSize) {}
    ~TSX_RecordRange() { Release(); }
    TSX_RecordRange(TSX_RecordRange&& other) noexcept { *this = std::move(other); }
    TSX_RecordRange& operator=(TSX_RecordRange&& other) noexcept;
    TSX_RecordRange(const TSX_RecordRange&) = delete;
    TSX_RecordRange& operator=(const TSX_RecordRange&) = delete;

    // Null until the first Use.
    void* Base() const { return base_; }
    // Makes the first `bytes` usable; throws std::bad_alloc when the range cannot
    // hold them or the system refuses the memory.
    void Use(size_t bytes);
    size_t UsedBytes() const { return used_; }
    size_t ReservedBytes() const { return reserved_; }
    // Gives the range back; Base() is null after.
    void Release();

private:
    size_t recordSize_ = 0;
    void* base_ = nullptr;
    size_t reserved_ = 0;  // bytes of address space
    size_t committed_ = 0; // bytes readable and writable (pages kept from an earlier user included)
    size_t used_ = 0;      // bytes this pool uses (reported to the observer)
};

template <class T>
class TSX_Pool {
    static_assert(std::is_trivially_destructible_v<T>, "pool records are never destroyed one by one");

public:
    // The pool grows, and reports its memory, in steps of minimumChunk records.
    explicit TSX_Pool(uint32_t minimumChunk) : range_(sizeof(T)), chunk_(minimumChunk > 0 ? minimumChunk : 1) {}
    TSX_Pool(TSX_Pool&& other) noexcept : range_(sizeof(T)) { *this = std::move(other); }
    TSX_Pool& operator=(TSX_Pool&& other) noexcept
    {
        range_ = std::move(other.range_);
        base_ = std::exchange(other.base_, nullptr);
        chunk_ = other.chunk_;
        size_ = std::exchange(other.size_, 0);
        usable_ = std::exchange(other.usable_, 0);
        return *this;
    }

    uint32_t Add()
    {
        if (size_ == usable_) [[unlikely]]
            Grow(size_t(size_) + 1);
        new (&base_[size_]) T;
        return size_++;
    }

    // Adds `count` records at once (left uninitialised but for T's default
    // member initialisers, as Add leaves them).
    void AddRecords(size_t count)
    {
        const size_t size = size_t(size_) + count;
        if (size > usable_)
            Grow(size);
        for (size_t id = size_; id < size; ++id)
            new (&base_[id]) T;
        size_ = uint32_t(size);
    }

    // For callers that let other threads read records while one thread adds (under
    // the caller's lock) up to `records`: records never move, so this only reserves
    // the address range if that is not done yet; ReservedRecords is how many the
    // range can hold at all.
    void ReserveFor(size_t /*records*/)
    {
        if (!base_)
            Grow(0);
    }
    size_t ReservedRecords() const { return std::min<size_t>(range_.ReservedBytes() / sizeof(T), 0xFFFFFFFFu); }

    // Gives all records back; ids handed out before are invalid.
    void Clear()
    {
        range_.Release();
        base_ = nullptr;
        size_ = usable_ = 0;
    }

    T& operator[](uint32_t id) { return base_[id]; }
    const T& operator[](uint32_t id) const { return base_[id]; }
    uint32_t Size() const { return size_; }
    uint32_t ChunkSize() const { return chunk_; }

private:
    void Grow(size_t records)
    {
        // Ids are 32 bits wide, and the highest is no record's (it marks "none").
        constexpr size_t kMaxRecords = 0xFFFFFFFFu;
        if (records > kMaxRecords)
            throw std::length_error("TSX_Pool: more records than 32-bit ids");
        if (records > 0)
            records = std::min(std::max(records, size_t(usable_) + chunk_), kMaxRecords);
        range_.Use(records * sizeof(T));
        // The range never moves: set once, so that threads reading records while
        // one adds under the caller's lock never see it written.
        if (!base_)
            base_ = static_cast<T*>(range_.Base());
        usable_ = std::min(range_.UsedBytes() / sizeof(T), kMaxRecords);
    }

    TSX_RecordRange range_;
    // A plain pointer beside the range, so that the hot loops index records with
    // no further load; stores into records cannot alias it.
    T* base_ = nullptr;
    uint32_t chunk_;
    uint32_t size_ = 0;
    size_t usable_ = 0;
};
