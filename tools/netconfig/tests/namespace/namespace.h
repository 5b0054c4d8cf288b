// What the namespace tests share: whether they run in a namespace of their own, and the links and
// programs they set up there (run from argument vectors, never through a shell).
#pragma once

#include <string>
#include <vector>

namespace netconfig::testing {

// Empty when the process runs in its own user and network namespace; else why not.
const std::string& namespaceRefusal();

struct ProgramResult {
    int exitCode = -1; // -1: could not be started or did not end normally
    std::string output; // standard output and standard error together
};
// Runs the program with these arguments and `input` on its standard input, and waits for it.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& input = {});

} // namespace netconfig::testing

// Skips the test, naming the reason, outside a namespace of its own.
#define NETCONFIG_NEEDS_NAMESPACE()                                                                      \
    do {                                                                                                 \
        if (!::netconfig::testing::namespaceRefusal().empty())                                           \
            GTEST_SKIP() << ::netconfig::testing::namespaceRefusal();                                    \
    } while (false)
