// FifoRing: a first-in-first-out queue over reused slots, so queued entries keep their buffers.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace core {

// Entries are written into the next free slot and swapped out on a pop: a slot's vectors keep their
// capacity from one entry to the next, so a queue in steady state allocates nothing.
template <class T>
class FifoRing {
public:
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }

    // The slot that the next `push` makes the newest entry; it still holds an older entry's buffers.
    T& nextSlot()
    {
        if (m_Count == m_Slots.size())
            grow();
        return m_Slots[(m_Head + m_Count) % m_Slots.size()];
    }
    void push() { ++m_Count; }

    T& front() { return m_Slots[m_Head]; }
    // Swaps the oldest entry into `out` (whose buffers the slot keeps) and removes it.
    void popInto(T& out)
    {
        using std::swap;
        swap(out, m_Slots[m_Head]);
        pop();
    }
    void pop()
    {
        m_Head = (m_Head + 1) % m_Slots.size();
        --m_Count;
    }
    void clear()
    {
        m_Head = 0;
        m_Count = 0;
    }

private:
    void grow()
    {
        std::vector<T> bigger(m_Slots.empty() ? 8 : 2 * m_Slots.size());
        for (size_t k = 0; k < m_Count; ++k)
            bigger[k] = std::move(m_Slots[(m_Head + k) % m_Slots.size()]);
        m_Slots.swap(bigger);
        m_Head = 0;
    }

    std::vector<T> m_Slots;
    size_t m_Head = 0;
    size_t m_Count = 0;
};

} // namespace core
