// The configurators' command line: what the user asked for, or why it was refused.
#pragma once

#include <optional>
#include <string>

namespace netconfig {

struct Options {
    std::string settings; // a recording to work on instead of this machine's links
    std::optional<std::string> adapter; // a list number, or (on this machine) a link name
    bool report = false;
    bool apply = false;
    std::optional<std::string> backup;
    std::optional<std::string> restore;
    bool yes = false;
    bool virtualAdapters = false;
    bool help = false;

    // No step asked for: the dialog.
    bool wantsDialog() const { return !report && !apply && !restore; }
};

// False with the message naming the option and what it accepts.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// The usage text, with `program` as the program's name.
std::string usageText(const std::string& program);

} // namespace netconfig
