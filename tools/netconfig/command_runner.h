// Running a system command as a process of its own from an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace netconfig {

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Starts argv[0] with these arguments, hidden, and waits for it to end; returns its exit code, or -1
    // when it could not be started. Each element reaches the program as one argument.
    virtual int run(const std::vector<std::string>& argv) = 0;
};

} // namespace netconfig
