// The tests' NetworkManager: a message bus of their own with the stand-in serving on it, as the system bus for this process.
#pragma once

#include "platform/paths.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_nm {

class NetworkManagerSim {
public:
    // Starts the bus and the stand-in with `options` (see network_manager_sim.cpp) and points
    // DBUS_SYSTEM_BUS_ADDRESS at the bus; ok() tells whether both serve.
    explicit NetworkManagerSim(const std::vector<std::string>& options)
    {
        // With --fork the daemon detaches and the command ends, so pclose() returns at once while
        // the bus lives on; the printed pid is then the only handle for stopping it.
        FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!daemon)
            return;
        char line[512] = {};
        // Address first, pid second, matching the order of the reads. The newline is cut because
        // the address is passed on as an argument and as an environment value.
        if (std::fgets(line, sizeof line, daemon))
            address_ = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, daemon))
            daemonPid_ = std::atoi(line);
        ::pclose(daemon);
        if (address_.empty())
            return;
        // Process id plus a running number keeps names apart, both between test programs and
        // between objects of one program: the second object in process 4242 gets
        // /tmp/quenda-nm-sim-4242-2.log.
        log_ = "/tmp/quenda-nm-sim-" + std::to_string(::getpid()) + "-" + std::to_string(++instances()) + ".log";
        std::remove(log_.c_str());
        const std::string program = platform::nativePath(platform::executableFolder()) + "/quenda_network_manager_sim";
        std::vector<std::string> args = {program, address_, log_};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        // These pointers reach into the strings of `args`, so `args` must not be changed or
        // destroyed before the spawn.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe, which is how its "ready" arrives here.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned = ::posix_spawn(&simPid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            // After a failed spawn the pid's content is unspecified; zero keeps the destructor
            // from signalling some unrelated process.
            simPid_ = 0;
            ::close(out[0]);
            return;
        }
        // "ready" once it serves; a loaded machine may take a while, a dead one never answers.
        std::string said;
        pollfd p{out[0], POLLIN, 0};
        // Text is gathered across reads because "ready" may come in pieces, such as "rea" and then
        // "dy". The 30 seconds apply to each wait for output, not to the whole loop.
        while (said.find("ready") == std::string::npos && ::poll(&p, 1, 30000) > 0) {
            char buffer[64];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            // Zero means the child has gone: the parent closed its own write end above, so the
            // pipe reports its end instead of blocking.
            if (n <= 0)
                break;
            said.append(buffer, size_t(n));
        }
        ::close(out[0]);
        ok_ = said.find("ready") != std::string::npos;
        if (const char* before = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            previous_ = before, hadPrevious_ = true;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~NetworkManagerSim()
    {
        hadPrevious_ ? (void)::setenv("DBUS_SYSTEM_BUS_ADDRESS", previous_.c_str(), 1)
                     : (void)::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (simPid_ > 0) {
            ::kill(simPid_, SIGTERM);
            ::waitpid(simPid_, nullptr, 0);
        }
        // Signalled but not waited for, since the forked daemon is not a child of this process.
        if (daemonPid_ > 0)
            ::kill(daemonPid_, SIGTERM);
        std::remove(log_.c_str());
    }
    // A copy would stop the same processes and delete the same log a second time.
    NetworkManagerSim(const NetworkManagerSim&) = delete;
    NetworkManagerSim& operator=(const NetworkManagerSim&) = delete;

    bool ok() const { return ok_; }
    const std::string& address() const { return address_; }
    // Every call the stand-in answered, one a line.
    std::string log() const
    {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static int& instances()
    {
        // A static in an inline member function is one object for the whole program, so the
        // numbering holds across source files.
        static int n = 0;
        return n;
    }
    std::string address_, log_, previous_;
    bool hadPrevious_ = false;
    bool ok_ = false;
    pid_t simPid_ = 0;
    int daemonPid_ = 0;
};

} // namespace testing_nm
