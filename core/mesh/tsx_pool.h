// Growable storage of fixed-size records in chunks that never move, addressed by 32-bit ids.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class TSX_Pool {
public:
    // Chunks hold the smallest power of two of records not below minimumChunk.
    explicit TSX_Pool(uint32_t minimumChunk)
    {
        while ((size_t(1) << shift_) < minimumChunk && shift_ < 24)
            ++shift_;
        mask_ = (size_t(1) << shift_) - 1;
    }

    uint32_t Add()
    {
        if ((size_ & mask_) == 0 && (size_ >> shift_) == chunks_.size())
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(size_t(1) << shift_));
        return size_++;
    }

    // Adds `count` records at once (left uninitialised, as Add leaves them).
    void AddRecords(size_t count)
    {
        const size_t size = size_t(size_) + count;
        while ((chunks_.size() << shift_) < size)
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(size_t(1) << shift_));
        size_ = uint32_t(size);
    }

    // Room for `records` without the chunk table moving, so that other threads may
    // read records while one thread adds (under the caller's lock) up to that many.
    void ReserveFor(size_t records) { chunks_.reserve((records + mask_) >> shift_); }
    size_t ReservedRecords() const { return chunks_.capacity() << shift_; }

    // Gives every chunk back; ids handed out before are invalid.
    void Clear()
    {
        chunks_.clear();
        chunks_.shrink_to_fit();
        size_ = 0;
    }

    T& operator[](uint32_t id) { return chunks_[id >> shift_][id & mask_]; }
    const T& operator[](uint32_t id) const { return chunks_[id >> shift_][id & mask_]; }
    uint32_t Size() const { return size_; }
    uint32_t ChunkSize() const { return uint32_t(mask_ + 1); }
    size_t ChunkCount() const { return chunks_.size(); }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    // Wider than the records' 32-bit fields, so that stores into records cannot
    // alias them and the compiler keeps them in registers.
    size_t shift_ = 0;
    size_t mask_ = 0;
    uint32_t size_ = 0;
};
