// Netlink implementation of the neighbour table stand-in.
#include "platform/net_neighbour.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

void appendAttribute(std::vector<uint8_t>& m, uint16_t type, const void* data, size_t size)
{
    rtattr a{};
    a.rta_type = type;
    a.rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
    const size_t at = m.size();
    m.resize(at + RTA_SPACE(size), 0);
    std::memcpy(m.data() + at, &a, sizeof a);
    std::memcpy(m.data() + at + RTA_LENGTH(0), data, size);
}

class NetlinkNeighbourTable final : public NeighbourTable {
public:
    bool refresh(uint32_t address) override
    {
        // Without an interface the kernel looks the entry up on every interface.
        // Static entries are pinned on purpose and left alone.
        const int err = request(buildNeighbourRequest(false, 0, address, nullptr, ++sequence_));
        return done(err == 0 || err == ENOENT || err == ENODEV || err == EINVAL, err);
    }

    bool setStatic(int ifIndex, uint32_t address, const HardwareAddress& hw) override
    {
        const int del = request(buildNeighbourRequest(false, ifIndex, address, nullptr, ++sequence_));
        if (del != 0 && del != ENOENT)
            return done(false, del);
        const int err = request(buildNeighbourRequest(true, ifIndex, address, &hw, ++sequence_));
        return done(err == 0, err);
    }

    std::string lastError() const override { return error_; }

private:
    bool done(bool ok, int err)
    {
        error_ = ok ? std::string() : std::string("neighbour table: ") + std::strerror(err);
        return ok;
    }

    // Sends one request and returns the kernel's errno answer (0 for success).
    int request(const std::vector<uint8_t>& message)
    {
        const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (fd < 0)
            return errno;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        int result = EIO;
        if (::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
            static_cast<ssize_t>(message.size())) {
            pollfd p{fd, POLLIN, 0};
            alignas(nlmsghdr) uint8_t reply[1024];
            if (::poll(&p, 1, 1000) == 1) {
                const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
                if (n >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr)))) {
                    const auto* h = reinterpret_cast<const nlmsghdr*>(reply);
                    if (h->nlmsg_type == NLMSG_ERROR)
                        result = -static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error;
                }
            } else {
                result = ETIMEDOUT;
            }
        } else {
            result = errno;
        }
        ::close(fd);
        return result;
    }

    uint32_t sequence_ = 0;
    std::string error_;
};

} // namespace

std::vector<uint8_t> buildNeighbourRequest(bool add, int ifIndex, uint32_t address, const HardwareAddress* hw, uint32_t sequence)
{
    std::vector<uint8_t> m(NLMSG_SPACE(sizeof(ndmsg)), 0);
    ndmsg nd{};
    nd.ndm_family = AF_INET;
    nd.ndm_ifindex = ifIndex;
    nd.ndm_state = add ? NUD_PERMANENT : 0;
    std::memcpy(m.data() + NLMSG_LENGTH(0), &nd, sizeof nd);
    const uint32_t a = htonl(address);
    appendAttribute(m, NDA_DST, &a, sizeof a);
    if (add && hw)
        appendAttribute(m, NDA_LLADDR, hw->data(), hw->size());
    nlmsghdr h{};
    h.nlmsg_len = static_cast<uint32_t>(m.size());
    h.nlmsg_type = add ? RTM_NEWNEIGH : RTM_DELNEIGH;
    h.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | (add ? NLM_F_CREATE | NLM_F_REPLACE : 0);
    h.nlmsg_seq = sequence;
    std::memcpy(m.data(), &h, sizeof h);
    return m;
}

std::unique_ptr<NeighbourTable> openNeighbourTable() { return std::make_unique<NetlinkNeighbourTable>(); }

} // namespace platform
