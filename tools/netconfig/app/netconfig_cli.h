// The configurators' command-line form for scripts: the report, the apply step and the restore.
#pragma once

#include <string>

namespace netconfig {

class ConfigBackend;
struct Options;
struct ToolProfile;

// Exit codes.
constexpr int kExitRight = 0; // configured correctly, applied, restored
constexpr int kExitWrong = 1; // not configured correctly, not applied, not all restored
constexpr int kExitUsage = 2; // a bad option or an input that cannot be read

// `programFolder` ends with a separator (the default backup goes there).
int runCommandLine(const Options& options, ConfigBackend& backend, const ToolProfile& profile,
                   const std::string& programFolder);

} // namespace netconfig
