// QD_Array: the typed array the kernel's lists are built on: checked indexing and a growth step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T> class QD_Array {
public:
    QD_Array() = default;
    explicit QD_Array(size_t growBy) : m_growBy(growBy) {}

    size_t GetSize() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    // An index out of range is the platform's invalid-argument error.
    T& GetAt(size_t i) { return m_items[checked(i)]; }
    const T& GetAt(size_t i) const { return m_items[checked(i)]; }
    T& operator[](size_t i) { return GetAt(i); }
    const T& operator[](size_t i) const { return GetAt(i); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

    size_t Add(T item)
    {
        grow(1);
        m_items.push_back(std::move(item));
        return m_items.size() - 1;
    }
    void SetSize(size_t n)
    {
        if (n > m_items.capacity())
            grow(n - m_items.size());
        m_items.resize(n);
    }
    void InsertAt(size_t i, T item)
    {
        if (i > m_items.size())
            throw std::invalid_argument("array index out of range");
        grow(1);
        m_items.insert(m_items.begin() + std::ptrdiff_t(i), std::move(item));
    }
    void RemoveAt(size_t i) { m_items.erase(m_items.begin() + std::ptrdiff_t(checked(i))); }
    void RemoveAll() { m_items.clear(); }
    void SetGrowBy(size_t growBy) { m_growBy = growBy; }
    size_t GetGrowBy() const { return m_growBy; }
    size_t GetCapacity() const { return m_items.capacity(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    size_t checked(size_t i) const
    {
        if (i >= m_items.size())
            throw std::invalid_argument("array index out of range");
        return i;
    }
    // Grows by at least the step, and by half the capacity once that is larger, so that
    // filling a long list never copies it quadratically.
    void grow(size_t more)
    {
        const size_t needed = m_items.size() + more;
        const size_t capacity = m_items.capacity();
        if (needed <= capacity)
            return;
        m_items.reserve(std::max(needed, capacity + std::max<size_t>({m_growBy, capacity / 2, 1})));
    }

    std::vector<T> m_items;
    size_t m_growBy = 0;
};
