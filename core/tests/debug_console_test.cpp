// The debug console: opened once per process when `Console` is set, its version line once, the log unbuffered.
#include "core/debug_console.h"

#include "framework/config/config_settings.h"
#include "framework/config/tests/temp_registry.h"
#include "platform/log.h"
#include "platform/log_switch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using DebugConsole = TempRegistry;

struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs `body` in a child process whose standard output is a pipe (or closed), and collects it:
// the `Console` setting is read once per process, so every case needs a process of its own.
template <typename Body>
ChildRun inChild(Body body, bool withStandardOutput = true)
{
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (withStandardOutput)
            ::dup2(pipeEnds[1], STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
        ::close(pipeEnds[1]);
        ::_exit(body());
    }
    ::close(pipeEnds[1]);
    ChildRun run;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

int openTwice()
{
    core::openDebugConsoleOnce("v20.2.0");
    core::openDebugConsoleOnce("v20.2.0");
    const CDebugConsole& console = CDebugConsole::instance();
    return console.IsAllocated() && console.StreamsBound() && console.BufferHeight() == 9999 ? 0 : 1;
}

TEST_F(DebugConsole, OpensOnceWithOneVersionLineWhenTheSettingAsks)
{
    ASSERT_TRUE(QD_SetConfigConsole(true));
    const ChildRun run = inChild(openTwice);
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.output, "QuendaCore.dll - version v20.2.0\n");
}

TEST_F(DebugConsole, StaysClosedWithoutTheSetting)
{
    const ChildRun run = inChild([] {
        core::openDebugConsoleOnce("v20.2.0");
        return CDebugConsole::instance().IsAllocated() ? 1 : 0;
    });
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.output, "");
}

TEST_F(DebugConsole, AHostWithoutStandardOutputKeepsGoing)
{
    ASSERT_TRUE(QD_SetConfigConsole(true));
    const ChildRun run = inChild(
        [] {
            core::openDebugConsoleOnce("v20.2.0");
            return CDebugConsole::instance().IsAllocated() || CDebugConsole::instance().StreamsBound() ? 1 : 0;
        },
        false);
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// Quiet by default: the console setting is what shows the log (the switch left unset).
TEST_F(DebugConsole, TheSettingShowsTheLogThatIsQuietOtherwise)
{
    const auto run = [](bool console) {
        EXPECT_TRUE(QD_SetConfigConsole(console));
        return inChild([] {
            ::unsetenv(platform::kLogSwitchVariable);
            platform::setDefaultLogSwitch(platform::LogSwitch{});
            platform::log("before\n");
            core::openDebugConsoleOnce("v20.2.0");
            platform::log("after\n");
            const char* passedOn = std::getenv(platform::kLogSwitchVariable);
            return passedOn && std::string(passedOn) == "all" ? 0 : 1;
        });
    };
    const ChildRun shown = run(true);
    EXPECT_EQ(WEXITSTATUS(shown.status), 0) << "the plug-ins loaded later are not told";
    EXPECT_EQ(shown.output, "QuendaCore.dll - version v20.2.0\nafter\n");
    const ChildRun quiet = run(false);
    EXPECT_EQ(quiet.output, "");
}

} // namespace
