// Running a program from an argument vector with its input and output on pipes.
#include "tools/netconfig/tests/namespace/namespace.h"

#include "platform/fd_io.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace netconfig::testing {

ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& input)
{
    ProgramResult result;
    int in[2], out[2];
    // The child should keep only the copies that dup2 puts on descriptors 0, 1 and 2. Without
    // O_CLOEXEC it would also inherit in[1], the write end of its own input, and would never see
    // the end of that input.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    // Returns the error number itself rather than setting errno, and looks args[0] up on PATH, so
    // plain "ip" works.
    const int err = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (err == 0)
        platform::writeAll(in[1], input);
    ::close(in[1]);
    // Ends once no process holds the write end, hence the parent's earlier close of out[1].
    // Reading before waiting keeps a talkative child from blocking on a full pipe.
    platform::readToEnd(out[0], result.output);
    ::close(out[0]);
    if (err != 0)
        return result;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated.
    while (::waitpid(child, &status, 0) < 0) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace netconfig::testing
