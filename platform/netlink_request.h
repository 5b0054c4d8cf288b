// One netlink request and its answers: a dump read to its end, or a change read to its acknowledgement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct nlmsghdr;

namespace platform {

// A request message: the netlink header, the family header given, then attributes.
class NetlinkRequest {
public:
    NetlinkRequest(uint16_t type, uint16_t flags, const void* header, size_t headerSize);
    void attribute(uint16_t type, const void* data, size_t size);
    // The finished bytes with this sequence number.
    const std::vector<uint8_t>& finish(uint32_t sequence);

private:
    std::vector<uint8_t> bytes_;
};

using NetlinkMessageHandler = std::function<void(const nlmsghdr&)>;

// Sends the request on a new socket of `protocol` (NETLINK_ROUTE, NETLINK_NETFILTER...) and hands
// every answer of its sequence to `onMessage` up to the dump's end or the acknowledgement. Returns the
// kernel's errno (0 for success; ETIMEDOUT when no answer comes within two seconds).
int netlinkTransact(int protocol, NetlinkRequest& request, const NetlinkMessageHandler& onMessage);

} // namespace platform
