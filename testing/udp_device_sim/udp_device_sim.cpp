// The register store, command log and serve loop of the simulated UDP devices.
#include "testing/udp_device_sim/udp_device_sim.h"

#include "platform/udp_socket.h"

#include <algorithm>
#include <cstddef>

namespace devicesim {

// One thread waits on the command socket and passes each datagram to the derived device, while
// other threads read and set registers and the log through locking accessors. The derived class
// starts the thread once its own state is ready. stopServing() raises a flag that the loop checks
// between its short waits.
SimulatedUdpDevice::SimulatedUdpDevice()
{
    command_ = platform::UdpSocket::open();
    command_->bind({platform::kLoopback, 0});
    commandPort_ = command_->localPort();
}

SimulatedUdpDevice::~SimulatedUdpDevice() { stopServing(); }

void SimulatedUdpDevice::startServing() { thread_ = std::thread([this] { serve(); }); }

void SimulatedUdpDevice::stopServing()
{
    {
        std::lock_guard g(mutex_);
        stop_ = true;
    }
    // The lock is released by now, because the thread needs it to see the flag. A second call,
    // from the base destructor, finds nothing to join.
    if (thread_.joinable())
        thread_.join();
}

uint32_t SimulatedUdpDevice::reg(uint32_t n) const
{
    std::lock_guard g(mutex_);
    auto it = registers_.find(n);
    // A register never written reads as 0, and the lookup adds no entry.
    return it == registers_.end() ? 0 : it->second;
}

void SimulatedUdpDevice::setReg(uint32_t n, uint32_t value)
{
    std::lock_guard g(mutex_);
    registers_[n] = value;
}

std::vector<Bytes> SimulatedUdpDevice::commands() const
{
    std::lock_guard g(mutex_);
    return commands_;
}

void SimulatedUdpDevice::clearCommands()
{
    std::lock_guard g(mutex_);
    commands_.clear();
}

void SimulatedUdpDevice::setCommandLogLimit(size_t limit)
{
    std::lock_guard g(mutex_);
    // With a limit of 1, half the log would round down to 0 and nothing would ever be dropped.
    commandLogLimit_ = std::max<size_t>(limit, 2);
}

void SimulatedUdpDevice::logCommand(const uint8_t* data, size_t size)
{
    if (commands_.size() >= commandLogLimit_)
        commands_.erase(commands_.begin(), commands_.begin() + std::ptrdiff_t(commands_.size() / 2));
    commands_.emplace_back(data, data + size);
}

void SimulatedUdpDevice::serve()
{
    // Room for any datagram; a longer one cannot come over UDP.
    std::vector<uint8_t> buffer(70000);
    for (;;) {
        {
            std::lock_guard g(mutex_);
            if (stop_)
                return;
        }
        platform::UdpEndpoint from;
        const long n = command_->receive(buffer.data(), buffer.size(), &from, 2);
        if (n >= 0 && n <= static_cast<long>(buffer.size()))
            handle(buffer.data(), static_cast<size_t>(n), from.address, from.port);
        // Runs after a timeout too, so a derived device gets its turn when no commands come.
        afterCommandWait(buffer);
    }
}

} // namespace devicesim
