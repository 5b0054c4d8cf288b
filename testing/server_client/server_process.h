// ServerProcess: QuendaServer started as a child process on a free loopback port, its output kept.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server_client {

class ServerProcess {
public:
    // Starts `program` with "Port0" (a free port) and `arguments`, standard input from /dev/null,
    // in this process's environment (a simulated set-up's folders, when one is in force), and waits
    // for its listening line. `echo` also copies the server's output to this process's standard error.
    ServerProcess(const std::string& program, const std::vector<std::string>& arguments = {}, bool echo = false);
    // Ends the process if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port named in the listening line; 0 when the server did not start listening.
    uint16_t port() const { return port_; }
    // Waits for the process to end; its exit code, or -1 on time-out (the process then still runs)
    // and -2 when it died of a signal.
    int waitForExit(int timeoutMs);
    bool running();
    // Everything the server wrote so far, and whether `text` is in it.
    std::string output() const;
    bool printed(const std::string& text) const { return output().find(text) != std::string::npos; }
    // Waits until `text` appears in the output; false on time-out.
    bool waitForOutput(const std::string& text, int timeoutMs) const;

private:
    void readOutput(int descriptor, bool echo);

    int pid_ = -1;
    int exitCode_ = -1;
    uint16_t port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string output_;
};

} // namespace server_client
