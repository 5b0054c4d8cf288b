// A benchmark program's main for code that logs on standard output: the results to a copy of it, the log to nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace testing_support {

// Runs the registered benchmarks through `reporter`, which writes to the original standard output.
inline int RunBenchmarksQuietly(int argc, char** argv, benchmark::ConsoleReporter& reporter)
{
    const int results = dup(STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    close(quiet);
    std::ofstream out("/dev/fd/" + std::to_string(results));
    benchmark::Initialize(&argc, argv);
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace testing_support
