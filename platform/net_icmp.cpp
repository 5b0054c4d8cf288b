// ICMP echo over an unprivileged ICMP datagram socket (the kernel fills in the identifier).
#include "platform/net_icmp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Sends an echo request and waits for the matching reply until a deadline. The socket is opened by
// openIcmpEchoProbe and owned by the probe, which closes it on destruction. Each echo call takes a
// new sequence number, sends, then loops over poll and recvfrom; datagrams that do not match are
// dropped without extending the wait. Calls share the socket and the counter, so one probe must
// not be used by two threads at once.
class IcmpDatagramProbe final : public EchoProbe {
public:
    explicit IcmpDatagramProbe(int fd) : fd_(fd) {}
    ~IcmpDatagramProbe() override { ::close(fd_); }

    EchoResult echo(uint32_t address, const void* payload, size_t size, int waitMs) override
    {
        std::vector<uint8_t> packet(sizeof(icmphdr) + size);
        icmphdr h{};
        h.type = ICMP_ECHO;
        h.un.echo.sequence = htons(++sequence_);
        std::memcpy(packet.data(), &h, sizeof h);
        // With a size of zero the payload pointer may be null, which memcpy does not allow.
        if (size)
            std::memcpy(packet.data() + sizeof h, payload, size);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address);
        if (::sendto(fd_, packet.data(), packet.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
            return EchoResult::ErrorStatus;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            // Recomputed on every pass, so interrupted polls and foreign datagrams use up the same
            // budget; a waitMs of 0 gives NoReply straight after sending.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return EchoResult::NoReply;
            pollfd p{fd_, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r <= 0)
                continue;
            if (p.revents & POLLERR)
                return EchoResult::ErrorStatus; // an ICMP error queued by IP_RECVERR
            uint8_t reply[256];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            // Only the header is examined, so a longer reply may be cut to the buffer;
            // MSG_DONTWAIT keeps a spurious wake-up from blocking past the deadline.
            const ssize_t n = ::recvfrom(fd_, reply, sizeof reply, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
            // The cast keeps the comparison signed; otherwise a result of -1 would pass as a huge
            // length.
            if (n < static_cast<ssize_t>(sizeof(icmphdr)))
                continue;
            icmphdr rh;
            std::memcpy(&rh, reply, sizeof rh);
            // The sequence check rejects a late reply to an earlier request; both sides are in
            // network order.
            if (ntohl(from.sin_addr.s_addr) == address && rh.type == ICMP_ECHOREPLY && rh.un.echo.sequence == h.un.echo.sequence)
                return EchoResult::Reply;
        }
    }

private:
    int fd_;
    uint16_t sequence_ = 0;
};

} // namespace

std::unique_ptr<EchoProbe> openIcmpEchoProbe(std::string* error)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        if (error)
            *error = std::string("ICMP datagram socket refused (") + std::strerror(errno) +
                     "); allow the group in net.ipv4.ping_group_range";
        return nullptr;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    return std::make_unique<IcmpDatagramProbe>(fd);
}

} // namespace platform
