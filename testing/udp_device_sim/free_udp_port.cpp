// Free datagram ports outside the system's own range.
#include "testing/udp_device_sim/free_udp_port.h"

#include "platform/udp_socket.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace devicesim {

namespace {

constexpr uint32_t kFirstPort = 20000; // above the usual services' ports
constexpr uint32_t kPortsPerProcess = 16;

// The first port the system hands out on its own; 32768 when the setting cannot be read.
uint32_t systemRangeStart()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    uint32_t low = 32768;
    range >> low;
    return low;
}

bool isFree(uint16_t port)
{
    auto s = platform::UdpSocket::open();
    return s && s->bind({platform::kAnyAddress, port});
}

uint16_t systemChosenPort()
{
    auto s = platform::UdpSocket::open();
    s->bind({platform::kAnyAddress, 0});
    return s->localPort();
}

} // namespace

uint16_t freeUdpPort()
{
    static std::atomic<uint32_t> next{0};
    const uint32_t end = systemRangeStart();
    if (end < kFirstPort + 256 || end > 65536)
        return systemChosenPort();
    const uint32_t span = end - kFirstPort;
    const uint32_t start = (static_cast<uint32_t>(::getpid()) * kPortsPerProcess) % span;
    for (uint32_t tries = 0; tries < span; ++tries) {
        const auto port = static_cast<uint16_t>(kFirstPort + (start + next++) % span);
        if (isFree(port))
            return port;
    }
    return systemChosenPort();
}

bool canBindWithReuse(uint16_t port)
{
    auto s = platform::UdpSocket::open();
    s->setReuseAddress(true);
    return s->bind({platform::kAnyAddress, port});
}

} // namespace devicesim
