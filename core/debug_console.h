// CDebugConsole: the toolkit's log made visible; here the process's standard output, unbuffered.
#pragma once

#include <cstdint>

class CDebugConsole {
public:
    // Takes the process's standard output as the console; false (and last error set) when the
    // process has none to show, in which case the log stays where it was.
    bool Open();
    // Makes standard output and standard error unbuffered so lines appear at once.
    void RedirectStdio();
    bool Close();

    bool IsAllocated() const { return m_Allocated; }
    bool StreamsBound() const { return m_StreamsBound; }
    uint16_t BufferHeight() const { return m_BufferHeight; }

    // The one console of the process.
    static CDebugConsole& instance();

private:
    bool m_StreamsBound = false;
    uint16_t m_BufferHeight = 0;
    uint32_t m_LastError = 0;
    bool m_Allocated = false;
};

namespace core {
// Opens the console once per process when the `Console` setting asks for it and writes the version line.
void openDebugConsoleOnce(const char* versionText);
}
