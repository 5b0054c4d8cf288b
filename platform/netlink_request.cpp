// The netlink request bytes and the socket exchange.
#include "platform/netlink_request.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Assembles a netlink message in one byte vector and exchanges it with the kernel over a socket
// opened for that single call. The constructor lays down the headers, attributes are appended
// behind them, and finish() fills in the total length and sequence, so it must come after the last
// attribute. netlinkTransact calls finish() itself, then reads datagrams until the kernel ends a
// dump, acknowledges or reports an error, or a wait runs out.
constexpr int kReplyTimeoutMs = 2000;
constexpr size_t kReceiveBuffer = 1 << 16;

} // namespace

NetlinkRequest::NetlinkRequest(uint16_t type, uint16_t flags, const void* header, size_t headerSize)
{
    // The zero fill also covers the alignment padding, so the first attribute starts on a 4-byte
    // boundary.
    bytes_.resize(NLMSG_SPACE(headerSize), 0);
    nlmsghdr h{};
    h.nlmsg_type = type;
    h.nlmsg_flags = NLM_F_REQUEST | flags;
    std::memcpy(bytes_.data(), &h, sizeof h);
    std::memcpy(bytes_.data() + NLMSG_LENGTH(0), header, headerSize);
}

void NetlinkRequest::attribute(uint16_t type, const void* data, size_t size)
{
    nlattr a{};
    a.nla_type = type;
    // The stored length leaves out the padding, while the space taken below includes it: a 6-byte
    // hardware address has length 10 but occupies 12 bytes.
    a.nla_len = static_cast<uint16_t>(NLA_HDRLEN + size);
    const size_t at = bytes_.size();
    bytes_.resize(at + NLA_ALIGN(NLA_HDRLEN + size), 0);
    std::memcpy(bytes_.data() + at, &a, sizeof a);
    std::memcpy(bytes_.data() + at + NLA_HDRLEN, data, size);
}

const std::vector<uint8_t>& NetlinkRequest::finish(uint32_t sequence)
{
    auto* h = reinterpret_cast<nlmsghdr*>(bytes_.data());
    h->nlmsg_len = static_cast<uint32_t>(bytes_.size());
    h->nlmsg_seq = sequence;
    return bytes_;
}

int netlinkTransact(int protocol, NetlinkRequest& request, const NetlinkMessageHandler& onMessage)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
    if (fd < 0)
        return errno;
    // Shared by all threads, so concurrent exchanges get different numbers.
    static std::atomic<uint32_t> sequence{0};
    const uint32_t seq = ++sequence;
    const auto& bytes = request.finish(seq);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(bytes.size())) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return err;
    }
    std::vector<uint8_t> buffer(kReceiveBuffer);
    int result = 0;
    bool finished = false;
    while (!finished) {
        pollfd p{fd, POLLIN, 0};
        // The timeout starts anew for each wait, so a long dump may take more than two seconds in
        // total as long as data keeps arriving.
        const int ready = ::poll(&p, 1, kReplyTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1) {
            result = ETIMEDOUT;
            break;
        }
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = errno;
            break;
        }
        int left = static_cast<int>(n);
        // One datagram can carry several messages; NLMSG_NEXT steps over the padding and lowers
        // `left` accordingly.
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != seq)
                continue;
            if (h->nlmsg_type == NLMSG_DONE) {
                finished = true;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                // The kernel sends a negated errno, and 0 as the plain acknowledgement: -EPERM
                // becomes EPERM here, and 0 stays 0.
                result = -static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error;
                finished = true;
                break;
            }
            onMessage(*h);
        }
    }
    ::close(fd);
    return result;
}

} // namespace platform
