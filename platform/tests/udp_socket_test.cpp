// UDP socket stand-in on loopback: datagram lengths, waits, options.
#include "platform/udp_socket.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Pair {
    std::unique_ptr<UdpSocket> a = UdpSocket::open();
    std::unique_ptr<UdpSocket> b = UdpSocket::open();
    Pair()
    {
        EXPECT_TRUE(a->bind({kLoopback, 0}));
        EXPECT_TRUE(b->bind({kLoopback, 0}));
    }
    UdpEndpoint toB() const { return {kLoopback, b->localPort()}; }
};

} // namespace

TEST(UdpSocket, ParsesDottedQuadsOnly)
{
    EXPECT_EQ(parseIpv4("127.0.0.1"), kLoopback);
    EXPECT_EQ(parseIpv4("192.168.1.200"), 0xC0A801C8u);
    for (const char* bad : {"", "localhost", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 "})
        EXPECT_FALSE(parseIpv4(bad)) << bad;
}

TEST(UdpSocket, DeliversDatagramsWithTheirSender)
{
    Pair p;
    const uint8_t msg[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(p.a->sendTo(msg, sizeof msg, p.toB()), 5);
    uint8_t buf[16];
    UdpEndpoint from;
    ASSERT_EQ(p.b->receive(buf, sizeof buf, &from, 1000), 5);
    EXPECT_EQ(from, (UdpEndpoint{kLoopback, p.a->localPort()}));
    EXPECT_EQ(buf[4], 5);
}

TEST(UdpSocket, ReportsTheFullLengthOfAnOversizedDatagram)
{
    Pair p;
    const uint8_t msg[13] = {};
    p.a->sendTo(msg, sizeof msg, p.toB());
    uint8_t buf[12];
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr, 1000), 13);
}

TEST(UdpSocket, TimesOutWithinTheWait)
{
    Pair p;
    uint8_t buf[4];
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr, 30), -1);
    EXPECT_TRUE(p.b->lastErrorWasTimeout());
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    p.b->setReceiveTimeout(10);
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr), -1);
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr, 0), -1);
}

TEST(UdpSocket, GrantsAReceiveBufferAndSaysHowLarge)
{
    auto s = UdpSocket::open();
    const int granted = s->setReceiveBuffer(64 * 1024);
    EXPECT_GE(granted, 4096);
    EXPECT_TRUE(s->setReuseAddress(true));
    EXPECT_TRUE(s->setSendTimeout(100));
    EXPECT_EQ(s->pendingError(), 0);
}
