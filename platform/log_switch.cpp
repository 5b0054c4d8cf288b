// The log switch: parsing QUENDA_LOG, this copy's choice, the failure words and the log file's path.
#include "platform/log_switch.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

// Decides how much is logged and where, from three sources: a choice forced by setLogSwitch, else
// the environment variable, else the program's default. The result is worked out at the first
// query or set call and kept in one shared state under its mutex; later queries return a copy. The
// failure test and the log file's path are separate helpers that use none of this state.
struct SwitchState {
    std::mutex mutex;
    bool resolved = false;
    bool forced = false; // setLogSwitch: the environment no longer counts
    LogSwitch fallback;  // the program's default
    LogSwitch current;
};

SwitchState& state()
{
    static SwitchState s;
    return s;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes from 0x80 up have as signed char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The caller holds s.mutex. The result is returned, not stored.
LogSwitch resolve(SwitchState& s)
{
    const char* value = std::getenv(kLogSwitchVariable);
    if (!value || !*value)
        return s.fallback;
    if (std::optional<LogSwitch> parsed = parseLogSwitch(value))
        return *parsed;
    std::fprintf(stderr,
                 "%s=%s: not a log switch; use off, failures or all, optionally followed by :terminal or :file "
                 "(the log stays off)\n",
                 kLogSwitchVariable, value);
    // A misspelt value does not fall back to the program's default.
    return LogSwitch{};
}

} // namespace

std::optional<LogSwitch> parseLogSwitch(std::string_view value)
{
    const size_t colon = value.find(':');
    // Without a colon substr gets npos and takes the whole value. "ALL:File" is accepted, while
    // "all:" is refused for its empty destination.
    const std::string level = lowered(value.substr(0, colon));
    const std::string destination = colon == std::string_view::npos ? std::string("terminal")
                                                                    : lowered(value.substr(colon + 1));
    LogSwitch parsed;
    if (level == "off")
        parsed.level = LogLevel::off;
    else if (level == "failures")
        parsed.level = LogLevel::failures;
    else if (level == "all")
        parsed.level = LogLevel::all;
    else
        return std::nullopt;
    if (destination == "terminal")
        parsed.destination = LogDestination::terminal;
    else if (destination == "file")
        parsed.destination = LogDestination::file;
    else
        return std::nullopt;
    return parsed;
}

LogSwitch logSwitch()
{
    SwitchState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Later changes to the environment go unseen unless setDefaultLogSwitch resolves again.
    if (!s.resolved) {
        s.current = resolve(s);
        s.resolved = true;
    }
    return s.current;
}

void setDefaultLogSwitch(const LogSwitch& chosen)
{
    SwitchState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fallback = chosen;
    // The environment still wins over the new default, and a forced choice is left in place.
    if (!s.forced)
        s.current = resolve(s);
    s.resolved = true;
}

void setLogSwitch(const LogSwitch& chosen)
{
    SwitchState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.current = chosen;
    // Nothing resets this, so the choice holds for the rest of the process.
    s.forced = true;
    s.resolved = true;
}

bool reportsFailure(std::string_view line)
{
    // Words match anywhere in the line, so "0 errors" counts as a failure. The literals below are
    // split after the escapes because the "c" of "chec" would be read as another hex digit.
    const std::string text = lowered(line);
    // "échec" lowered byte-wise keeps its UTF-8 "é"; "Échec" starts with a capital é.
    for (const char* word : {"error", "erreur", "failed", "echec", "\xc3\xa9" "chec", "\xc3\x89" "chec", "impossible",
                             "introuvable"})
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

std::string logFilePath()
{
    // Named after the executable, so copies of one program share a file.
    std::string program = toUtf8(fileNameOf(executablePath()));
    if (program.empty())
        program = "quenda";
    return nativePath(dataHomeFolder()) + "/Quenda Technologies/Logs/" + program + ".log";
}

} // namespace platform
