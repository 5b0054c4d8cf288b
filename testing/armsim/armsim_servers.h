// armsim's transports: a pseudo-terminal pair for serial arms and a loopback TCP listener for Wi-Fi arms.
#pragma once

#include "testing/armsim/armsim.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace armsim {

// Serves the serial register protocol on the master side of a pseudo-terminal pair; the driver
// opens slavePath(). The arm is observed, not owned: it must outlive the server.
class PtyServer {
public:
    explicit PtyServer(ArmSim& arm);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& slavePath() const { return slavePath_; }

private:
    void run();

    ArmSim& arm_;
    int master_ = -1;
    int slaveKeeper_ = -1; // keeps the line up between the driver's opens
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Serves the packet protocol over TCP on 127.0.0.1, one connection at a time: each reply is the
// code, one extra byte, then the payload. Port 0 takes a free port (see port()).
class TcpServer {
public:
    explicit TcpServer(ArmSim& arm, uint16_t port = 0);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    uint16_t port() const { return port_; }
    int connectionsAccepted() const { return accepted_; }

private:
    void run();
    void serve(int connection);

    ArmSim& arm_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// The byte that armsim puts after the code of a TCP reply (the driver drops it).
inline constexpr uint8_t kTcpFillerByte = 0xA5;

} // namespace armsim
