// ICMP echo stand-in: loopback answers when the system allows the socket, else a clear refusal.
#include "platform/net_icmp.h"

#include "platform/udp_socket.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(NetIcmp, EchoesLoopbackOrExplainsTheRefusal)
{
    std::string error;
    auto probe = openIcmpEchoProbe(&error);
    if (!probe) {
        EXPECT_NE(error.find("ping_group_range"), std::string::npos) << error;
        GTEST_SKIP() << error;
    }
    const char payload[32] = "Data Buffer";
    EXPECT_EQ(probe->echo(kLoopback, payload, sizeof payload, 2000), EchoResult::Reply);
}
