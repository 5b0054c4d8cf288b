// The netlink request's bytes, laid out field by field.
#include "platform/netlink_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

using namespace platform;

// Builds one request from a family header and two attributes, then reads the finished bytes back
// at fixed offsets. The constructor takes type and flags, attribute appends in call order, and
// finish takes the sequence number and returns the whole message.
TEST(NetlinkRequest, HeaderFamilyHeaderAndPaddedAttributes)
{
    ifaddrmsg family{};
    family.ifa_family = 2;
    family.ifa_index = 7;
    NetlinkRequest request(RTM_NEWADDR, NLM_F_ACK, &family, sizeof family);
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    request.attribute(3, five, sizeof five);
    const uint32_t word = 0x01020304;
    request.attribute(4, &word, sizeof word);
    const auto& m = request.finish(42);
    // 16 (header) + 8 (ifaddrmsg) + 4 + 5 padded to 12 + 4 + 4
    ASSERT_EQ(m.size(), 16u + 8u + 12u + 8u);
    nlmsghdr h;
    std::memcpy(&h, m.data(), sizeof h);
    EXPECT_EQ(h.nlmsg_len, m.size());
    EXPECT_EQ(h.nlmsg_type, RTM_NEWADDR);
    // Only NLM_F_ACK was passed in; the request flag is added by the class.
    EXPECT_EQ(h.nlmsg_flags, NLM_F_REQUEST | NLM_F_ACK);
    EXPECT_EQ(h.nlmsg_seq, 42u);
    EXPECT_EQ(m[16], 2);
    EXPECT_EQ(m[20], 7);
    EXPECT_EQ(m[24], 9); // attribute length: 4 + 5, the padding not counted
    EXPECT_EQ(m[26], 3);
    EXPECT_EQ(m[28], 1);
    EXPECT_EQ(m[32], 5);
    EXPECT_EQ(m[33], 0);
    // The second attribute starts at 24 + 12 = 36, after the first one's three padding bytes.
    EXPECT_EQ(m[36], 8);
    EXPECT_EQ(m[38], 4);
}
