// Netlink implementation of the neighbour table stand-in.
#include "platform/net_neighbour.h"

#include "platform/netlink_request.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace platform {

namespace {

// Builds IPv4 neighbour changes as netlink messages and sends each as one blocking exchange. The
// table's calls and the exposed builder both start from this function, so the exposed bytes match
// what is sent apart from the sequence number, which is filled in last. A change goes through
// netlinkTransact, and its errno ends in done(), which turns it into the returned bool and the
// text that lastError() gives until the next call. Addresses arrive in host byte order and are
// converted here.
NetlinkRequest neighbourRequest(bool add, int ifIndex, uint32_t address, const HardwareAddress* hw)
{
    ndmsg nd{};
    nd.ndm_family = AF_INET;
    nd.ndm_ifindex = ifIndex;
    nd.ndm_state = add ? NUD_PERMANENT : 0;
    // NLM_F_ACK makes the kernel answer a success too; without it the exchange would wait for a
    // reply until it timed out.
    NetlinkRequest request(add ? RTM_NEWNEIGH : RTM_DELNEIGH, NLM_F_ACK | (add ? NLM_F_CREATE | NLM_F_REPLACE : 0), &nd,
                           sizeof nd);
    const uint32_t a = htonl(address);
    request.attribute(NDA_DST, &a, sizeof a);
    if (add && hw)
        request.attribute(NDA_LLADDR, hw->data(), hw->size());
    return request;
}

class NetlinkNeighbourTable final : public NeighbourTable {
public:
    bool refresh(uint32_t address) override
    {
        // Without an interface the kernel looks the entry up on every interface.
        // Static entries are pinned on purpose and left alone.
        const int err = request(neighbourRequest(false, 0, address, nullptr));
        return done(err == 0 || err == ENOENT || err == ENODEV || err == EINVAL, err);
    }

    bool setStatic(int ifIndex, uint32_t address, const HardwareAddress& hw) override
    {
        const int del = request(neighbourRequest(false, ifIndex, address, nullptr));
        // ENOENT only means there was no old entry to remove, so the add still follows. Any other
        // error ends the call before the add.
        if (del != 0 && del != ENOENT)
            return done(false, del);
        const int err = request(neighbourRequest(true, ifIndex, address, &hw));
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
    static int request(NetlinkRequest request)
    {
        // The handler is empty because a change is answered by an acknowledgement alone, which
        // netlinkTransact consumes itself.
        return netlinkTransact(NETLINK_ROUTE, request, [](const nlmsghdr&) {});
    }

    std::string error_;
};

} // namespace

std::vector<uint8_t> buildNeighbourRequest(bool add, int ifIndex, uint32_t address, const HardwareAddress* hw, uint32_t sequence)
{
    return neighbourRequest(add, ifIndex, address, hw).finish(sequence);
}

std::unique_ptr<NeighbourTable> openNeighbourTable() { return std::make_unique<NetlinkNeighbourTable>(); }

} // namespace platform
