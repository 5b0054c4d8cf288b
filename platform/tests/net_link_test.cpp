// The link and address calls: the dotted-quad forms, the kernel's own lists, and changes refused
// without CAP_NET_ADMIN (the changes themselves are tested in a network namespace of their own).
#include "platform/capabilities.h"
#include "platform/net_ethtool.h"
#include "platform/net_firewall.h"
#include "platform/net_link.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <linux/if_arp.h>

using namespace platform;

// Checks the text forms of IPv4 addresses and masks as plain computation, then queries the running
// kernel about its links. The kernel tests look up lo by name first and pass the index found to
// the address calls. Link, address and firewall calls explain a failure in a text, while the
// ethtool calls return an errno value.
TEST(NetLink, DottedQuadsAndMasks)
{
    uint32_t a = 0;
    ASSERT_TRUE(parseIpv4("192.168.100.10", a));
    // The first number lands in the top byte: 192 is C0, 168 is A8, 100 is 64 and 10 is 0A.
    EXPECT_EQ(a, 0xC0A8640Au);
    EXPECT_EQ(ipv4Text(a), "192.168.100.10");
    // Each text breaks one rule: missing parts, a trailing dot, a part above 255, a trailing
    // blank, letters, an empty part, four digits.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1.2.3.4 ", "a.b.c.d", "1..2.3", "1.2.3.0004"})
        EXPECT_FALSE(parseIpv4(bad, a)) << bad;
    const std::pair<int, const char*> masks[] = {{0, "0.0.0.0"}, {8, "255.0.0.0"}, {24, "255.255.255.0"},
                                                 {25, "255.255.255.128"}, {32, "255.255.255.255"}};
    for (const auto& [length, text] : masks) {
        EXPECT_EQ(ipv4MaskText(length), text);
        EXPECT_EQ(ipv4PrefixLength(text), length);
    }
    // Ones follow zeros in this mask, so no prefix length describes it.
    EXPECT_EQ(ipv4PrefixLength("255.0.255.0"), -1);
    EXPECT_EQ(ipv4PrefixLength("255.255.255"), -1);
}

TEST(NetLink, TheKernelsListsReadWithoutPrivileges)
{
    std::vector<NetLink> links;
    std::string error;
    ASSERT_TRUE(listNetLinks(links, error)) << error;
    NetLink loopback;
    ASSERT_TRUE(findNetLink("lo", loopback, error)) << error;
    EXPECT_EQ(loopback.hardwareType, ARPHRD_LOOPBACK);
    EXPECT_TRUE(loopback.kind.empty());
    std::vector<Ipv4Address> addresses;
    // Only the reading is checked, since the list itself may be empty.
    EXPECT_TRUE(listIpv4Addresses(loopback.index, addresses, error)) << error;
    EXPECT_FALSE(findNetLink("no-such-link0", loopback, error));
    EXPECT_EQ(error, "no network link named no-such-link0");
}

TEST(NetLink, ChangesNeedNetworkAdmin)
{
    // With the capability, the add below would really change lo.
    if (hasNetworkAdminCapability())
        GTEST_SKIP() << "this process may change the machine's links: the refusal cannot be shown here";
    NetLink loopback;
    std::string error;
    ASSERT_TRUE(findNetLink("lo", loopback, error));
    Ipv4Address address;
    ASSERT_TRUE(parseIpv4("127.0.0.9", address.address));
    address.prefixLength = 8;
    EXPECT_FALSE(addIpv4Address(loopback.index, address, error));
    EXPECT_EQ(error, "cannot add the address 127.0.0.9: Operation not permitted");
    EXPECT_EQ(ethtoolSetChecksums("lo", true, true), EPERM);
    std::string detail;
    EXPECT_EQ(inputFirewallState(detail), FirewallState::Unknown);
    EXPECT_EQ(detail, "the packet filter's rules cannot be read: Operation not permitted");
}

TEST(NetLink, EthtoolNamesTheMissingLink)
{
    std::string driver, bus;
    EXPECT_EQ(ethtoolDriver("no-such-link0", driver, bus), ENODEV);
    // Longer than an interface name may be, and reported like any other unknown link.
    EXPECT_EQ(ethtoolDriver("a-name-longer-than-the-kernel-takes", driver, bus), ENODEV);
    EthtoolLinkMode mode;
    EXPECT_EQ(ethtoolGetLinkMode("", mode), ENODEV);
}
