// The adapter list holds the loopback interface with 127.0.0.1 and its real interface index.
#include "platform/net_adapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <net/if.h>

TEST(NetAdapters, LoopbackIsListedWithItsIndexAndAddress)
{
    const auto adapters = platform::listNetworkAdapters();
    const auto lo = std::find_if(adapters.begin(), adapters.end(), [](const platform::NetworkAdapter& a) {
        return std::find(a.addresses.begin(), a.addresses.end(), "127.0.0.1") != a.addresses.end();
    });
    ASSERT_NE(lo, adapters.end());
    EXPECT_EQ(lo->interfaceIndex, int(if_nametoindex(lo->name.c_str())));
    EXPECT_GT(lo->interfaceIndex, 0);
}
