// One request and its reply over UDP: the command exchange of the device libraries.
#pragma once

#include "platform/udp_socket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Sends `request` to `peer` and takes one reply of exactly `reply.size()` bytes from it.
// Replies that came after an earlier request's time-out are drained first, so they never answer
// this one. Datagrams from anyone but `peer` are dropped and counted in `foreign`. The wait of
// `timeoutMs` is made twice before giving up. True when the reply came, whole, into `reply`.
bool exchangeDatagram(UdpSocket& socket, UdpEndpoint peer, std::span<const uint8_t> request,
                      std::span<uint8_t> reply, int timeoutMs, std::atomic<uint64_t>& foreign);

} // namespace platform
