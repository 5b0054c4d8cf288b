// The device libraries' request and reply exchange over UDP.
#include "platform/udp_exchange.h"

#include "platform/clock.h"

namespace platform {

// Drains the socket, sends the request once, then listens for up to two time-outs until a datagram
// from the peer ends the exchange.
bool exchangeDatagram(UdpSocket& socket, UdpEndpoint peer, std::span<const uint8_t> request,
                      std::span<uint8_t> reply, int timeoutMs, std::atomic<uint64_t>& foreign)
{
    uint8_t late[64];
    while (socket.receive(late, sizeof late, nullptr, 0) >= 0) {
    }
    if (socket.sendTo(request.data(), request.size(), peer) != static_cast<long>(request.size()))
        return false;
    long n = -1;
    for (int attempt = 0; attempt < 2 && n < 0; ++attempt) {
        // Fixed per attempt, so foreign datagrams use up the wait instead of extending it.
        const int64_t deadline = int64_t(tickCount64()) + timeoutMs;
        for (;;) {
            const int64_t left = deadline - int64_t(tickCount64());
            if (left <= 0) {
                n = -1;
                break;
            }
            UdpEndpoint from;
            n = socket.receive(reply.data(), reply.size(), &from, static_cast<int>(left));
            if (n < 0 || from == peer)
                break;
            foreign++;
            n = -1;
        }
    }
    // receive() returns the datagram's full length, so an oversized reply fails too, though
    // `reply` has been overwritten.
    return n == static_cast<long>(reply.size());
}

} // namespace platform
