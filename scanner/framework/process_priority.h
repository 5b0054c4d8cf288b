// ProcessPriority: the process priority class a paced acquisition raises, steps and gives back.
#pragma once

#include "platform/thread.h"

#include <cstdint>

// The class to give back when the acquisition ends and the class set last. How a line's pacing steps
// between them is the plug-in's own; setting is best effort (the platform records a refusal, the
// class set is remembered all the same).
class ProcessPriority {
public:
    // Both are the process's class when the plug-in starts.
    ProcessPriority() : m_Saved(platform::processPriorityClass()), m_Current(m_Saved) {}

    uint32_t Saved() const { return m_Saved; }
    uint32_t Current() const { return m_Current; }
    void Set(uint32_t priorityClass)
    {
        m_Current = priorityClass;
        platform::setProcessPriorityClass(priorityClass);
    }
    // The same, without asking the system again for the class already set.
    void Change(uint32_t priorityClass)
    {
        if (priorityClass != m_Current)
            Set(priorityClass);
    }
    // A paced acquisition begins: `saved` is what it gives back (the process's class or the one set
    // last, as the line wants) and the process goes to the high class.
    void Raise(uint32_t saved)
    {
        m_Saved = saved;
        Set(platform::PriorityClass::High);
    }
    // The acquisition ends: back to the saved class.
    void Restore() { Set(m_Saved); }
    // The doubling steps of a line paced by waits: after a wait of more than 10 ms the class doubles
    // while it is below the high class; after a late line (no wait) it goes back to the saved class
    // when it is above it.
    void StepByDoubling(int32_t waitMs)
    {
        if (waitMs > 10 && m_Current < platform::PriorityClass::High)
            Set(m_Current * 2);
        else if (waitMs <= 0 && m_Current > m_Saved)
            Restore();
    }

private:
    uint32_t m_Saved;
    uint32_t m_Current;
};
