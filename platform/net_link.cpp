// Netlink route requests for the links and IPv4 addresses: dumps and acknowledged changes.
#include "platform/net_link.h"

#include "platform/netlink_request.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace platform {
namespace {

// Lists links and IPv4 addresses and changes them through netlink route messages. Each public
// operation builds a NetlinkRequest from a fixed header plus attributes, sends it through
// transact, and lets done turn the errno into a bool and an error text. Dumps hand each kernel
// message to a callback that decodes its attributes into a NetLink or Ipv4Address; changes only
// wait for the acknowledgement. Addresses are in host order in the structures and converted at the
// message boundary. The text helpers at the end convert addresses and masks without touching the
// network.
constexpr uint32_t kForever = 0xffffffffu; // an address lifetime without end

int transact(NetlinkRequest& request, const NetlinkMessageHandler& onMessage)
{
    return netlinkTransact(NETLINK_ROUTE, request, onMessage);
}


// Success also clears the error, so a text left from an earlier call does not linger in the
// caller's string.
bool done(int err, const char* what, std::string& error)
{
    if (err == 0) {
        error.clear();
        return true;
    }
    error = std::string(what) + ": " + std::strerror(err);
    return false;
}

template <typename Visit> void forEachAttribute(const rtattr* a, int length, Visit visit)
{
    // RTA_NEXT also lowers length, which is a local copy, and RTA_OK stops the walk once the rest
    // cannot hold a whole attribute.
    for (; RTA_OK(a, length); a = RTA_NEXT(a, length))
        visit(*a);
}

std::string attributeText(const rtattr& a)
{
    const char* data = static_cast<const char*>(RTA_DATA(&a));
    return std::string(data, strnlen(data, RTA_PAYLOAD(&a)));
}

// The data attribute is read according to the kind, so the kind has to come first in the nest;
// data that precedes it would be ignored.
void readLinkInfo(const rtattr& info, NetLink& link)
{
    forEachAttribute(static_cast<const rtattr*>(RTA_DATA(&info)), int(RTA_PAYLOAD(&info)), [&](const rtattr& a) {
        if (a.rta_type == IFLA_INFO_KIND)
            link.kind = attributeText(a);
        else if (a.rta_type == IFLA_INFO_DATA && link.kind == "vlan")
            forEachAttribute(static_cast<const rtattr*>(RTA_DATA(&a)), int(RTA_PAYLOAD(&a)), [&](const rtattr& v) {
                if (v.rta_type == IFLA_VLAN_ID && RTA_PAYLOAD(&v) >= 2) {
                    // The VLAN id arrives in host byte order, unlike the addresses, so it is
                    // copied without conversion.
                    std::memcpy(&link.vlanId, RTA_DATA(&v), 2);
                    link.hasVlanId = true;
                }
            });
    });
}

NetLink linkOf(const nlmsghdr& h)
{
    NetLink link;
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(&h));
    link.index = info->ifi_index;
    link.hardwareType = info->ifi_type;
    link.up = (info->ifi_flags & IFF_UP) != 0;
    forEachAttribute(IFLA_RTA(info), int(IFLA_PAYLOAD(&h)), [&](const rtattr& a) {
        switch (a.rta_type) {
        case IFLA_IFNAME: link.name = attributeText(a); break;
        case IFLA_LINKINFO: readLinkInfo(a, link); break;
        case IFLA_PARENT_DEV_NAME: link.parentDevice = attributeText(a); break;
        case IFLA_ADDRESS:
            // Hardware addresses of another length, as some link types have, are left out and the
            // field stays all zero.
            if (RTA_PAYLOAD(&a) == link.hardwareAddress.size())
                std::memcpy(link.hardwareAddress.data(), RTA_DATA(&a), link.hardwareAddress.size());
            break;
        default: break;
        }
    });
    return link;
}

// Builds the message for both adding and deleting. The prefix length is not checked here and must
// lie between 0 and 32, since it is used as a shift count and narrowed to one byte.
NetlinkRequest addressRequest(uint16_t type, uint16_t flags, int ifIndex, const Ipv4Address& address)
{
    ifaddrmsg ifa{};
    ifa.ifa_family = AF_INET;
    ifa.ifa_prefixlen = static_cast<unsigned char>(address.prefixLength);
    ifa.ifa_index = static_cast<unsigned>(ifIndex);
    ifa.ifa_flags = IFA_F_PERMANENT;
    NetlinkRequest request(type, flags, &ifa, sizeof ifa);
    const uint32_t a = htonl(address.address);
    request.attribute(IFA_LOCAL, &a, sizeof a);
    // On an ordinary link both attributes hold the same address; they differ only when a
    // point-to-point peer is named.
    request.attribute(IFA_ADDRESS, &a, sizeof a);
    if (type == RTM_NEWADDR) {
        if (address.prefixLength < 31) {
            const uint32_t hostBits = address.prefixLength == 0 ? ~0u : (1u << (32 - address.prefixLength)) - 1;
            const uint32_t broadcast = htonl(address.address | hostBits);
            request.attribute(IFA_BROADCAST, &broadcast, sizeof broadcast);
        }
        ifa_cacheinfo forever{};
        forever.ifa_prefered = forever.ifa_valid = kForever;
        request.attribute(IFA_CACHEINFO, &forever, sizeof forever);
    }
    return request;
}

} // namespace

bool listNetLinks(std::vector<NetLink>& links, std::string& error)
{
    links.clear();
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    NetlinkRequest request(RTM_GETLINK, NLM_F_DUMP, &info, sizeof info);
    const int err = transact(request, [&](const nlmsghdr& h) {
        if (h.nlmsg_type == RTM_NEWLINK)
            links.push_back(linkOf(h));
    });
    return done(err, "cannot list the network links", error);
}

// Reads the full list on each call and leaves link untouched when it fails or nothing matches.
bool findNetLink(const std::string& name, NetLink& link, std::string& error)
{
    std::vector<NetLink> links;
    if (!listNetLinks(links, error))
        return false;
    for (const auto& l : links)
        if (l.name == name) {
            link = l;
            return true;
        }
    error = "no network link named " + name;
    return false;
}

bool listIpv4Addresses(int ifIndex, std::vector<Ipv4Address>& addresses, std::string& error)
{
    addresses.clear();
    ifaddrmsg ifa{};
    ifa.ifa_family = AF_INET;
    NetlinkRequest request(RTM_GETADDR, NLM_F_DUMP, &ifa, sizeof ifa);
    const int err = transact(request, [&](const nlmsghdr& h) {
        const auto* m = static_cast<const ifaddrmsg*>(NLMSG_DATA(&h));
        // The request names no interface, so the addresses of other links are dropped here.
        if (h.nlmsg_type != RTM_NEWADDR || m->ifa_family != AF_INET || int(m->ifa_index) != ifIndex)
            return;
        Ipv4Address address;
        address.prefixLength = m->ifa_prefixlen;
        uint32_t flags = m->ifa_flags;
        bool haveLocal = false;
        forEachAttribute(IFA_RTA(m), int(IFA_PAYLOAD(&h)), [&](const rtattr& a) {
            // On a point-to-point link IFA_ADDRESS is the peer and IFA_LOCAL the own address. So
            // IFA_ADDRESS serves only until IFA_LOCAL is seen, whichever comes first in the
            // message.
            if ((a.rta_type == IFA_LOCAL || (a.rta_type == IFA_ADDRESS && !haveLocal)) && RTA_PAYLOAD(&a) == 4) {
                uint32_t raw;
                std::memcpy(&raw, RTA_DATA(&a), 4);
                address.address = ntohl(raw);
                haveLocal = haveLocal || a.rta_type == IFA_LOCAL;
            } else if (a.rta_type == IFA_FLAGS && RTA_PAYLOAD(&a) == 4) {
                // The header has room for only eight flag bits; when the 32-bit attribute is
                // present it replaces them.
                std::memcpy(&flags, RTA_DATA(&a), 4);
            }
        });
        address.permanent = (flags & IFA_F_PERMANENT) != 0;
        addresses.push_back(address);
    });
    return done(err, "cannot list the IPv4 addresses", error);
}

bool addIpv4Address(int ifIndex, const Ipv4Address& address, std::string& error)
{
    // NLM_F_ACK makes the kernel answer a successful change too, which otherwise would bring no
    // reply to wait for.
    NetlinkRequest request = addressRequest(RTM_NEWADDR, NLM_F_ACK | NLM_F_CREATE | NLM_F_REPLACE, ifIndex, address);
    // The temporary string behind c_str() lives until the end of this full expression, so done can
    // still read it.
    return done(transact(request, [](const nlmsghdr&) {}), ("cannot add the address " + ipv4Text(address.address)).c_str(),
                error);
}

bool deleteIpv4Address(int ifIndex, const Ipv4Address& address, std::string& error)
{
    NetlinkRequest request = addressRequest(RTM_DELADDR, NLM_F_ACK, ifIndex, address);
    return done(transact(request, [](const nlmsghdr&) {}),
                ("cannot delete the address " + ipv4Text(address.address)).c_str(), error);
}

bool setNetLinkUp(int ifIndex, bool up, std::string& error)
{
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = ifIndex;
    info.ifi_flags = up ? IFF_UP : 0;
    // ifi_change selects the flags to alter, so the link's other flags keep their state.
    info.ifi_change = IFF_UP;
    NetlinkRequest request(RTM_NEWLINK, NLM_F_ACK, &info, sizeof info);
    return done(transact(request, [](const nlmsghdr&) {}), "cannot change the link's state", error);
}

std::string ipv4Text(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
        std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

// Writes address only after the whole text has been accepted, so a failed call leaves it
// unchanged.
bool parseIpv4(const std::string& text, uint32_t& address)
{
    uint32_t value = 0;
    size_t i = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
        unsigned part = 0;
        size_t digits = 0;
        // The limit of three digits keeps part at 999 or less. In "1.2.3.4567" the 7 is left over
        // and the final length check rejects the text; leading zeros are read as decimal, so "010"
        // is 10.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
            part = part * 10 + unsigned(text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || part > 255)
            return false;
        value = (value << 8) | part;
    }
    if (i != text.size())
        return false;
    address = value;
    return true;
}

std::string ipv4MaskText(int prefixLength)
{
    // A prefix of 20 gives ~((1 << 12) - 1), which is 255.255.240.0. Values outside 1 to 31 are
    // clamped first, so that the shift count stays valid.
    const uint32_t mask = prefixLength <= 0 ? 0 : prefixLength >= 32 ? ~0u : ~((1u << (32 - prefixLength)) - 1);
    return ipv4Text(mask);
}

int ipv4PrefixLength(const std::string& maskText)
{
    uint32_t mask = 0;
    if (!parseIpv4(maskText, mask))
        return -1;
    int length = 0;
    while (length < 32 && (mask & (0x80000000u >> length)))
        ++length;
    return ipv4MaskText(length) == ipv4Text(mask) ? length : -1;
}

} // namespace platform
