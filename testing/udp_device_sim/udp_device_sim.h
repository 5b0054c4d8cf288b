// SimulatedUdpDevice: what the simulated UDP devices share, a register store, a command log and the serve loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
class UdpSocket;
}

namespace devicesim {

using Bytes = std::vector<uint8_t>;

// A device answering commands on a loopback socket from a thread of its own. A derived device
// opens its sockets, calls startServing() last in its constructor and stopServing() first in its
// destructor, so that the thread never sees it half built or half destroyed.
class SimulatedUdpDevice {
public:
    virtual ~SimulatedUdpDevice();
    SimulatedUdpDevice(const SimulatedUdpDevice&) = delete;
    SimulatedUdpDevice& operator=(const SimulatedUdpDevice&) = delete;

    uint16_t commandPort() const { return commandPort_; }
    uint32_t reg(uint32_t n) const;
    void setReg(uint32_t n, uint32_t value);
    // The command datagrams received since the last clearCommands(), in order. A long run keeps
    // the most recent ones: once more than the log's limit came, the older half is dropped.
    std::vector<Bytes> commands() const;
    void clearCommands();
    static constexpr size_t kCommandLogLimit = 100000;
    void setCommandLogLimit(size_t limit);

protected:
    // Binds the command socket to a free loopback port.
    SimulatedUdpDevice();

    void startServing();
    void stopServing();

    // One command datagram, on the device's thread (the mutex not held).
    virtual void handle(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort) = 0;
    // Called on the device's thread after each wait for a command: other sockets' work.
    virtual void afterCommandWait(std::vector<uint8_t>& /*scratch*/) {}
    // Adds a command to the log; with the mutex held.
    void logCommand(const uint8_t* data, size_t size);

    mutable std::mutex mutex_;
    std::unique_ptr<platform::UdpSocket> command_;
    std::map<uint32_t, uint32_t> registers_;
    std::vector<Bytes> commands_;
    size_t commandLogLimit_ = kCommandLogLimit;

private:
    void serve();

    uint16_t commandPort_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace devicesim
