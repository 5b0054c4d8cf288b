// The debug console on this platform: standard output itself, opened once when `Console` is set, showing the whole log.
#include "core/debug_console.h"

#include "framework/config/config_settings.h"
#include "platform/log.h"
#include "platform/log_switch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

CDebugConsole& CDebugConsole::instance()
{
    static CDebugConsole console;
    return console;
}

bool CDebugConsole::Open()
{
    // A host without a standard output has nothing we could show a console in.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        m_LastError = static_cast<uint32_t>(errno);
        m_Allocated = false;
        return false;
    }
    m_Allocated = true;
    m_BufferHeight = 9999;
    m_LastError = 0;
    return true;
}

void CDebugConsole::RedirectStdio()
{
    if (!m_Allocated && !Open())
        return;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    m_StreamsBound = true;
}

bool CDebugConsole::Close()
{
    if (m_Allocated) {
        std::fflush(stdout);
        m_Allocated = false;
    }
    return true;
}

namespace core {

void openDebugConsoleOnce(const char* versionText)
{
    static bool opened = false;
    if (opened || !QD_GetConfigConsole())
        return;
    CDebugConsole& console = CDebugConsole::instance();
    if (!console.Open())
        return;
    console.RedirectStdio();
    // The console shows the whole log on the terminal, unless the log switch was set on purpose; the
    // plug-ins loaded from now on read the same switch.
    const char* chosen = std::getenv(platform::kLogSwitchVariable);
    if (!chosen || !*chosen) {
        platform::setLogSwitch(platform::LogSwitch{platform::LogLevel::all, platform::LogDestination::terminal});
        ::setenv(platform::kLogSwitchVariable, "all", 0);
    }
    platform::log("QuendaCore.dll - version %s\n", versionText);
    opened = true;
}

} // namespace core
