// Starting QuendaServer as a child: a pipe for its output, the listening line read for the port, its end awaited.
#include "testing/server_client/server_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace server_client {

namespace {

// Runs the server as a child and keeps what it prints. The constructor forks, starts a reader
// thread on the output pipe and waits until the listening line gives the port. The reader appends
// to `output_` under the mutex while other threads take copies of it. The destructor ends the
// child before joining the reader, which stops only when the pipe reaches its end.
constexpr int kStartMs = 60000;  // the toolkit library loads under the sanitizers on a loaded machine
const char kListening[] = "listening to port ";

} // namespace

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& arguments, bool echo)
{
    // Both ends close on exec, but the copies made by dup2 do not, so the new program keeps just
    // its three standard streams.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> argv{program, "Port0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        ::execv(program.c_str(), pointers.data());
        // Reached only when execv fails. The message goes into the pipe and so appears in
        // output(); _exit then leaves without running the parent's exit handlers in the child.
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid_ < 0) {
        ::close(pipeEnds[0]);
        return;
    }
    reader_ = std::thread([this, descriptor = pipeEnds[0], echo] { readOutput(descriptor, echo); });
    if (!waitForOutput(kListening, kStartMs))
        return;
    const std::string text = output();
    // sizeof counts the closing zero byte, hence the - 1: the number starts 18 characters after
    // the match.
    const size_t at = text.find(kListening) + sizeof kListening - 1;
    port_ = uint16_t(std::strtoul(text.c_str() + at, nullptr, 10));
}

ServerProcess::~ServerProcess()
{
    if (running()) {
        ::kill(pid_, SIGTERM);
        // SIGTERM gives the server 10 s to end by itself; -1 means it still runs, and SIGKILL
        // follows.
        if (waitForExit(10000) == -1) {
            ::kill(pid_, SIGKILL);
            waitForExit(10000);
        }
    }
    if (reader_.joinable())
        reader_.join();
}

void ServerProcess::readOutput(int descriptor, bool echo)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (echo)
            std::fwrite(chunk, 1, size_t(got), stderr);
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(chunk, size_t(got));
    }
    ::close(descriptor);
}

// Also collects a child that has ended, through waitForExit(0), and so can set the exit code.
bool ServerProcess::running() { return pid_ > 0 && exitCode_ == -1 && waitForExit(0) == -1; }

int ServerProcess::waitForExit(int timeoutMs)
{
    if (pid_ <= 0)
        return -2;
    // A child can be collected only once, so its code is kept for later calls.
    if (exitCode_ != -1)
        return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A normal exit with 3 gives 3; death by a signal gives -2.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            return exitCode_;
        }
        // Checked after waitpid, so a time-out of 0 still looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        ::usleep(5000);
    }
}

std::string ServerProcess::output() const
{
    // The reader may be appending, so the copy is made under the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
}

bool ServerProcess::waitForOutput(const std::string& text, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!printed(text)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(5000);
    }
    return true;
}

} // namespace server_client
