// Where the log goes: the QUENDA_LOG switch (a level and a destination), quiet by default.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// off: nothing written (the default: a windowed program's printf output went nowhere on the
// original platform); failures: only the lines that report a failure (reportsFailure); all: every line.
enum class LogLevel { off, failures, all };
// terminal: the process's standard output; file: logFilePath(), appended to.
enum class LogDestination { terminal, file };

struct LogSwitch {
    LogLevel level = LogLevel::off;
    LogDestination destination = LogDestination::terminal;
};

// The environment variable read by every library copy of the process, at its first log line:
// "<level>[:<destination>]", level "off", "failures" or "all", destination "terminal" (the default)
// or "file". Examples: QUENDA_LOG=all, QUENDA_LOG=failures:file.
inline constexpr const char* kLogSwitchVariable = "QUENDA_LOG";

// The value's switch, or nothing when it is not one of the forms above.
std::optional<LogSwitch> parseLogSwitch(std::string_view value);

// This copy's switch: QUENDA_LOG when set (a value that is no switch is named once on standard
// error and counts as off), else what setDefaultLogSwitch chose, else off.
LogSwitch logSwitch();
// A program's own default, used only while QUENDA_LOG is not set (a server whose log is its output).
void setDefaultLogSwitch(const LogSwitch& chosen);
// Replaces this copy's switch whatever the environment says (the debug console, tests).
void setLogSwitch(const LogSwitch& chosen);

// True for a line that reports a failure: it holds "error", "erreur", "failed", "echec", "échec",
// "impossible" or "introuvable" (any case), the words the system's log lines use for one.
bool reportsFailure(std::string_view line);

// The file of the file destination: "<data home>/Quenda Technologies/Logs/<program>.log", the data
// home being $XDG_DATA_HOME (default ~/.local/share), <program> the executable's file name.
std::string logFilePath();

} // namespace platform
