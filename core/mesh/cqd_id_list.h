// A short list of 32-bit ids kept inline up to two entries, beyond on the heap or in storage its owner lends: a mesh edge's or vertex's triangles.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

class CQD_IdList {
public:
    // Entries kept in the list itself; beyond, on the heap or in lent storage.
    static constexpr uint32_t kInline = 2;

    CQD_IdList() = default;
    CQD_IdList(const CQD_IdList& other) { *this = other; }
    CQD_IdList(CQD_IdList&& other) noexcept
        : size_(other.size_), capacity_(other.capacity_), storage_(other.storage_)
    {
        other.size_ = 0;
        other.capacity_ = kInline;
    }
    CQD_IdList& operator=(const CQD_IdList& other)
    {
        if (this != &other) {
            clear();
            for (uint32_t id : other)
                push_back(id);
        }
        return *this;
    }
    CQD_IdList& operator=(CQD_IdList&& other) noexcept
    {
        if (this != &other) {
            release();
            size_ = other.size_;
            capacity_ = other.capacity_;
            storage_ = other.storage_;
            other.size_ = 0;
            other.capacity_ = kInline;
        }
        return *this;
    }
    ~CQD_IdList() { release(); }

    uint32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint32_t* begin() const { return data(); }
    const uint32_t* end() const { return data() + size_; }
    uint32_t operator[](uint32_t i) const { return data()[i]; }
    uint32_t front() const { return data()[0]; }

    void push_back(uint32_t id)
    {
        if (size_ == capacity())
            grow();
        data()[size_++] = id;
    }
    // Replaces the entries by ids[0, n), with room for no more than those.
    void assign(const uint32_t* ids, uint32_t n)
    {
        if (capacity_ == kInline && n <= kInline) {
            // Most lists: two entries at most, in place (a copy call would cost more).
            if (n > 0)
                storage_.local[0] = ids[0];
            if (n > 1)
                storage_.local[1] = ids[1];
            size_ = n;
            return;
        }
        if (n > capacity()) {
            auto* heap = static_cast<uint32_t*>(::operator new(n * sizeof(uint32_t)));
            release();
            storage_.heap = heap;
            capacity_ = n;
        }
        if (n != 0)
            std::memcpy(data(), ids, n * sizeof(uint32_t));
        size_ = n;
    }
    // Replaces the entries by the n ids already at `ids`, with room for no more
    // than those, in place: storage the caller owns and keeps, unmoved, until the
    // list lets go of it (cleared, destroyed, assigned, or grown past n), which
    // the list never frees. Up to the inline count the ids are copied instead.
    void adopt(uint32_t* ids, uint32_t n)
    {
        clear();
        if (n <= kInline) {
            assign(ids, n);
            return;
        }
        storage_.heap = ids;
        capacity_ = n | kBorrowed;
        size_ = n;
    }
    // Removes the first entry equal to id, keeping the order of the others.
    bool remove(uint32_t id)
    {
        uint32_t* d = data();
        for (uint32_t i = 0; i < size_; ++i)
            if (d[i] == id) {
                std::memmove(d + i, d + i + 1, (size_ - i - 1) * sizeof(uint32_t));
                --size_;
                return true;
            }
        return false;
    }
    // Removes every entry for which drop(id) is true, keeping the order of the others.
    template <class Drop>
    void remove_if(Drop&& drop)
    {
        uint32_t* d = data();
        uint32_t kept = 0;
        for (uint32_t i = 0; i < size_; ++i)
            if (!drop(d[i]))
                d[kept++] = d[i];
        size_ = kept;
    }
    bool contains(uint32_t id) const
    {
        for (uint32_t v : *this)
            if (v == id)
                return true;
        return false;
    }
    void clear()
    {
        release();
        size_ = 0;
        capacity_ = kInline;
    }

private:
    // Marks a capacity whose storage the list does not own (adopt).
    static constexpr uint32_t kBorrowed = 0x80000000u;

    uint32_t capacity() const { return capacity_ & ~kBorrowed; }
    uint32_t* data() { return capacity_ > kInline ? storage_.heap : storage_.local; }
    const uint32_t* data() const { return capacity_ > kInline ? storage_.heap : storage_.local; }
    void release()
    {
        if (capacity_ > kInline && !(capacity_ & kBorrowed))
            ::operator delete(storage_.heap);
    }
    void grow()
    {
        const uint32_t capacity = this->capacity() * 2;
        // Through operator new, so that a program counting its heap sees these too.
        auto* heap = static_cast<uint32_t*>(::operator new(capacity * sizeof(uint32_t)));
        std::memcpy(heap, data(), size_ * sizeof(uint32_t));
        release();
        storage_.heap = heap;
        capacity_ = capacity;
    }

    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    union Storage {
        uint32_t local[kInline];
        uint32_t* heap;
    } storage_{};
};
