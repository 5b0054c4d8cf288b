// Neighbour table stand-in: the netlink requests it sends, laid out field by field.
#include "platform/net_neighbour.h"

#include <cstring>
#include <gtest/gtest.h>
#include <linux/neighbour.h>
#include <sys/socket.h>
#include <linux/rtnetlink.h>

using namespace platform;

namespace {
// Checks neighbour requests byte by byte without sending them, then runs one refresh against the
// kernel's own table. The helpers copy header fields out in host byte order, and memcpy spares
// them any alignment demand. They do not check the offset, so each test asserts the size before it
// reads.
uint16_t u16(const std::vector<uint8_t>& m, size_t at) { uint16_t v; std::memcpy(&v, &m[at], 2); return v; }
uint32_t u32(const std::vector<uint8_t>& m, size_t at) { uint32_t v; std::memcpy(&v, &m[at], 4); return v; }
} // namespace

TEST(NetNeighbour, StaticEntryRequestCarriesAddressAndHardwareAddress)
{
    const HardwareAddress hw = {0x02, 0x04, 0, 0, 0, 0};
    const auto m = buildNeighbourRequest(true, 7, 0xC0A80064u, &hw, 9);
    // nlmsghdr (16) + ndmsg (12) + NDA_DST (4 + 4) + NDA_LLADDR (4 + 6, padded to 12)
    ASSERT_EQ(m.size(), 16u + 12u + 8u + 12u);
    EXPECT_EQ(u32(m, 0), m.size());
    EXPECT_EQ(u16(m, 4), RTM_NEWNEIGH);
    EXPECT_EQ(u16(m, 6), NLM_F_REQUEST | NLM_F_ACK | NLM_F_CREATE | NLM_F_REPLACE);
    EXPECT_EQ(u32(m, 8), 9u);
    EXPECT_EQ(m[16], AF_INET);
    // The interface index sits 4 bytes into ndmsg, at 16 + 4, and the state follows at 24.
    EXPECT_EQ(static_cast<int>(u32(m, 20)), 7);
    EXPECT_EQ(u16(m, 24), NUD_PERMANENT);
    EXPECT_EQ(u16(m, 28), 8);
    EXPECT_EQ(u16(m, 30), NDA_DST);
    // The address was passed as a number but travels in network order, first part first.
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + 32, m.begin() + 36)), (std::vector<uint8_t>{192, 168, 0, 100}));
    // The length counts 4 + 6 bytes without the padding, though the attribute occupies 12.
    EXPECT_EQ(u16(m, 36), 10);
    EXPECT_EQ(u16(m, 38), NDA_LLADDR);
    EXPECT_EQ(m[40], 0x02);
    EXPECT_EQ(m[41], 0x04);
}

TEST(NetNeighbour, DeleteRequestHasNoHardwareAddress)
{
    const auto m = buildNeighbourRequest(false, 3, 0x7F000002u, nullptr, 1);
    ASSERT_EQ(m.size(), 16u + 12u + 8u);
    EXPECT_EQ(u16(m, 4), RTM_DELNEIGH);
    // A delete carries neither the create nor the replace flag.
    EXPECT_EQ(u16(m, 6), NLM_F_REQUEST | NLM_F_ACK);
}

TEST(NetNeighbour, RefreshOfAnAddressWithoutEntryIsNotAFailure)
{
    auto table = openNeighbourTable();
    // Loopback has no neighbour entries: nothing to drop, whatever our rights.
    const bool ok = table->refresh(0x7F0000FEu);
    if (!ok) {
        // Missing rights are the one failure accepted here.
        EXPECT_NE(table->lastError().find("not permitted"), std::string::npos) << table->lastError();
    }
}
