// ICMP echo ("ping") behind a small interface: an unprivileged ICMP datagram socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class EchoResult {
    Reply,       // an echo reply came back
    NoReply,     // nothing within the wait
    ErrorStatus, // the network answered with an error (unreachable and the like)
};

class EchoProbe {
public:
    virtual ~EchoProbe() = default;
    // Sends one echo request with `payload` to `address` (host order) and waits
    // at most `waitMs` for its answer.
    virtual EchoResult echo(uint32_t address, const void* payload, size_t size, int waitMs) = 0;
};

// The system's probe, or nothing when the system forbids unprivileged ICMP sockets
// (see net.ipv4.ping_group_range); `error` then says why.
std::unique_ptr<EchoProbe> openIcmpEchoProbe(std::string* error = nullptr);

} // namespace platform
