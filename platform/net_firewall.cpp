// The nftables chains and rules dumped over netfilter netlink.
#include "platform/net_firewall.h"

#include "platform/netlink_request.h"

#include <arpa/inet.h>
#include <cstring>
#include <linux/netfilter.h>
#include <linux/netfilter/nf_tables.h>
#include <linux/netfilter/nfnetlink.h>
#include <linux/netlink.h>
#include <set>
#include <sys/socket.h>
#include <utility>

namespace platform {
namespace {

using ChainName = std::pair<int, std::pair<std::string, std::string>>; // family, table, chain

// Decides whether incoming traffic is filtered by asking the kernel for its nftables chains and,
// if needed, its rules. dump sends one request and passes each returned object's attributes to a
// callback, which picks out names, hook and policy with forEachAttribute. The first dump collects
// the input chains and notes whether one drops by default. The second runs only when none does,
// and looks for a rule that belongs to a collected chain. An error in either dump gives Unknown.
template <typename Visit> void forEachAttribute(const uint8_t* data, size_t length, Visit visit)
{
    while (length >= NLA_HDRLEN) {
        nlattr a;
        std::memcpy(&a, data, sizeof a);
        if (a.nla_len < NLA_HDRLEN || a.nla_len > length)
            return;
        // The mask strips the flag bits that share the type field, such as the one marking nested
        // attributes, so that visitors can compare plain types.
        visit(uint16_t(a.nla_type & NLA_TYPE_MASK), data + NLA_HDRLEN, size_t(a.nla_len - NLA_HDRLEN));
        const size_t step = NLA_ALIGN(a.nla_len);
        // Attributes are padded to four bytes: a length of 6 gives a step of 8. Stopping here
        // keeps the unsigned length from wrapping below zero when the last one has no padding
        // after it.
        if (step >= length)
            return;
        data += step;
        length -= step;
    }
}

uint32_t bigEndian32(const uint8_t* data, size_t size)
{
    uint32_t v = 0;
    if (size >= 4)
        std::memcpy(&v, data, 4);
    return ntohl(v);
}

std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
}

int dump(uint16_t message, const std::function<void(int family, const uint8_t*, size_t)>& onObject)
{
    nfgenmsg header{};
    // AF_UNSPEC asks for the chains or rules of every family; the callers filter them afterwards.
    header.nfgen_family = AF_UNSPEC;
    header.version = NFNETLINK_V0;
    NetlinkRequest request(uint16_t((NFNL_SUBSYS_NFTABLES << 8) | message), NLM_F_DUMP, &header, sizeof header);
    return netlinkTransact(NETLINK_NETFILTER, request, [&](const nlmsghdr& h) {
        if (h.nlmsg_len < NLMSG_LENGTH(sizeof(nfgenmsg)))
            return;
        const auto* g = static_cast<const nfgenmsg*>(NLMSG_DATA(&h));
        const auto* attributes = reinterpret_cast<const uint8_t*>(g) + NLMSG_ALIGN(sizeof(nfgenmsg));
        onObject(g->nfgen_family, attributes, h.nlmsg_len - NLMSG_LENGTH(NLMSG_ALIGN(sizeof(nfgenmsg))));
    });
}

bool guardsIncomingTraffic(int family) { return family == NFPROTO_IPV4 || family == NFPROTO_IPV6 || family == NFPROTO_INET; }

} // namespace

FirewallState inputFirewallState(std::string& detail)
{
    // The key includes family and table, because the same chain name may occur in several tables
    // and the same table name in several families.
    std::set<ChainName> inputChains;
    bool dropsByDefault = false;
    int err = dump(NFT_MSG_GETCHAIN, [&](int family, const uint8_t* data, size_t size) {
        std::string table, chain;
        bool input = false, drop = false;
        forEachAttribute(data, size, [&](uint16_t type, const uint8_t* value, size_t length) {
            if (type == NFTA_CHAIN_TABLE)
                table = text(value, length);
            else if (type == NFTA_CHAIN_NAME)
                chain = text(value, length);
            else if (type == NFTA_CHAIN_POLICY)
                drop = bigEndian32(value, length) == NF_DROP;
            else if (type == NFTA_CHAIN_HOOK)
                forEachAttribute(value, length, [&](uint16_t hookType, const uint8_t* hook, size_t hookLength) {
                    if (hookType == NFTA_HOOK_HOOKNUM)
                        input = bigEndian32(hook, hookLength) == NF_INET_LOCAL_IN;
                });
        });
        // A chain that is not attached to a hook has no hook attribute, so input stays false and
        // it is passed over.
        if (input && guardsIncomingTraffic(family)) {
            inputChains.insert({family, {table, chain}});
            dropsByDefault = dropsByDefault || drop;
        }
    });
    // A dropping policy already settles the answer, and without input chains no rule could match,
    // so the rule dump is skipped in both cases.
    if (err == 0 && !dropsByDefault && !inputChains.empty()) {
        bool ruled = false;
        err = dump(NFT_MSG_GETRULE, [&](int family, const uint8_t* data, size_t size) {
            std::string table, chain;
            forEachAttribute(data, size, [&](uint16_t type, const uint8_t* value, size_t length) {
                if (type == NFTA_RULE_TABLE)
                    table = text(value, length);
                else if (type == NFTA_RULE_CHAIN)
                    chain = text(value, length);
            });
            ruled = ruled || inputChains.count({family, {table, chain}}) > 0;
        });
        if (err == 0)
            return ruled ? FirewallState::Enabled : FirewallState::Disabled;
    }
    if (err != 0) {
        detail = std::string("the packet filter's rules cannot be read: ") + std::strerror(err);
        return FirewallState::Unknown;
    }
    return dropsByDefault ? FirewallState::Enabled : FirewallState::Disabled;
}

} // namespace platform
